// The Ogg Vorbis decoder over memory: real files made by oggenc from real WAVs decode to
// what the oggdec tool gives and agree with the WAV within the codec's tolerance; broken
// files fail cleanly, and a failure in the middle of a stream ends it for good.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "DecoderTestSupport.h"
#include "sound/OggSoundFile.h"

using namespace vt::audio;
using namespace vt::test;

namespace {

// Copies the bytes into 16-bit samples in the host's byte order; memcpy is used because a byte
// vector promises no alignment for int16_t. The halving drops an odd last byte, so 5 bytes give 2
// samples.
std::vector<int16_t> AsSamples(const std::vector<uint8_t>& bytes) {
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Signal-to-noise ratio of decoded against reference, in decibels.
double SnrDb(const std::vector<int16_t>& reference, const std::vector<int16_t>& decoded) {
  // The loop runs over reference and indexes decoded by the same position, so decoded must be at
  // least as long. The caller asserts equal sizes before it calls.
  double signal = 0, noise = 0;
  for (size_t i = 0; i < reference.size(); ++i) {
    signal += double(reference[i]) * reference[i];
    const double error = double(decoded[i]) - reference[i];
    noise += error * error;
  }
  // The floor of 1.0 under the noise keeps two identical inputs from dividing by zero. A silent
  // reference gives minus infinity, which fails a "greater than" check.
  return 10 * std::log10(signal / std::max(noise, 1.0));
}

// Exit status 0 needs the shell to find the tool and the tool to accept --version, so a missing
// oggdec gives false. The redirection keeps its output off the test log.
bool HaveOggdec() { return std::system("oggdec --version > /dev/null 2>&1") == 0; }

} // namespace

TEST(OggSoundFile, FormatOfMonoAndStereoStreams) {
  struct Case {
    const char* name;
    SWaveFormat format;
  } cases[] = {
      {"s16_22k_mono.ogg", SWaveFormat::Pcm(1, 22050, 16)},
      {"s16_44k_stereo.ogg", SWaveFormat::Pcm(2, 44100, 16)},
  };
  for (const Case& c : cases) {
    COggSoundFile file;
    // ASSERT rather than EXPECT: the format pointer is dereferenced just below, and an unopened
    // decoder gives null.
    ASSERT_EQ(file.OpenFromMemory(SoundFixture(c.name), nullptr, kSoundFileRead), S_OK) << c.name;
    ASSERT_NE(file.GetFormat(), nullptr);
    EXPECT_EQ(*file.GetFormat(), c.format) << c.name;
  }
  COggSoundFile mono;
  mono.OpenFromMemory(SoundFixture("s16_22k_mono.ogg"), nullptr, kSoundFileRead);
  // Mono 16-bit has frames of 1 * 16 / 8 = 2 bytes, and 22050 frames a second make 44100 bytes a
  // second.
  EXPECT_EQ(mono.GetFormat()->blockAlign, 2);
  EXPECT_EQ(mono.GetFormat()->avgBytesPerSec, 44100u);
}

TEST(OggSoundFile, DecodesToTheWavItWasMadeFromWithinTheCodecsTolerance) {
  for (const char* name : {"s16_22k_mono", "s16_44k_stereo"}) {
    SCOPED_TRACE(name);
    // The .raw fixture is the bare samples without a header, so it can be set against decoder
    // output directly.
    const auto reference = AsSamples(SoundFixture(std::string(name) + ".raw"));
    COggSoundFile file;
    ASSERT_EQ(
        file.OpenFromMemory(SoundFixture(std::string(name) + ".ogg"), nullptr, kSoundFileRead),
        S_OK);
    // GetSize counts bytes and a sample has two of them. It is asked before any read, so the
    // length must be known from opening alone.
    EXPECT_EQ(file.GetSize(), reference.size() * 2) << "the same length, sample for sample";
    const auto bytes = DecodeAll(file, 4096);
    const auto decoded = AsSamples(bytes);
    ASSERT_EQ(decoded.size(), reference.size());
    // 25 dB means the signal's energy is more than about 316 times that of the error. Vorbis is
    // lossy, so equality with the source cannot be asked for.
    EXPECT_GT(SnrDb(reference, decoded), 25.0);
    // A frame is 2 bytes in mono and 4 in stereo. A read of 4097 bytes ends one byte into a frame,
    // and the decoder must hand out the rest of that frame at the next read, or the joined bytes
    // would differ.
    for (uint32_t chunk : {1u, 3u, 4097u}) { // reads that end inside a frame
      // DecodeAll leaves the decoder at its end; without the rewind the next pass would read
      // nothing.
      ASSERT_EQ(file.ResetFile(), S_OK);
      EXPECT_EQ(DecodeAll(file, chunk), bytes) << "reads of " << chunk;
    }
  }
}

TEST(OggSoundFile, DecodesExactlyWhatOggdecGives) {
  // GTEST_SKIP returns from the test, so a machine without the tool reports a skip and not a
  // failure.
  if (!HaveOggdec()) GTEST_SKIP() << "oggdec is not installed";
  ScratchDir scratch;
  for (const char* name : {"s16_22k_mono.ogg", "s16_44k_stereo.ogg", "noise_44k_stereo.ogg"}) {
    SCOPED_TRACE(name);
    const auto out = scratch / (std::string(name) + ".raw");
    // -R makes oggdec write bare samples with no WAV header, which is what the decoder returns; -Q
    // silences its progress output. The single quotes keep a path with spaces in one argument.
    const std::string command = "oggdec -Q -R -o '" + out.string() + "' '" +
                                DataPath(std::string("sound/") + name).string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string expected = ReadFile(out);
    COggSoundFile file;
    ASSERT_EQ(file.OpenFromMemory(SoundFixture(name), nullptr, kSoundFileRead), S_OK);
    // 1, 3 and 4095 bytes split samples and frames, while 44100 bytes are whole frames in both
    // mono and stereo.
    for (uint32_t chunk : {1u, 3u, 4095u, 44100u}) {
      ASSERT_EQ(file.ResetFile(), S_OK);
      const auto decoded = DecodeAll(file, chunk);
      // ReadFile gives a string, so the decoded bytes become one too and the comparison is byte
      // for byte, with no tolerance.
      EXPECT_EQ(std::string(decoded.begin(), decoded.end()), expected) << "reads of " << chunk;
    }
  }
}

TEST(OggSoundFile, ReadAtTheEndIsShortThenEmptyAndResetStartsAgain) {
  COggSoundFile file;
  ASSERT_EQ(file.OpenFromMemory(SoundFixture("s16_22k_mono.ogg"), nullptr, kSoundFileRead), S_OK);
  const uint32_t size = file.GetSize();
  // The buffer and the request are 1000 bytes larger than the sound, so the first read has to come
  // back short.
  std::vector<uint8_t> first(size + 1000);
  uint32_t read = 0;
  // Running out of sound is not an error: Read answers S_OK and tells the end through the count
  // alone. DecodeAll depends on this to tell an end from a failure.
  ASSERT_EQ(file.Read(first.data(), size + 1000, &read), S_OK);
  EXPECT_EQ(read, size);
  // read still holds size from the call before, so the 0 checked below must have been written by
  // this call.
  ASSERT_EQ(file.Read(first.data(), 100, &read), S_OK);
  EXPECT_EQ(read, 0u);
  ASSERT_EQ(file.ResetFile(), S_OK);
  std::vector<uint8_t> again(size);
  ASSERT_EQ(file.Read(again.data(), size, &read), S_OK);
  EXPECT_EQ(read, size);
  // The comparison covers only the size bytes of again, as first is longer. It also shows that the
  // empty read at the end left the start of first as it was.
  EXPECT_TRUE(std::equal(again.begin(), again.end(), first.begin()));
}

TEST(OggSoundFile, ChainedStreamsPlayWhileTheFormatStaysTheSame) {
  COggSoundFile single;
  ASSERT_EQ(single.OpenFromMemory(SoundFixture("s16_22k_mono.ogg"), nullptr, kSoundFileRead), S_OK);
  const auto once = DecodeAll(single, 4096);

  COggSoundFile same;
  ASSERT_EQ(same.OpenFromMemory(SoundFixture("chained_same_format.ogg"), nullptr, kSoundFileRead),
            S_OK);
  // The size covers both streams of the chain, not just the first one.
  EXPECT_EQ(same.GetSize(), 2 * once.size());
  // The expected result is the single decode twice in a row, so a sample lost or added at the join
  // would show.
  auto twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(DecodeAll(same, 4096), twice);

  // The capture starts before the open and the reads, so the message is found whichever of them
  // logs it.
  LogCapture log;
  COggSoundFile changing;
  changing.SetName("music/chained.ogg");
  ASSERT_EQ(
      changing.OpenFromMemory(SoundFixture("chained_format_change.ogg"), nullptr, kSoundFileRead),
      S_OK);
  // The format is that of the first stream, and it is what the caller would set up playback with.
  EXPECT_EQ(*changing.GetFormat(), SWaveFormat::Pcm(1, 22050, 16));
  // DecodeAll clears the flag at its start and sets it only when Read fails. False afterwards
  // means that the change of format ended the sound with an ordinary short read.
  bool failed = true;
  EXPECT_EQ(DecodeAll(changing, 4096, &failed), once) << "only the part in the first format";
  EXPECT_FALSE(failed);
  EXPECT_TRUE(log.Contains("changes its format"));
  EXPECT_TRUE(log.Contains("music/chained.ogg"));
  ASSERT_EQ(changing.ResetFile(), S_OK);
  // The end at the format change lasts only until a rewind: the first part then plays in full
  // again.
  EXPECT_EQ(DecodeAll(changing, 4096), once) << "and again after a rewind";
}

TEST(OggSoundFile, APlayerGoesOnPastADamagedPageInTheMiddle) {
  const auto whole = SoundFixture("noise_3s_mono.ogg");
  std::vector<uint8_t> reference;
  {
    COggSoundFile file;
    ASSERT_EQ(file.OpenFromMemory(whole, nullptr, kSoundFileRead), S_OK);
    reference = DecodeAll(file, 4096);
  }
  // The damage goes into a copy; reference was decoded from the untouched bytes.
  auto image = whole;
  // Damage the body of an audio page in the middle: its checksum fails, vorbisfile reports
  // a hole; four whole pages follow it.
  size_t page = 0;
  // Counts the "OggS" marks that begin pages and keeps the offset of the fourth. The bound i + 4
  // <= size keeps memcmp inside the image without a subtraction that could wrap.
  int found = 0;
  for (size_t i = 0; i + 4 <= image.size(); ++i)
    if (std::memcmp(&image[i], "OggS", 4) == 0 && ++found == 4) page = i;
  // Offset 0 is the first page, so a value above 0 proves that a fourth mark was found.
  ASSERT_GT(page, 0u);
  // XOR with a non-zero value changes the byte whatever it held, so the checksum stored in the
  // page no longer fits.
  image[page + 200] ^= 0x5A;

  LogCapture log;
  COggSoundFile file;
  file.SetName("talks/damaged.ogg");
  ASSERT_EQ(file.OpenFromMemory(image, nullptr, kSoundFileRead), S_OK);
  bool failed = false;
  const auto decoded = DecodeAll(file, 4096, &failed);
  // vorbisfile reports a hole as a negative result. Read has to go on past it, for a failure
  // passed up would stop DecodeAll here.
  EXPECT_FALSE(failed) << "a hole is not the end of the sound";
  EXPECT_TRUE(log.Contains("talks/damaged.ogg\" has a hole in its data"));
  // "cut short" is the message for a truncated file; a hole in a complete one must not be taken
  // for that.
  EXPECT_FALSE(log.Contains("cut short"));
  // The page's samples are missing; the rest is the sound as it was.
  EXPECT_LT(decoded.size(), reference.size());
  EXPECT_GT(decoded.size(), reference.size() / 2);
  const size_t tail = 8192;
  ASSERT_GT(decoded.size(), tail);
  // The lost samples move everything after the hole to an earlier offset, so the two decodes are
  // compared backwards from their ends. Counting equal bytes that way measures how much sound
  // after the damage came out unchanged.
  size_t same = 0;
  while (same < decoded.size() &&
         decoded[decoded.size() - 1 - same] == reference[reference.size() - 1 - same])
    ++same;
  EXPECT_GE(same, tail) << decoded.size() << " " << reference.size();
  EXPECT_EQ(file.ResetFile(), S_OK);
}

TEST(OggSoundFile, AFileCutShortPlaysWhatIsThereAndSaysSo) {
  const auto whole = SoundFixture("noise_44k_stereo.ogg");
  // One cut loses the last 30 percent, the other a single byte, which is enough to leave the last
  // page incomplete. Multiplying before dividing keeps the integer arithmetic from rounding 7 / 10
  // to 0.
  for (const size_t keep : {whole.size() * 7 / 10, whole.size() - 1}) {
    SCOPED_TRACE(keep);
    LogCapture log;
    COggSoundFile file;
    file.SetName("music/cut.ogg");
    ASSERT_EQ(file.OpenFromMemory(std::vector<uint8_t>(whole.begin(), whole.begin() + long(keep)),
                                  nullptr, kSoundFileRead),
              S_OK);
    // The message is there right after opening, before any sound is read.
    EXPECT_TRUE(log.Contains("\"music/cut.ogg\" is cut short"));
    bool failed = false;
    EXPECT_GT(DecodeAll(file, 4096, &failed).size(), 0u);
  }
  // The counter-check: the complete file, with a fresh capture, must not bring the message.
  LogCapture log;
  COggSoundFile file;
  ASSERT_EQ(file.OpenFromMemory(whole, nullptr, kSoundFileRead), S_OK);
  EXPECT_FALSE(log.Contains("cut short"));
}

TEST(OggSoundFile, BrokenImagesTable) {
  const auto whole = SoundFixture("s16_44k_stereo.ogg");
  // Gives the first n bytes of the good file; n must not be larger than the file.
  auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + n); };
  // The bytes are the same on every run: 7, 138, 13 and so on. Neighbours differ by 131 modulo
  // 256, so the two equal letters in "OggS" cannot occur and no page mark turns up by chance.
  std::vector<uint8_t> garbage(3000);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 131 + 7);
  const auto noise = SoundFixture("noise_44k_stereo.ogg");
  auto badHeader = whole;
  badHeader[70] ^= 0xFF; // inside the identification header page
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    bool opens;
  } cases[] = {
      {"empty", {}, false},
      {"cut at 10 bytes", cut(10), false},
      {"cut inside the headers", cut(1000), false},
      {"not Ogg at all", garbage, false},
      {"a WAV marked as Ogg", SoundFixture("s16_22k_mono.wav"), false},
      {"a damaged header page", badHeader, false},
      {"cut inside its only audio page", cut(whole.size() * 3 / 4), false},
      {"cut in the middle of the audio pages",
       std::vector<uint8_t>(noise.begin(), noise.begin() + noise.size() * 3 / 4), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    COggSoundFile file;
    file.SetName("fx/broken.ogg");
    const HRESULT result = file.OpenFromMemory(c.image, nullptr, kSoundFileRead);
    if (!c.opens) {
      EXPECT_EQ(result, E_FAIL);
      // After a failed open the decoder must look as if it had never been opened: no format, size
      // 0, and reads refused as not initialized.
      EXPECT_EQ(file.GetFormat(), nullptr);
      EXPECT_EQ(file.GetSize(), 0u);
      EXPECT_TRUE(log.Contains("fx/broken.ogg"));
      uint8_t buffer[16];
      // Starts at 5 so that the 0 checked below proves Read sets the count even when it refuses.
      uint32_t read = 5;
      EXPECT_EQ(file.Read(buffer, sizeof buffer, &read), CO_E_NOTINITIALIZED);
      EXPECT_EQ(read, 0u);
      continue;
    }
    // A cut stream opens (its pages up to the cut are whole) and decodes what is there.
    ASSERT_EQ(result, S_OK);
    EXPECT_GT(file.GetSize(), 0u);
    // Half a second of 16-bit stereo at 44100 Hz is 44100 * 4 / 2 = 88200 bytes.
    EXPECT_LT(file.GetSize(), 44100u * 4 / 2) << "shorter than the whole half second";
    bool failed = true;
    // The size given for a cut stream must be what can really be decoded, not the length of the
    // sound before the cut.
    EXPECT_EQ(DecodeAll(file, 4096, &failed).size(), file.GetSize());
    EXPECT_FALSE(failed);
  }
}

