// One-shot buffers through an engine in manual mode: lengths, positions, pause and resume,
// fades and lost buffers, checked on the mixed samples.

#include <gtest/gtest.h>

#include "../engine/SoundTestHelpers.h"
#include "sound/SoundEngine.h"

using namespace vt::test::sound;

namespace {

class OneShotTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(engine.Init(nullptr, 2, ManualSetup()), 0); }
  void TearDown() override {
    engine.Shutdown();
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
  }
  CSoundEngine engine;
};

std::vector<uint8_t> Silence(uint32_t bytes, uint16_t bits) {
  return std::vector<uint8_t>(bytes, bits == 8 ? 0x80 : 0);
}

} // namespace

// Lengths are counted as the game always has: bytes / (bits / 8) / channels / (rate / 1000),
// each step truncating, so one second at 44100 Hz is 1002 ms. A rate below 1000 Hz would
// divide by zero there; it is counted exactly instead.
TEST_F(OneShotTest, LengthsInMilliseconds) {
  struct SCase {
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
    uint32_t frames;
    uint32_t expectedMs;
  } cases[] = {
      {2, 44100, 16, 44100, 1002}, {1, 22050, 16, 22050, 1002}, {1, 11025, 8, 11025, 1002},
      {2, 48000, 16, 48000, 1000}, {1, 500, 8, 500, 1000},      {2, 800, 16, 400, 500},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.bits << " bits");
    const uint32_t bytes = c.frames * c.channels * c.bits / 8;
    CRefPtr<CSoundBuffer> sound = engine.PlayStatic(
        MakeWave(c.channels, c.rate, c.bits, Silence(bytes, c.bits)), false, false, 0, 0, 0);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetLengthMs(), c.expectedMs);
    EXPECT_EQ(sound->GetPositionMs(), 0u);
    EXPECT_EQ(sound->GetRemainingMs(), c.expectedMs);
    CManualClock(engine).Steps(2); // positions while playing divide the same way
    EXPECT_LE(sound->GetPositionMs(), c.expectedMs);
    sound->Stop();
  }
}

TEST_F(OneShotTest, PlaysTheWholeSoundOnceThenStopsByItself) {
  const std::vector<uint8_t> image = RampWave(0.33);
  const std::vector<int16_t> whole = DecodeWhole(image, false);
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> fx = engine.PlayStatic(image, false, false, 0, 0, 0);
  ASSERT_TRUE(fx);
  EXPECT_EQ(fx->GetVolume(), 0);
  const int steps = clock.StepUntilStopped(*fx, 100);
  EXPECT_EQ(steps, 7); // 0.33 s ends inside the seventh 50 ms step
  const std::vector<int16_t>& out = clock.Output();
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), out.begin()));
  EXPECT_TRUE(AllZero(out, whole.size(), out.size()));
}

TEST_F(OneShotTest, ALoopedOneShotWrapsWithoutAGap) {
  const std::vector<uint8_t> image = RampWave(0.12);
  const std::vector<int16_t> whole = DecodeWhole(image, false);
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> steps = engine.PlayStatic(image, false, true, 0, 0, 0);
  ASSERT_TRUE(steps);
  EXPECT_TRUE(steps->GetLoop());
  clock.Steps(10);
  EXPECT_TRUE(steps->IsPlaying());
  for (size_t i = 0; i < clock.Output().size(); ++i)
    ASSERT_EQ(clock.Output()[i], whole[i % whole.size()]) << i;
  steps->Stop();
}

TEST_F(OneShotTest, APausedOneShotResumesWhereItStoppedAndIsKeptMeanwhile) {
  const std::vector<uint8_t> image = RampWave(0.5);
  const std::vector<int16_t> whole = DecodeWhole(image, false);
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> fx = engine.PlayStatic(image, false, false, 0, 0, 0);
  clock.Steps(3);
  fx->StopByCaller();
  EXPECT_TRUE(fx->IsStoppedByCaller());
  clock.Steps(8); // two housekeeping passes: kept, the owner may resume it
  EXPECT_EQ(engine.GetStats().oneShotSounds, 1);
  fx->Play(0, 0, 0, -1, 0);
  clock.StepUntilStopped(*fx, 100);
  const std::vector<int16_t>& out = clock.Output();
  const size_t pausedAt = 3 * kStepFrames * 2, resumedAt = 11 * kStepFrames * 2;
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + pausedAt, out.begin()));
  EXPECT_TRUE(AllZero(out, pausedAt, resumedAt));
  EXPECT_TRUE(std::equal(whole.begin() + pausedAt, whole.end(), out.begin() + resumedAt));
  clock.Steps(4); // finished after the resume: now it is let go
  EXPECT_EQ(engine.GetStats().oneShotSounds, 0);
}

