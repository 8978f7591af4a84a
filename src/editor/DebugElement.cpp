#include "editor/DebugElement.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "editor/DebugActions.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipText.h"

namespace {

using Choices = EDebugChoices;
using From = EDebugFrom;
using Kind = EClipAction;

// What the debug tools make of each kind of clip action: the list of choices it offers, which
// input of the dialog gives each parameter the kind's row of the clip-action table declares,
// in the row's order, and who performs it. The row's factory builds the action, and the
// row's controls follow from the inputs read (DebugRowControls).
struct SDebugKindRow {
  EClipAction kind;
  EDebugChoices choices;
  std::array<EDebugFrom, 3> parameters; // Nothing past the row's last parameter
  EDebugFrom character = From::Nothing; // the element's "character": Nothing leaves it unset
};

constexpr SDebugKindRow kDebugKinds[] = {
    {Kind::TurnTo, Choices::None, {From::MoveTarget}, From::Mover},
    {Kind::GoTo, Choices::None, {From::MoveTarget}, From::Mover},
    {Kind::PlaySound, Choices::None, {From::Typed}},
    {Kind::FinishAct, Choices::None, {From::Typed}},
    {Kind::OpenMap, Choices::None, {}},
    {Kind::ChangeLocation, Choices::Locations, {From::Choice}},
    {Kind::Fade, Choices::InOut, {From::Choice}},
    {Kind::StorePos, Choices::None, {From::TypedIfAny}},
    {Kind::SetTechMap, Choices::None, {From::Typed}},
    {Kind::SetCounter, Choices::None, {From::Hotpoint, From::Part2, From::Part1}},
    {Kind::SetVisible, Choices::TrueFalse, {From::TypedOrHotpoint, From::Choice}},
    {Kind::SetTrigger, Choices::TrueFalse, {From::Typed, From::Choice}},
    {Kind::SetIdleAnimation, Choices::Animations, {From::Hotpoint, From::Choice}},
    {Kind::PlayNonBlockedAnimation,
     Choices::Animations,
     {From::Hotpoint, From::Choice},
     From::TypedIfAny},
    {Kind::SetHotpointDepth, Choices::None, {From::Hotpoint, From::Part1}},
    {Kind::ShowPicture, Choices::None, {From::Part1, From::Part2, From::Part3}},
    {Kind::SetPos, Choices::None, {From::Part1, From::Part2, From::Part3}},
};

// The inputs a debug row reads: its parameters' and its performer's.
std::array<EDebugFrom, 4> Inputs(const SDebugKindRow& debug) {
  return {debug.parameters[0], debug.parameters[1], debug.parameters[2], debug.character};
}

// Every kind of clip action has its row here, in the place of its kind; a row offers its list
// of choices exactly when one of its parameters is chosen from it, and nothing but a
// parameter is a choice or a target. (That a row gives exactly the parameters its row of the
// clip-action table declares is checked by a test: that table is not seen from here.)
constexpr bool EveryKindHasItsDebugRow() {
  if (std::size(kDebugKinds) != kClipActionCount) return false;
  for (size_t i = 0; i < kClipActionCount; ++i) {
    const SDebugKindRow& debug = kDebugKinds[i];
    if (size_t(debug.kind) != i) return false;
    const bool chosen = std::find(debug.parameters.begin(), debug.parameters.end(), From::Choice) !=
                        debug.parameters.end();
    if (chosen != (debug.choices != Choices::None)) return false;
    if (debug.character == From::Choice || debug.character == From::MoveTarget) return false;
  }
  return true;
}
static_assert(EveryKindHasItsDebugRow(), "every clip action kind needs its debug row");

// How many parts of the additional parameters an input takes (0: it sets no rule).
int PartsTaken(EDebugFrom from, EDebugMove move) {
  switch (from) {
  case From::Typed:
  case From::Part1: return 1;
  case From::Part2: return 2;
  case From::Part3: return 3;
  case From::Mover:
  case From::MoveTarget: return DebugMoveParts(move);
  case From::Nothing:
  case From::TypedIfAny:
  case From::TypedOrHotpoint:
  case From::Hotpoint:
  case From::Choice: return 0;
  }
  return 0;
}

bool ReadsText(EDebugFrom from) {
  return from != From::Nothing && from != From::Hotpoint && from != From::Choice;
}

bool ReadsHotpoint(EDebugFrom from) {
  // A walk or turn may go to the hotpoint the clip was started on ("hp").
  return from == From::Hotpoint || from == From::TypedOrHotpoint || from == From::MoveTarget;
}

SDebugRowControls ControlsOf(const SDebugKindRow& debug, EDebugMove move) {
  SDebugRowControls controls;
  controls.choices = debug.choices;
  controls.choiceEnabled = debug.choices != Choices::None;
  controls.readOnly = true;
  for (const EDebugFrom from : Inputs(debug)) {
    controls.readOnly = controls.readOnly && !ReadsText(from);
    controls.hotpointEnabled = controls.hotpointEnabled || ReadsHotpoint(from);
    controls.parts = std::max(controls.parts, PartsTaken(from, move));
  }
  controls.needsText = controls.parts > 0;
  return controls;
}

// What the dialog's input gives each of its inputs.
class CDebugInputs {
public:
  CDebugInputs(const SDebugActionInput& input, EDebugMove move) : m_input(input) {
    SplitParams(input.text, m_parts[0], m_parts[1], m_parts[2]);
    MoverAndTarget(move);
  }

