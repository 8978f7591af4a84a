// The software mixer, checked sample by sample: buffers are written through Lock/Unlock and
// the mix is pulled with CAudioMixer::Mix, exactly as the SDL device pulls it.

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.h"

using namespace vt::audio;

namespace {

// Helpers grant every control by default, so a setter is refused only for its value or the
// buffer's state. Tests of missing controls pass 0 instead.
constexpr uint32_t kAllControls =
    kCapsCtrlVolume | kCapsCtrlPan | kCapsCtrlFrequency | kCapsCtrlPositionNotify;

// A stereo "index ramp": frame n is (n * 7, -n * 5), so a dropped, repeated or swapped
// frame or channel shows at once.
std::vector<int16_t> StereoRamp(int frames) {
  // Samples are interleaved, left then right. The longest ramp used here, 3000 frames, peaks at
  // 2999 * 7 = 20993, so no value overflows 16 bits.
  std::vector<int16_t> samples(size_t(frames) * 2);
  for (int n = 0; n < frames; ++n) {
    samples[2 * n] = int16_t(n * 7);
    samples[2 * n + 1] = int16_t(-n * 5);
  }
  return samples;
}

// Offset and size are in bytes. The range may run past the buffer's end, in which case Lock hands
// back a second part at the start and the source is split at size1. The function returns void
// because ASSERT macros need that; a failure leaves only this function, not the test.
void Write(CAudioBuffer& buffer, uint32_t offset, const void* bytes, uint32_t size) {
  void* part1 = nullptr;
  void* part2 = nullptr;
  uint32_t size1 = 0, size2 = 0;
  // Fatal on failure, so the copies below never run on null pointers.
  ASSERT_EQ(buffer.Lock(offset, size, &part1, &size1, &part2, &size2, 0), S_OK);
  std::memcpy(part1, bytes, size1);
  if (part2) std::memcpy(part2, static_cast<const uint8_t*>(bytes) + size1, size2);
  ASSERT_EQ(buffer.Unlock(part1, size1, part2, size2), S_OK);
}

// Returns null if creation fails, after recording the failure. `bytes` must hold `size` bytes, as
// the whole buffer is filled from it.
std::unique_ptr<CAudioBuffer> MakeBuffer(CAudioMixer& mixer, const SWaveFormat& format,
                                         const void* bytes, uint32_t size,
                                         uint32_t caps = kAllControls) {
  std::unique_ptr<CAudioBuffer> buffer;
  EXPECT_EQ(mixer.CreateBuffer(&format, size, caps, &buffer), S_OK);
  if (buffer) Write(*buffer, 0, bytes, size);
  return buffer;
}

std::unique_ptr<CAudioBuffer> MakeStereo16(CAudioMixer& mixer, const std::vector<int16_t>& samples,
                                           uint32_t rate = 44100, uint32_t caps = kAllControls) {
  return MakeBuffer(mixer, SWaveFormat::Pcm(2, rate, 16), samples.data(),
                    uint32_t(samples.size() * 2), caps);
}

std::vector<int16_t> Pull(CAudioMixer& mixer, int frames) {
  // The filler is not zero, so a mixer that left the output untouched could not pass for silence.
  std::vector<int16_t> out(size_t(frames) * 2, 12345);
  mixer.Mix(out.data(), frames);
  return out;
}

bool MixerBufferIsPlaying(const CAudioBuffer& buffer) {
  uint32_t status = 0;
  EXPECT_EQ(buffer.GetStatus(&status), S_OK);
  return (status & kStatusPlaying) != 0;
}

} // namespace

TEST(AudioMixer, UnityVolumeCentrePanPassesSamplesThroughExactly) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(3000);
  auto buffer = MakeStereo16(*mixer, ramp);
  // Neither volume nor pan is set, so the exact match also pins what a new buffer starts with.
  ASSERT_EQ(buffer->Play(0), S_OK);
  EXPECT_EQ(Pull(*mixer, 3000), ramp); // across two internal chunks of 1024 frames
}

TEST(AudioMixer, NothingPlayingGivesSilence) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(100);
  auto buffer = MakeStereo16(*mixer, ramp); // created, never played
  EXPECT_EQ(Pull(*mixer, 100), std::vector<int16_t>(200, 0));
}

