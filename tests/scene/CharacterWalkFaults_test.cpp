// Two ways the characters' walking could hang a clip, each mended: a walk asked for while a
// turn runs (as after a placement, which turns the characters) waits for the turn, then
// walks and reports on arrival; and two characters walking head-on, each seeing the other
// walking, no longer wait for each other for ever.

#include <gtest/gtest.h>

#include <algorithm>

#include "CharacterScene.h"
#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

using namespace vt::test::scene;

namespace {

class CharacterWalkFaults : public ::testing::Test {
public:
  void SetUp() override {
    BeginCharacterScene(reports);
    WriteWalkingCharacters(env);
  }
  void TearDown() override { EndCharacterScene(); }
  void Load(const SImageRGBA& map) {
    const stdfs::path folder =
        env.WriteLocation("ACT", "room", SolidImage(map.width, map.height, {10, 20, 30, 255}), map);
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
    ASSERT_EQ(location.AddCharacter("Tevo", 10, 4, 0, 0), 0);
    ASSERT_EQ(location.AddCharacter("Bramsel", 10, 4, 0, 0), 0);
    tevo = location.GetCharacter(0);
    bramsel = location.GetCharacter(1);
  }
  // Location steps until both stand idle with nothing left to report, at most `seconds`.
  float RunUntilIdle(float seconds) {
    float t = 0;
    for (; t < seconds; t += 0.02f) {
      location.Update(0.02f);
      if (tevo->IsIdle() && bramsel->IsIdle() && !tevo->IsWalking() && !bramsel->IsWalking() &&
          reports.size() >= 2)
        break;
    }
    for (int i = 0; i < 3; ++i) location.Update(0.02f);
    return t;
  }
  CSceneEnv env;
  CLocation location;
  CAnimatedObject* tevo = nullptr;
  CAnimatedObject* bramsel = nullptr;
  std::vector<int> reports;
};

TEST_F(CharacterWalkFaults, AWalkAskedForDuringATurnWalksAfterItAndReportsOnArrival) {
  Load(SolidImage(800, 600, kFloor));
  bramsel->SetPosition(500, 450);
  tevo->SetPosition(300, 300);
  tevo->TurnToDirection(3); // as a placement does
  ASSERT_EQ(tevo->GetAnimationIndex(), 8);
  tevo->GoToXY(450, 320, 4);
  bramsel->TurnTo(7, SClipReport::To(6)); // a reported turn, for the count
  RunUntilIdle(20.0f);
  EXPECT_EQ(tevo->GetX(), 450);
  EXPECT_EQ(tevo->GetY(), 320);
  EXPECT_NE(tevo->GetAnimationIndex(), 8);
  EXPECT_EQ(reports, (std::vector<int>{6, 4})) << "the turn, then the walk on arrival, once each";
}

// Tevo from the left and Bramsel from the right, each to the other's side; in a corridor
// two cells high they cannot pass side by side, so one walks through the other.
void WalkHeadOn(CharacterWalkFaults& test, bool corridor) {
  SImageRGBA map = SolidImage(800, 600, kFloor);
  if (corridor) {
    FillRect(map, 0, 0, 800, 290, kWall);
    FillRect(map, 0, 310, 800, 290, kWall);
  }
  test.Load(map);
  test.tevo->SetPosition(250, 300);
  test.bramsel->SetPosition(550, 300);
  test.tevo->GoToXY(540, 300, 1);
  test.bramsel->GoToXY(260, 300, 2);
  EXPECT_LT(test.RunUntilIdle(30.0f), 30.0f);
  EXPECT_EQ(std::make_pair(test.tevo->GetX(), test.tevo->GetY()), std::make_pair(540, 300));
  EXPECT_EQ(std::make_pair(test.bramsel->GetX(), test.bramsel->GetY()), std::make_pair(260, 300));
  std::sort(test.reports.begin(), test.reports.end());
  EXPECT_EQ(test.reports, (std::vector<int>{1, 2}));
}

TEST_F(CharacterWalkFaults, TwoCharactersWalkingHeadOnOverOpenFloorBothArrive) {
  WalkHeadOn(*this, false);
}

TEST_F(CharacterWalkFaults, TwoCharactersWalkingHeadOnThroughACorridorBothArrive) {
  WalkHeadOn(*this, true);
}

} // namespace
