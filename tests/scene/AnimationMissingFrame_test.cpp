// A frame file missing from the middle of an animation: the animation ends before it, so the
// frames its cycles name after it show nothing. The animation says so once, naming the missing
// file, however often it is loaded (a hotpoint's idle animation is loaded with every entry).

#include <gtest/gtest.h>

#include "SceneFixtures.h"
#include "scene/Animation.h"

using namespace vt::test::scene;

TEST(AnimationMissingFrame, IsLoggedOnceNamingTheMissingFile) {
  CSceneEnv env;
  const stdfs::path gap = env.root / "animations" / "fish_idle";
  env.WriteFrames(gap, "fish_idle", 4);
  stdfs::remove(gap / "fish_idle_03.png");
  const stdfs::path whole = env.root / "animations" / "crab_idle";
  env.WriteFrames(whole, "crab_idle", 3);

  vt::test::LogCapture log;
  for (EFrameMode mode : {EFrameMode::HoldBytes, EFrameMode::Lazy, EFrameMode::HoldBytes}) {
    CAnimation animation;
    EXPECT_EQ(animation.LoadFramesFrom(gap.string(), "fish_idle", "png", 0, env.device.get(), mode),
              0);
    EXPECT_EQ(animation.GetFrameCount(), 2) << "the frames before the gap";
    CAnimation complete;
    EXPECT_EQ(
        complete.LoadFramesFrom(whole.string(), "crab_idle", "png", 0, env.device.get(), mode), 0);
    EXPECT_EQ(complete.GetFrameCount(), 3);
  }
  const std::string line = "frame file \"" + (gap / "fish_idle_03.png").string() + "\" is missing";
  EXPECT_EQ(log.Count(line), 1);
  EXPECT_EQ(log.Count("has frames up to 4 but shows only the first 2"), 1);
  EXPECT_EQ(log.Count("crab_idle"), 0) << "a whole animation says nothing";
}
