// The headless scene keeps the rules written at the top of HeadlessWorld.h: how long walks,
// turns, animations and fades take, that each request with a report is reported exactly
// once, and what a location change does to requests still under way.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "TestSupport.h"
#include "headless/HeadlessDriver.h"

namespace {

using vt::headless::CHeadlessDriver;
using vt::headless::CHeadlessWorld;
using vt::headless::kStepSeconds;

// Steps until the world has reported `reports` completions; the simulated seconds it took, or
// -1 after 60 seconds.
double SecondsUntilReported(CHeadlessWorld& world, int reports) {
  // `reports` is the world's total since it was made, not a number still to come, so callers add
  // to a count they read earlier. The time is measured from this call, and it is 0 when the total
  // is already reached.
  const double start = world.Seconds();
  for (int i = 0; i < 60 * 30; ++i) {
    if (world.Counts().reported >= reports) return world.Seconds() - start;
    world.Update(kStepSeconds);
  }
  return -1.0;
}

// Matches any part of a trace line, so a test need not know what else the line holds.
bool TraceHas(const CHeadlessWorld& world, const std::string& text) {
  for (const auto& line : world.Trace())
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// A fresh world is built for each test, but CGame is a singleton that outlives them, so it is
// released on both sides. TearDown runs before the fixture's members are destroyed, so the game
// lets go while the world it got its services from still exists.
class HeadlessWorld : public ::testing::Test {
protected:
  void SetUp() override {
    CGame::Release();
    CGame::GetInstance()->SetServices(world.Services());
    world.GetCharacter(0)->SetPosition(100, 100);
    world.GetCharacter(1)->SetPosition(500, 100);
  }
  void TearDown() override { CGame::Release(); }
  ISceneCharacter& Tevo() { return *world.GetCharacter(0); }
  CHeadlessWorld world;
};

struct SDurationCase {
  const char* name;
  std::function<void(ISceneCharacter&)> request;
  double seconds;
};

TEST_F(HeadlessWorld, RequestsTakeTheirFixedTimesAndReportOnce) {
  // The walk sets the pace at 200 pixels a second: 400 pixels in 2.0 s.
  const SDurationCase cases[] = {
      {"a walk of 400 pixels", [](ISceneCharacter& c) { c.GoToXY(500, 100, 7); }, 2.0},
      {"a turn", [](ISceneCharacter& c) { c.TurnTo(3, SClipReport::To(7)); }, 0.25},
      {"an animation without text", [](ISceneCharacter& c) { c.PlayAnimation({.name = "wave", .report = SClipReport::To(7)}); }, 1.0},
      {"a line of 40 characters", [](ISceneCharacter& c) {
         // 40 characters in 2.0 s is 0.05 s a character.
         c.PlayAnimation({.name = "talk", .text = std::string(40, 'a'), .voice = "voice",
                          .report = SClipReport::To(7)}); }, 2.0},
      {"a line of 10 characters", [](ISceneCharacter& c) {
         // At 0.05 s a character this line would last 0.5 s; the expected 1.0 s shows that a
         // spoken line has a shortest time.
         c.PlayAnimation({.name = "talk", .text = std::string(10, 'a'), .voice = "voice",
                          .report = SClipReport::To(7)}); }, 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one world and its counters keep growing, so each case counts from here.
    const int before = world.Counts().reported;
    Tevo().SetPosition(100, 100);
    c.request(Tevo());
    const double took = SecondsUntilReported(world, before + 1);
    // Reported on the first step at or after its time.
    EXPECT_GE(took, c.seconds - 1e-4);
    // A report can only come on a step, so it may be up to one step late; 1e-4 absorbs rounding in
    // the summed time.
    EXPECT_LT(took, c.seconds + kStepSeconds + 1e-4);
    // 90 steps are 3 s, longer than the longest case, so a second report would have come by then.
    for (int i = 0; i < 90; ++i) world.Update(kStepSeconds);
    EXPECT_EQ(world.Counts().reported, before + 1) << "reported once only";
  }
  EXPECT_EQ(world.Counts().doubleReports, 0);
}

TEST_F(HeadlessWorld, AWalkEndsExactlyOnItsTargetFacingTheWayItWent) {
  // 250 pixels at 200 a second take 1.25 s, just above the bound below. The -1 of a walk never
  // reported fails that bound too.
  Tevo().GoToXY(100, 350, 1); // straight down
  EXPECT_GT(SecondsUntilReported(world, 1), 1.2);
  EXPECT_EQ(Tevo().GetX(), 100);
  EXPECT_EQ(Tevo().GetY(), 350);
  // Starts at -1 so that the 0 checked below must have been written by the call.
  int index = -1;
  EXPECT_EQ(world.GetCharacterDirection("tevo", index), 5);
  EXPECT_EQ(index, 0);
}

TEST_F(HeadlessWorld, ANewRequestPaysWhatTheCharacterStillOwedFirst) {
  // This walk of 800 pixels would need 4 s, so it is still far from its end after one step.
  Tevo().GoToXY(900, 100, 1);
  world.Update(kStepSeconds);
  Tevo().PlayAnimation({.name = "talk", .report = SClipReport::To(2)});
  // No step runs between the two requests, so the walk's report must come from inside
  // PlayAnimation.
  EXPECT_EQ(world.Counts().reported, 1) << "the walk is reported when the animation replaces it";
  EXPECT_EQ(Tevo().GetX(), 100) << "a walk cut short leaves it where it started";
  EXPECT_GT(SecondsUntilReported(world, 2), 0.9);
  // Ten more seconds, well past the walk's own 4 s: the replaced walk must not report again.
  for (int i = 0; i < 300; ++i) world.Update(kStepSeconds);
  EXPECT_EQ(world.Counts().reported, 2);
  EXPECT_EQ(world.Counts().requests, 2);
}

TEST_F(HeadlessWorld, AHiddenCharacterReportsInsideTheCallAndAQuietRequestNever) {
  Tevo().SetVisible(false);
  Tevo().PlayAnimation({.name = "talk", .text = "text", .report = SClipReport::To(4)});
  EXPECT_EQ(world.Counts().reported, 1) << "reported before the call returned";
  Tevo().GoToXY(300, 300, 4);
  // Any time from 0 up will do; only the -1 of a missing report fails.
  EXPECT_GE(SecondsUntilReported(world, 2), 0.0) << "a hidden character's walk ends at once";
  EXPECT_EQ(Tevo().GetX(), 100) << "without moving";

  Tevo().SetVisible(true);
  // Without a report the animation is not counted as a request either, which is why both counts
  // stay at 2.
  world.GetCharacter(1)->PlayAnimation({.name = "idle"});
  for (int i = 0; i < 120; ++i) world.Update(kStepSeconds);
  EXPECT_EQ(world.Counts().requests, 2);
  EXPECT_EQ(world.Counts().reported, 2);
}

TEST_F(HeadlessWorld, DirectionsRunClockwiseFromUp) {
  // Y grows downwards, so (0, -10) is up and gives 1. No distance at all gives 0, which is no
  // direction.
  struct { float x, y; int direction; } cases[] = {
      {0, -10, 1}, {10, -10, 2}, {10, 0, 3}, {10, 10, 4}, {0, 10, 5}, {-10, 10, 6}, {-10, 0, 7},
      {-10, -10, 8}, {0, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(vt::headless::detail::DirectionTowards(0, 0, c.x, c.y), c.direction) << c.x << "," << c.y;
}

TEST(HeadlessLocation, AChangeFadesOutLoadsOnTheNextStepAndReportsWhenItHasFadedIn) {
  vt::test::ScratchDir dir;
  for (const char* file : {"prolog.xml", "akt1.xml"})
    std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data/demo" / file, dir / file);
  CHeadlessDriver driver(dir.Path().string(), 1);
  ASSERT_TRUE(driver.LoadAct("prolog.xml"));
  // The act's opening has to finish first, or its own requests would mix with the counts and the
  // timing below.
  ASSERT_TRUE(driver.WaitIdle());
  CHeadlessWorld& world = driver.World();
  const int reported = world.Counts().reported;

  world.GetCharacter(1)->GoToXY(0, 0, 3); // under way when the change comes
  world.ChangeLocation("PROLOG", "market", {.fadeOut = true, .report = SClipReport::To(5)});
  EXPECT_TRUE(world.IsActive());
  int steps = 0;
  // The limit of 200 steps keeps a fade that never ends from hanging the test; it then fails the
  // time check.
  while (world.IsActive() && steps < 200) {
    world.Update(kStepSeconds);
    ++steps;
  }
  EXPECT_NEAR(steps * kStepSeconds, 3.0, kStepSeconds + 1e-4);
  EXPECT_EQ(world.GetName(), "quay") << "the loading picture shows for one step";
  world.Update(kStepSeconds);
  EXPECT_EQ(world.GetName(), "market");
  EXPECT_EQ(world.Counts().dropped, 1) << "the walk under way stopped without a report";
  EXPECT_TRUE(TraceHas(world, "stopped Bramsel walks to 0,0"));
  EXPECT_TRUE(TraceHas(world, "clip start MARKET_ARRIVE"));
  ASSERT_TRUE(driver.WaitIdle());
  EXPECT_TRUE(TraceHas(world, "done fade in ctx 5"));
  // This sum only balances once the scene is idle; before that, requests under way are in neither
  // count.
  EXPECT_EQ(world.Counts().reported + world.Counts().dropped, world.Counts().requests);
  EXPECT_GT(world.Counts().reported, reported);
}

TEST(HeadlessLocation, ALocationTheActDoesNotHaveIsRefusedAndTheSceneStays) {
  vt::test::ScratchDir dir;
  std::filesystem::copy_file(std::filesystem::path(VT_SOURCE_DIR) / "data/demo/prolog.xml", dir / "prolog.xml");
  CHeadlessDriver driver(dir.Path().string(), 1);
  ASSERT_TRUE(driver.LoadAct("prolog.xml"));
  // A refusal is a negative result, and it must come before the old location is taken down, as the
  // name and hotpoints below show.
  EXPECT_LT(driver.World().ChangeLocation("PROLOG", "ferry_deck", {}), 0);
  EXPECT_EQ(driver.World().GetName(), "quay");
  EXPECT_GT(driver.World().GetHotpointCount(), 0);
}

} // namespace
