// Streams stepped by hand: every step mixes 50 ms and runs one refill, as the refill thread
// would. The mixed output is compared sample by sample with the sound decoded whole.

#include <gtest/gtest.h>

#include <algorithm>

#include "../engine/SoundTestHelpers.h"
#include "sound/SoundEngine.h"
#include "sound/StreamingSoundBuffer.h"

using namespace vt::test::sound;
using vt::audio::CAudioMixer;
using vt::audio::SWaveFormat;

namespace {

// An engine in manual mode, started and shut down with the test.
class StreamTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(engine.Init(nullptr, 2, ManualSetup()), 0); }
  void TearDown() override {
    engine.Shutdown();
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
  }
  CSoundEngine engine;
};

// The stream's output must be the sound, then silence: nothing dropped, doubled or shifted.
struct SWholeCase {
  const char* name;
  std::vector<uint8_t> image;
  bool isOgg;
};

std::vector<SWholeCase> WholeCases() {
  return {
      {"wave ramp 1.3 s", RampWave(1.3), false},
      {"wave ramp 0.1 s", RampWave(0.1), false},
      {"wave ramp of exactly two halves", RampWave(0.5), false},
      {"ogg noise 0.5 s", ReadBytes(vt::test::DataPath("sound/noise_44k_stereo.ogg")), true},
      {"ogg music 6.9 s",
       ReadBytes(std::filesystem::path(VT_SOURCE_DIR) / "data/demo/Sounds/Music/menu.ogg"), true},
  };
}

} // namespace

TEST_F(StreamTest, AStreamRefilledInHalvesPlaysTheWholeSoundThenSilence) {
  for (const SWholeCase& c : WholeCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<int16_t> whole = DecodeWhole(c.image, c.isOgg);
    ASSERT_FALSE(whole.empty());
    CManualClock clock(engine);
    CRefPtr<CSoundBuffer> stream = engine.PlayStreaming(c.image, c.isOgg, false, 0, 0, 0);
    ASSERT_TRUE(stream);
    const int steps = clock.StepUntilStopped(*stream, 2000);
    ASSERT_FALSE(stream->IsPlaying());
    const std::vector<int16_t>& out = clock.Output();
    ASSERT_GE(out.size(), whole.size());
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), out.begin()));
    EXPECT_TRUE(AllZero(out, whole.size(), out.size()));
    // It stops within a half and a bit of silence after the end (the last refill's grid).
    EXPECT_LE(steps * kStepFrames * 2, int(whole.size()) + 3 * 44100 / 4 * 2 + kStepFrames * 2);
    EXPECT_EQ(static_cast<CStreamingSoundBuffer*>(stream.Get())->GetStaleHalfCount(), 0u);
  }
}

TEST_F(StreamTest, ALoopedStreamStartsAgainWithNoGapOrRepeat) {
  for (double seconds : {0.6, 0.75, 1.1}) {
    SCOPED_TRACE(seconds);
    const std::vector<uint8_t> image = RampWave(seconds);
    const std::vector<int16_t> whole = DecodeWhole(image, false);
    CManualClock clock(engine);
    CRefPtr<CSoundBuffer> stream = engine.PlayStreaming(image, false, true, 0, 0, 0);
    ASSERT_TRUE(stream);
    clock.Steps(int(3.2 * seconds / 0.05));
    EXPECT_TRUE(stream->IsPlaying());
    const std::vector<int16_t>& out = clock.Output();
    for (size_t i = 0; i < 3 * whole.size(); ++i)
      ASSERT_EQ(out[i], whole[i % whole.size()]) << "sample " << i;
    stream->Stop();
  }
}