TEST(AudioMixer, VolumeTable) {
  struct Case {
    int32_t volume;
    // Volume is in hundredths of a decibel, so the gain is 10^(volume / 2000): -2000 gives 0.1,
    // -602 gives about 0.5 and -6000 gives 0.001.
    double expectedGain;
  } cases[] = {{0, 1.0}, {-602, 0.5}, {-2000, 0.1}, {-6000, 0.001}, {-10000, 0.0}};
  std::vector<int16_t> loud(200);
  // The left channel holds 30000 and the right -30000, so both signs are scaled.
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = int16_t(i % 2 ? -30000 : 30000);
  for (const Case& c : cases) {
    // A new mixer for each case keeps the sound of one case out of the next.
    auto mixer = CAudioMixer::Create();
    auto buffer = MakeStereo16(*mixer, loud);
    ASSERT_EQ(buffer->SetVolume(c.volume), S_OK);
    buffer->Play(0);
    const auto out = Pull(*mixer, 100);
    for (size_t i = 0; i < out.size(); ++i)
      ASSERT_NEAR(out[i], loud[i] * c.expectedGain, 1.0)
          << "volume " << c.volume << " sample " << i;
  }
}

TEST(AudioMixer, VolumeOutOfRangeOrWithoutTheControlIsRefusedAndKeepsTheOldValue) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(10);
  auto buffer = MakeStereo16(*mixer, ramp);
  ASSERT_EQ(buffer->SetVolume(-1000), S_OK);
  // The range is -10000 to 0; these two calls step just outside each end.
  EXPECT_EQ(buffer->SetVolume(1), E_INVALIDARG);
  EXPECT_EQ(buffer->SetVolume(-10001), E_INVALIDARG);
  int32_t volume = 0;
  ASSERT_EQ(buffer->GetVolume(&volume), S_OK);
  EXPECT_EQ(volume, -1000);

  auto plain = MakeStereo16(*mixer, ramp, 44100, /*caps=*/0);
  EXPECT_EQ(plain->SetVolume(-100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetPan(100), DSERR_CONTROLUNAVAIL);
  EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
  // Offset 0 lies inside the buffer, and the values above are in range too, so the missing control
  // is the only ground for refusal.
  SAudioNotify notify{0, std::make_shared<CAudioEvent>()};
  EXPECT_EQ(plain->SetNotificationPositions({&notify, 1}), DSERR_CONTROLUNAVAIL);
}

TEST(AudioMixer, FullPanSilencesTheFarChannel) {
  const auto ramp = StereoRamp(500);
  struct Case {
    int32_t pan;
    bool leftSilent, rightSilent;
  } cases[] = {{kPanLeft, false, true}, {kPanRight, true, false}, {kPanCenter, false, false}};
  for (const Case& c : cases) {
    auto mixer = CAudioMixer::Create();
    auto buffer = MakeStereo16(*mixer, ramp);
    ASSERT_EQ(buffer->SetPan(c.pan), S_OK);
    buffer->Play(0);
    const auto out = Pull(*mixer, 500);
    for (int n = 0; n < 500; ++n) {
      // The near channel must match exactly: panning only takes level away from the far side and
      // adds none to the near one.
      ASSERT_EQ(out[2 * n], c.leftSilent ? 0 : ramp[2 * n]) << "pan " << c.pan << " frame " << n;
      ASSERT_EQ(out[2 * n + 1], c.rightSilent ? 0 : ramp[2 * n + 1]) << "pan " << c.pan;
    }
  }
}

TEST(AudioMixer, HalfPanAttenuatesOnlyTheFarChannel) {
  auto mixer = CAudioMixer::Create();
  std::vector<int16_t> loud(20, 20000);
  auto buffer = MakeStereo16(*mixer, loud);
  // Pan uses the same scale as volume: 602 is 6.02 dB, a gain of about 0.5, so 20000 becomes about
  // 10000.
  ASSERT_EQ(buffer->SetPan(602), S_OK); // towards the right: left at half level
  buffer->Play(0);
  const auto out = Pull(*mixer, 10);
  EXPECT_NEAR(out[0], 10000, 10);
  EXPECT_EQ(out[1], 20000);
}

TEST(AudioMixer, EightBitSamplesConvertAndMonoPlaysOnBothChannels) {
  auto mixer = CAudioMixer::Create();
  const uint8_t bytes[] = {0x00, 0x40, 0x80, 0xC0, 0xFF, 0x7F};
  auto buffer = MakeBuffer(*mixer, SWaveFormat::Pcm(1, 44100, 8), bytes, sizeof bytes);
  buffer->Play(0);
  const auto out = Pull(*mixer, 6);
  // Eight-bit samples are unsigned with their middle at 0x80, so each becomes (byte - 128) * 256:
  // 0xFF gives 127 * 256 = 32512 and 0x7F gives -256. The top therefore stops short of 32767.
  const int16_t expected[] = {-32768, -16384, 0, 16384, 32512, -256};
  for (int n = 0; n < 6; ++n) {
    EXPECT_EQ(out[2 * n], expected[n]) << n;
    EXPECT_EQ(out[2 * n + 1], expected[n]) << n;
  }
}

