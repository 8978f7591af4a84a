// A character reports each request once: the turn back to a direction that a clip's end
// makes without a report must not report the character's last request a second time (the
// game would take it for a report of an earlier clip run); and a walk to a point, which the
// clip always waits for, reports whatever the request before it asked.

#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"

using namespace vt::test::scene;

namespace {

class ReportOnce : public ::testing::Test {
protected:
  void SetUp() override {
    SetClipReportHook([this](int ctx) {
      reports.push_back(ctx);
      return 0; // the clip ends with each report
    });
    for (int k = 0; k < 8; ++k) {
      const std::string base = std::string("Tevo_chodzi_") + char('A' + k);
      env.WriteFrames(env.root / "animations" / base, base, 3, 20, 40);
    }
    env.WriteFrames(env.root / "animations" / "Tevo_obrot", "Tevo_obrot", 24, 20, 40);
    env.WriteFrames(env.root / "animations" / "Tevo_talk", "Tevo_talk", 4, 20, 40);
    const stdfs::path folder =
        env.WriteLocation("ACT", "room", SolidImage(800, 600, {10, 20, 30, 255}),
                          SolidImage(800, 600, {255, 255, 0, 255}));
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "room"), 0);
    ASSERT_EQ(location.AddCharacter("Tevo", 0, 0, 0, 0), 0);
    tevo = location.GetCharacter(0);
    tevo->SetPosition(400, 400);
  }
  void TearDown() override {
    SetClipReportHook({});
    g_Characters.clear();
    g_OccupiedCells.clear();
  }
  void Run(int steps) {
    for (int i = 0; i < steps; ++i) location.Update(0.03f);
  }

  CSceneEnv env;
  CLocation location;
  CAnimatedObject* tevo = nullptr;
  std::vector<int> reports;
};

TEST_F(ReportOnce, ATurnWithoutAReportAfterAReportedRequestReportsNothing) {
  struct SCase {
    const char* name;
    std::function<void(CAnimatedObject&)> request;
  };
  const SCase cases[] = {
      {"animation",
       [](CAnimatedObject& c) {
         c.PlayAnimation({.name = "Tevo_talk", .report = SClipReport::To(5)});
       }},
      {"turn", [](CAnimatedObject& c) { c.TurnTo(3, SClipReport::To(5)); }},
      {"walk", [](CAnimatedObject& c) { c.GoToXY(450, 420, 5); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    reports.clear();
    tevo->TurnToDirection(5);
    Run(60);
    reports.clear();
    c.request(*tevo);
    Run(200);
    ASSERT_EQ(reports, std::vector<int>{5});
    tevo->ResetToIdle();
    tevo->TurnToDirection(1); // the end-of-clip restore: a real turn of several frames
    Run(60);
    EXPECT_EQ(tevo->GetDirection(), 1);
    EXPECT_EQ(reports, std::vector<int>{5}) << "the last request was reported again";
  }
}

TEST_F(ReportOnce, AWalkToAPointReportsWhateverTheRequestBeforeIt) {
  // The clip waits for it: after a turn that asked for no report (as a location's placement
  // makes) the walk must still report, or the clip waits for ever.
  tevo->TurnTo(3, SClipReport::None());
  Run(60);
  EXPECT_TRUE(reports.empty());
  tevo->GoToXY(480, 420, 7);
  Run(200);
  EXPECT_EQ(tevo->GetX(), 480);
  EXPECT_EQ(reports, std::vector<int>{7});
}

} // namespace