TEST(OggSoundFile, CloseReleasesAndTheDecoderCanOpenAgain) {
  COggSoundFile file;
  ASSERT_EQ(file.OpenFromMemory(SoundFixture("s16_22k_mono.ogg"), nullptr, kSoundFileRead), S_OK);
  EXPECT_EQ(file.Close(), S_OK);
  EXPECT_EQ(file.GetFormat(), nullptr);
  EXPECT_EQ(file.GetSize(), 0u);
  EXPECT_EQ(file.ResetFile(), CO_E_NOTINITIALIZED);
  // The same object now opens from disk. Going from a mono to a stereo file shows that the format
  // comes from the new file.
  ASSERT_EQ(file.Open(DataPath("sound/s16_44k_stereo.ogg").c_str(), nullptr, kSoundFileRead), S_OK);
  EXPECT_EQ(file.GetFormat()->channels, 2);
  // The image is good, so the refusal comes from the mode alone: 0 is not kSoundFileRead.
  EXPECT_EQ(file.OpenFromMemory(SoundFixture("s16_22k_mono.ogg"), nullptr, 0), E_NOTIMPL);
}

TEST(OggSoundFile, StreamSourceMovesStayInsideTheStream) {
  const std::unique_ptr<vt::fs::IReadStream> stream =
      vt::fs::MemoryStream(std::vector<uint8_t>(100, 1));
  // The source is filled by hand and passed to the callbacks directly, without a decoder. It holds
  // a plain pointer, so the stream must outlive it.
  SOggStreamSource source;
  source.stream = stream.get();
  source.size = 100;
  struct Case {
    const char* what;
    uint32_t start;
    int64_t offset;
    int whence;
    // What VorbisSeek must return: 0 for a move, even one clipped to the end, and -1 for a
    // refusal, which leaves the position alone.
    int result;
    uint32_t position;
  } cases[] = {
      {"set", 0, 40, SEEK_SET, 0, 40},
      {"set past the end stops at the end", 0, 500, SEEK_SET, 0, 100},
      {"set before the start is refused", 50, -1, SEEK_SET, -1, 50},
      {"current forward", 10, 20, SEEK_CUR, 0, 30},
      {"current past the end stops at the end", 90, 20, SEEK_CUR, 0, 100},
      {"current backward", 50, -20, SEEK_CUR, 0, 30},
      {"current before the start is refused", 10, -11, SEEK_CUR, -1, 10},
      {"end", 0, 0, SEEK_END, 0, 100},
      {"end backward", 0, -30, SEEK_END, 0, 70},
      {"end forward stops at the end", 0, 5, SEEK_END, 0, 100},
      {"a huge offset", 0, INT64_MAX, SEEK_CUR, 0, 100},
      {"a huge negative offset", 10, INT64_MIN + 1, SEEK_CUR, -1, 10},
  };
  for (const Case& c : cases) {
    // Each case sets its own start, so none depends on where the one before it ended.
    source.position = c.start;
    // From 90, a move of 20 aims at 110 and stops at 100. From 10, a move of -11 aims at -1 and is
    // refused. The huge offsets check that the sum is not cut to fewer bits before it is compared
    // with the bounds.
    EXPECT_EQ(VorbisSeek(&source, c.offset, c.whence), c.result) << c.what;
    EXPECT_EQ(source.position, c.position) << c.what;
    EXPECT_EQ(VorbisTell(&source), long(c.position)) << c.what;
  }
  LogCapture log;
  source.position = 5;
  // 7 is none of the three SEEK_ values, so the call is refused and logged and the position stays
  // at 5.
  EXPECT_EQ(VorbisSeek(&source, 1, 7), -1);
  EXPECT_EQ(source.position, 5u);
  EXPECT_TRUE(log.Contains("Unknown seek command in VorbisSeek"));

  std::vector<uint8_t> buffer(64, 0);
  source.position = 90;
  // 4 * 16 asks for 64 bytes, but only 10 remain after position 90. The result counts bytes, not
  // items of 4, of which only 2 would be whole.
  EXPECT_EQ(VorbisRead(buffer.data(), 4, 16, &source), 10u) << "never past the end";
  EXPECT_EQ(VorbisRead(buffer.data(), 4, 16, &source), 0u);
  EXPECT_EQ(VorbisClose(&source), 0);
  EXPECT_EQ(stream->Size(), 100u) << "close leaves the stream to the decoder";
}