TEST(AudioMixer, EightBitStereoKeepsItsChannels) {
  auto mixer = CAudioMixer::Create();
  const uint8_t bytes[] = {0x00, 0xFF, 0x80, 0x90};
  auto buffer = MakeBuffer(*mixer, SWaveFormat::Pcm(2, 44100, 8), bytes, sizeof bytes);
  buffer->Play(0);
  const auto out = Pull(*mixer, 2);
  // The bytes alternate left and right, so 0x00 and 0xFF make the first frame; 0x90 gives 16 * 256
  // = 4096.
  EXPECT_EQ(out, (std::vector<int16_t>{-32768, 32512, 0, 4096}));
}

TEST(AudioMixer, NewBuffersHoldTheirFormatsSilence) {
  for (uint16_t bits : {8, 16}) {
    auto mixer = CAudioMixer::Create();
    std::unique_ptr<CAudioBuffer> buffer;
    const SWaveFormat format = SWaveFormat::Pcm(1, 44100, bits);
    ASSERT_EQ(mixer->CreateBuffer(&format, 64, 0, &buffer), S_OK);
    // Played without being written. Eight-bit silence is 0x80, so a buffer merely filled with
    // zeros would come out as -32768 here.
    buffer->Play(0);
    EXPECT_EQ(Pull(*mixer, 10), std::vector<int16_t>(20, 0)) << bits << " bits";
  }
}

TEST(AudioMixer, ResamplingFrom22050KeepsTheLengthAndInterpolates) {
  auto mixer = CAudioMixer::Create();
  const int frames = 1500;
  const auto ramp = StereoRamp(frames);
  auto buffer = MakeStereo16(*mixer, ramp, 22050);
  buffer->Play(0);
  // At half the output rate each source frame fills two output frames; ten more are pulled to see
  // what follows the end.
  const auto out = Pull(*mixer, 2 * frames + 10);
  for (int n = 0; n < frames; ++n) {
    ASSERT_EQ(out[4 * n], ramp[2 * n]) << n;
    ASSERT_EQ(out[4 * n + 1], ramp[2 * n + 1]) << n;
    const int next = n + 1 < frames ? n + 1 : n; // the last frame is held, not wrapped
    // Even output frames are source frames, odd ones the midpoint to the next. The shift rounds
    // down for both signs: from frame 0 to 1 the left goes 0 to 7 and gives 3, the right goes 0 to
    // -5 and gives -3. A plain division would give -2 there.
    ASSERT_EQ(out[4 * n + 2], ramp[2 * n] + ((ramp[2 * next] - ramp[2 * n]) >> 1)) << n;
    ASSERT_EQ(out[4 * n + 3], ramp[2 * n + 1] + ((ramp[2 * next + 1] - ramp[2 * n + 1]) >> 1)) << n;
  }
  for (int n = 2 * frames; n < 2 * frames + 10; ++n) ASSERT_EQ(out[2 * n], 0) << "after the end";
  EXPECT_FALSE(MixerBufferIsPlaying(*buffer));
}

TEST(AudioMixer, FrequencyOverridesTheFormatsRate) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(100);
  auto buffer = MakeStereo16(*mixer, ramp);
  ASSERT_EQ(buffer->SetFrequency(88200), S_OK);
  uint32_t frequency = 0;
  ASSERT_EQ(buffer->GetFrequency(&frequency), S_OK);
  EXPECT_EQ(frequency, 88200u);
  // Refused as out of range; the playback below still runs at 88200.
  EXPECT_EQ(buffer->SetFrequency(50), E_INVALIDARG);
  buffer->Play(0);
  const auto out = Pull(*mixer, 60);
  // Output frame n is source frame 2n: frame 3 must hold source frame 6, which is 42 on the left.
  for (int n = 0; n < 50; ++n) ASSERT_EQ(out[2 * n], ramp[4 * n]) << "every other frame";
  EXPECT_EQ(out[2 * 55], 0) << "double speed ends after half the frames";
  // The constant asks for the format's own rate, and GetFrequency then answers with that rate, not
  // with the constant.
  ASSERT_EQ(buffer->SetFrequency(kFrequencyOriginal), S_OK);
  ASSERT_EQ(buffer->GetFrequency(&frequency), S_OK);
  EXPECT_EQ(frequency, 44100u);
}

