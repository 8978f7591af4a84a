#include "editor/DebugActions.h"

#include <array>

#include "logic/ClipText.h"

namespace {

// Display name, keyword, example, parts, whether text is needed.
constexpr std::array<SDebugAction, kDebugActionCount> kActions{{
    {"Change location", "zmiana lokacji", "", 0, true},
    {"Set trigger", "settrigger", "Add. Parameters: 15", 1, true},
    {"Set visible", "set visible", "", 0, false},
    {"Go to Tevo", "podejsc do", "Add. Parameters: bramsel", 1, true},
    {"Go to Bramsel", "podejsc do", "Add. Parameters: tevo", 1, true},
    {"Go to X,Y", "podejsc do", "Add. Parameters: tevo,500,400", 3, true},
    {"Turn to Tevo", "obrot do", "Add. Parameters: bramsel", 1, true},
    {"Turn to Bramsel", "obrot do", "Add. Parameters: tevo", 1, true},
    {"Turn to direction", "obrot do", "Add. Parameters: tevo,A", 2, true},
    {"Fade", "fade", "", 0, false},
    {"Open map", "otworz mape", "", 0, false},
    {"Play sfx", "playsound", "Add. Parameters: alert", 1, true},
    {"Set counter", "setcounter", "Add. Parameters: 5,OKO", 2, true},
    {"Finish act", "zakoncz akt", "Add. Parameters: prolog.xml", 1, true},
    {"Set current idle animation", "setcurrentidleanimation", "", 0, false},
    {"Go to Hotpoint", "podejsc do", "Add. Parameters: tevo", 1, true},
    {"Play non blocked animation", "playnoneblokedanimation", "", 0, false},
    {"Set hotpoint depth", "sethotpointdepth", "Add. Parameters: 5", 1, true},
    {"Store positions", "storepos", "", 0, false},
    {"Play animation", "Animation", "Add. Parameters: tevo", 1, true},
    {"Set position", "setpos", "Add. Parameters: tevo,500,400", 3, true},
    {"Show picture", "showpicture", "10_minut.png,0,5", 3, true},
    {"Turn to X,Y", "obrot do", "tevo,50,50", 3, true},
    {"Set technical map", "settechmap", "Polana z gobem_wis.png", 1, true},
}};

} // namespace

const SDebugAction& DebugAction(int row) {
  static const SDebugAction none{"", "", "", 0, false};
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
