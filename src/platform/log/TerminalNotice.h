#pragma once
// The game alone writes no log, so a broken game would say nothing at all. The one thing it
// does say, on the terminal (standard error), is which file of the game could not be read, so
// a player can tell the game's author. Each file is named once a run, and only the first few
// files: a game missing a whole pack would otherwise fill the terminal.

#include <string>

namespace vt::log {

// The files named before the terminal only says that more could not be read.
inline constexpr int kMaxTerminalNotices = 5;

// On in the game alone (the editor's log tells all of this in its own words); off at the start.
void EnableTerminalNotices(bool on);
bool TerminalNoticesEnabled();

// While enabled: "vantrelle: could not read "<file>"" with ": <detail>" when a detail is given,
// once per file (the first detail given for it wins), at most kMaxTerminalNotices files,
// then once "vantrelle: more files could not be read". Thread-safe.
void TellUnreadableFile(const std::string& file, const std::string& detail = std::string());

// Forgets the files already named (tests).
void ResetTerminalNotices();

} // namespace vt::log