namespace {

using vt::test::SetOggGranule;

} // namespace

TEST(OggSoundFile, LastPageLyingAboutTheLengthGivesASaneSize) {
  const auto honest = SoundFixture("s16_22k_mono.ogg");
  // Each match overwrites the one before, so the loop ends with the offset of the last page.
  size_t lastPage = 0;
  for (size_t i = 0; i + 4 <= honest.size(); ++i)
    if (std::memcmp(&honest[i], "OggS", 4) == 0) lastPage = i;
  COggSoundFile reference;
  ASSERT_EQ(reference.OpenFromMemory(honest, nullptr, kSoundFileRead), S_OK);
  // Despite its name this holds bytes, so its size compares directly with GetSize.
  const auto samples = DecodeAll(reference, 4096);

  auto lying = honest;
  SetOggGranule(lying, lastPage, uint64_t(1) << 40); // 2^40 frames: 2 TB of samples
  COggSoundFile file;
  ASSERT_EQ(file.OpenFromMemory(lying, nullptr, kSoundFileRead), S_OK);
  // The length is counted in 64 bits from what the pages really hold, never the claim cut
  // to 32 bits (which would be 0 here).
  EXPECT_GE(file.GetSize(), samples.size());
  // The position in a last page also tells a Vorbis decoder where to trim the final block, so a
  // false one may let some extra samples through. The allowance of 4096 bytes is 2048 mono
  // samples.
  EXPECT_LE(file.GetSize(), samples.size() + 4096);
  bool failed = true;
  const auto decoded = DecodeAll(file, 4096, &failed);
  EXPECT_FALSE(failed);
  EXPECT_GE(decoded.size(), samples.size()) << "the real samples still come out";
  EXPECT_LE(decoded.size(), samples.size() + 4096) << "and nothing like the claimed length";
}

