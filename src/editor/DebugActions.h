#pragma once
// The debug tools' action table: the rows the "Execute Actions" dialog offers (as many as
// kDebugActionCount, counted from the table), with the clip action each builds (or the clip
// animation), who walks or turns to what for a walk or a turn, and an example of its
// additional parameters, and the check of the typed parameters against the row. What each
// kind of element takes from the dialog is the debug tools' row of that kind
// (DebugElement.cpp). A new clip action is offered by a row here (DebugActions.cpp); a test
// fails until every kind is offered, and another until the row's parts fit what its action is
// built from.

#include <cstdint>
#include <optional>
#include <string>

#include "logic/ClipActionsTable.h"

// Who walks or turns, and to what, for a row that builds a walk or a turn.
enum class EDebugMove : uint8_t {
  None,       // the row builds no walk nor turn
  Typed,      // both typed, "actor,target"
  ToTevo,     // Bramsel to Tevo ("tevoa")
  ToBramsel,  // Tevo to Bramsel ("bramsely")
  ToHotpoint, // Tevo to the hotpoint the clip was started on ("hp")
};

struct SDebugAction {
  const char* displayName;
  std::optional<EClipAction> action; // none: the clip animation ("Play animation")
  EDebugMove move;
  const char* hint;
  int parts; // parts the additional parameters take: 0 (no rule), 1, 2 or 3
  bool needsText;
  // The keyword that names the element: the action's, or "Animation".
  const char* Keyword() const;
};

extern const int kDebugActionCount; // the rows of the table, counted where it is written
const SDebugAction& DebugAction(int row);

// The message to show for parameters that do not fit the row ("Parameters field is null!" or
// "Bad parameters"), or empty when they fit. A read-only parameters field always fits.
std::string CheckActionParameters(int row, const std::string& text, bool readOnly);
