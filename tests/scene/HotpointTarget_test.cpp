// A character asked by the game logic to walk or turn to a hotpoint: the logic holds the
// location's hotpoint bindings, never the scene's hotpoints, and the character must still
// find the hotpoint behind the binding, walk to its walking point and turn towards it.

#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"
#include "scene/SceneReports.h"

using namespace vt::test::scene;

namespace {

const Rgba kHotpointTargetFloor{255, 255, 0, 255};

class HotpointTarget : public ::testing::Test {
protected:
  void SetUp() override {
    SetClipReportHook([this](int ctx) {
      reports.push_back(ctx);
      return 1;
    });
    for (int k = 0; k < 8; ++k) {
      const std::string base = std::string("Tevo_chodzi_") + char('A' + k);
      env.WriteWalkCycle(base);
    }
    env.WriteFrames(env.root / "animations" / "Tevo_obrot", "Tevo_obrot", 24, 20, 40);
    const stdfs::path folder = env.WriteLocation(
        "ACT", "room", SolidImage(800, 600, {10, 20, 30, 255}),
        SolidImage(800, 600, kHotpointTargetFloor), "",
        "<Miscelaneous objectsScalingFactor=\"1.000000\" MusicVolume=\"100\" BackgroundSFXVolume=\"100\"/>"
        "<Hotpoints><Size Size=\"1\"/><Hotpoint id=\"ACT\\room\\crate\" name=\"crate\" x=\"600\" y=\"250\" z=\"40\" "
        "Visible=\"1\" bitmap=\"crate_01.png\"/></Hotpoints>"
        "<BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations>");
    WritePng(folder / "hotpoints" / "crate" / "crate_01.png",
             SolidImage(30, 20, {200, 120, 0, 255}));
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
    ASSERT_EQ(location.AddCharacter("Tevo", 0, 0, 0, 0), 0);
    tevo = location.GetCharacter(0);
    tevo->SetPosition(200, 400);
  }
  void TearDown() override {
    SetClipReportHook({});
    g_Characters.clear();
    g_OccupiedCells.clear();
  }
  void RunUntilReported(size_t count) {
    for (int i = 0; i < 2000 && reports.size() < count; ++i) location.Update(0.02f);
  }

  CSceneEnv env;
  CLocation location;
  CSceneLocationBinding scene{&location};
  CAnimatedObject* tevo = nullptr;
  std::vector<int> reports;
};

TEST_F(HotpointTarget, AWalkToAHotpointTheLogicHoldsArrivesAtItsWalkingPoint) {
  ISceneHotpoint* crate = scene.GetHotpointById("ACT\\room\\crate");
  ASSERT_NE(crate, nullptr);
  CHotpoint* real = location.GetHotpoint(0);
  ASSERT_EQ(SceneHotpointOf(crate), real);
  const int x = real->GetX() + real->GetStartOffsetX(), y = real->GetY() + real->GetStartOffsetY();
  ASSERT_NE(x, tevo->GetX());

  scene.GetCharacter(0)->GoToHotpoint(crate, SClipReport::To(4));
  EXPECT_TRUE(tevo->IsWalking()) << "the walk must start, not report at once";
  EXPECT_TRUE(reports.empty());
  RunUntilReported(1);
  EXPECT_EQ(reports, std::vector<int>{4});
  EXPECT_EQ(tevo->GetX(), x);
  EXPECT_EQ(tevo->GetY(), y);
}

TEST_F(HotpointTarget, ATurnToAHotpointTheLogicHoldsFacesIt) {
  ISceneHotpoint* crate = scene.GetHotpointById("ACT\\room\\crate");
  tevo->TurnToDirection(7); // facing left, away from the crate on the right
  const int towards = tevo->DirectionTo(float(location.GetHotpoint(0)->GetX()),
                                        float(location.GetHotpoint(0)->GetY()));
  ASSERT_NE(towards, 7);
  scene.GetCharacter(0)->TurnToHotpoint(crate, SClipReport::To(6));
  RunUntilReported(1);
  EXPECT_EQ(reports, std::vector<int>{6});
  EXPECT_EQ(tevo->GetDirection(), towards);
  // Not a hotpoint of the scene at all: nothing to walk to, reported at once.
  EXPECT_EQ(SceneHotpointOf(nullptr), nullptr);
}

} // namespace