namespace {

// Fixes the checksum of the page at offset after its bytes were changed.
void FixPageCrc(std::vector<uint8_t>& image, size_t page) {
  // Writes back the granule position the page already has, read low byte first from its bytes 6 to
  // 13. The value stays the same, so what this call is needed for is the new checksum that
  // SetOggGranule stores.
  SetOggGranule(image, page,
                uint64_t(image[page + 6]) | uint64_t(image[page + 7]) << 8 |
                    uint64_t(image[page + 8]) << 16 | uint64_t(image[page + 9]) << 24 |
                    uint64_t(image[page + 10]) << 32 | uint64_t(image[page + 11]) << 40 |
                    uint64_t(image[page + 12]) << 48 | uint64_t(image[page + 13]) << 56);
}

// The fixture with its Vorbis comment replaced by one "COMMENT=" of that many bytes, written
// by vorbiscomment (vorbis-tools) into the test's scratch folder.
std::vector<uint8_t> WithComment(const std::string& fixture, size_t bytes) {
  ScratchDir dir;
  WriteFile(dir / "comment.txt", "COMMENT=" + std::string(bytes, 'x') + "\n");
  // -w replaces the existing comments instead of adding to them, and -c takes the new ones from
  // the file.
  const std::string command = "vorbiscomment -w -c '" + (dir / "comment.txt").string() + "' '" +
                              DataPath("sound/" + fixture).string() + "' '" +
                              (dir / "out.ogg").string() + "' 2>&1";
  // EXPECT, because GoogleTest's ASSERT macros work only in functions that return void. The
  // command is printed on failure.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  const std::string out = ReadFile(dir / "out.ogg");
  return std::vector<uint8_t>(out.begin(), out.end());
}

} // namespace

