#pragma once
// Warnings for a clip action's parameters that do not scan. The action itself keeps the
// game's fallbacks (a number that does not scan leaves its default, a state that is not
// "true" reads as false); these checks only make sure such a value never passes in silence.

#include <string>
#include <string_view>

#include "logic/ClipActions.h"

// Logs one warning per parameter of the action (of the given kind) that does not scan as the
// action reads it, and per file it names outside its folder (the checks and the file of its
// row in ClipActionsTable.cpp), naming where (file and line), the clip, the action and the
// bad text. Returns the number of warnings.
int CheckActionTexts(const SClipActionTexts& texts, EClipAction kind, const std::string& where,
                     const std::string& clipId);

// True when every parameter the action reads scans and every file it names stays inside its
// folder: CheckActionTexts would say nothing.
bool ActionTextsScan(const SClipActionTexts& texts, EClipAction kind);
// The same two on texts already prepared for the kind's row (PrepareActionArgs), as the
// loader has them once it built the action.
int CheckActionArgs(const SActionArgs& args, EClipAction kind, const std::string& where,
                    const std::string& clipId);
bool ActionArgsScan(const SActionArgs& args, EClipAction kind);

// Any text: a parameter taken as it is (a name the reference check looks up, a file).
bool IsAnyText(std::string_view text);
// True when the whole text, white space around it aside, is a decimal integer (a float).
bool IsWholeInt(std::string_view text);
bool IsWholeFloat(std::string_view text);
// True for "true" or "false", ignoring case.
bool IsTruthWord(std::string_view text);
// True for a walk's target: a point "x,y", or a text without a comma (a name).
bool IsWalkTarget(std::string_view text);
// True for "in" or "out", ignoring case and white space around.
bool IsFadeWord(std::string_view text);
// True for a turn's target a turn understands: a point "x,y", "hp", "tevoa", "bramsely",
// or one direction letter A to H (either case).
bool IsTurnTarget(std::string_view text);
