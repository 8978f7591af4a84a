// Two faults a plain reading of the scene's rules has, checked on the mended code: a failed
// load (a location that is not there, an animation with neither its folder nor "default")
// leaves the frame timer running, and stepping aside in a corridor where no place round the
// destination frees the way costs a bounded number of route searches, not one per probe.

#include <gtest/gtest.h>

#include <chrono>

#include "CharacterScene.h"
#include "SceneFixtures.h"
#include "foundation/AppTimer.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

using namespace vt::test::scene;

namespace {

class SceneFaults : public ::testing::Test {
protected:
  void SetUp() override {
    BeginCharacterScene(reports);
    WriteWalkingCharacters(env);
    location.SetDevice(env.device.get(), env.sprite.get());
  }
  void TearDown() override {
    SetAppTimerClock(nullptr);
    EndCharacterScene();
  }
  CSceneEnv env;
  CLocation location;
  CSceneLocationBinding scene{&location};
  std::vector<int> reports;
};

TEST_F(SceneFaults, FailedLoadsLeaveTheFrameTimerRunning) {
  env.WriteLocation("ACT", "first", SolidImage(800, 600, {10, 20, 30, 255}),
                    SolidImage(800, 600, kFloor));
  ASSERT_EQ(scene.ChangeLocation("ACT", "first", SLocationChange{}), 0);
  ASSERT_EQ(location.AddCharacter("Tevo", 10, 4, 0, 0), 0);
  std::chrono::nanoseconds now{0};
  SetAppTimerClock([&] { return now; });
  AppTimer(TimerReset);
  AppTimer(TimerStart);
  auto runs = [&](const char* after) {
    const float before = AppTimer(TimerAppTime);
    now += std::chrono::seconds(1);
    EXPECT_NEAR(AppTimer(TimerAppTime) - before, 1.0f, 1e-3f)
        << "the timer stands still after " << after;
  };
  runs("nothing");
  EXPECT_LT(scene.ChangeLocation("ACT", "nowhere", SLocationChange{}), 0);
  runs("a location that is not there");
  SAnimationRequest request;
  request.name = "no_such_animation"; // and no "default" either
  request.report = SClipReport::To(3);
  location.GetCharacter(0)->PlayAnimation(request);
  runs("an animation that is not there");
  EXPECT_EQ(reports, std::vector<int>{3}) << "and the clip is not kept waiting";
}

TEST_F(SceneFaults, SteppingAsideInACorridorWhereNoPlaceFreesTheWayIsBounded) {
  // Rows 29 and 30 open across 2400 pixels; Bramsel stands in the middle.
  SImageRGBA map = SolidImage(2400, 600, kWall);
  FillRect(map, 0, 290, 2400, 20, kFloor);
  const stdfs::path folder =
      env.WriteLocation("ACT", "corridor", SolidImage(2400, 600, {10, 20, 30, 255}), map);
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "corridor"), 0);
  ASSERT_EQ(location.AddCharacter("Tevo", 10, 4, 0, 0), 0);
  ASSERT_EQ(location.AddCharacter("Bramsel", 10, 4, 0, 0), 0);
  CAnimatedObject* tevo = location.GetCharacter(0);
  CAnimatedObject* bramsel = location.GetCharacter(1);
  tevo->SetPosition(100, 300);
  bramsel->SetPosition(1200, 300);
  EXPECT_TRUE(tevo->StartWalkTo(2300, 300));
  EXPECT_GT(tevo->GetLastAvoidSearches(), 1) << "the avoidance ran";
  EXPECT_LE(tevo->GetLastAvoidSearches(), 12) << "not one search per probe (362 probes)";
  // It then walks through Bramsel (blocked), and arrives.
  for (int i = 0; i < 1500 && tevo->IsWalking(); ++i) location.Update(0.02f);
  EXPECT_EQ(std::make_pair(tevo->GetX(), tevo->GetY()), std::make_pair(2300, 300));
}

} // namespace

// A saved position is held inside the location on screen by its size: none before a load.
TEST_F(SceneFaults, TheSceneGivesTheSizeOfTheLocationOnScreen) {
  int width = -1, height = -1;
  EXPECT_FALSE(scene.GetSize(width, height));
  const stdfs::path folder = env.WriteLocation(
      "ACT", "wide", SolidImage(2400, 600, {10, 20, 30, 255}), SolidImage(2400, 600, kFloor));
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "wide"), 0);
  ASSERT_TRUE(scene.GetSize(width, height));
  EXPECT_EQ(width, 2400);
  EXPECT_EQ(height, 600);
}
