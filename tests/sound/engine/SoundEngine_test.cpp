// The engine's slots, one-shot list, releases and shut-down, stepped by hand in manual mode,
// plus two runs with real threads (short and bounded) that ThreadSanitizer checks in CI.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "SoundTestHelpers.h"
#include "sound/SoundEngine.h"

using namespace vt::test::sound;
using namespace std::chrono_literals;

namespace {

class EngineTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(engine.Init(nullptr, 2, ManualSetup()), 0); }
  void TearDown() override {
    engine.Shutdown();
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
  }
  CRefPtr<CSoundBuffer> Music(double seconds = 2.0) {
    return engine.PlayStreaming(RampWave(seconds), false, true, 0, 0, 0);
  }
  CSoundEngine engine;
};

} // namespace

TEST_F(EngineTest, TheSeventeenthStreamIsRefusedAndAFinishedStreamsSlotIsUsedAgain) {
  std::vector<CRefPtr<CSoundBuffer>> streams;
  for (int i = 0; i < CSoundEngine::kStreamSlotCount - 1; ++i) streams.push_back(Music());
  CRefPtr<CSoundBuffer> talk = engine.PlayStreaming(RampWave(0.2), false, false, 0, 0, 0);
  ASSERT_TRUE(talk);
  for (const auto& stream : streams) ASSERT_TRUE(stream);
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 16);
  EXPECT_FALSE(Music()) << "no seventeenth slot";

  CManualClock clock(engine);
  clock.StepUntilStopped(*talk, 100);
  EXPECT_FALSE(Music()) << "the finished talk keeps its slot until housekeeping lets go";
  clock.Steps(kStepsPerHousekeeping);
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 15);
  CRefPtr<CSoundBuffer> again = Music();
  EXPECT_TRUE(again);
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 16);
  EXPECT_EQ(engine.GetStats().staleHalves, 0u);
}

// Escape pauses the music and the ambience; loading a saved game then changes location and
// drops both handles without resuming them. Those streams must not keep their slots, or after
// a few loads no music, ambience or speech can start any more.
TEST_F(EngineTest, PausedStreamsTheirOwnerDroppedAreFreed) {
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> menuMusic = Music(); // held (paused) for the whole session
  menuMusic->StopByCaller();
  CRefPtr<CSoundBuffer> music = Music(), ambience = Music();
  for (int load = 0; load < 12; ++load) {
    SCOPED_TRACE(load);
    clock.Steps(3);
    music->StopByCaller();
    ambience->StopByCaller();
    clock.Steps(2);
    music = Music(); // the new location's sounds replace the paused ones
    ambience = Music();
    ASSERT_TRUE(music);
    ASSERT_TRUE(ambience);
    CRefPtr<CSoundBuffer> talk = engine.PlayStreaming(RampWave(0.3), false, false, 0, 0, 0);
    ASSERT_TRUE(talk);
  }
  clock.Steps(20); // the last talks end and are let go
  // The held menu music and the two current streams.
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 3);
  EXPECT_TRUE(menuMusic->IsStoppedByCaller());
  EXPECT_EQ(menuMusic->Play(0, vt::audio::kPlayLooping, 0, -1, 0), 0) << "still resumable";
}

TEST_F(EngineTest, APausedStreamStillHeldKeepsItsSlot) {
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> music = Music();
  clock.Steps(2);
  music->StopByCaller();
  clock.Steps(5 * kStepsPerHousekeeping);
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 1);
  // Dropped while paused: let go at the next pass, and destroyed with it.
  const int live = CSoundBuffer::GetLiveCount();
  music.Reset();
  clock.Steps(kStepsPerHousekeeping);
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 0);
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), live - 1);
}

TEST_F(EngineTest, AOneShotWhoseHandleWasDroppedPlaysToItsEndThenIsFreed) {
  const std::vector<uint8_t> image = RampWave(0.4);
  const std::vector<int16_t> whole = DecodeWhole(image, false);
  CManualClock clock(engine);
  engine.PlayStatic(image, false, false, 0, 0, 0); // handle dropped at once
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 1);
  clock.Steps(8); // 0.4 s: it ends in step 8, on the housekeeping pass's heels
  EXPECT_TRUE(std::equal(whole.begin(), whole.end(), clock.Output().begin()));
  clock.Steps(kStepsPerHousekeeping);
  EXPECT_EQ(engine.GetStats().oneShotSounds, 0);
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
}