// When a non-looping stream stops: its last half of data, a half of silence, then the next
// refill stops it. Talking animations end their speech at this moment, so it must not move.
TEST_F(StreamTest, ANonLoopingStreamStopsOnTheRefillGrid) {
  struct SCase {
    double seconds;
    double stopsAt;
  } cases[] = {{0.1, 0.75}, {0.3, 0.75}, {0.6, 0.75}, {0.8, 1.0}, {1.0, 1.25}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.seconds);
    CManualClock clock(engine);
    CRefPtr<CSoundBuffer> talk = engine.PlayStreaming(RampWave(c.seconds), false, false, 0, 0, 0);
    ASSERT_TRUE(talk);
    const int steps = clock.StepUntilStopped(*talk, 100);
    EXPECT_DOUBLE_EQ(steps * 0.05, c.stopsAt);
  }
}

TEST_F(StreamTest, AStreamPausedByItsOwnerResumesAtTheSameFrame) {
  const std::vector<uint8_t> image = RampWave(2.0);
  const std::vector<int16_t> whole = DecodeWhole(image, false);
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> music = engine.PlayStreaming(image, false, true, 0, 0, 0);
  ASSERT_TRUE(music);
  clock.Steps(7);
  ASSERT_EQ(music->StopByCaller(), 0);
  clock.Steps(12); // paused through housekeeping passes: still registered
  EXPECT_EQ(engine.GetStats().streamSlotsUsed, 1);
  ASSERT_EQ(music->Play(0, vt::audio::kPlayLooping, 0, -1, 0), 0);
  EXPECT_FALSE(music->IsStoppedByCaller());
  clock.Steps(20);
  const std::vector<int16_t>& out = clock.Output();
  const size_t pausedAt = 7 * kStepFrames * 2;
  const size_t resumedAt = 19 * kStepFrames * 2;
  EXPECT_TRUE(std::equal(whole.begin(), whole.begin() + pausedAt, out.begin()));
  EXPECT_TRUE(AllZero(out, pausedAt, resumedAt));
  EXPECT_TRUE(std::equal(out.begin() + resumedAt, out.end(), whole.begin() + pausedAt));
}

TEST_F(StreamTest, PlayedTimeAdvancesOnlyAtRefillsThatWriteAHalf) {
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> music = engine.PlayStreaming(RampWave(3.0), false, true, 0, 0, 0);
  ASSERT_TRUE(music);
  std::vector<uint32_t> positions;
  for (int i = 0; i < 11; ++i) {
    clock.Step();
    positions.push_back(music->GetPositionMs());
  }
  // Halves are written at 0.25 s and 0.5 s; the count jumps there and stands still between.
  const std::vector<uint32_t> expected = {0, 0, 0, 0, 250, 250, 250, 250, 250, 501, 501};
  EXPECT_EQ(positions, expected);
  music->Stop();
}

// The stale-half watch the soak benchmark relies on: refills that fall behind are seen.
TEST_F(StreamTest, HalvesPlayedWithoutARefillAreCountedAsStale) {
  CManualClock clock(engine);
  CRefPtr<CSoundBuffer> music = engine.PlayStreaming(RampWave(5.0), false, true, 0, 0, 0);
  auto* stream = static_cast<CStreamingSoundBuffer*>(music.Get());
  clock.Steps(12);
  EXPECT_EQ(stream->GetStaleHalfCount(), 0u);
  // 0.7 s mixed with no refill: the cursor passes three half ends (0.75, 1.0, 1.25 s); the
  // half entered at 0.75 s was written in time, the ones entered at 1.0 and 1.25 s were not.
  std::vector<int16_t> frames(kStepFrames * 2);
  for (int i = 0; i < 14; ++i) engine.GetMixer()->Mix(frames.data(), kStepFrames);
  engine.RefillPass();
  EXPECT_EQ(stream->GetStaleHalfCount(), 2u);
  EXPECT_EQ(engine.GetStats().staleHalves, 2u);
  clock.Steps(20); // caught up again: no more
  EXPECT_EQ(stream->GetStaleHalfCount(), 2u);
  music->Stop();
}

// ---- Decoders that fail in the middle of a stream ----------------------------------------