TEST(AudioMixer, NonLoopingBufferStopsAtItsExactLastFrame) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(777);
  auto buffer = MakeStereo16(*mixer, ramp);
  auto stopped = std::make_shared<CAudioEvent>();
  // This takes the place of a byte offset: the event is set when the buffer stops, wherever that
  // is.
  SAudioNotify notify{kNotifyOnStop, stopped};
  ASSERT_EQ(buffer->SetNotificationPositions({&notify, 1}), S_OK);
  buffer->Play(0);
  // One frame short of the end, so the buffer still plays and the event is not set.
  auto out = Pull(*mixer, 776);
  EXPECT_TRUE(MixerBufferIsPlaying(*buffer));
  EXPECT_FALSE(stopped->IsSet());
  // The first of these three frames is the buffer's last; the next must already be silent.
  out = Pull(*mixer, 3);
  EXPECT_EQ(out[0], ramp[2 * 776]);
  EXPECT_EQ(out[2], 0);
  EXPECT_FALSE(MixerBufferIsPlaying(*buffer));
  EXPECT_TRUE(stopped->IsSet());
  // A buffer that reaches its own end goes back to the start, unlike one halted by Stop. The 99
  // shows that the 0 was written.
  uint32_t play = 99;
  ASSERT_EQ(buffer->GetCurrentPosition(&play, nullptr), S_OK);
  EXPECT_EQ(play, 0u);
}

TEST(AudioMixer, LoopingIsGapless) {
  auto mixer = CAudioMixer::Create();
  const int frames = 301;
  const auto ramp = StereoRamp(frames);
  auto buffer = MakeStereo16(*mixer, ramp);
  buffer->Play(kPlayLooping);
  uint32_t status = 0;
  buffer->GetStatus(&status);
  EXPECT_EQ(status, kStatusPlaying | kStatusLooping);
  // Three passes and 17 frames, 920 in all, so the wrap is crossed three times. Output frame 301
  // must be source frame 0 with nothing between.
  const int total = 3 * frames + 17;
  const auto out = Pull(*mixer, total);
  for (int n = 0; n < total; ++n) {
    ASSERT_EQ(out[2 * n], ramp[2 * (n % frames)]) << n;
    ASSERT_EQ(out[2 * n + 1], ramp[2 * (n % frames) + 1]) << n;
  }
}

TEST(AudioMixer, LoopingResampledBufferInterpolatesAcrossTheWrap) {
  auto mixer = CAudioMixer::Create();
  const std::vector<int16_t> samples = {0, 0, 1000, 1000, 2000, 2000, 4000, 4000};
  auto buffer = MakeStereo16(*mixer, samples, 22050);
  buffer->Play(kPlayLooping);
  const auto out = Pull(*mixer, 10);
  // After the last frame, 4000, the next in a loop is the first, 0, so the midpoint is 2000. A
  // buffer that does not loop holds its last frame there instead.
  const int16_t left[] = {0, 500, 1000, 1500, 2000, 3000, 4000, 2000, 0, 500};
  for (int n = 0; n < 10; ++n) EXPECT_EQ(out[2 * n], left[n]) << n;
}

TEST(AudioMixer, StopKeepsThePositionAndPlayResumesWithoutLosingAFrame) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(1000);
  auto buffer = MakeStereo16(*mixer, ramp);
  buffer->Play(0);
  auto first = Pull(*mixer, 400);
  uint32_t play = 0, write = 0;
  ASSERT_EQ(buffer->GetCurrentPosition(&play, &write), S_OK);
  EXPECT_EQ(play, 400u * 4);
  // Positions are in bytes, four to a frame: the play cursor is at 1600 and the write cursor one
  // frame ahead at 1604.
  EXPECT_EQ(write, 401u * 4);
  buffer->Stop();
  // Pulling while stopped gives silence and must not move the cursor, or the joined halves below
  // would miss 50 frames.
  EXPECT_EQ(Pull(*mixer, 50), std::vector<int16_t>(100, 0));
  // Play goes on from the cursor and does not rewind; starting over takes SetCurrentPosition.
  buffer->Play(0);
  auto second = Pull(*mixer, 600);
  first.insert(first.end(), second.begin(), second.end());
  EXPECT_EQ(first, ramp);
}

TEST(AudioMixer, SetCurrentPositionMovesTheCursorByWholeFrames) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(100);
  auto buffer = MakeStereo16(*mixer, ramp);
  // Byte 171 lies inside frame 42, which starts at 168, so the cursor is rounded down to that
  // frame.
  ASSERT_EQ(buffer->SetCurrentPosition(42 * 4 + 3), S_OK);
  // 400 is the buffer's size, one past its last byte. The refused call leaves the cursor on frame
  // 42.
  EXPECT_EQ(buffer->SetCurrentPosition(400), E_INVALIDARG);
  buffer->Play(0);
  const auto out = Pull(*mixer, 1);
  EXPECT_EQ(out[0], ramp[2 * 42]);
}

TEST(AudioMixer, TwoLoudVoicesSaturateInsteadOfWrapping) {
  auto mixer = CAudioMixer::Create();
  std::vector<int16_t> loud(40);
  for (size_t i = 0; i < loud.size(); ++i) loud[i] = int16_t(i % 2 ? -30000 : 30000);
  auto a = MakeStereo16(*mixer, loud);
  auto b = MakeStereo16(*mixer, loud);
  a->Play(0);
  b->Play(0);
  const auto out = Pull(*mixer, 20);
  for (int n = 0; n < 20; ++n) {
    // The sum of 60000 is held at 32767; wrapped to 16 bits it would turn into -5536, a loud
    // click.
    ASSERT_EQ(out[2 * n], 32767);
    ASSERT_EQ(out[2 * n + 1], -32768);
  }
}

