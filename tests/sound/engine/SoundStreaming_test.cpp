// Sounds read from their files piece by piece: a stream holds a window of its file, never the
// file; opening one reads a bounded amount whatever follows its last page; a WAVE file is as
// long as its data really is; and all the streams together stay within their total.

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <thread>
#include <sanitizer/allocator_interface.h>

#include "../decoders/DecoderTestSupport.h"
#include "OggPages.h"
#include "SoundTestHelpers.h"
#include "platform/DataLimits.h"
#include "platform/fs/ProcessMemory.h"
#include "platform/fs/ReadStream.h"
#include "sound/SoundEngine.h"

using namespace vt::test::sound;

namespace {

// What a stream was asked for.
struct SReadCounts {
  uint64_t bytes = 0;   // all bytes read
  uint64_t largest = 0; // the largest single read
};

// A stream that counts what is read through it.
class CCountingStream : public vt::fs::IReadStream {
public:
  CCountingStream(std::unique_ptr<vt::fs::IReadStream> inner, SReadCounts& counts)
      : m_inner(std::move(inner)), m_counts(counts) {}
  uint64_t Size() const override { return m_inner->Size(); }
  int64_t ReadAt(uint64_t offset, void* buffer, size_t size) override {
    const int64_t got = m_inner->ReadAt(offset, buffer, size);
    if (got > 0) {
      m_counts.bytes += uint64_t(got);
      m_counts.largest = std::max<uint64_t>(m_counts.largest, uint64_t(got));
    }
    return got;
  }

private:
  std::unique_ptr<vt::fs::IReadStream> m_inner;
  SReadCounts& m_counts;
};

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes,
                uint64_t sparseTail = 0) {
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // Zeros after the data, as a hole in the file: a padded file costs no disk and no time.
  if (sparseTail) std::filesystem::resize_file(path, bytes.size() + sparseTail);
}

// The bytes allocated and not freed (what the allocator holds for the program, not what it
// keeps of freed blocks).
long long LiveHeapBytes() {
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
  return (long long)__sanitizer_get_current_allocated_bytes();
#endif
#endif
  return vt::fs::ReadProcessMemory().heapBytes;
}

std::unique_ptr<vt::fs::IReadStream> Counted(const std::filesystem::path& path,
                                             SReadCounts& counts) {
  auto file = vt::fs::OpenFileStream(path, vt::limits::kMaxSoundFileBytes);
  EXPECT_TRUE(file) << path;
  return std::make_unique<CCountingStream>(std::move(file), counts);
}

class SoundStreaming : public ::testing::Test {
protected:
  void SetUp() override {
    link = vt::test::EncodeNoiseOgg(dir.Path(), 0.5, 8000);
    ASSERT_FALSE(link.empty()) << "sox and oggenc make the test's sound";
    ASSERT_EQ(engine.Init(nullptr, 2, ManualSetup()), 0);
  }
  void TearDown() override {
    engine.Shutdown();
    EXPECT_EQ(CSoundBuffer::GetLiveCount(), 0);
    EXPECT_EQ(CStreamingSoundBuffer::GetStreamedBytes(), 0u);
  }
  // Mixes seconds of sound into one reused buffer, refilling as the thread would; true when
  // something was heard.
  bool PlayFor(double seconds) {
    std::vector<int16_t> out(size_t(kStepFrames) * 2);
    bool heard = false;
    for (int step = 0; step < int(seconds * 20); ++step) {
      engine.GetMixer()->Mix(out.data(), kStepFrames);
      engine.RefillPass();
      heard = heard || !AllZero(out, 0, out.size());
    }
    return heard;
  }
  vt::test::ScratchDir dir;
  std::vector<uint8_t> link;
  CSoundEngine engine;
};

} // namespace

