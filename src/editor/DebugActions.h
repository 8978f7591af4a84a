#pragma once
// The debug tools' action table: the rows the "Execute Actions" dialog offers (as many as
// kDebugActionCount, counted from the table), with the clip action each builds (or the clip
// animation), who walks or turns to what for a walk or a turn, and an example of its
// additional parameters. What each kind of element takes from the dialog, and so the row's
// controls and the check of its typed parameters, is the debug tools' row of that kind
// (DebugElement.cpp), drawn from the parameters its row of the clip-action table declares. A
// new clip action is offered by a row here (DebugActions.cpp); a test fails until every kind
// is offered.

#include <cstdint>
#include <optional>
#include <string>

#include "logic/ClipActionsTable.h"

// Who walks or turns, and to what, for a row that builds a walk or a turn.
enum class EDebugMove : uint8_t {
  None,             // the row builds no walk nor turn
  TypedToPoint,     // both typed, "actor,x,y"
  TypedToDirection, // both typed, "actor,letter"
  ToTevo,           // Bramsel to Tevo ("tevoa")
  ToBramsel,        // Tevo to Bramsel ("bramsely")
  ToHotpoint,       // Tevo to the hotpoint the clip was started on ("hp")
};

// The parts the additional parameters of a walk or turn take: who moves, as the dialog always
// asks (and only reads when typed), and a typed target's own.
int DebugMoveParts(EDebugMove move);

struct SDebugAction {
  const char* displayName;
  std::optional<EClipAction> action; // none: the clip animation ("Play animation")
  EDebugMove move;
  const char* hint;
  // The keyword that names the element: the action's, or "Animation".
  const char* Keyword() const;
};

extern const int kDebugActionCount; // the rows of the table, counted where it is written
const SDebugAction& DebugAction(int row);