namespace {

// Serves the ramp, then fails: with an error after failAt bytes, or by giving nothing once
// it has been rewound rewindsBeforeEmpty times.
class CBrokenSoundFile : public CSoundFile {
public:
  CBrokenSoundFile(uint32_t frames, uint32_t failAt, int rewindsBeforeEmpty)
      : m_bytes(AsBytes(RampFrames(frames))), m_failAt(failAt),
        m_rewindsBeforeEmpty(rewindsBeforeEmpty), m_format(SWaveFormat::Pcm(2, 44100, 16)) {}

  HRESULT OpenStream(std::unique_ptr<vt::fs::IReadStream>, uint32_t) override {
    return vt::audio::E_NOTIMPL;
  }
  HRESULT Close() override { return 0; }
  HRESULT Read(void* buffer, uint32_t size, uint32_t* read) override {
    ++reads;
    *read = 0;
    if (m_failed) return vt::audio::E_FAIL;
    if (m_rewinds > m_rewindsBeforeEmpty) return 0;
    uint32_t n = std::min<uint32_t>(size, uint32_t(m_bytes.size()) - m_position);
    if (m_served + n > m_failAt) {
      n = m_failAt - m_served;
      m_failed = true;
    }
    std::memcpy(buffer, m_bytes.data() + m_position, n);
    m_position += n;
    m_served += n;
    *read = n;
    return m_failed ? vt::audio::E_FAIL : 0;
  }
  uint32_t GetSize() override { return uint32_t(m_bytes.size()); }
  HRESULT ResetFile() override {
    ++m_rewinds;
    m_position = 0;
    return m_failed ? vt::audio::E_FAIL : 0;
  }
  const SWaveFormat* GetFormat() override { return &m_format; }

  int reads = 0;

private:
  std::vector<uint8_t> m_bytes;
  uint32_t m_failAt;
  int m_rewindsBeforeEmpty;
  SWaveFormat m_format;
  uint32_t m_position = 0;
  uint32_t m_served = 0;
  int m_rewinds = 0;
  bool m_failed = false;
};

struct SBrokenStream {
  std::shared_ptr<CAudioMixer> mixer = CAudioMixer::Create();
  CRefPtr<CStreamingSoundBuffer> stream;
  CBrokenSoundFile* file = nullptr;
  std::vector<int16_t> out;

  explicit SBrokenStream(std::unique_ptr<CBrokenSoundFile> broken) {
    file = broken.get();
    const SWaveFormat format = SWaveFormat::Pcm(2, 44100, 16);
    std::unique_ptr<vt::audio::CAudioBuffer> buffer;
    EXPECT_EQ(mixer->CreateBuffer(&format, 88200, CSoundEngine::kStreamFlags, &buffer), 0);
    stream.Attach(new CStreamingSoundBuffer(std::move(buffer), 88200, std::move(broken), 44100,
                                            CSoundEngine::kStreamFlags));
    stream->Play(0, vt::audio::kPlayLooping, 0, -1, 0);
  }
  // Steps until stopped; returns the steps.
  int Run(bool looped, int maxSteps) {
    int steps = 0;
    while (stream->IsPlaying() && steps < maxSteps) {
      const size_t at = out.size();
      out.resize(at + kStepFrames * 2);
      mixer->Mix(out.data() + at, kStepFrames);
      stream->Refill(looped);
      ++steps;
    }
    return steps;
  }
};

} // namespace

TEST(BrokenStream, ADecoderErrorEndsTheStreamInSilenceInsteadOfLoopingOldAudio) {
  for (bool looped : {false, true}) {
    SCOPED_TRACE(looped);
    vt::test::LogCapture log;
    // Fails 0.6 s in, in the middle of the refill that writes 0.5 .. 0.75 s.
    const uint32_t failAt = 26460 * 4;
    SBrokenStream broken(std::make_unique<CBrokenSoundFile>(4 * 44100, failAt, 100));
    const int steps = broken.Run(looped, 200);
    EXPECT_FALSE(broken.stream->IsPlaying());
    EXPECT_LE(steps, 25); // stopped 0.5 s after the half holding the failure played
    const std::vector<int16_t> ramp = RampFrames(26460);
    ASSERT_GE(broken.out.size(), ramp.size());
    EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), broken.out.begin()));
    EXPECT_TRUE(AllZero(broken.out, ramp.size(), broken.out.size()));
    EXPECT_TRUE(broken.stream->HasEnded());
    EXPECT_EQ(log.Count("Could not decode sound"), 1);
  }
}