TEST_F(SoundStreaming, ALongChainedOggPlaysHoldingAWindowOfItsFileNotTheFile) {
  const std::vector<uint8_t> chain = vt::test::OggChain(link, 16 * 1024 * 1024 / link.size());
  WriteBytes(dir / "chain.ogg", chain);
  SReadCounts counts;
  const long long heapBefore = LiveHeapBytes();
  CRefPtr<CSoundBuffer> music =
      engine.PlayStreaming(Counted(dir / "chain.ogg", counts), true, true, 0, 0, 0, "chain.ogg");
  ASSERT_TRUE(music);
  vt::test::LogCapture log;
  EXPECT_LE(counts.bytes, 4 * uint64_t(COggSoundFile::kOggTailBytes))
      << "starting it reads its head and its tail, not its " << chain.size() << " bytes";
  EXPECT_TRUE(PlayFor(20.0));
  EXPECT_LT(counts.bytes, chain.size() / 8) << "twenty seconds read about twenty seconds of it";
  EXPECT_LE(counts.largest, 64u * 1024) << "each read is a piece";
  EXPECT_LE(CStreamingSoundBuffer::GetStreamedBytes(), 2u * 1024 * 1024);
  EXPECT_LT(LiveHeapBytes() - heapBefore, (long long)(chain.size() / 8))
      << "the sound holds far less than its file";
  EXPECT_FALSE(log.Contains("has a hole")) << "where each link starts is no hole";
}

TEST_F(SoundStreaming, APaddedOggOpensByReadingABoundedAmountAndPlaysAsItself) {
  WriteBytes(dir / "plain.ogg", link);
  COggSoundFile plain;
  ASSERT_EQ(plain.Open((dir / "plain.ogg").c_str(), nullptr, kSoundFileRead), 0);
  const std::vector<uint8_t> expected = vt::test::DecodeAll(plain, 4096);
  struct SCase {
    const char* what;
    uint64_t padding;
  } cases[] = {
      {"no padding", 0}, {"a page's worth of zeros", 5000}, {"100 MB of zeros", 100u << 20}};
  for (const SCase& c : cases) {
    WriteBytes(dir / "padded.ogg", link, c.padding);
    SReadCounts counts;
    vt::test::LogCapture log;
    COggSoundFile padded;
    padded.SetName("padded.ogg");
    ASSERT_EQ(padded.OpenStream(Counted(dir / "padded.ogg", counts), kSoundFileRead), 0) << c.what;
    EXPECT_LE(counts.bytes, 2 * uint64_t(COggSoundFile::kOggTailBytes) + link.size()) << c.what;
    // Past the tail looked at, the end is not known until it is reached.
    const bool endInTail = c.padding < COggSoundFile::kOggTailBytes;
    EXPECT_EQ(padded.IsLengthKnown(), endInTail) << c.what;
    if (endInTail) EXPECT_EQ(padded.GetSize(), plain.GetSize()) << c.what;
    EXPECT_EQ(vt::test::DecodeAll(padded, 4096), expected) << c.what;
    if (c.padding > COggSoundFile::kOggTailBytes)
      EXPECT_TRUE(log.Contains("has no whole Ogg page in its last")) << c.what;
    else if (c.padding > 0)
      EXPECT_TRUE(log.Contains("bytes after its last Ogg page are not read")) << c.what;
  }
}

TEST_F(SoundStreaming, AWaveIsAsLongAsItsDataHoldsWhateverItsHeaderClaims) {
  const std::vector<uint8_t> samples = AsBytes(RampFrames(1000));
  struct SCase {
    const char* what;
    uint32_t claimed; // by the "data" chunk
    uint64_t after;   // zeros after the samples (a hole in the file)
    uint32_t length;  // what the sound holds
  } cases[] = {
      {"a claim of 1000 bytes with 100 MB after it", 1000, 100u << 20, 1000},
      {"a claim past the file's end", 40000000, 0, uint32_t(samples.size())},
      {"an honest claim", uint32_t(samples.size()), 0, uint32_t(samples.size())},
  };
  for (const SCase& c : cases) {
    std::vector<uint8_t> image = MakeWave(2, 44100, 16, samples);
    for (int i = 0; i < 4; ++i) image[40 + i] = uint8_t(c.claimed >> (8 * i));
    WriteBytes(dir / "lying.wav", image, c.after);
    SReadCounts counts;
    CWaveSoundFile file;
    ASSERT_EQ(file.OpenStream(Counted(dir / "lying.wav", counts), kSoundFileRead), 0) << c.what;
    EXPECT_EQ(file.GetSize(), c.length) << c.what;
    // Played whole, only the samples the chunk holds are read.
    counts = {};
    CRefPtr<CSoundBuffer> sound =
        engine.PlayStatic(Counted(dir / "lying.wav", counts), false, false, 0, 0, 0, "lying.wav");
    ASSERT_TRUE(sound) << c.what;
    EXPECT_EQ(sound->GetBufferSize(), c.length) << c.what;
    EXPECT_LE(counts.bytes, 44u + c.length + 64) << c.what;
  }
}

