#include "editor/DebugElement.h"

#include <cctype>

#include "editor/DebugActions.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipText.h"

namespace {

bool Has(const std::string& keyword, const char* word) {
  return keyword.find(word) != std::string::npos;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  size_t start = 0;
  while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  return text.substr(start);
}

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

// The walker and where to: rows 5, 8 and 22 type "actor,target"; the others take the actor
// from the last word of their display name.
void ActorAndTarget(const SDebugActionInput& input, std::string* actor, std::string* target) {
  if (input.row == 5 || input.row == 8 || input.row == 22) {
    const size_t comma = input.text.find(',');
    *actor = comma == std::string::npos ? std::string() : input.text.substr(0, comma);
    *target = comma == std::string::npos ? input.text : input.text.substr(comma + 1);
    return;
  }
  const std::string name = Trimmed(DebugAction(input.row).displayName);
  const std::string last = name.substr(name.find_last_of(' ') + 1);
  if (EqualsNoCase(last, "Tevo")) {
    *actor = "Bramsel";
    *target = "tevoa";
  } else {
    *actor = "Tevo";
    *target = input.row == 15 ? "hp" : "bramsely";
  }
}

std::unique_ptr<CClipElement> BuildMove(const std::string& keyword,
                                        const SDebugActionInput& input) {
  std::string actor, target;
  ActorAndTarget(input, &actor, &target);
  std::unique_ptr<CClipAction> action;
  if (Has(keyword, "obrot do"))
    action = std::make_unique<CActionTurnTo>("", keyword, target);
  else
    action = std::make_unique<CActionGoTo>("", keyword, target);
  action->SetCharacter(actor);
  return action;
}

std::unique_ptr<CClipElement>
BuildSplit(const std::string& keyword, const SDebugActionInput& input,
           const std::function<std::string(const std::string&)>& animationId, std::string* error) {
  std::string p1, p2, p3;
  SplitParams(input.text, p1, p2, p3);
  const std::string& id = input.hotpointId;
  if (Has(keyword, "setcounter"))
    return std::make_unique<CActionSetCounter>("", keyword, id, p1, p2);
  if (Has(keyword, "showpicture"))
    return std::make_unique<CActionShowPicture>("", keyword, p1, p2, p3);
  if (Has(keyword, "setpos")) return std::make_unique<CActionSetPos>("", keyword, p1, p2, p3);
  if (Has(keyword, "set visible"))
    return std::make_unique<CActionSetVisible>("", keyword, input.text.empty() ? id : input.text,
                                               input.choice);
  if (Has(keyword, "setcurrentidleanimation"))
    return std::make_unique<CActionSetIdleAnimation>("", keyword, id, input.choice);
  if (Has(keyword, "playnoneblokedanimation")) {
    auto action = std::make_unique<CActionPlayNonBlockedAnimation>("", keyword, id, input.choice);
    action->SetCharacter(input.text);
    return action;
  }
  if (Has(keyword, "sethotpointdepth"))
    return std::make_unique<CActionSetHotpointDepth>("", keyword, id, p1);
  if (Has(keyword, "Animation")) {
    const std::string definition = animationId ? animationId(input.choice) : std::string();
    if (definition.empty()) {
      *error = "Animation doesn't exist!";
      return nullptr;
    }
    auto animation = std::make_unique<CClipAnimation>();
    animation->SetTexts(definition, "", "", "", "");
    animation->SetCharacter(input.text);
    return animation;
  }
  return std::make_unique<CActionSetTrigger>("", keyword, input.text, input.choice);
}

} // namespace

SDebugRowControls DebugRowControls(int row) {
  const std::string keyword = DebugAction(row).keyword;
  using C = EDebugChoices;
  if (Has(keyword, "zmiana lokacji")) return {C::Locations, true, true, false};
  if (Has(keyword, "fade")) return {C::InOut, true, true, false};
  if (Has(keyword, "settrigger")) return {C::TrueFalse, false, true, false};
  if (Has(keyword, "set visible")) return {C::TrueFalse, false, true, true};
  if (Has(keyword, "podejsc do") || Has(keyword, "obrot do")) return {C::None, false, false, true};
  if (Has(keyword, "otworz mape")) return {C::None, true, false, false};
  if (Has(keyword, "setcounter")) return {C::None, false, false, true};
  if (Has(keyword, "setcurrentidleanimation")) return {C::Animations, true, true, true};
  if (Has(keyword, "Animation") || Has(keyword, "playnoneblokedanimation"))
    return {C::Animations, false, true, true};
  if (Has(keyword, "sethotpointdepth")) return {C::None, false, false, true};
  return {C::None, false, false, false};
}

std::unique_ptr<CClipElement>
BuildDebugElement(const SDebugActionInput& input,
                  const std::function<std::string(const std::string&)>& animationId,
                  std::string* error) {
  error->clear();
  if (input.row < 0 || input.row >= kDebugActionCount) return nullptr;
  const std::string keyword = DebugAction(input.row).keyword;
  if (Has(keyword, "obrot do") || Has(keyword, "podejsc do")) return BuildMove(keyword, input);
  if (Has(keyword, "playsound"))
    return std::make_unique<CActionPlaySound>("", keyword, input.text, "");
  if (Has(keyword, "zakoncz akt"))
    return std::make_unique<CActionFinishAct>("", keyword, input.text);
  if (Has(keyword, "settechmap"))
    return std::make_unique<CActionSetTechMap>("", keyword, input.text);
  if (Has(keyword, "otworz mape")) return std::make_unique<CActionOpenMap>("", keyword);
  if (Has(keyword, "zmiana lokacji"))
    return std::make_unique<CActionChangeLocation>("", keyword, input.choice);
  if (Has(keyword, "fade")) return std::make_unique<CActionFade>("", keyword, input.choice);
  if (Has(keyword, "storepos"))
    return std::make_unique<CActionStorePos>("", keyword, !input.text.empty());
  return BuildSplit(keyword, input, animationId, error);
}