TEST_F(EngineTest, DataThatCannotBePlayedGivesAnEmptyHandleAndLeaksNothing) {
  std::vector<uint8_t> notASound(1000, 0x5A);
  EXPECT_FALSE(engine.PlayStatic(notASound, false, false, 0, 0, 0));
  EXPECT_FALSE(engine.PlayStatic(notASound, true, false, 0, 0, 0));
  EXPECT_FALSE(engine.PlayStreaming(notASound, true, true, 0, 0, 0));
  EXPECT_FALSE(engine.PlayStatic(std::vector<uint8_t>{}, false, false, 0, 0, 0));
  // A WAVE the mixer refuses (4-bit samples) and one with no samples at all.
  EXPECT_FALSE(
      engine.PlayStatic(MakeWave(1, 8000, 4, std::vector<uint8_t>(100)), false, false, 0, 0, 0));
  EXPECT_FALSE(engine.PlayStreaming(MakeWave(2, 44100, 16, {}), false, false, 0, 0, 0));
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 0);
  EXPECT_EQ(engine.GetStats().oneShotSounds, 0);
}

TEST_F(EngineTest, ReleaseAllLetsGoOfEverySoundButHeldHandlesStayUsable) {
  CRefPtr<CSoundBuffer> music = Music();
  CRefPtr<CSoundBuffer> fx = engine.PlayStatic(RampWave(0.5), false, true, 0, 0, 0);
  engine.PlayStatic(RampWave(0.5), false, false, 0, 0, 0);
  engine.ReleaseAll();
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 0);
  EXPECT_EQ(engine.GetStats().oneShotSounds, 0);
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 2);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_TRUE(Music());
}

TEST(EngineShutdown, ShutDownIsSafeInEveryStateAndAnyNumberOfTimes) {
  struct SCase {
    const char* name;
    bool init;
    bool threads;
  } cases[] = {{"never started", false, false},
               {"manual", true, false},
               {"with threads, at once", true, true}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CRefPtr<CSoundBuffer> held;
    {
      CSoundEngine engine;
      if (c.init) {
        SSoundEngineSetup setup = ManualSetup();
        setup.startThreads = c.threads;
        ASSERT_EQ(engine.Init(nullptr, 2, setup), 0);
        EXPECT_EQ(engine.HasThreads(), c.threads);
        held = engine.PlayStreaming(RampWave(1.0), false, true, 0, 0, 0);
        EXPECT_TRUE(held);
      }
      engine.Shutdown();
      EXPECT_FALSE(engine.HasThreads());
      engine.Shutdown();
      EXPECT_FALSE(engine.PlayStatic(RampWave(0.1), false, false, 0, 0, 0));
      EXPECT_FALSE(engine.PlayStreaming(RampWave(0.1), false, false, 0, 0, 0));
    } // the destructor shuts down once more
    if (held) {
      EXPECT_FALSE(held->IsPlaying()); // a handle outliving the engine stays harmless
      held->Play(0, vt::audio::kPlayLooping, 0, -1, 0);
      held->Stop();
      EXPECT_GT(held->GetLengthMs(), 0u);
    }
    held.Reset();
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
  }
}

// No sound device (an audio driver that cannot open): the mixer runs without one at the
// clock's pace, so a voice plays its whole length silently and ends by itself; the failure
// is logged once, as a warning.
TEST(EngineShutdown, AnEngineWithoutADeviceKeepsEachSoundsLengthSilently) {
  const char* previous = std::getenv("SDL_AUDIODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  {
    vt::test::LogCapture log;
    CSoundEngine engine;
    EXPECT_EQ(engine.Init(nullptr, 2), 0);
    EXPECT_FALSE(engine.IsDisabled());
    EXPECT_TRUE(engine.HasThreads());
    EXPECT_EQ(log.Count("sound is off"), 1);
    CRefPtr<CSoundBuffer> talk = engine.PlayStreaming(RampWave(0.4), false, false, 0, 0, 0);
    CRefPtr<CSoundBuffer> effect = engine.PlayStatic(RampWave(0.1), false, false, 0, 0, 0);
    ASSERT_TRUE(talk);
    ASSERT_TRUE(effect);
    EXPECT_NEAR(double(talk->GetLengthMs()), 400.0, 2.0);
    const auto start = std::chrono::steady_clock::now();
    while (talk->IsPlaying() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(talk->IsPlaying()) << "the voice ends by itself";
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_GE(elapsed, std::chrono::milliseconds(380)) << "not faster than its length";
    talk.Reset();
    effect.Reset();
    engine.Shutdown();
    engine.Shutdown();
  }
  if (previous)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
}

namespace {

// Sets SDL_AUDIODRIVER for a scope and puts back what was there.
class CAudioDriverScope {
public:
  explicit CAudioDriverScope(const char* driver) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    m_had = previous != nullptr;
    if (previous) m_saved = previous;
    setenv("SDL_AUDIODRIVER", driver, 1);
  }
  ~CAudioDriverScope() {
    if (m_had)
      setenv("SDL_AUDIODRIVER", m_saved.c_str(), 1);
    else
      unsetenv("SDL_AUDIODRIVER");
  }

private:
  bool m_had = false;
  std::string m_saved;
};

SSoundEngineSetup SteppedSetup() {
  SSoundEngineSetup setup;
  setup.silentBySteps = true;
  return setup;
}

// The steps after which a sound of the given frames has been mixed whole: the first n whose
// floor(n * step * rate) reaches them.
int StepsToMix(uint32_t frames, double step) {
  int steps = 0;
  while (uint64_t(double(steps) * step * 44100.0) < frames) ++steps;
  return steps;
}

} // namespace

