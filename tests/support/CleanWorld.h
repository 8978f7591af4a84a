#pragma once
// The base of every test that needs a clean world: no singleton (foundation/Singletons.h)
// exists when the test starts and none is left when it ends, and the player's folder is
// forgotten, so no test sees what another left behind.

#include <gtest/gtest.h>

#include "foundation/PlayerData.h"
#include "foundation/Singletons.h"

namespace vt::test {

// Releases every singleton in the shut-down's order (the sound, the decoded frames and the
// decoding thread with the rest: a world starts with no frame, count, pacing or picture on its
// way of an earlier test's scene) and forgets the player's folder.
inline void ReleaseWorld() {
  vt::ReleaseAllSingletons();
  CPlayerData::SetFolder({});
}

class CleanWorld : public ::testing::Test {
protected:
  // Released in the constructor and destructor rather than SetUp and TearDown, so a fixture's
  // own members are gone before the world is, and its SetUp may use the world. A fixture whose
  // members hold a device the singletons draw with releases the world itself first
  // (ReleaseWorld) in its TearDown.
  CleanWorld() { ReleaseWorld(); }
  ~CleanWorld() override { ReleaseWorld(); }
};

} // namespace vt::test