TEST(OggSoundFile, ARateTheMixerCannotPlayIsRefusedNamingTheFileAndTheRate) {
  auto image = SoundFixture("s16_22k_mono.ogg");
  // The identification packet fills the first page alone: its rate stands 12 bytes into the
  // packet, after the page's header and its one lacing value.
  ASSERT_EQ(image[26], 1);
  // The packet opens with its type 1 and "vorbis", 7 bytes; 4 of version and 1 of channels follow.
  // The rate therefore lies at 28 + 12 = 40, where the loop writes it.
  ASSERT_EQ(std::memcmp(&image[28], "\x01vorbis", 7), 0);
  // 99 and 200001 lie just outside the two limits; 1 is far below.
  for (const uint32_t rate : {1u, 99u, 200001u}) {
    // The rate is stored low byte first: 200001 is 0x30D41 and becomes 41 0D 03 00.
    for (int i = 0; i < 4; ++i) image[40 + size_t(i)] = uint8_t(rate >> (8 * i));
    // With the old checksum the page would be thrown out as damaged, and the rate would not be
    // looked at.
    FixPageCrc(image, 0);
    LogCapture log;
    COggSoundFile file;
    file.SetName("Sounds/Music/quay.ogg");
    EXPECT_EQ(file.OpenFromMemory(image, nullptr, kSoundFileRead), E_FAIL) << rate;
    const std::string expected = "Sound \"Sounds/Music/quay.ogg\" cannot be played: its rate of " +
                                 std::to_string(rate) +
                                 " Hz is outside the 100 to 200000 Hz the mixer plays";
    ASSERT_TRUE(log.Contains(expected)) << rate;
    // Contains tells only that the text was logged, so the records are searched for its level. The
    // ASSERT above makes sure that there is a match to check.
    for (const SLogRecord& record : log.Records())
      if (record.message.find(expected) != std::string::npos)
        EXPECT_EQ(record.priority, WARN_LOG_LEVEL);
  }
}

