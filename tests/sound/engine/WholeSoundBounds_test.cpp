// The bounds of the sounds played whole: a sound's buffer has the length its data really
// decodes to, whatever its header claims; one sound past its bound, and sounds past what all of
// them may hold together, are refused with a warning naming the sound and the bound.

#include <gtest/gtest.h>

#include <cstring>

#include "../decoders/DecoderTestSupport.h"
#include "SoundTestHelpers.h"
#include "platform/DataLimits.h"
#include "sound/SoundEngine.h"

using namespace vt::test::sound;

namespace {

// The image with its last page claiming frames samples, its checksum made right again.
std::vector<uint8_t> ClaimingFrames(std::vector<uint8_t> image, uint64_t frames) {
  size_t page = 0;
  for (size_t i = 0; i + 4 <= image.size(); ++i)
    if (std::memcmp(&image[i], "OggS", 4) == 0) page = i;
  vt::test::SetOggGranule(image, page, frames);
  return image;
}

// A mono 8-bit WAVE of bytes samples of silence.
std::vector<uint8_t> SilentWave(size_t bytes) {
  return MakeWave(1, 44100, 8, std::vector<uint8_t>(bytes, 0x80));
}

class WholeSounds : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(engine.Init(nullptr, 2, ManualSetup()), 0); }
  void TearDown() override {
    engine.Shutdown();
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
    EXPECT_EQ(CSoundBuffer::GetWholeSoundBytes(), 0u);
  }
  CSoundEngine engine;
};

} // namespace

TEST_F(WholeSounds, AnOggClaimingMinutesGetsTheLengthItDecodesTo) {
  const std::vector<uint8_t> honest = vt::test::SoundFixture("s16_22k_mono.ogg");
  const std::vector<uint8_t> claiming = ClaimingFrames(honest, 134000000);
  // What the data really decodes to: the honest file's length, give or take the last block
  // that the claimed end no longer trims.
  COggSoundFile reference, plain;
  ASSERT_EQ(reference.OpenFromMemory(claiming, nullptr, kSoundFileRead), 0);
  ASSERT_EQ(plain.OpenFromMemory(honest, nullptr, kSoundFileRead), 0);
  const size_t real = vt::test::DecodeAll(reference, 4096).size();
  const size_t honestBytes = vt::test::DecodeAll(plain, 4096).size();
  ASSERT_GE(real, honestBytes);
  ASSERT_LT(real, honestBytes + 8192);

  // The menu's button sound of a stranger's game: 134 million frames claimed by 8 KB.
  for (int click = 0; click < 6; ++click) {
    CRefPtr<CSoundBuffer> sound = engine.PlayStatic(claiming, true, false, 0, 0, 0, "click.ogg");
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetBufferSize(), real) << "the buffer is the sound, not the claim";
    EXPECT_LE(CSoundBuffer::GetWholeSoundBytes(), (click + 1) * real);
    EXPECT_EQ(sound->GetLengthMs(), CSoundFile::BytesToMilliseconds(real, sound->GetFormat()));
  }
}

TEST_F(WholeSounds, SoundsPastTheirBoundsAreRefusedNamingTheSoundAndTheBound) {
  using vt::limits::kMaxWholeSoundBytes;
  using vt::limits::kMaxWholeSoundsTotalBytes;
  const size_t justUnder = size_t(kMaxWholeSoundBytes) - 4096;
  struct SCase {
    const char* what;
    size_t bytes;       // of the sound played now
    int alreadyPlaying; // sounds of justUnder bytes looping before it
    bool played;
    const char* warning; // part of the refusal
  } cases[] = {
      {"a sound just under the bound", justUnder, 0, true, nullptr},
      {"a sound past the bound of one", size_t(kMaxWholeSoundBytes) + 4096, 0, false,
       "decodes to more than the 16777216 bytes a sound played whole may decode to"},
      {"the sound that passes the total", justUnder, int(kMaxWholeSoundsTotalBytes / justUnder),
       false, "bytes left of the 67108864 bytes all sounds played whole may hold together"},
      {"a small sound beside them", 44100, int(kMaxWholeSoundsTotalBytes / justUnder) - 1, true,
       nullptr},
  };
  for (const SCase& c : cases) {
    std::vector<CRefPtr<CSoundBuffer>> playing;
    for (int i = 0; i < c.alreadyPlaying; ++i) {
      playing.push_back(engine.PlayStatic(SilentWave(justUnder), false, true, 0, 0, 0, "loop.wav"));
      ASSERT_TRUE(playing.back()) << c.what;
    }
    vt::test::LogCapture log;
    CRefPtr<CSoundBuffer> sound =
        engine.PlayStatic(SilentWave(c.bytes), false, false, 0, 0, 0, "button.wav");
    EXPECT_EQ(bool(sound), c.played) << c.what;
    if (c.warning) {
      EXPECT_TRUE(log.Contains("Sound \"button.wav\" is not played")) << c.what;
      EXPECT_TRUE(log.Contains(c.warning)) << c.what;
    }
    EXPECT_LE(CSoundBuffer::GetWholeSoundBytes(), kMaxWholeSoundsTotalBytes) << c.what;
    sound.Reset();
    playing.clear();
    engine.ReleaseAll();
    EXPECT_EQ(CSoundBuffer::GetWholeSoundBytes(), 0u) << c.what;
  }
}
