#include "editor/DebugActions.h"

#include <iterator>

#include "logic/ClipText.h"

namespace {

using Act = EClipAction;
using Move = EDebugMove;
constexpr std::nullopt_t kAnimation = std::nullopt;

// Display name, element built, who moves to what, example, parts, whether text is needed.
constexpr SDebugAction kActions[] = {
    {"Change location", Act::ChangeLocation, Move::None, "", 0, true},
    {"Set trigger", Act::SetTrigger, Move::None, "Add. Parameters: 15", 1, true},
    {"Set visible", Act::SetVisible, Move::None, "", 0, false},
    {"Go to Tevo", Act::GoTo, Move::ToTevo, "Add. Parameters: bramsel", 1, true},
    {"Go to Bramsel", Act::GoTo, Move::ToBramsel, "Add. Parameters: tevo", 1, true},
    {"Go to X,Y", Act::GoTo, Move::Typed, "Add. Parameters: tevo,500,400", 3, true},
    {"Turn to Tevo", Act::TurnTo, Move::ToTevo, "Add. Parameters: bramsel", 1, true},
    {"Turn to Bramsel", Act::TurnTo, Move::ToBramsel, "Add. Parameters: tevo", 1, true},
    {"Turn to direction", Act::TurnTo, Move::Typed, "Add. Parameters: tevo,A", 2, true},
    {"Fade", Act::Fade, Move::None, "", 0, false},
    {"Open map", Act::OpenMap, Move::None, "", 0, false},
    {"Play sfx", Act::PlaySound, Move::None, "Add. Parameters: alert", 1, true},
    {"Set counter", Act::SetCounter, Move::None, "Add. Parameters: 5,OKO", 2, true},
    {"Finish act", Act::FinishAct, Move::None, "Add. Parameters: prolog.xml", 1, true},
    {"Set current idle animation", Act::SetIdleAnimation, Move::None, "", 0, false},
    {"Go to Hotpoint", Act::GoTo, Move::ToHotpoint, "Add. Parameters: tevo", 1, true},
    {"Play non blocked animation", Act::PlayNonBlockedAnimation, Move::None, "", 0, false},
    {"Set hotpoint depth", Act::SetHotpointDepth, Move::None, "Add. Parameters: 5", 1, true},
    {"Store positions", Act::StorePos, Move::None, "", 0, false},
    {"Play animation", kAnimation, Move::None, "Add. Parameters: tevo", 1, true},
    {"Set position", Act::SetPos, Move::None, "Add. Parameters: tevo,500,400", 3, true},
    {"Show picture", Act::ShowPicture, Move::None, "10_minut.png,0,5", 3, true},
    {"Turn to X,Y", Act::TurnTo, Move::Typed, "tevo,50,50", 3, true},
    {"Set technical map", Act::SetTechMap, Move::None, "Polana z gobem_wis.png", 1, true},
};

// Every row has its name and takes at most three parts, and the rows that build a walk or a
// turn, and only those, say who moves to what.
constexpr bool EveryRowIsWhole() {
  for (const SDebugAction& action : kActions) {
    if (!action.displayName || !*action.displayName) return false;
    if (action.parts < 0 || action.parts > 3) return false;
    const bool moves = action.action == Act::GoTo || action.action == Act::TurnTo;
    if (moves != (action.move != Move::None)) return false;
  }
  return true;
}
static_assert(EveryRowIsWhole(), "a debug action row lacks its name or its mover");

} // namespace

const int kDebugActionCount = int(std::size(kActions));

const char* SDebugAction::Keyword() const {
  return action ? ClipActionRow(*action).keyword : "Animation";
}

const SDebugAction& DebugAction(int row) {
  static const SDebugAction none{"", kAnimation, Move::None, "", 0, false};
  if (row < 0 || row >= kDebugActionCount) return none;
  return kActions[size_t(row)];
}

std::string CheckActionParameters(int row, const std::string& text, bool readOnly) {
  if (row < 0 || row >= kDebugActionCount || readOnly) return "";
  const SDebugAction& action = kActions[size_t(row)];
  std::string p1, p2, p3;
  SplitParams(text, p1, p2, p3);
  if (TrimWhite(text).empty() && action.needsText) return "Parameters field is null!";
  bool bad = false;
  switch (action.parts) {
  case 1: bad = !p2.empty() || !p3.empty(); break;
  case 2: bad = p1.empty() || p2.empty() || !p3.empty(); break;
  case 3: bad = p1.empty() || p2.empty() || p3.empty(); break;
  default: break;
  }
  return bad ? "Bad parameters" : "";
}