TEST(OggSoundFile, HeadersPastTheBoundAreRefusedBeforeTheDecoderHoldsThem) {
  // A comment of a few hundred kilobytes (a cover picture) still plays.
  const auto fair = WithComment("s16_22k_mono.ogg", 300 * 1024);
  // Proves that the tool really wrote the large comment; otherwise the open below would show
  // nothing about large headers.
  ASSERT_GT(fair.size(), 300u * 1024);
  COggSoundFile reference;
  EXPECT_EQ(reference.OpenFromMemory(fair, nullptr, kSoundFileRead), S_OK);
  EXPECT_FALSE(DecodeAll(reference, 4096).empty());

  // 3 MiB of comment is beyond the 2 MiB bound named in the message, while the 300 KiB above is
  // well within it.
  const auto huge = WithComment("s16_22k_mono.ogg", 3 * 1024 * 1024);
  ASSERT_GT(huge.size(), 3u * 1024 * 1024);
  LogCapture log;
  COggSoundFile file;
  file.SetName("Sounds/Talks/quay.ogg");
  EXPECT_EQ(file.OpenFromMemory(huge, nullptr, kSoundFileRead), E_FAIL);
  EXPECT_TRUE(log.Contains("Sound \"Sounds/Talks/quay.ogg\" is not a readable Ogg Vorbis file: its "
                           "Vorbis headers (comments and codebooks) pass the 2 MiB a sound's "
                           "headers may have"));
}
