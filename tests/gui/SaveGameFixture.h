#pragma once
// A running game for the save screen's tests: a small two-act game as the resource folder's
// "prolog.xml", recording fakes for the scene, and the player's folder in a scratch folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CleanWorld.h"
#include "../logic/fakes/FakeServices.h"
#include "TestSupport.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"

namespace vt::test {

class SaveGameFixture : public CleanWorld {
protected:
  void SetUp() override {
    CResourcePacks::GetInstance()->SetPath((scratch / "data").string());
    std::filesystem::create_directories(scratch / "data");
    std::filesystem::copy_file(DataPath("logic/saves/state_game.xml"), scratch / "data/prolog.xml");
    CPlayerData::SetFolder(scratch / "player");
    services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
    services.location.name = "hall";
    CGame::GetInstance()->SetServices(services.Services());
  }
  void TearDown() override { ReleaseWorld(); }

  void StartGame() {
    ASSERT_TRUE(
        CGame::GetInstance()->LoadGameXml((scratch / "data/prolog.xml").string(), "", false));
  }
  bool Trigger(const std::string& name) const {
    const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(name);
    return trigger && trigger->GetState();
  }
  void SetTrigger(const std::string& name, bool state) {
    CGameState::GetInstance()->FindTrigger(name)->SetState(state);
  }
  std::filesystem::path SaveFolder() const { return CPlayerData::SaveFolder(); }

  ScratchDir scratch;
  FakeServices services;
};

} // namespace vt::test
