// The preview's stepping, loop, balloon anchor and closing rule.

#include <gtest/gtest.h>

#include "../scene/SceneFixtures.h"
#include "editor/AnimPreview.h"
#include "scene/Animation.h"

namespace {
using namespace vt::test::scene;

// Steps a three-frame animation through the preview by hand and by clock, then sets its popup
// anchor and side by clicks. ThreeFrames makes the input: its environment is static, so the images
// written there outlast the returned animation's lazy loading. The preview works on the test's own
// CAnimation and writes the popup fields into it, so the animation must outlive the preview.
CAnimation ThreeFrames() {
  static CSceneEnv env(false);
  env.WriteFrames(env.root / "animations" / "p", "p", 3);
  CAnimation a;
  a.LoadFramesFrom((env.root / "animations" / "p").string(), "p", "png", 3, nullptr,
                   EFrameMode::Lazy);
  a.SetCycleCount(0);
  for (int f = 0; f < 3; ++f) a.AddCycleFrame(0, f);
  a.Rewind();
  return a;
}
} // namespace

TEST(AnimPreview, SteppingWrapsOnlyWithLoop) {
  CAnimation a = ThreeFrames();
  CAnimPreview p(a);
  // Loop is off at the start, so stepping back from frame 1 stays there.
  p.Previous();
  EXPECT_EQ(p.FrameNumberShown(), 1);
  p.Last();
  EXPECT_EQ(p.FrameNumberShown(), 3);
  p.Next();
  EXPECT_EQ(p.FrameNumberShown(), 3);
  p.ToggleLoop();
  EXPECT_STREQ(p.LoopText(), "On");
  p.Next();
  EXPECT_EQ(p.FrameNumberShown(), 1);
  p.Previous();
  EXPECT_EQ(p.FrameNumberShown(), 3);
  p.Play();
  p.Stop();
  EXPECT_FALSE(p.Playing());
  EXPECT_EQ(p.FrameNumberShown(), 1);
}

TEST(AnimPreview, PlayingAdvancesWithTime) {
  CAnimation a = ThreeFrames();
  CAnimPreview p(a);
  p.Advance(1.0f, 0);
  EXPECT_EQ(p.FrameNumberShown(), 1); // paused
  p.Play();
  // A millisecond over a twelfth of a second, so that float rounding cannot fall just short of the
  // frame change.
  p.Advance(1.0f / 12.0f + 0.001f, 0);
  EXPECT_EQ(p.FrameNumberShown(), 2);
}

TEST(AnimPreview, AnchorAndSide) {
  CAnimation a = ThreeFrames();
  CAnimPreview p(a);
  EXPECT_TRUE(p.CanClose());
  EXPECT_FALSE(p.Click(3, 3, 10, 10)); // not positioning
  p.StartPositioning();
  EXPECT_FALSE(p.CanClose());
  EXPECT_FALSE(p.Click(11, 3, 10, 10)); // outside
  EXPECT_TRUE(p.Click(10, 10, 10, 10)); // the edge counts
  EXPECT_EQ(a.PopupX, 10);
  EXPECT_FALSE(p.Positioning());
  p.LeftPopup();
  EXPECT_EQ(a.PopupDirection, 1);
  EXPECT_TRUE(p.CanClose());
  p.RightPopup();
  EXPECT_EQ(a.PopupDirection, 0);
}
