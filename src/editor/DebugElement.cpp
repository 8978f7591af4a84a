#include "editor/DebugElement.h"

#include <iterator>

#include "editor/DebugActions.h"
#include "foundation/FunctionRef.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipText.h"

namespace {

// The walker and where to, as the row says: typed "actor,target", or one character to the
// other or to the hotpoint the clip was started on.
void ActorAndTarget(const SDebugActionInput& input, std::string* actor, std::string* target) {
  switch (DebugAction(input.row).move) {
  case EDebugMove::Typed: {
    const size_t comma = input.text.find(',');
    *actor = comma == std::string::npos ? std::string() : input.text.substr(0, comma);
    *target = comma == std::string::npos ? input.text : input.text.substr(comma + 1);
    return;
  }
  case EDebugMove::ToTevo:
    *actor = "Bramsel";
    *target = "tevoa";
    return;
  case EDebugMove::ToBramsel:
  case EDebugMove::None: // not reached: every walk's and turn's row says who moves
    *actor = "Tevo";
    *target = "bramsely";
    return;
  case EDebugMove::ToHotpoint:
    *actor = "Tevo";
    *target = "hp";
    return;
  }
}

std::unique_ptr<CClipAction> BuildMove(EClipAction kind, const SDebugActionInput& input) {
  std::string actor, target;
  ActorAndTarget(input, &actor, &target);
  const std::string keyword = ClipActionRow(kind).keyword;
  std::unique_ptr<CClipAction> action;
  if (kind == EClipAction::TurnTo)
    action = std::make_unique<CActionTurnTo>("", keyword, target);
  else
    action = std::make_unique<CActionGoTo>("", keyword, target);
  action->SetCharacter(actor);
  return action;
}

// The additional parameters split at their commas.
struct SDebugParts {
  std::string p1, p2, p3;
  explicit SDebugParts(const std::string& text) { SplitParams(text, p1, p2, p3); }
};

// The action of class A, named by its kind's keyword as a clip would name it.
template <class A, class... Args>
std::unique_ptr<CClipAction> NewDebugAction(EClipAction kind, const Args&... args) {
  return std::make_unique<A>("", ClipActionRow(kind).keyword, args...);
}

// What the debug tools make of each kind of clip action: the row's controls and the element
// built from the dialog's input.
struct SDebugKindRow {
  EClipAction kind;
  SDebugRowControls controls;
  CFunctionRef<std::unique_ptr<CClipAction>(EClipAction kind, const SDebugActionInput& input)>
      build; // never null: a row without it does not compile
};

using Choices = EDebugChoices;
using Kind = EClipAction;
using Input = SDebugActionInput;

constexpr SDebugKindRow kDebugKinds[] = {
    {Kind::TurnTo, {Choices::None, false, false, true}, BuildMove},
    {Kind::GoTo, {Choices::None, false, false, true}, BuildMove},
    {Kind::PlaySound,
     {Choices::None, false, false, false},
     [](Kind k, const Input& in) {
       return NewDebugAction<CActionPlaySound>(k, in.text, std::string());
     }},
    {Kind::FinishAct,
     {Choices::None, false, false, false},
     [](Kind k, const Input& in) { return NewDebugAction<CActionFinishAct>(k, in.text); }},
    {Kind::OpenMap,
     {Choices::None, true, false, false},
     [](Kind k, const Input&) { return NewDebugAction<CActionOpenMap>(k); }},
    {Kind::ChangeLocation,
     {Choices::Locations, true, true, false},
     [](Kind k, const Input& in) { return NewDebugAction<CActionChangeLocation>(k, in.choice); }},
    {Kind::Fade,
     {Choices::InOut, true, true, false},
     [](Kind k, const Input& in) { return NewDebugAction<CActionFade>(k, in.choice); }},
    {Kind::StorePos,
     {Choices::None, false, false, false},
     [](Kind k, const Input& in) { return NewDebugAction<CActionStorePos>(k, !in.text.empty()); }},
    {Kind::SetTechMap,
     {Choices::None, false, false, false},
     [](Kind k, const Input& in) { return NewDebugAction<CActionSetTechMap>(k, in.text); }},
    {Kind::SetCounter,
     {Choices::None, false, false, true},
     [](Kind k, const Input& in) {
       const SDebugParts parts(in.text);
       return NewDebugAction<CActionSetCounter>(k, in.hotpointId, parts.p1, parts.p2);
     }},
    {Kind::SetVisible,
     {Choices::TrueFalse, false, true, true},
     [](Kind k, const Input& in) {
       return NewDebugAction<CActionSetVisible>(k, in.text.empty() ? in.hotpointId : in.text,
                                                in.choice);
     }},
    {Kind::SetTrigger,
     {Choices::TrueFalse, false, true, false},
     [](Kind k, const Input& in) {
       return NewDebugAction<CActionSetTrigger>(k, in.text, in.choice);
     }},
    {Kind::SetIdleAnimation,
     {Choices::Animations, true, true, true},
     [](Kind k, const Input& in) {
       return NewDebugAction<CActionSetIdleAnimation>(k, in.hotpointId, in.choice);
     }},
    {Kind::PlayNonBlockedAnimation,
     {Choices::Animations, false, true, true},
     [](Kind k, const Input& in) {
       auto action = NewDebugAction<CActionPlayNonBlockedAnimation>(k, in.hotpointId, in.choice);
       action->SetCharacter(in.text);
       return action;
     }},
    {Kind::SetHotpointDepth,
     {Choices::None, false, false, true},
     [](Kind k, const Input& in) {
       return NewDebugAction<CActionSetHotpointDepth>(k, in.hotpointId, SDebugParts(in.text).p1);
     }},
    {Kind::ShowPicture,
     {Choices::None, false, false, false},
     [](Kind k, const Input& in) {
       const SDebugParts parts(in.text);
       return NewDebugAction<CActionShowPicture>(k, parts.p1, parts.p2, parts.p3);
     }},
    {Kind::SetPos,
     {Choices::None, false, false, false},
     [](Kind k, const Input& in) {
       const SDebugParts parts(in.text);
       return NewDebugAction<CActionSetPos>(k, parts.p1, parts.p2, parts.p3);
     }},
};

// Every kind of clip action has its row here, in the place of its kind.
constexpr bool EveryKindHasItsDebugRow() {
  if (std::size(kDebugKinds) != kClipActionCount) return false;
  for (size_t i = 0; i < kClipActionCount; ++i)
    if (size_t(kDebugKinds[i].kind) != i) return false;
  return true;
}
static_assert(EveryKindHasItsDebugRow(), "every clip action kind needs its debug row");

// "Play animation": the clip animation of the chosen definition, played by the typed actor.
constexpr SDebugRowControls kAnimationControls{Choices::Animations, false, true, true};

std::unique_ptr<CClipElement>
BuildAnimation(const SDebugActionInput& input,
               const std::function<std::string(const std::string&)>& animationId,
               std::string* error) {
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

} // namespace

SDebugRowControls DebugRowControls(int row) {
  if (row < 0 || row >= kDebugActionCount) return {};
  const SDebugAction& action = DebugAction(row);
  return action.action ? kDebugKinds[size_t(*action.action)].controls : kAnimationControls;
}

std::unique_ptr<CClipElement>
BuildDebugElement(const SDebugActionInput& input,
                  const std::function<std::string(const std::string&)>& animationId,
                  std::string* error) {
  error->clear();
  if (input.row < 0 || input.row >= kDebugActionCount) return nullptr;
  const SDebugAction& action = DebugAction(input.row);
  if (!action.action) return BuildAnimation(input, animationId, error);
  return kDebugKinds[size_t(*action.action)].build(*action.action, input);
}
