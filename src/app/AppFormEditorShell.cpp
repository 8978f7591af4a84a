// What the editor asks of the program: the mode switch, File/Load and Exit, the live
// triggers, the clip tree of the location on screen, running a clip, and the hotpoint ids.
#include <algorithm>

#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "editor/ClipTree.h"
#include "foundation/ResourcePacks.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "logic/Act.h"
#include "logic/ChangeLoc.h"
#include "logic/Clip.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/Inventory.h"
#include "logic/LogicHotpoint.h"
#include "logic/LogicLocation.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"

void CAppFormEditor::EnterEditorMode() {
  m_form.FinishStart(); // the device objects a quick start left for later frames
  CLocation* location = m_form.GetLocation();
  CResourcePacks::GetInstance()->SetEditorMode(true); // graphics from the folders first
  if (location && m_form.m_bGameMode) {
    m_gamePlace = {};
    if (CGame::GetInstance()->IsGameLoaded()) m_gamePlace.location = location->GetName();
    for (int i = 0; i < location->GetCharacterCount(); ++i)
      if (CAnimatedObject* character = location->GetCharacter(i))
        m_gamePlace.characters.emplace_back(character->GetX(), character->GetY());
  }
  // Before any location is on screen there is nothing to edit: Tevo stays out of the black
  // picture, which says how to choose a location instead (see BuildOverlay).
  const bool empty = !location || location->GetLayerCount() == 0;
  if (location) {
    // The editor's draw list: the background always (the other objects once ticked), so the
    // location on screen shows under Tevo rather than a black picture.
    location->ClearDrawList();
    if (!empty) location->AddLayerToDrawList(0);
    if (CAnimatedObject* tevo = location->GetCharacter(0)) {
      tevo->ResetAnimation();
      if (!empty) location->AddCharacterToDrawList(0);
    }
  }
  m_form.m_bGameMode = 0;
  m_form.m_inputSnapshot.SetGameMode(false);
}

void CAppFormEditor::EnterGameMode() {
  CLocation* location = m_form.GetLocation();
  m_form.m_bGameMode = 1;
  m_form.m_inputSnapshot.SetGameMode(true);
  CResourcePacks::GetInstance()->SetEditorMode(false);
  if (!location) return;
  for (int i = 0; i < location->GetCharacterCount(); ++i) {
    if (CAnimatedObject* character = location->GetCharacter(i)) {
      character->ResetAnimation();
      location->AddCharacterToDrawList(i);
    }
  }
  // The location on screen comes back as the game shows it, with a fade; not under the menu.
  if (CUserMenu::GetInstance()->IsVisible() || CSaveScreen::GetInstance()->IsVisible()) return;
  CGame* game = CGame::GetInstance();
  if (!game->IsGameLoaded() || location->GetName().empty()) return;
  SLocationChange change;
  change.fadeOut = true;
  std::string name = location->GetName();
  // A location the act does not have has no places for the characters, no exits and no
  // clips in this act: the game goes back to where it was, the characters where they stood.
  if ((!game->GetAct() || !game->GetAct()->FindLocation(name)) && !m_gamePlace.location.empty()) {
    name = m_gamePlace.location;
    for (int i = 0; i < location->GetCharacterCount() && i < int(m_gamePlace.characters.size());
         ++i)
      if (CAnimatedObject* character = location->GetCharacter(i))
        character->SetPosition(m_gamePlace.characters[size_t(i)].first,
                               m_gamePlace.characters[size_t(i)].second);
  }
  location->ChangeLocation(game->GetActId(), name, change);
}

void CAppFormEditor::LoadGame(const std::filesystem::path& file) {
  if (CGame::GetInstance()->LoadGameFromDialog(file.string())) return;
  m_host.Messages().Post("Błąd",
                         "Pliku nie znaleziono, lub niepoprawny format pliku\n" + file.string());
}

void CAppFormEditor::Exit() { m_form.RequestClose(); }

void CAppFormEditor::ToggleFullscreen() { m_form.ToggleFullscreen(); }

std::vector<CTrigger*> CAppFormEditor::Triggers() {
  std::vector<CTrigger*> triggers;
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    triggers.push_back(trigger.get());
  return triggers;
}

std::string CAppFormEditor::LocationOnScreen() {
  return m_form.GetLocation() ? m_form.GetLocation()->GetName() : std::string();
}

void CAppFormEditor::FillClipTree(CClipTree& tree) {
  CGame* game = CGame::GetInstance();
  const std::string name = LocationOnScreen();
  const CLogicLocation* logic = game->GetAct() ? game->GetAct()->FindLocation(name) : nullptr;
  std::vector<std::string> startClips;
  if (game->GetChangeLoc()) game->GetChangeLoc()->GetClipsId(name, startClips);
  tree.Build(
      logic, startClips,
      [game](int action, const std::string& itemId) {
        if (action != 6) return CGame::WordFromAction(action);
        const CItem* item = game->GetInventory().GetItem(itemId);
        return item && !item->GetPrzedmiot().empty() ? item->GetPrzedmiot() : itemId;
      },
      [game](const std::string& id) { return game->GetLocClip(id); });
}

// The running clip is aborted first: its timed events would otherwise end the new clip.
void CAppFormEditor::RunClip(const CClipTree& tree, const std::vector<int>& path) {
  const SClipTreeNode* node = tree.At(path);
  if (!node || !node->clip) return;
  CGame* game = CGame::GetInstance();
  CClip* clip = node->clip;
  if (clip->IsReference()) {
    const CLogicLocation* logic =
        game->GetAct() ? game->GetAct()->FindLocation(LocationOnScreen()) : nullptr;
    clip = logic ? logic->GetClip(clip->GetRefClipId()) : nullptr;
    if (!clip) {
      m_host.Messages().Post("Vantrelle", "Clip doesn't select!");
      return;
    }
  }
  const int ctx =
      m_form.GetLocation() ? m_form.GetLocation()->FindHotpoint(tree.ContextText(path)) : -1;
  game->AbortClip();
  game->RunClip(clip, ctx);
}

std::vector<std::string> CAppFormEditor::HotpointIds(bool allLocations) {
  std::vector<std::string> ids;
  CGame* game = CGame::GetInstance();
  if (!game->GetAct()) return ids;
  auto add = [&](const CLogicLocation& location) {
    for (const auto& hotpoint : location.GetHotpoints())
      if (hotpoint) ids.push_back(hotpoint->GetId());
  };
  if (allLocations) {
    for (const auto& location : game->GetAct()->GetLocations())
      if (location) add(*location);
  } else if (const CLogicLocation* location = game->GetAct()->FindLocation(LocationOnScreen())) {
    add(*location);
  }
  return ids;
}
