#pragma once
// A small two-act game loaded from tests/data/logic/saves/state_game.xml into a scratch
// resource folder, with recording fakes for the scene (Tevo, Bramsel, the hall's hotpoints on
// screen), the sound and the screens.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FreshGame.h"
#include "TestSupport.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"

namespace vt::test {

class StateGame : public FreshGame {
protected:
  void SetUp() override {
    CResourcePacks::GetInstance()->SetPath(scratch.Path().string());
    CPlayerData::SetFolder(scratch / "usermenu_scr"); // the slots and the map share "save"
    std::filesystem::copy_file(DataPath("logic/saves/state_game.xml"), scratch / "prolog.xml");
    std::filesystem::create_directories(scratch / "usermenu_scr/save");
    tevo = &services.location.AddCharacter("Tevo");
    bramsel = &services.location.AddCharacter("Bramsel");
    door = &services.location.AddHotpoint("PROLOG\\hall\\door");
    key = &services.location.AddHotpoint("PROLOG\\hall\\key");
    services.location.AddHotpoint("PROLOG\\hall\\painting"); // no logic twin
    services.location.name = "hall";
    game->SetServices(services.Services());
    ASSERT_TRUE(game->LoadGameXml(GamePath(), "", false));
    services.journal.Clear();
  }

  std::string GamePath() const { return (scratch / "prolog.xml").string(); }
  std::string SlotPath(int slot) const {
    return (scratch / ("usermenu_scr/save/" + std::to_string(slot) + ".sav")).string();
  }
  bool Trigger(const std::string& name) const {
    const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(name);
    return trigger && trigger->GetState();
  }
  void SetTrigger(const std::string& name, bool state) {
    CGameState::GetInstance()->FindTrigger(name)->SetState(state);
  }
  std::string Running() const {
    return game->GetRunningClip() ? game->GetRunningClip()->GetId() : "none";
  }
  CLogicHotpoint* Logic(const std::string& id) { return game->FindLogicHotpoint(id); }

  ScratchDir scratch;
  FakeCharacter* tevo = nullptr;
  FakeCharacter* bramsel = nullptr;
  FakeHotpoint* door = nullptr;
  FakeHotpoint* key = nullptr;
};

} // namespace vt::test