TEST(AudioMixer, VoicesAreSummed) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(50);
  std::vector<int16_t> offset(100, 100);
  auto a = MakeStereo16(*mixer, ramp);
  auto b = MakeStereo16(*mixer, offset);
  a->Play(0);
  b->Play(0);
  const auto out = Pull(*mixer, 50);
  // The largest sum is 49 * 7 + 100 = 443, so no clipping hides an error in the addition.
  for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], ramp[i] + 100) << i;
}

TEST(AudioMixer, StreamWrittenInTwoHalvesWhilePlayingEqualsTheWhole) {
  // The streaming pattern: a two-half looping buffer, the half that is not playing
  // rewritten through Lock/Unlock while the mixer plays the other one.
  auto mixer = CAudioMixer::Create();
  const int halfFrames = 500;
  const auto whole = StereoRamp(4 * halfFrames); // four halves of sound through two
  const uint32_t halfBytes = halfFrames * 4;
  std::unique_ptr<CAudioBuffer> buffer;
  const SWaveFormat format = SWaveFormat::Pcm(2, 44100, 16);
  ASSERT_EQ(mixer->CreateBuffer(&format, 2 * halfBytes, kAllControls, &buffer), S_OK);
  // Gives the start of one half in the source. The factor 2 counts samples per frame, as the
  // pointer moves in samples, not bytes.
  auto bytes = [&](int half) { return whole.data() + size_t(half) * halfFrames * 2; };
  Write(*buffer, 0, bytes(0), halfBytes);
  Write(*buffer, halfBytes, bytes(1), halfBytes);
  buffer->Play(kPlayLooping);

  // 600 frames play all of half 0 and 100 frames of half 1, so the first half of the buffer is
  // free to be rewritten.
  std::vector<int16_t> out = Pull(*mixer, halfFrames + 100); // now inside the second half
  for (int half = 2; half < 4; ++half) {
    uint32_t play = 0;
    buffer->GetCurrentPosition(&play, nullptr);
    // The half without the play cursor is free. At frame 600 the cursor is at byte 2400, past
    // 2000, so half 2 goes to offset 0. After 500 more frames it has wrapped to byte 400, so half
    // 3 goes to offset 2000. Writing the other half would replace sound not yet played.
    const uint32_t freeHalf = play < halfBytes ? halfBytes : 0;
    ASSERT_EQ(freeHalf, half % 2 ? halfBytes : 0u);
    Write(*buffer, freeHalf, bytes(half), halfBytes);
    const auto part = Pull(*mixer, halfFrames);
    out.insert(out.end(), part.begin(), part.end());
  }
  // 1600 of the 2000 frames have been pulled, so 400 are left: (4000 - 3200) samples / 2.
  const auto rest = Pull(*mixer, int(whole.size() - out.size()) / 2);
  out.insert(out.end(), rest.begin(), rest.end());
  EXPECT_EQ(out, whole);
}

TEST(AudioMixer, LockAcrossTheEndComesBackInTwoPartsVisibleOnlyAfterUnlock) {
  auto mixer = CAudioMixer::Create();
  std::vector<int16_t> zeros(200, 0);
  auto buffer = MakeStereo16(*mixer, zeros); // 100 frames, 400 bytes
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t size1 = 0, size2 = 0;
  // 360 + 80 runs 40 bytes past the end at 400, so 40 bytes come from the tail and 40 from the
  // start.
  ASSERT_EQ(buffer->Lock(360, 80, &part1, &size1, &part2, &size2, 0), S_OK);
  EXPECT_EQ(size1, 40u);
  EXPECT_EQ(size2, 40u);
  ASSERT_NE(part2, nullptr);
  void* other = nullptr;
  uint32_t otherSize = 0;
  EXPECT_EQ(buffer->Lock(0, 4, &other, &otherSize, nullptr, nullptr, 0), DSERR_INVALIDCALL)
      << "one lock at a time";
  std::vector<int16_t> ones(40, 1111);
  std::memcpy(part1, ones.data(), 40);
  std::memcpy(part2, ones.data(), 40);
  buffer->Play(kPlayLooping);
  // Exactly one pass of 100 frames, which brings the cursor back to frame 0 so that the indexes
  // below match the buffer.
  auto before = Pull(*mixer, 100);
  EXPECT_EQ(before, zeros) << "written bytes are not played before Unlock";
  ASSERT_EQ(buffer->Unlock(part1, size1, part2, size2), S_OK);
  auto after = Pull(*mixer, 100);
  for (int n = 0; n < 100; ++n) {
    // Each part of 40 bytes is 10 frames: 90 to 99 at the end and 0 to 9 at the start.
    const bool written = n < 10 || n >= 90;
    ASSERT_EQ(after[2 * n], written ? 1111 : 0) << n;
  }
}

