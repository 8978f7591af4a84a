#pragma once
// The one fixture for tests that need a game started afresh in a clean world (CleanWorld.h).
// `game` is the new game and `services` the recording fakes a test plugs in
// (game->SetServices(services.Services())).

#include <gtest/gtest.h>

#include <string>

#include "CleanWorld.h"
#include "FakeServices.h"
#include "TestSupport.h"
#include "logic/Game.h"

namespace vt::test {

// Releases every singleton a game leaves behind.
inline void ReleaseGame() { ReleaseWorld(); }

class FreshGame : public CleanWorld {
protected:
  // The world is clean before the constructor's body (CleanWorld); the destructor releases it
  // before the fakes go, so the game never outlives the services it holds.
  FreshGame() { game = CGame::GetInstance(); }
  ~FreshGame() override { ReleaseWorld(); }

  FakeServices services;
  CGame* game = nullptr;
};

// A fresh game with the text of a sound game file ("logic/saves/state_game.xml") that a test
// spoils in one place before it loads it.
class FreshGameText : public FreshGame {
protected:
  void SetUp() override {
    text = ReadFile(DataPath("logic/saves/state_game.xml"));
    game->SetServices(services.Services());
  }
  bool Load(const std::string& gameText) {
    return game->LoadGameFromBuffer(gameText.data(), gameText.size(), "game.xml", "", false);
  }
  std::string text;
};

} // namespace vt::test
