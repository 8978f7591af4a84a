// "Execute Actions": the row's element built from the typed parameters and played on the
// live game, and the lists the dialog offers.
#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "logic/Act.h"
#include "logic/AnimationDef.h"
#include "logic/ClipElement.h"
#include "logic/Game.h"
#include "logic/LogicLocation.h"
#include "scene/Location.h"

std::string CAppFormEditor::ExecuteAction(const SDebugActionInput& input) {
  CGame* game = CGame::GetInstance();
  std::string error;
  std::unique_ptr<CClipElement> element = BuildDebugElement(
      input,
      [game](const std::string& name) {
        const CAnimationDef* definition = game->GetAnimByName(name);
        return definition ? definition->GetId() : std::string();
      },
      &error);
  if (!element) return error;
  // A clip that runs would be stepped by the element's completion: it is stopped first.
  game->AbortClip();
  const int ctx = m_form.GetLocation() ? m_form.GetLocation()->FindHotpoint(input.hotpointId) : -1;
  // Kept for the rest of the run: "Show picture" with a delay is played again by its timed
  // event, which would otherwise point at a freed element.
  CClipElement* played = element.get();
  m_playedActions.push_back(std::move(element));
  played->Play(ctx);
  return {};
}

bool CAppFormEditor::ClipRunning() { return CGame::GetInstance()->IsClipRunning(); }

std::vector<std::string> CAppFormEditor::LocationNames() {
  std::vector<std::string> names;
  if (const CAct* act = CGame::GetInstance()->GetAct())
    for (const auto& location : act->GetLocations())
      if (location) names.push_back(location->GetName());
  return names;
}

std::vector<std::string> CAppFormEditor::AnimationNames() {
  std::vector<std::string> names;
  for (const auto& definition : CGame::GetInstance()->GetAnimations())
    if (definition) names.push_back(definition->GetName());
  return names;
}