TEST(BrokenStream, ALoopedDecoderThatGivesNothingAfterARewindDoesNotSpin) {
  // 0.3 s of sound; after the first rewind every read gives 0 bytes.
  SBrokenStream broken(std::make_unique<CBrokenSoundFile>(13230, UINT32_MAX, 1));
  const int steps = broken.Run(true, 200);
  EXPECT_FALSE(broken.stream->IsPlaying());
  EXPECT_LE(steps, 20);
  EXPECT_LT(broken.file->reads, 20); // a handful of reads, not a spin
  const std::vector<int16_t> ramp = RampFrames(13230);
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), broken.out.begin()));
  EXPECT_TRUE(AllZero(broken.out, ramp.size(), broken.out.size()));
}

TEST(BrokenStream, ALostStreamIsRestoredAndStartsAgainFromTheBeginning) {
  SBrokenStream broken(std::make_unique<CBrokenSoundFile>(4 * 44100, UINT32_MAX, 100));
  broken.Run(true, 3);
  broken.stream->GetAudioBuffer()->MarkLost(2);
  EXPECT_EQ(broken.stream->Play(0, vt::audio::kPlayLooping, 0, -1, 0), 0);
  EXPECT_TRUE(broken.stream->IsPlaying());
  const size_t at = broken.out.size();
  broken.Run(true, 4);
  const std::vector<int16_t> ramp = RampFrames(4 * kStepFrames);
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), broken.out.begin() + at));
}

TEST(BrokenStream, ABufferThatCannotBeRestoredGivesUpInsteadOfHanging) {
  SBrokenStream broken(std::make_unique<CBrokenSoundFile>(4 * 44100, UINT32_MAX, 100));
  broken.stream->GetAudioBuffer()->MarkLost(1000000);
  EXPECT_EQ(broken.stream->Play(0, vt::audio::kPlayLooping, 0, -1, 0), vt::audio::DSERR_BUFFERLOST);
  EXPECT_FALSE(broken.stream->IsPlaying());
  // A refill of the lost stream returns at once (nothing to write, or the loss reported)
  // rather than waiting for the buffer to come back.
  for (int i = 0; i < 3; ++i) {
    const vt::audio::HRESULT refill = broken.stream->Refill(true);
    EXPECT_TRUE(refill == 0 || refill == vt::audio::DSERR_BUFFERLOST) << refill;
  }
}

TEST(BrokenStream, AHalfThatCannotBeLockedStopsTheStreamInsteadOfLoopingOldAudio) {
  vt::test::LogCapture log;
  SBrokenStream broken(std::make_unique<CBrokenSoundFile>(4 * 44100, UINT32_MAX, 100));
  // Somebody else holds the buffer's lock, so the refill cannot write its half.
  void* part = nullptr;
  uint32_t bytes = 0;
  ASSERT_EQ(broken.stream->GetAudioBuffer()->Lock(0, 4, &part, &bytes, nullptr, nullptr, 0), 0);
  const int steps = broken.Run(true, 100);
  EXPECT_FALSE(broken.stream->IsPlaying());
  EXPECT_EQ(steps, 5); // stopped at the first refill that had to write
  EXPECT_TRUE(broken.stream->HasEnded());
  EXPECT_EQ(log.Count("Could not lock half of the stream"), 1);
  broken.stream->GetAudioBuffer()->Unlock(part, 0, nullptr, 0);
}