// No sound device and a game clock moving by fixed steps: the silent output moves only when
// the game steps, by exactly each step's time, so a voice and an effect last their length in
// steps however long the machine takes per step. A stream is refilled inside a long step as
// the refill thread would have done (no half plays stale) and ends within its last half.
TEST(SteppedSilentOutput, EachSoundLastsItsLengthInGameSteps) {
  struct SCase {
    double step;         // seconds of game time per frame
    double voiceLength;  // streamed
    double effectLength; // one-shot
  };
  const SCase cases[] = {{0.033, 7.0, 0.7}, {0.02, 1.3, 0.05}, {0.25, 3.0, 1.0}, {1.0, 2.5, 0.4}};
  // How long past its last sample a stream may go on (its last half and the stop countdown).
  const double halfSeconds = CSoundEngine::kStreamHalfSize / (44100.0 * 4);
  CAudioDriverScope driver("no-such-driver");
  for (const SCase& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    vt::test::LogCapture log;
    CSoundEngine engine;
    ASSERT_EQ(engine.Init(nullptr, 2, SteppedSetup()), 0);
    EXPECT_EQ(log.Count("sound is off"), 1);
    EXPECT_FALSE(engine.IsDisabled());
    ASSERT_TRUE(engine.IsSilentStepped());
    EXPECT_FALSE(engine.HasThreads()) << "the game's steps run the passes";
    CRefPtr<CSoundBuffer> voice =
        engine.PlayStreaming(RampWave(c.voiceLength), false, false, 0, 0, 0);
    CRefPtr<CSoundBuffer> effect =
        engine.PlayStatic(RampWave(c.effectLength), false, false, 0, 0, 0);
    ASSERT_TRUE(voice);
    ASSERT_TRUE(effect);
    const uint32_t effectFrames = uint32_t(c.effectLength * 44100 + 0.5);
    const uint32_t voiceFrames = uint32_t(c.voiceLength * 44100 + 0.5);
    int steps = 0, effectSteps = -1, voiceSteps = -1;
    while ((voiceSteps < 0 || effectSteps < 0) && steps < 1000) {
      ASSERT_TRUE(engine.AdvanceSilentClock(c.step));
      ++steps;
      if (effectSteps < 0 && !effect->IsPlaying()) effectSteps = steps;
      if (voiceSteps < 0 && !voice->IsPlaying()) voiceSteps = steps;
    }
    EXPECT_EQ(effectSteps, StepsToMix(effectFrames, c.step)) << "the effect ends on its step";
    EXPECT_GE(voiceSteps, StepsToMix(voiceFrames, c.step)) << "the voice plays its whole length";
    EXPECT_LE(double(voiceSteps - 1) * c.step, c.voiceLength + 2 * halfSeconds + 1e-9)
        << "and stops within its last half, " << voiceSteps << " steps";
    EXPECT_EQ(engine.GetStats().staleHalves, 0u) << "every half was refilled in time";
    engine.AdvanceSilentClock(c.step);
    EXPECT_EQ(engine.GetStats().streamSlotsUsed, 0) << "the finished voice's slot is free";
    EXPECT_EQ(engine.GetStats().oneShotSounds, 0);
    voice.Reset();
    effect.Reset();
    engine.Shutdown();
    EXPECT_FALSE(engine.AdvanceSilentClock(c.step)) << "nothing to step after shut-down";
  }
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
}