// The fade formulas, stepped at chosen positions of a one-second sound (length 1002 ms).
TEST_F(OneShotTest, FadeStepsFollowTheLinearRamps) {
  struct SCase {
    uint32_t fadeIn, fadeOut;
    int steps; // 50 ms each before the fade step
    int32_t expectedVolume;
  } cases[] = {
      {400, 0, 2, -7500},    // p = 100 of 400
      {400, 0, 4, -5000},    // p = 200
      {400, 0, 8, -1234},    // p = 400: past the fade-in, the volume stays as set before
      {0, 300, 16, -3300},   // p = 801 (35280 frames), r = 201 of 300
      {0, 300, 10, -1234},   // r = 502: not yet fading
      {400, 300, 2, -7500},  // only the fade-in applies
      {900, 300, 16, -3300}, // both apply: the fade-out wins
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fadeIn << "/" << c.fadeOut << " at step " << c.steps);
    CRefPtr<CSoundBuffer> sound =
        engine.PlayStatic(MakeWave(2, 44100, 16, Silence(44100 * 4, 16)), false, false, 0, 0, 0);
    ASSERT_TRUE(sound);
    sound->SetFades(c.fadeIn, c.fadeOut);
    sound->SetVolume(-1234);
    for (int i = 0; i < c.steps; ++i) {
      int16_t frames[kStepFrames * 2];
      engine.GetMixer()->Mix(frames, kStepFrames);
    }
    sound->FadeStep();
    EXPECT_EQ(sound->GetVolume(), c.expectedVolume);
    sound->Stop();
  }
}

TEST_F(OneShotTest, AFadeInStartsSilent) {
  CRefPtr<CSoundBuffer> sound = engine.PlayStatic(RampWave(1.0), false, false, -300, 500, 0);
  ASSERT_TRUE(sound);
  EXPECT_EQ(sound->GetVolume(), -10000);
  CManualClock clock(engine);
  clock.Step();
  EXPECT_TRUE(AllZero(clock.Output(), 0, clock.Output().size()));
  clock.Steps(3); // the housekeeping pass fades it in
  EXPECT_GT(sound->GetVolume(), -10000);
  sound->Stop();
}

TEST_F(OneShotTest, ALostBufferIsRestoredAndPlaysFromTheStart) {
  const std::vector<uint8_t> image = RampWave(0.5);
  const std::vector<int16_t> whole = DecodeWhole(image, false);
  CRefPtr<CSoundBuffer> fx = engine.PlayStatic(image, false, false, 0, 0, 0);
  CManualClock(engine).Steps(2);
  fx->GetAudioBuffer()->MarkLost(3); // comes back on the fourth try
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_EQ(fx->Play(0, 0, 0, -1, 0), 0);
  CManualClock clock(engine);
  clock.Steps(2);
  EXPECT_TRUE(std::equal(clock.Output().begin(), clock.Output().end(), whole.begin()));
  fx->GetAudioBuffer()->MarkLost(1000000); // never comes back: Play gives up
  EXPECT_EQ(fx->Play(0, 0, 0, -1, 0), vt::audio::DSERR_BUFFERLOST);
}

TEST(EmptySoundBuffer, EveryOperationOfABufferWithoutAMixerBufferIsHarmless) {
  CRefPtr<CSoundBuffer> empty;
  empty.Attach(new CSoundBuffer(nullptr, 0, nullptr, 0));
  EXPECT_EQ(empty->Play(0, 0, 0, -1, 0), vt::audio::CO_E_NOTINITIALIZED);
  EXPECT_EQ(empty->Stop(), vt::audio::CO_E_NOTINITIALIZED);
  EXPECT_EQ(empty->StopByCaller(), vt::audio::CO_E_NOTINITIALIZED);
  EXPECT_TRUE(empty->IsStoppedByCaller());
  EXPECT_EQ(empty->SetVolume(0), vt::audio::CO_E_NOTINITIALIZED);
  EXPECT_FALSE(empty->IsPlaying());
  EXPECT_EQ(empty->GetPositionMs(), 0u);
  EXPECT_EQ(empty->GetLengthMs(), 0u);
  EXPECT_EQ(empty->GetRemainingMs(), 0u);
  empty->FadeStep();
}
