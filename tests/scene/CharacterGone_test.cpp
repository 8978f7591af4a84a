// A character that is destroyed (its location, the program's form) leaves nothing behind
// that a later character would step round: none of its cells stays in the occupied list and
// its "moved" flag is down.

#include <gtest/gtest.h>

#include <algorithm>

#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"

using namespace vt::test::scene;

namespace {

TEST(CharacterGone, LeavesNoOccupiedCellAndNoMovedFlag) {
  CSceneEnv env;
  for (int k = 0; k < 8; ++k) {
    const std::string base = std::string("Tevo_chodzi_") + char('A' + k);
    env.WriteFrames(env.root / "animations" / base, base, 3, 20, 40);
  }
  env.WriteFrames(env.root / "animations" / "Tevo_obrot", "Tevo_obrot", 24, 20, 40);
  const stdfs::path folder =
      env.WriteLocation("ACT", "room", SolidImage(800, 600, {10, 20, 30, 255}),
                        SolidImage(800, 600, {255, 255, 0, 255}));
  g_OccupiedCells.clear();
  {
    CLocation first;
    first.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(first.LoadFromFolder(folder.string(), "room"), 0);
    ASSERT_EQ(first.AddCharacter("Tevo", 0, 0, 0, 0), 0);
    first.GetCharacter(0)->SetPosition(400, 400);
    first.GetCharacter(0)->OccupyCells(true);
    ASSERT_FALSE(g_OccupiedCells.empty());
  }
  EXPECT_TRUE(g_OccupiedCells.empty()) << "cells of a character that is gone";
  EXPECT_TRUE(std::all_of(g_ObjectMovedFlags.begin(), g_ObjectMovedFlags.end(),
                          [](uint8_t f) { return f == 0; }));

  CLocation second;
  second.SetDevice(env.device.get(), env.sprite.get());
  ASSERT_EQ(second.LoadFromFolder(folder.string(), "room"), 0);
  ASSERT_EQ(second.AddCharacter("Tevo", 0, 0, 0, 0), 0);
  EXPECT_FALSE(second.GetCharacter(0)->HasAnotherObjectMoved());
  g_Characters.clear();
  g_OccupiedCells.clear();
}

} // namespace
