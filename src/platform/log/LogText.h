#pragma once
// Keeps log lines readable whatever the data holds: a message quotes the values it reports
// ("file", "value"), and a value read from a damaged or hostile file may be megabytes long.

#include <cstddef>
#include <string>

namespace vt::log {

// The longest quoted value kept whole, and the longest message, in bytes. A value is most
// often a path: a deep folder's path is kept whole.
inline constexpr size_t kMaxQuotedValueBytes = 1024;
inline constexpr size_t kMaxMessageBytes = 4096;

// Cuts every value between a pair of double quotes to kMaxQuotedValueBytes, keeping its first
// and last halves around a "…" (so a long path keeps its file name), and the whole message to
// kMaxMessageBytes, marked with a "…" at its end. A cut never splits a UTF-8 sequence. A
// message within both bounds is left as it is.
void CutLongValues(std::string& message);

} // namespace vt::log
