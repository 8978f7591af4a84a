#pragma once
// Warnings for a clip action's parameters that do not scan. The action itself keeps the
// game's fallbacks (a number that does not scan leaves its default, a state that is not
// "true" reads as false); these checks only make sure such a value never passes in silence.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logic/ClipActions.h"

// Logs one warning per parameter of the action (chosen by keyword) that does not scan as
// the action reads it, naming where (file and line), the clip, the action and the bad text.
// Returns the number of warnings.
int CheckActionTexts(const SClipActionTexts& texts, std::string_view keyword,
                     const std::string& where, const std::string& clipId);

// True when every parameter the action reads scans and every file it names stays inside its
// folder: CheckActionTexts would say nothing.
bool ActionTextsScan(const SClipActionTexts& texts, std::string_view keyword);

// The texts an action of the keyword reads as names of files of the data, each with what it
// names ("picture", "sound", "location", "game file", "map").
std::vector<std::pair<const char*, std::string>> ActionFileNames(const SClipActionTexts& texts,
                                                                 std::string_view keyword);

// True when the whole text, white space around it aside, is a decimal integer (a float).
bool IsWholeInt(std::string_view text);
bool IsWholeFloat(std::string_view text);
// True for "true" or "false", ignoring case.
bool IsTruthWord(std::string_view text);
// True for a turn's target a turn understands: a point "x,y", "hp", "tevoa", "bramsely",
// or one direction letter A to H (either case).
bool IsTurnTarget(std::string_view text);
