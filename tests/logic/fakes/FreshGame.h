#pragma once
// The one fixture for tests that need a game started afresh: the game, its state, the saves
// map, the resource folder, the settings and the player folder are released before the test
// and again after it, so no test sees what another left behind. `game` is the new game and
// `services` the recording fakes a test plugs in (game->SetServices(services.Services())).

#include <gtest/gtest.h>

#include "FakeServices.h"
#include "foundation/AppConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"

namespace vt::test {

// Releases every singleton a game leaves behind.
inline void ReleaseGame() {
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  CResourcePacks::Release();
  CAppConfig::Release();
  CPlayerData::SetFolder({});
}

class FreshGame : public ::testing::Test {
protected:
  // Released in the constructor and destructor rather than SetUp and TearDown, so a fixture's
  // own members (clips, fakes) are gone before the game is, and its SetUp may use `game`.
  FreshGame() {
    ReleaseGame();
    game = CGame::GetInstance();
  }
  ~FreshGame() override { ReleaseGame(); }

  FakeServices services;
  CGame* game = nullptr;
};

} // namespace vt::test