TEST(AudioMixer, LockArgumentsAreChecked) {
  auto mixer = CAudioMixer::Create();
  std::vector<int16_t> zeros(200, 0);
  auto buffer = MakeStereo16(*mixer, zeros);
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t size1 = 0, size2 = 0;
  EXPECT_EQ(buffer->Lock(400, 4, &part1, &size1, &part2, &size2, 0), E_INVALIDARG);
  EXPECT_EQ(buffer->Lock(0, 0, &part1, &size1, &part2, &size2, 0), E_INVALIDARG);
  // A range may wrap, but it may not be longer than the buffer, or it would overlap itself.
  EXPECT_EQ(buffer->Lock(0, 404, &part1, &size1, &part2, &size2, 0), E_INVALIDARG);
  // With this flag the offset and size given are ignored, and the whole buffer comes back as one
  // part.
  ASSERT_EQ(buffer->Lock(7, 1, &part1, &size1, &part2, &size2, kLockEntireBuffer), S_OK);
  EXPECT_EQ(size1, 400u);
  EXPECT_EQ(size2, 0u);
  EXPECT_EQ(part2, nullptr);
  int foreign = 0;
  // Unlock takes only the pointer that Lock gave, and no more bytes than were locked. Both
  // refusals leave the lock held, as the valid Unlock after them shows.
  EXPECT_EQ(buffer->Unlock(&foreign, 4, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(buffer->Unlock(part1, 401, nullptr, 0), E_INVALIDARG);
  EXPECT_EQ(buffer->Unlock(part1, 400, nullptr, 0), S_OK);
  // The lock is gone by now, so the same call is an error of order, not of arguments.
  EXPECT_EQ(buffer->Unlock(part1, 400, nullptr, 0), DSERR_INVALIDCALL);
}

TEST(AudioMixer, NotificationAtTheEndOfEachHalfFiresOncePerPass) {
  auto mixer = CAudioMixer::Create();
  std::vector<int16_t> zeros(2 * 400, 0); // 400 frames, halves of 200 frames (800 bytes)
  auto buffer = MakeStereo16(*mixer, zeros);
  auto first = std::make_shared<CAudioEvent>();
  auto second = std::make_shared<CAudioEvent>();
  // Each offset is the last byte of a half. Byte 799 belongs to frame 199, so the event must wait
  // until 200 frames have been played.
  const SAudioNotify positions[] = {{800 - 1, first}, {1600 - 1, second}};
  ASSERT_EQ(buffer->SetNotificationPositions(positions), S_OK);
  buffer->Play(kPlayLooping);
  EXPECT_EQ(buffer->SetNotificationPositions(positions), DSERR_INVALIDCALL) << "only while stopped";
  Pull(*mixer, 199);
  EXPECT_FALSE(first->IsSet());
  Pull(*mixer, 1);
  EXPECT_TRUE(first->IsSet());
  EXPECT_FALSE(second->IsSet());
  // Events stay set until reset, so without this the check after the second half could not tell a
  // new signal from the old one.
  first->Reset();
  Pull(*mixer, 200);
  EXPECT_TRUE(second->IsSet());
  EXPECT_FALSE(first->IsSet());
  Pull(*mixer, 4 * 400); // four more passes
  // One signal from the first pass and four from these. The count goes on rising while the event
  // is already set and is not cleared by Reset.
  EXPECT_EQ(first->GetSetCount(), 5u);
  EXPECT_EQ(second->GetSetCount(), 5u);
  const SAudioNotify outside{1600, first};
  // Stopping comes first, or the call would be refused for playing and not for its offset, which
  // is one past the last byte.
  buffer->Stop();
  EXPECT_EQ(buffer->SetNotificationPositions({&outside, 1}), E_INVALIDARG);
}

TEST(AudioMixer, LostBufferRefusesPlayAndLockUntilRestored) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(100);
  auto buffer = MakeStereo16(*mixer, ramp);
  buffer->Play(kPlayLooping);
  Pull(*mixer, 10);
  // The argument is how many Restore calls fail before one succeeds.
  buffer->MarkLost(2);
  uint32_t status = 0;
  buffer->GetStatus(&status);
  // The loss also clears the playing and looping flags, so a caller that polls only for playing
  // sees a stopped buffer.
  EXPECT_EQ(status, kStatusBufferLost);
  EXPECT_EQ(buffer->Play(0), DSERR_BUFFERLOST);
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t size1 = 0, size2 = 0;
  EXPECT_EQ(buffer->Lock(0, 4, &part1, &size1, &part2, &size2, 0), DSERR_BUFFERLOST);
  uint32_t play = 99;
  EXPECT_EQ(buffer->GetCurrentPosition(&play, nullptr), S_OK) << "a refill can still ask";
  // The cursor stood at frame 10 before the loss and is back at 0.
  EXPECT_EQ(play, 0u);
  EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Restore(), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Restore(), S_OK);
  EXPECT_EQ(buffer->Restore(), S_OK) << "restoring a usable buffer is harmless";
  ASSERT_EQ(buffer->Play(0), S_OK);
  // Restore gives back a usable buffer but not its sound, so the owner has to write the samples
  // again.
  EXPECT_EQ(Pull(*mixer, 100), std::vector<int16_t>(200, 0)) << "a lost buffer's contents are gone";
}