// A device that opens plays at its own pace; the stepped silent output is only a stand-in for
// a missing one, and asking for it changes nothing else.
TEST(SteppedSilentOutput, AnOpenDeviceKeepsItsThreadsAndIgnoresSteps) {
  CAudioDriverScope driver("dummy");
  CSoundEngine engine;
  ASSERT_EQ(engine.Init(nullptr, 2, SteppedSetup()), 0);
  EXPECT_FALSE(engine.IsSilentStepped());
  EXPECT_TRUE(engine.HasThreads());
  EXPECT_FALSE(engine.AdvanceSilentClock(0.033));
  engine.Shutdown();
}

// Resuming a paused stream must never lose its slot to a housekeeping pass running at the
// same moment: the pass must not see "not paused" on a buffer that is not playing yet.
// Housekeeping runs without pause on another thread while this thread pauses and resumes.
TEST_F(EngineTest, AResumeRacingTheHousekeepingNeverLosesTheSlot) {
  CRefPtr<CSoundBuffer> music = Music(10.0);
  ASSERT_TRUE(music);
  std::atomic<bool> done{false};
  std::thread housekeeping([&] {
    while (!done.load()) engine.HousekeepingPass();
  });
  int lost = 0;
  for (int i = 0; i < 3000; ++i) {
    music->StopByCaller();
    music->Play(0, vt::audio::kPlayLooping, 0, -1, 0);
    if (engine.GetStats().streamSlotsUsed != 1) ++lost;
  }
  done = true;
  housekeeping.join();
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 1);
}

// The engine with its real threads and the real (dummy-driver) device: a short, bounded run
// of the user-interface thread's operations against both workers and the audio callback.
TEST(EngineThreads, PlaysPausesAndReleasesWithTheRealThreadsAndDevice) {
  CSoundEngine engine;
  ASSERT_EQ(engine.Init(nullptr, 2), 0);
  if (engine.IsDisabled()) GTEST_SKIP() << "no audio driver";
  ASSERT_TRUE(engine.HasThreads());
  const std::vector<uint8_t> music =
      ReadBytes(std::filesystem::path(VT_SOURCE_DIR) / "data/demo/Sounds/Music/menu.ogg");
  CRefPtr<CSoundBuffer> stream = engine.PlayStreaming(music, true, true, -600, 0, 0);
  ASSERT_TRUE(stream);
  std::vector<CRefPtr<CSoundBuffer>> talks;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 40; ++i) {
    engine.PlayStatic(RampWave(0.05), false, false, -1200, 0, 0); // dropped at once
    if (i % 5 == 0) talks.push_back(engine.PlayStreaming(RampWave(0.2), false, false, 0, 0, 0));
    if (i % 7 == 0) {
      stream->StopByCaller();
      stream->Play(0, vt::audio::kPlayLooping, -600, -1, 0);
    }
    stream->SetVolume(-600 - i * 10);
    (void)stream->GetPositionMs();
    (void)stream->IsPlaying();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_TRUE(stream->IsPlaying());
  stream->StopByCaller();
  stream.Reset();
  talks.clear();
  // Everything ends and is let go by the housekeeping thread (within a minute even on a
  // loaded machine; a few seconds at most on an idle one).
  while (CSoundBuffer::GetLiveCount() > 0 && std::chrono::steady_clock::now() - start < 60s)
    std::this_thread::sleep_for(20ms);
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
  const SSoundEngineStats stats = engine.GetStats();
  EXPECT_EQ(stats.streamSlotsUsed, 0);
  EXPECT_EQ(stats.oneShotSounds, 0);
  engine.Shutdown();
  EXPECT_FALSE(engine.HasThreads());
}

TEST(EngineThreads, ShutDownRightAfterStartingReturnsAtOnce) {
  for (int i = 0; i < 20; ++i) {
    CSoundEngine engine;
    ASSERT_EQ(engine.Init(nullptr, 2, {false, true}), 0);
    engine.PlayStatic(RampWave(0.05), false, false, 0, 0, 0);
    engine.Shutdown();
  }
  EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
}

TEST(EngineSetup, ThePrimaryFormatIsTheMixersOwn) {
  CSoundEngine engine;
  EXPECT_EQ(engine.SetPrimaryBufferFormat(2, 44100, 16), vt::audio::CO_E_NOTINITIALIZED);
  ASSERT_EQ(engine.Init(nullptr, 2, ManualSetup()), 0);
  EXPECT_EQ(engine.SetPrimaryBufferFormat(2, 44100, 16), 0);
  EXPECT_EQ(engine.SetPrimaryBufferFormat(1, 22050, 8), vt::audio::DSERR_BADFORMAT);
}