TEST_F(SoundStreaming, StreamsPastTheirTotalAreRefusedNamingTheSoundAndTheTotal) {
  // Vorbis headers of almost 2 MiB (a long comment): the decoder keeps them several times over.
  WriteBytes(dir / "link.ogg", link);
  std::ofstream(dir / "comment.txt") << "COMMENT=" << std::string(1900000, 'x') << "\n";
  const std::string command = "vorbiscomment -w -c '" + (dir / "comment.txt").string() + "' '" +
                              (dir / "link.ogg").string() + "' '" + (dir / "big.ogg").string() +
                              "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::vector<uint8_t> heavy = ReadBytes(dir / "big.ogg");
  std::vector<CRefPtr<CSoundBuffer>> playing;
  vt::test::LogCapture log;
  for (int i = 0; i < CSoundEngine::kStreamSlotCount; ++i) {
    CRefPtr<CSoundBuffer> stream = engine.PlayStreaming(heavy, true, true, 0, 0, 0, "ambience.ogg");
    EXPECT_LE(CStreamingSoundBuffer::GetStreamedBytes(), vt::limits::kMaxStreamedSoundsTotalBytes);
    if (!stream) break;
    playing.push_back(stream);
  }
  EXPECT_GE(playing.size(), 2u);
  EXPECT_LT(playing.size(), size_t(CSoundEngine::kStreamSlotCount)) << "the total, not the slots";
  EXPECT_TRUE(log.Contains("Sound \"ambience.ogg\" is not played"));
  EXPECT_NE(engine.GetRefusal().find("bytes all streamed sounds may hold together"),
            std::string::npos)
      << engine.GetRefusal();
  // A light stream still fits beside them.
  EXPECT_TRUE(engine.PlayStreaming(RampWave(0.5), false, false, 0, 0, 0, "voice.wav"));
  EXPECT_TRUE(engine.GetRefusal().empty());
}

TEST_F(SoundStreaming, EffectsStartedTogetherAreDecodedWithoutHoldingUpTheCaller) {
  const std::vector<uint8_t> effect = vt::test::EncodeNoiseOgg(dir.Path(), 60.0, 44100, "effect");
  ASSERT_FALSE(effect.empty());
  COggSoundFile reference;
  ASSERT_EQ(reference.OpenFromMemory(effect, nullptr, kSoundFileRead), 0);
  const size_t decoded = vt::test::DecodeAll(reference, 65536).size();

  CSoundEngine threaded;
  SSoundEngineSetup setup;
  setup.openDevice = false; // the threads run; nothing pulls the mixer
  ASSERT_EQ(threaded.Init(nullptr, 2, setup), 0);
  ASSERT_TRUE(threaded.HasThreads());
  std::vector<CRefPtr<CSoundBuffer>> effects;
  for (int i = 0; i < 4; ++i)
    effects.push_back(threaded.PlayStatic(effect, true, false, 0, 0, 0, "effect.ogg"));
  for (const auto& sound : effects) ASSERT_TRUE(sound);
  // Each call only opened its sound: the last is still waiting for the decoding of the others,
  // silent, and counts as playing (so a footstep is not started again meanwhile).
  EXPECT_TRUE(effects.back()->IsDecoding());
  EXPECT_TRUE(effects.back()->IsPlaying());
  EXPECT_EQ(effects.back()->GetLengthMs(), 0u);
  effects[2]->Stop(); // stopped by its owner before its samples arrive: never heard
  effects[1]->SetVolume(-2000);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  auto decoding = [&] {
    for (const auto& sound : effects)
      if (sound->IsDecoding()) return true;
    return false;
  };
  while (decoding() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_FALSE(decoding());
  for (size_t i = 0; i < effects.size(); ++i) {
    EXPECT_EQ(effects[i]->GetBufferSize(), decoded) << i;
    EXPECT_EQ(effects[i]->IsPlaying(), i != 2) << i;
  }
  EXPECT_EQ(effects[1]->GetVolume(), -2000);
  EXPECT_LE(CSoundBuffer::GetWholeSoundBytes(), vt::limits::kMaxWholeSoundsTotalBytes);
  effects.clear();
  threaded.Shutdown();
}
