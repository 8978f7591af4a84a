#include "editor/DebugActions.h"

#include <array>

#include "logic/ClipText.h"

namespace {

using Act = EClipAction;
constexpr std::nullopt_t kAnimation = std::nullopt;

// Display name, element built, example, parts, whether text is needed.
constexpr std::array<SDebugAction, kDebugActionCount> kActions{{
    {"Change location", Act::ChangeLocation, "", 0, true},
    {"Set trigger", Act::SetTrigger, "Add. Parameters: 15", 1, true},
    {"Set visible", Act::SetVisible, "", 0, false},
    {"Go to Tevo", Act::GoTo, "Add. Parameters: bramsel", 1, true},
    {"Go to Bramsel", Act::GoTo, "Add. Parameters: tevo", 1, true},
    {"Go to X,Y", Act::GoTo, "Add. Parameters: tevo,500,400", 3, true},
    {"Turn to Tevo", Act::TurnTo, "Add. Parameters: bramsel", 1, true},
    {"Turn to Bramsel", Act::TurnTo, "Add. Parameters: tevo", 1, true},
    {"Turn to direction", Act::TurnTo, "Add. Parameters: tevo,A", 2, true},
    {"Fade", Act::Fade, "", 0, false},
    {"Open map", Act::OpenMap, "", 0, false},
    {"Play sfx", Act::PlaySound, "Add. Parameters: alert", 1, true},
    {"Set counter", Act::SetCounter, "Add. Parameters: 5,OKO", 2, true},
    {"Finish act", Act::FinishAct, "Add. Parameters: prolog.xml", 1, true},
    {"Set current idle animation", Act::SetIdleAnimation, "", 0, false},
    {"Go to Hotpoint", Act::GoTo, "Add. Parameters: tevo", 1, true},
    {"Play non blocked animation", Act::PlayNonBlockedAnimation, "", 0, false},
    {"Set hotpoint depth", Act::SetHotpointDepth, "Add. Parameters: 5", 1, true},
    {"Store positions", Act::StorePos, "", 0, false},
    {"Play animation", kAnimation, "Add. Parameters: tevo", 1, true},
    {"Set position", Act::SetPos, "Add. Parameters: tevo,500,400", 3, true},
    {"Show picture", Act::ShowPicture, "10_minut.png,0,5", 3, true},
    {"Turn to X,Y", Act::TurnTo, "tevo,50,50", 3, true},
    {"Set technical map", Act::SetTechMap, "Polana z gobem_wis.png", 1, true},
}};

} // namespace

const char* SDebugAction::Keyword() const {
  return action ? ClipActionRow(*action).keyword : "Animation";
}

const SDebugAction& DebugAction(int row) {
  static const SDebugAction none{"", kAnimation, "", 0, false};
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
