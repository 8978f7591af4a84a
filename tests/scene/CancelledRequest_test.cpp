// A request a clip waits for reports once, to the clip run that made it, even when something
// cuts it short: a played animation ended by a placement, a player's walk, a turn or a reset,
// a request replaced by the next one (the old one reports first), a turn under a player's
// walk. A dropped report leaves the clip waiting for ever.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"

using namespace vt::test::scene;

namespace {

using SReport = std::pair<int, unsigned>; // (ctx, clip run)

class CancelledRequest : public ::testing::Test {
protected:
  void SetUp() override {
    SetClipReportHook([](int) { return 0; });
    SetClipReportObserver([this](int ctx, unsigned r) { reports.emplace_back(ctx, r); });
    SetClipRunSource([this] { return run; });
    for (int k = 0; k < 8; ++k) {
      const std::string base = std::string("Tevo_chodzi_") + char('A' + k);
      env.WriteFrames(env.root / "animations" / base, base, 3, 20, 40);
    }
    env.WriteFrames(env.root / "animations" / "Tevo_obrot", "Tevo_obrot", 24, 20, 40);
    env.WriteFrames(env.root / "animations" / "Tevo_talk", "Tevo_talk", 40, 20, 40);
    const stdfs::path folder =
        env.WriteLocation("ACT", "room", SolidImage(800, 600, {10, 20, 30, 255}),
                          SolidImage(800, 600, {255, 255, 0, 255}));
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
    ASSERT_EQ(location.AddCharacter("Tevo", 0, 0, 0, 0), 0);
    tevo = location.GetCharacter(0);
  }
  void TearDown() override {
    SetClipReportObserver({});
    SetClipReportHook({});
    SetClipRunSource({});
    g_Characters.clear();
    g_OccupiedCells.clear();
  }
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) location.Update(0.03f);
  }
  // Tevo idle at a fixed spot, then a request of clip run 1 (ctx 5), still going.
  void StartRequest(const std::function<void(CAnimatedObject&)>& request) {
    run = 1;
    tevo->ResetToIdle();
    tevo->SetPosition(400, 400);
    tevo->TurnToDirection(1);
    Run(60);
    reports.clear();
    request(*tevo);
    Run(1);
    ASSERT_TRUE(reports.empty());
    ASSERT_FALSE(tevo->IsIdle());
  }

  CSceneEnv env;
  CLocation location;
  CAnimatedObject* tevo = nullptr;
  unsigned run = 1;
  std::vector<SReport> reports;
};

using Call = std::function<void(CAnimatedObject&)>;

const Call kPlay = [](CAnimatedObject& c) {
  c.PlayAnimation({.name = "Tevo_talk", .report = SClipReport::To(5)});
};

TEST_F(CancelledRequest, APlayedAnimationCutShortReportsOnceToItsRun) {
  const std::pair<const char*, Call> cancels[] = {
      {"player's walk", [](CAnimatedObject& c) { c.StartWalkTo(480, 420); }},
      {"SetPosition", [](CAnimatedObject& c) { c.SetPosition(300, 380); }},
      {"SetPositionKeepScale", [](CAnimatedObject& c) { c.SetPositionKeepScale(300, 380); }},
      {"Move", [](CAnimatedObject& c) { c.Move(6, 0); }},
      {"TurnToDirection", [](CAnimatedObject& c) { c.TurnToDirection(4); }},
      {"ResetToIdle", [](CAnimatedObject& c) { c.ResetToIdle(); }},
      {"ResetAnimation", [](CAnimatedObject& c) { c.ResetAnimation(); }},
  };
  for (const auto& [name, cancel] : cancels) {
    SCOPED_TRACE(name);
    StartRequest(kPlay);
    run = 2; // the clip moved on meanwhile: the report still names the run that asked
    cancel(*tevo);
    Run(200);
    EXPECT_EQ(tevo->GetPlayedIndex(), -1);
    EXPECT_EQ(reports, (std::vector<SReport>{{5, 1}}));
  }
}

TEST_F(CancelledRequest, AReplacedRequestReportsBeforeTheNewOne) {
  const std::pair<const char*, Call> requests[] = {
      {"animation", kPlay},
      {"turn", [](CAnimatedObject& c) { c.TurnTo(5, SClipReport::To(5)); }},
      {"walk", [](CAnimatedObject& c) { c.GoToXY(500, 450, 5); }},
  };
  const std::pair<const char*, Call> next[] = {
      {"animation",
       [](CAnimatedObject& c) {
         c.PlayAnimation({.name = "Tevo_talk", .report = SClipReport::To(6)});
       }},
      {"turn", [](CAnimatedObject& c) { c.TurnTo(3, SClipReport::To(6)); }},
      {"walk", [](CAnimatedObject& c) { c.GoToXY(300, 380, 6); }},
  };
  for (const auto& [first, request] : requests) {
    for (const auto& [second, replacement] : next) {
      SCOPED_TRACE(std::string(first) + " replaced by " + second);
      StartRequest(request);
      run = 2;
      replacement(*tevo);
      ASSERT_EQ(reports, (std::vector<SReport>{{5, 1}}))
          << "the first request reports as the second comes";
      Run(400);
      EXPECT_EQ(reports, (std::vector<SReport>{{5, 1}, {6, 2}}));
    }
  }
}

TEST_F(CancelledRequest, ATurnUnderAPlayersWalkReportsOnce) {
  StartRequest([](CAnimatedObject& c) { c.TurnTo(5, SClipReport::To(5)); });
  tevo->StartWalkTo(480, 420);
  Run(400);
  EXPECT_EQ(tevo->GetX(), 480);
  EXPECT_EQ(reports, (std::vector<SReport>{{5, 1}}));
}

} // namespace

// A static picture reports its end to the clip run that showed it: when that clip was cut
// short meanwhile (Execute Clip runs another), the clip running now does not take it.
TEST_F(CancelledRequest, AStaticPictureReportsToTheRunThatShowedIt) {
  WritePng(env.root / "static" / "card.png", SolidImage(800, 600, {200, 180, 120, 255}));
  run = 3;
  ASSERT_EQ(location.ShowStaticPicture("card.png", 1.0f, 7), 0);
  Run(10);
  run = 4; // another clip now runs
  Run(30);
  EXPECT_FALSE(location.IsStaticPictureShown());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports.front(), SReport(7, 3u));
}