TEST(AudioMixer, UnlockAfterTheBufferWasLostWritesNothing) {
  auto mixer = CAudioMixer::Create();
  std::vector<int16_t> zeros(8, 0);
  auto buffer = MakeStereo16(*mixer, zeros);
  void *part1 = nullptr, *part2 = nullptr;
  uint32_t size1 = 0, size2 = 0;
  ASSERT_EQ(buffer->Lock(0, 16, &part1, &size1, &part2, &size2, 0), S_OK);
  // The loss comes while the lock is held, as it can when one thread writes and another loses the
  // buffers.
  mixer->MarkAllBuffersLost();
  // Unlock reports the loss but still ends the lock; if it did not, the Lock below would fail with
  // DSERR_INVALIDCALL.
  EXPECT_EQ(buffer->Unlock(part1, size1, part2, size2), DSERR_BUFFERLOST);
  EXPECT_EQ(buffer->Restore(), S_OK);
  ASSERT_EQ(buffer->Lock(0, 16, &part1, &size1, &part2, &size2, 0), S_OK) << "unlocked again";
  EXPECT_EQ(buffer->Unlock(part1, size1, part2, size2), S_OK);
}

TEST(AudioMixer, CreateBufferChecksFormatAndSize) {
  auto mixer = CAudioMixer::Create();
  SWaveFormat extensible = SWaveFormat::Pcm(2, 44100, 16);
  extensible.formatTag = kWaveFormatExtensible;
  extensible.extra = {16,   0,    3,    0,    0,    0,    0x01, 0x00, 0x00, 0x00, 0x00,
                      0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  SWaveFormat adpcm = SWaveFormat::Pcm(1, 22050, 4);
  adpcm.formatTag = 2;
  adpcm.blockAlign = 256;
  // Two channels of 16 bits need a block of 4 bytes, so 3 contradicts the other fields.
  SWaveFormat badBlock = SWaveFormat::Pcm(2, 44100, 16);
  badBlock.blockAlign = 3;
  struct Case {
    const char* what;
    // An empty value stands for a null format pointer.
    std::optional<SWaveFormat> format;
    uint32_t bytes;
    HRESULT expected;
  } cases[] = {
      {"16-bit stereo", SWaveFormat::Pcm(2, 44100, 16), 88200, S_OK},
      {"8-bit mono, smallest", SWaveFormat::Pcm(1, 11025, 8), 4, S_OK},
      {"extensible PCM", extensible, 4000, S_OK},
      {"no format", std::nullopt, 100, E_INVALIDARG},
      {"ADPCM", adpcm, 1024, DSERR_BADFORMAT},
      {"24-bit", SWaveFormat::Pcm(2, 44100, 24), 600, DSERR_BADFORMAT},
      {"three channels", SWaveFormat::Pcm(3, 44100, 16), 600, DSERR_BADFORMAT},
      {"rate too low", SWaveFormat::Pcm(1, 50, 16), 600, DSERR_BADFORMAT},
      {"rate too high", SWaveFormat::Pcm(1, 400000, 16), 600, DSERR_BADFORMAT},
      {"block align lies", badBlock, 600, DSERR_BADFORMAT},
      {"size zero", SWaveFormat::Pcm(2, 44100, 16), 0, E_INVALIDARG},
      {"size below the minimum", SWaveFormat::Pcm(1, 44100, 8), 3, E_INVALIDARG},
      {"size not whole frames", SWaveFormat::Pcm(2, 44100, 16), 602, E_INVALIDARG},
      {"size too large", SWaveFormat::Pcm(2, 44100, 16), 0x10000000, E_INVALIDARG},
  };
  // Keeps the accepted buffers alive to the end, since a destroyed buffer leaves the mixer's
  // count.
  std::vector<std::unique_ptr<CAudioBuffer>> made;
  for (const Case& c : cases) {
    std::unique_ptr<CAudioBuffer> buffer;
    EXPECT_EQ(mixer->CreateBuffer(c.format ? &*c.format : nullptr, c.bytes, 0, &buffer), c.expected)
        << c.what;
    // A refused creation must leave the caller's pointer null, not only return an error.
    EXPECT_EQ(buffer != nullptr, c.expected == S_OK) << c.what;
    if (buffer) made.push_back(std::move(buffer));
  }
  // Three rows expect S_OK; a higher count would mean that a refused buffer had stayed registered.
  EXPECT_EQ(mixer->GetBufferCount(), 3);
}

TEST(AudioMixer, BuffersOutliveTheirCreatorsHandleOnTheMixer) {
  std::unique_ptr<CAudioBuffer> buffer;
  {
    // This handle goes at the end of the block while the buffer lives on, so whatever the buffer
    // needs of the mixer must stay valid through the calls below and its own destruction.
    auto mixer = CAudioMixer::Create();
    const SWaveFormat format = SWaveFormat::Pcm(1, 44100, 16);
    ASSERT_EQ(mixer->CreateBuffer(&format, 100, kCapsCtrlVolume, &buffer), S_OK);
  }
  EXPECT_EQ(buffer->Play(0), S_OK);
  EXPECT_EQ(buffer->SetVolume(-500), S_OK);
  EXPECT_EQ(buffer->Stop(), S_OK);
  buffer.reset();
}

TEST(AudioMixer, DestroyedBuffersLeaveTheMix) {
  auto mixer = CAudioMixer::Create();
  const auto ramp = StereoRamp(100);
  auto buffer = MakeStereo16(*mixer, ramp);
  // Looping, so the silence below can only come from the buffer's removal and not from its end.
  buffer->Play(kPlayLooping);
  EXPECT_EQ(mixer->GetBufferCount(), 1);
  buffer.reset();
  EXPECT_EQ(mixer->GetBufferCount(), 0);
  EXPECT_EQ(Pull(*mixer, 50), std::vector<int16_t>(100, 0));
}

TEST(AudioMixer, MixIsRepeatable) {
  // Two mixers fed the same operations give the same samples, bit for bit.
  auto run = [] {
    auto mixer = CAudioMixer::Create();
    const auto ramp = StereoRamp(2000);
    // 32000 to 44100 is not a whole ratio, so the position between frames takes many values. The
    // 2000 frames last about 2756 output frames, so pulling 5000 also crosses the loop's wrap.
    auto a = MakeStereo16(*mixer, ramp, 32000);
    auto b = MakeStereo16(*mixer, ramp, 11025);
    a->SetVolume(-700);
    b->SetPan(-3000);
    a->Play(kPlayLooping);
    b->Play(kPlayLooping);
    return Pull(*mixer, 5000);
  };
  EXPECT_EQ(run(), run());
}

TEST(AudioMixer, ConcurrentUseFromSeveralThreadsIsSafe) {
  // The device's thread mixes while the engine's threads create, write, play, stop and drop
  // buffers; under ThreadSanitizer this shows any unguarded access.
  auto mixer = CAudioMixer::Create();
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<int16_t> out(2 * 256);
    while (!done.load()) mixer->Mix(out.data(), 256);
  });
  // The seed only changes the length, to 513 or 514 frames, so the two workers' buffers differ.
  auto worker = [&](int seed) {
    const auto ramp = StereoRamp(512 + seed);
    for (int i = 0; i < 200; ++i) {
      auto buffer = MakeStereo16(*mixer, ramp);
      auto event = std::make_shared<CAudioEvent>();
      SAudioNotify notify{100, event};
      // Has to come before Play, because positions are refused while the buffer plays.
      buffer->SetNotificationPositions({&notify, 1});
      buffer->Play(i % 2 ? kPlayLooping : 0);
      buffer->SetVolume(-(i * 37 % 10000));
      buffer->SetPan(i % 3 ? 2000 : -2000);
      // The offset is at most 1984, so 64 bytes end at 2048, inside the smaller buffer's 2052.
      // Steps of 16 keep it on whole frames.
      Write(*buffer, uint32_t((i * 16) % 2000), ramp.data(), 64);
      uint32_t play = 0, status = 0;
      buffer->GetCurrentPosition(&play, nullptr);
      buffer->GetStatus(&status);
      // Every fifth buffer is lost while it may be in the mix; in the other rounds Restore meets a
      // usable buffer.
      if (i % 5 == 0) buffer->MarkLost();
      buffer->Restore();
      buffer->Stop();
    }
  };
  std::thread a(worker, 1), b(worker, 2);
  // The workers finish before the flag is set, so the mixing thread runs during all of their work.
  a.join();
  b.join();
  done = true;
  device.join();
  // Each round's buffer is destroyed when the round ends, so none may remain registered.
  EXPECT_EQ(mixer->GetBufferCount(), 0);
}
