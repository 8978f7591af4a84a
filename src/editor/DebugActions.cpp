/*
 * Holds the table of debug actions and answers questions about its rows. The table is checked
 * while compiling, so a row without a name or with a mismatched mover stops the build. DebugAction
 * hands out rows by index, Keyword names the element a row builds, and DebugMoveParts tells how
 * many typed parts its move needs.
 */
#include "editor/DebugActions.h"

#include <iterator>

namespace {

using Act = EClipAction;
using Move = EDebugMove;
// Marks the row that builds a clip animation instead of a clip action; Keyword tests for this
// empty value.
constexpr std::nullopt_t kAnimation = std::nullopt;

// Display name, element built, who moves to what, example.
constexpr SDebugAction kActions[] = {
    {"Change location", Act::ChangeLocation, Move::None, ""},
    {"Set trigger", Act::SetTrigger, Move::None, "Add. Parameters: 15"},
    {"Set visible", Act::SetVisible, Move::None, ""},
    {"Go to Tevo", Act::GoTo, Move::ToTevo, "Add. Parameters: bramsel"},
    {"Go to Bramsel", Act::GoTo, Move::ToBramsel, "Add. Parameters: tevo"},
    {"Go to X,Y", Act::GoTo, Move::TypedToPoint, "Add. Parameters: tevo,500,400"},
    {"Turn to Tevo", Act::TurnTo, Move::ToTevo, "Add. Parameters: bramsel"},
    {"Turn to Bramsel", Act::TurnTo, Move::ToBramsel, "Add. Parameters: tevo"},
    {"Turn to direction", Act::TurnTo, Move::TypedToDirection, "Add. Parameters: tevo,A"},
    {"Fade", Act::Fade, Move::None, ""},
    {"Open map", Act::OpenMap, Move::None, ""},
    {"Play sfx", Act::PlaySound, Move::None, "Add. Parameters: alert"},
    {"Set counter", Act::SetCounter, Move::None, "Add. Parameters: 5,OKO"},
    {"Finish act", Act::FinishAct, Move::None, "Add. Parameters: prolog.xml"},
    {"Set current idle animation", Act::SetIdleAnimation, Move::None, ""},
    {"Go to Hotpoint", Act::GoTo, Move::ToHotpoint, "Add. Parameters: tevo"},
    {"Play non blocked animation", Act::PlayNonBlockedAnimation, Move::None, ""},
    {"Set hotpoint depth", Act::SetHotpointDepth, Move::None, "Add. Parameters: 5"},
    {"Store positions", Act::StorePos, Move::None, ""},
    {"Play animation", kAnimation, Move::None, "Add. Parameters: tevo"},
    {"Set position", Act::SetPos, Move::None, "Add. Parameters: tevo,500,400"},
    {"Show picture", Act::ShowPicture, Move::None, "10_minut.png,0,5"},
    {"Turn to X,Y", Act::TurnTo, Move::TypedToPoint, "tevo,50,50"},
    {"Set technical map", Act::SetTechMap, Move::None, "Polana z gobem_wis.png"},
};

// Every row has its name, and the rows that build a walk or a turn, and only those, say who
// moves to what.
constexpr bool EveryRowIsWhole() {
  for (const SDebugAction& action : kActions) {
    if (!action.displayName || !*action.displayName) return false;
    const bool moves = action.action == Act::GoTo || action.action == Act::TurnTo;
    // Both must hold or neither: a GoTo row with Move::None fails, and so does a Fade row with
    // Move::ToTevo.
    if (moves != (action.move != Move::None)) return false;
  }
  return true;
}
static_assert(EveryRowIsWhole(), "a debug action row lacks its name or its mover");

} // namespace

const int kDebugActionCount = int(std::size(kActions));

// Counts the comma-separated parts: "tevo,500,400" has 3, "tevo,A" has 2 and "bramsel" has 1.
int DebugMoveParts(EDebugMove move) {
  switch (move) {
  case Move::None: return 0;
  case Move::TypedToPoint: return 3;
  case Move::TypedToDirection: return 2;
  case Move::ToTevo:
  case Move::ToBramsel:
  case Move::ToHotpoint: return 1;
  }
  return 0;
}

const char* SDebugAction::Keyword() const {
  return action ? ClipActionRow(*action).keyword : "Animation";
}

const SDebugAction& DebugAction(int row) {
  // Static because a reference to it is returned. Its action is empty like that of "Play
  // animation", so its Keyword is "Animation" too; a caller that must tell them apart checks the
  // row number first.
  static const SDebugAction none{"", kAnimation, Move::None, ""};
  if (row < 0 || row >= kDebugActionCount) return none;
  return kActions[size_t(row)];
}
