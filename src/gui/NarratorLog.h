#pragma once
// Where the narrator's lines go: its own sub-log, and its errors at that sub-log's priority.

namespace narrator_log {
inline constexpr const char* kSubLog = "Brenno";
inline constexpr int kErrorPriority = 40000;
} // namespace narrator_log
