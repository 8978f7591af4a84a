#pragma once
// The element "Execute Actions" builds for a row: the row's keyword chooses the clip action
// (or the clip animation), built from the additional parameters as typed, the choice of the
// parameters list and the chosen hotpoint id, exactly as a clip would hold it.
//
// A clip action is built by its own row of the clip-action table (ClipActionsTable.h) from
// the parameters that row declares: the debug tools say only which of the dialog's inputs
// gives each of them. From that come the row's controls: which list of choices it offers,
// whether the additional parameters are typed or only read, into how many parts they split,
// and which lists can be used.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "logic/ClipActionsTable.h"

class CClipElement;

enum class EDebugChoices { None, Locations, InOut, TrueFalse, Animations };

// Which of the dialog's inputs gives a parameter of a clip action, or who performs it.
enum class EDebugFrom : uint8_t {
  Nothing,         // no parameter there
  Typed,           // the additional parameters as typed: needed, in one part
  TypedIfAny,      // the same, which may be left empty or hold commas
  Part1,           // a part of the additional parameters split at their commas: all the
  Part2,           // parts up to the last one taken are needed, and no more
  Part3,           // (the third takes the rest of the text)
  TypedOrHotpoint, // as typed, else the chosen hotpoint's id (no rule)
  Hotpoint,        // the chosen hotpoint's id
  Choice,          // the parameters list's entry
  Mover,           // who walks or turns, as the dialog's row says (EDebugMove)
  MoveTarget,      // where to, as the dialog's row says
};

struct SDebugRowControls {
  EDebugChoices choices = EDebugChoices::None; // what the parameters list is filled with
  bool readOnly = false;      // the additional parameters are not typed (nor checked)
  bool choiceEnabled = false; // the parameters list
  bool hotpointEnabled = false;
  int parts = 0;          // parts the additional parameters take: 0 (no rule), 1, 2 or 3
  bool needsText = false; // they may not be left empty
};
SDebugRowControls DebugRowControls(int row);

// Where the dialog takes each parameter the kind's row declares from, in the row's order
// (Nothing past the last), and who performs the action.
struct SDebugSources {
  std::array<EDebugFrom, 3> parameters;
  EDebugFrom character;
};
SDebugSources DebugSources(EClipAction kind);

// The message to show for parameters that do not fit the row ("Parameters field is null!" or
// "Bad parameters"), or empty when they fit. A read-only parameters field always fits.
std::string CheckActionParameters(int row, const std::string& text, bool readOnly);

struct SDebugActionInput {
  int row = 0;
  std::string text;   // the additional parameters as typed
  std::string choice; // the parameters list's entry
  std::string hotpointId;
};

// The built element, or null with the reason in *error ("Animation doesn't exist!" when the
// chosen animation has no definition; empty for a row that builds nothing). animationId
// turns an animation's name into its definition's id (empty: none).
std::unique_ptr<CClipElement>
BuildDebugElement(const SDebugActionInput& input,
                  const std::function<std::string(const std::string&)>& animationId,
                  std::string* error);
