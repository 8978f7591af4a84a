// A location change through the scene services the game logic uses: the fade-out during
// which nothing moves, the loading picture for one step, the load in the step after, the
// fade-in and its one report; a failed load keeps the old location and still fades in and
// reports; the fader's and the hotpoints' bindings.

#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "SceneFixtures.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

using namespace vt::test::scene;

namespace {

const Rgba kLocationChangeFloor{255, 255, 0, 255};

class LocationChange : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    SetClipReportHook([this](int ctx) {
      reports.push_back(ctx);
      return 1;
    });
    for (const char* name : {"first", "second"})
      env.WriteLocation("ACT", name, SolidImage(800, 600, {10, 20, 30, 255}),
                        SolidImage(800, 600, kLocationChangeFloor));
    location.SetDevice(env.device.get(), env.sprite.get());
    location.loadingPicture = [this](bool show) { loading.push_back(show); };
    ASSERT_EQ(scene.ChangeLocation("ACT", "first", SLocationChange{}), 0);
    ASSERT_EQ(location.GetName(), "first");
    for (int i = 0; i < 80; ++i) location.Update(0.042f); // the first fade-in
    reports.clear();
  }
  void TearDown() override {
    SetClipReportHook({});
    vt::test::ReleaseWorld();
  }
  CSceneEnv env;
  CLocation location;
  CSceneLocationBinding scene{&location};
  std::vector<int> reports;
  std::vector<bool> loading;
};

TEST_F(LocationChange, FadesOutShowsTheLoadingPictureLoadsAndReportsTheFadeInOnce) {
  SLocationChange change;
  change.fadeOut = true;
  change.report = SClipReport::To(5);
  EXPECT_EQ(scene.ChangeLocation("ACT", "second", change), 0);
  EXPECT_EQ(location.GetName(), "first") << "only the fade-out starts";
  int steps = 0;
  while (CScreenFader::GetInstance()->IsActive() && steps < 200) {
    location.Update(0.042f);
    ++steps;
  }
  EXPECT_NEAR(steps * 0.042f, 3.0f, 0.05f);
  // The step in which the fade-out ended shows the loading picture...
  EXPECT_EQ(loading, std::vector<bool>{true});
  EXPECT_EQ(location.GetName(), "first");
  location.Update(0.042f); // ...and the step after it loads
  EXPECT_EQ(location.GetName(), "second");
  EXPECT_EQ(loading, (std::vector<bool>{true, false}));
  EXPECT_TRUE(reports.empty());
  for (int i = 0; i < 100; ++i) location.Update(0.042f);
  EXPECT_EQ(reports, std::vector<int>{5});
}

TEST_F(LocationChange, AFailedLoadKeepsTheOldLocationAndStillFadesInAndReports) {
  SLocationChange change;
  change.report = SClipReport::To(8);
  vt::test::LogCapture log;
  EXPECT_LT(scene.ChangeLocation("ACT", "nowhere", change), 0);
  EXPECT_TRUE(log.Contains("Nie mozna wczytac lokacji nowhere"));
  EXPECT_EQ(location.GetName(), "first");
  for (int i = 0; i < 100; ++i) location.Update(0.042f);
  EXPECT_EQ(reports, std::vector<int>{8});
  EXPECT_FALSE(CScreenFader::GetInstance()->IsPending());
}

TEST_F(LocationChange, TheFaderBindingReportsOnceAndTheLocationAnswersForItsParts) {
  CScreenFaderBinding fader;
  fader.StartFadeOut(0.1f, SClipReport::To(3), EFadeOutEnd::Nothing);
  EXPECT_TRUE(fader.IsActive());
  for (int i = 0; i < 10; ++i) location.Update(0.042f);
  EXPECT_EQ(reports, std::vector<int>{3});
  EXPECT_EQ(scene.GetHotpoint(0), nullptr);
  EXPECT_EQ(scene.GetHotpointById("ACT\\first\\none"), nullptr);
  EXPECT_EQ(scene.GetCharacter(0), nullptr);
  EXPECT_FALSE(scene.IsEndGame());
  scene.SetStartPlacement(false);
  EXPECT_FALSE(scene.GetStartPlacement());
}

} // namespace