  std::string Take(EDebugFrom from) const {
    switch (from) {
    case From::Nothing: return {};
    case From::Typed:
    case From::TypedIfAny: return m_input.text;
    case From::Part1: return m_parts[0];
    case From::Part2: return m_parts[1];
    case From::Part3: return m_parts[2];
    case From::TypedOrHotpoint: return m_input.text.empty() ? m_input.hotpointId : m_input.text;
    case From::Hotpoint: return m_input.hotpointId;
    case From::Choice: return m_input.choice;
    case From::Mover: return m_mover;
    case From::MoveTarget: return m_target;
    }
    return {};
  }

private:
  // The walker and where to, as the row says: typed "actor,target", or one character to the
  // other or to the hotpoint the clip was started on.
  void MoverAndTarget(EDebugMove move) {
    switch (move) {
    case EDebugMove::TypedToPoint:
    case EDebugMove::TypedToDirection: {
      const size_t comma = m_input.text.find(',');
      m_mover = comma == std::string::npos ? std::string() : m_input.text.substr(0, comma);
      m_target = comma == std::string::npos ? m_input.text : m_input.text.substr(comma + 1);
      return;
    }
    case EDebugMove::ToTevo:
      m_mover = "Bramsel";
      m_target = "tevoa";
      return;
    case EDebugMove::ToBramsel:
    case EDebugMove::None: // not reached: every walk's and turn's row says who moves
      m_mover = "Tevo";
      m_target = "bramsely";
      return;
    case EDebugMove::ToHotpoint:
      m_mover = "Tevo";
      m_target = "hp";
      return;
    }
  }

  const SDebugActionInput& m_input;
  std::string m_parts[3];
  std::string m_mover, m_target;
};

// The action of the row's kind, built by its row of the clip-action table from the texts the
// row declares, each given by the dialog's input its debug row names, and named by its
// keyword as a clip would name it.
std::unique_ptr<CClipAction> BuildAction(const SDebugAction& row, const SDebugActionInput& input) {
  const SClipActionRow& table = ClipActionRow(*row.action);
  const SDebugKindRow& debug = kDebugKinds[size_t(*row.action)];
  const CDebugInputs inputs(input, row.move);
  SClipActionTexts texts;
  texts.name = table.keyword;
  SActionArgs args = PrepareActionArgs(texts, EActionParams::None);
  for (size_t p = 0; p < table.parameters.size(); ++p)
    if (table.parameters[p].what)
      args.Text(table.parameters[p].text) = inputs.Take(debug.parameters[p]);
  std::unique_ptr<CClipAction> action = table.make(args);
  if (debug.character != From::Nothing) action->SetCharacter(inputs.Take(debug.character));
  return action;
}

// "Play animation": the clip animation of the chosen definition, played by the typed actor.
constexpr SDebugRowControls kAnimationControls{Choices::Animations, false, true, true, 1, true};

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
  return action.action ? ControlsOf(kDebugKinds[size_t(*action.action)], action.move)
                       : kAnimationControls;
}

SDebugSources DebugSources(EClipAction kind) {
  const SDebugKindRow& debug = kDebugKinds[size_t(kind)];
  return {debug.parameters, debug.character};
}

std::string CheckActionParameters(int row, const std::string& text, bool readOnly) {
  if (row < 0 || row >= kDebugActionCount || readOnly) return "";
  const SDebugRowControls controls = DebugRowControls(row);
  std::string p1, p2, p3;
  SplitParams(text, p1, p2, p3);
  if (TrimWhite(text).empty() && controls.needsText) return "Parameters field is null!";
  bool bad = false;
  switch (controls.parts) {
  case 1: bad = !p2.empty() || !p3.empty(); break;
  case 2: bad = p1.empty() || p2.empty() || !p3.empty(); break;
  case 3: bad = p1.empty() || p2.empty() || p3.empty(); break;
  default: break;
  }
  return bad ? "Bad parameters" : "";
}

std::unique_ptr<CClipElement>
BuildDebugElement(const SDebugActionInput& input,
                  const std::function<std::string(const std::string&)>& animationId,
                  std::string* error) {
  error->clear();
  if (input.row < 0 || input.row >= kDebugActionCount) return nullptr;
  const SDebugAction& action = DebugAction(input.row);
  if (!action.action) return BuildAnimation(input, animationId, error);
  return BuildAction(action, input);
}
