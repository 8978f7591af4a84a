#pragma once
// The one place that says which file of the game could not be used, and why. Every reader
// and decoder that fails on a file (the file layer that could not give it, a picture, an XML
// document, a sound, an animation, a width table or a text that then could not be used)
// reports here, so the words are the same wherever the failure happened.
//
// The game alone writes no log, so a broken game would say nothing at all. The one thing it
// does say, on the terminal (standard error), is which file of the game could not be used, so
// a player can tell the game's author. Each file is named once a run, and only the first few
// files: a game missing a whole pack would otherwise fill the terminal. The log names every
// file, once.

#include <string>

namespace vt::log {

// The files named before the terminal only says that more could not be read.
inline constexpr int kMaxTerminalNotices = 5;

// On in the game alone (the editor's log tells all of this in its own words); off at the start.
void EnableTerminalNotices(bool on);
bool TerminalNoticesEnabled();

// How many files the terminal names before its one line for the rest (kMaxTerminalNotices
// unless a test asks for more, to see every file a run could not use).
void SetTerminalNoticeLimit(int files);

// Once per file (the first detail given for it wins; the same file named with '\' or in
// another letter case is the same file): a warning in the log, "<file>" cannot be used:
// <detail>"; and, while enabled, "vantrelle: could not read "<file>"" with ": <detail>" when
// a detail is given, at most the limit's number of files, then once "vantrelle: more files
// could not be read". The detail says the true reason in plain words ("it is empty", "it is
// cut short", "it is missing"...). Thread-safe.
void TellUnreadableFile(const std::string& file, const std::string& detail = std::string());

// The detail for a file a read could not give: the read's reason, or "it is missing" when it
// gave none (nothing stands at the path), then "; <effect>" when an effect is given.
std::string ReadFailure(const std::string& reason, const std::string& effect = std::string());

// Whether the file was already told (tests, and readers that add nothing to an earlier word).
bool WasToldUnreadable(const std::string& file);

// Forgets the files already named (tests).
void ResetTerminalNotices();

} // namespace vt::log
