// An animation's voice played through the real sound front end: a "sounds.pac" built for the
// test, the engine in manual mode without a device. The voice starts at the first middle
// frame, holds the middle phases while it plays, is muted on request and stops with the
// animation's end.

#include <gtest/gtest.h>

#include "../sound/engine/SoundTestHelpers.h"
#include "CleanWorld.h"
#include "SceneFixtures.h"
#include "packer/Packer.h"
#include "scene/Animation.h"
#include "sound/GameSound.h"
#include "sound/SoundBuffer.h"

using namespace vt::test::scene;
using namespace vt::test::sound;

namespace {

class TalkSoundsTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    const std::vector<uint8_t> wave = RampWave(0.3);
    ASSERT_TRUE(vt::packer::BuildPackFromEntries(
        {{"Sounds/Talks/hello.wav", std::string(wave.begin(), wave.end())}},
        env.root / "sounds.pac"));
    CResourcePacks::GetInstance()->OpenPacks(); // the data root's packs: sounds only
    ASSERT_TRUE(CGameSound::GetInstance()->Init(nullptr, ManualSetup()));
    env.WriteFrames(env.root / "animations" / "talk", "talk", 5);
    ASSERT_EQ(animation.LoadFramesFrom((env.root / "animations" / "talk").string(), "talk", "png",
                                       0, env.device.get(), EFrameMode::Lazy),
              0);
    animation.ReadFromText(
        "<D><Animation name=\"talk\" fps=\"10\"><Size Size=\"3\"/><Cycle frames=\"0 1\"/>"
        "<Cycle frames=\"4\"/><Cycle frames=\"2 3\"/></Animation></D>",
        "talk.anf");
  }
  void TearDown() override {
    animation.StopSound();
    vt::test::ReleaseWorld();
  }
  CSceneEnv env;
  CAnimation animation;
};

} // namespace

TEST_F(TalkSoundsTest, TheVoiceStartsAtTheFirstMiddleFrameAndHoldsIt) {
  animation.SetName("hello");
  bool playing = true;
  animation.Advance(0.11f, playing, false, 1, 0, true);
  EXPECT_FALSE(animation.IsSoundPlaying());
  animation.Advance(0.11f, playing, false, 1, 0, true); // position 2: the first middle frame
  ASSERT_TRUE(animation.IsSoundPlaying());
  EXPECT_NEAR(animation.GetSoundLength(), 300, 2);
  for (int i = 0; i < 6; ++i) {
    animation.Advance(0.11f, playing, false, 1, 0, true);
    EXPECT_TRUE(animation.GetCurrentFrame() == 2 || animation.GetCurrentFrame() == 3);
  }
  animation.StopSound();
  EXPECT_FALSE(animation.IsSoundPlaying());
  animation.Advance(0.11f, playing, false, 1, 0, true);
  EXPECT_EQ(animation.GetCurrentFrame(), 4);
}

TEST_F(TalkSoundsTest, AnUnknownVoiceStartsNothing) {
  vt::test::LogCapture log;
  animation.SetName("nobody");
  bool playing = true;
  for (int i = 0; i < 6; ++i) animation.Advance(0.11f, playing, false, 1, 0, false);
  EXPECT_FALSE(animation.IsSoundPlaying());
  EXPECT_FALSE(playing);
  EXPECT_TRUE(log.Contains("nobody"));
}
