// The RIFF WAVE decoder: real files made by sox decode to exactly their samples, and
// hand-made images that are truncated, corrupt or lying are refused or clamped with a clear
// log line, never read past their end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "DecoderTestSupport.h"
#include "sound/WaveSoundFile.h"

using namespace vt::audio;
using namespace vt::test;

namespace {

// A repeatable pattern: 11, 48, 85 and so on. As 37 is odd, it takes 256 bytes to repeat, so data
// read from a slightly wrong offset would not match. A shorter call gives the beginning of a
// longer one, which HeaderTable relies on.
std::vector<uint8_t> Samples(size_t bytes) {
  std::vector<uint8_t> samples(bytes);
  for (size_t i = 0; i < bytes; ++i) samples[i] = uint8_t(i * 37 + 11);
  return samples;
}

} // namespace

TEST(WaveSoundFile, RealFilesDecodeToExactlyTheirSamples) {
  struct Case {
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
  } cases[] = {
      {"s16_44k_stereo", 2, 44100, 16}, {"s16_48k_stereo", 2, 48000, 16},
      {"s16_22k_mono", 1, 22050, 16},   {"u8_11k_mono", 1, 11025, 8},
      {"u8_8k_stereo", 2, 8000, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The .raw fixture holds the samples alone. PCM in a WAV is not compressed, so the match must
    // be exact.
    const auto expected = SoundFixture(std::string(c.name) + ".raw");
    CWaveSoundFile file;
    ASSERT_EQ(
        file.OpenFromMemory(SoundFixture(std::string(c.name) + ".wav"), nullptr, kSoundFileRead),
        S_OK);
    ASSERT_NE(file.GetFormat(), nullptr);
    EXPECT_EQ(*file.GetFormat(), SWaveFormat::Pcm(c.channels, c.rate, c.bits));
    EXPECT_EQ(file.GetSize(), expected.size());
    // Reads of 1, 3 and 4095 bytes end inside 16-bit stereo frames; the last size asks for 1 MiB
    // at once.
    for (uint32_t chunk : {1u, 3u, 4095u, 1u << 20}) {
      // Each pass starts with a rewind, as the one before it read to the end.
      ASSERT_EQ(file.ResetFile(), S_OK);
      EXPECT_EQ(DecodeAll(file, chunk), expected) << "reads of " << chunk;
    }
    uint8_t byte = 0;
    // Starts at 99, so the 0 expected below must come from Read, which still answers S_OK at the
    // end.
    uint32_t read = 99;
    EXPECT_EQ(file.Read(&byte, 1, &read), S_OK);
    EXPECT_EQ(read, 0u) << "nothing after the end";
  }
}

TEST(WaveSoundFile, OpenReadsAFileFromDisk) {
  CWaveSoundFile file;
  ASSERT_EQ(file.Open(DataPath("sound/u8_11k_mono.wav").c_str(), nullptr, kSoundFileRead), S_OK);
  EXPECT_EQ(DecodeAll(file, 1000), SoundFixture("u8_11k_mono.raw"));
  LogCapture log;
  // The decoder still has the previous file open here, so this also covers a failing open on a
  // decoder in use.
  EXPECT_EQ(file.Open(DataPath("sound/missing.wav").c_str(), nullptr, kSoundFileRead), E_FAIL);
  EXPECT_TRUE(log.Contains("missing.wav"));
  // The file exists and opened above, so only the mode can be what is refused.
  EXPECT_EQ(file.Open(DataPath("sound/u8_11k_mono.wav").c_str(), nullptr, 2), E_NOTIMPL)
      << "no write mode";
}

TEST(WaveSoundFile, UnopenedOrFailedDecoderHasNoFormatAndReadsNothing) {
  CWaveSoundFile file;
  uint8_t buffer[4];
  // A non-zero start shows that Read clears the count even when it refuses the call.
  uint32_t read = 9;
  EXPECT_EQ(file.Read(buffer, 4, &read), CO_E_NOTINITIALIZED);
  EXPECT_EQ(read, 0u);
  EXPECT_EQ(file.ResetFile(), CO_E_NOTINITIALIZED);
  EXPECT_EQ(file.GetFormat(), nullptr);
  EXPECT_EQ(file.GetSize(), 0u);
  LogCapture log;
  // Three bytes cannot hold a RIFF header. After the failure the decoder must answer just as it
  // did before the first open.
  EXPECT_EQ(file.OpenFromMemory({1, 2, 3}, nullptr, kSoundFileRead), E_FAIL);
  EXPECT_EQ(file.GetFormat(), nullptr);
  EXPECT_EQ(file.Read(buffer, 4, &read), CO_E_NOTINITIALIZED);
  EXPECT_EQ(file.OpenFromMemory(SoundFixture("u8_8k_stereo.wav"), nullptr, 0), E_NOTIMPL);
}

TEST(WaveSoundFile, HeaderTable) {
  // A 16-byte body with tag 1, without a cbSize field. Its frames are 2 * 16 / 8 = 4 bytes.
  const auto pcm16 = FmtBody(1, 2, 44100, 16);
  // 400 bytes are 100 whole frames of pcm16, so a good image has nothing to trim.
  const auto data = Samples(400);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    HRESULT result;
    uint32_t size;       // decoded bytes when it opens
    // 18 for plain PCM, 18 + 22 = 40 for the extensible header and 18 + 32 = 50 for the format
    // with tag 2.
    uint32_t formatSize; // 18 + cbSize when it opens
    const char* logged;  // a text the log must hold, or null for no message at all
  };
  // Five bytes, so MakeRiff adds a pad byte that the declared size does not count. A walk that
  // failed to skip it would look for the next chunk one byte too early.
  const std::vector<uint8_t> list = {'I', 'N', 'F', 'O', 'x'};
  // Valid bits, channel mask, then the PCM sub-format GUID.
  const std::vector<uint8_t> kExtensiblePcm = {16,   0,    3,    0,    0,    0,    0x01, 0x00,
                                               0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                               0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  // Some numbers behind the cases. The "fmt " declared as 30 bytes has room for 12 after the
  // cbSize field, while cbSize claims 32. 403 bytes of data hold 100 frames and 3 bytes over, so
  // 400 remain. With the RIFF size of 30, the data ends at 12 + 8 + 16 + 8 + 400 = 444, the figure
  // in the message. A wrong size on "data" is clamped to the bytes present, but one on a chunk
  // before it hides "data" and the open fails.
  Case cases[] = {
      {"plain PCM", MakeRiff({{"fmt ", pcm16, {}}, {"data", data, {}}}), S_OK, 400, 18, nullptr},
      {"data before fmt", MakeRiff({{"data", data, {}}, {"fmt ", pcm16, {}}}), S_OK, 400, 18,
       nullptr},
      {"odd LIST chunk with its pad byte between",
       MakeRiff({{"fmt ", pcm16, {}}, {"LIST", list, {}}, {"data", data, {}}}), S_OK, 400, 18,
       nullptr},
      {"18-byte PCM fmt",
       MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16, {}, std::vector<uint8_t>{}), {}},
                 {"data", data, {}}}),
       S_OK, 400, 18, nullptr},
      {"tag 2 with cbSize 32 gives a 50-byte format",
       MakeRiff({{"fmt ", FmtBody(2, 1, 22050, 4, 256, std::vector<uint8_t>(32, 7)), {}},
                 {"data", Samples(512), {}}}),
       S_OK, 512, 50,
       "is MS ADPCM (4 bits), 1 channel, 22050 Hz; the game plays 8- or 16-bit PCM, mono or stereo"},
      {"extensible PCM header",
       MakeRiff(
           {{"fmt ", FmtBody(0xFFFE, 2, 44100, 16, {}, kExtensiblePcm), {}}, {"data", data, {}}}),
       S_OK, 400, 40, nullptr},
      {"empty data chunk", MakeRiff({{"fmt ", pcm16, {}}, {"data", {}, {}}}), S_OK, 0, 18, nullptr},
      {"not RIFF",
       {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
       E_FAIL,
       0,
       0,
       "not a RIFF WAVE"},
      {"RIFF but not WAVE", MakeRiff({{"fmt ", pcm16, {}}}, {}, "AVI "), E_FAIL, 0, 0,
       "not a RIFF WAVE"},
      {"shorter than a RIFF header", {'R', 'I', 'F', 'F', 4, 0}, E_FAIL, 0, 0, "not a RIFF WAVE"},
      {"no fmt chunk", MakeRiff({{"data", data, {}}}), E_FAIL, 0, 0, "no \"fmt \""},
      {"fmt of 14 bytes",
       MakeRiff({{"fmt ", std::vector<uint8_t>(pcm16.begin(), pcm16.begin() + 14), {}},
                 {"data", data, {}}}),
       E_FAIL, 0, 0, "at least 16"},
      {"cbSize past the end of fmt",
       MakeRiff({{"fmt ", FmtBody(2, 1, 22050, 4, 256, std::vector<uint8_t>(32, 7)), 30u},
                 {"data", data, {}}}),
       E_FAIL, 0, 0, "cut short"},
      {"non-PCM fmt without cbSize",
       MakeRiff({{"fmt ", FmtBody(3, 1, 22050, 32), {}}, {"data", data, {}}}), E_FAIL, 0, 0,
       "cut short"},
      {"no data chunk", MakeRiff({{"fmt ", pcm16, {}}}), E_FAIL, 0, 0, "no \"data\""},
      {"no channels", MakeRiff({{"fmt ", FmtBody(1, 0, 44100, 16, 4), {}}, {"data", data, {}}}),
       E_FAIL, 0, 0, "impossible format"},
      {"rate 0", MakeRiff({{"fmt ", FmtBody(1, 2, 0, 16), {}}, {"data", data, {}}}), E_FAIL, 0, 0,
       "impossible format"},
      {"0 bits", MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 0, 4), {}}, {"data", data, {}}}), E_FAIL,
       0, 0, "impossible format"},
      {"non-PCM block align 0",
       MakeRiff(
           {{"fmt ", FmtBody(2, 1, 22050, 4, 0, std::vector<uint8_t>{}), {}}, {"data", data, {}}}),
       E_FAIL, 0, 0, "block align of 0"},
      {"PCM block align lies",
       MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16, 3), {}}, {"data", data, {}}}), S_OK, 400, 18,
       "do not match"},
      {"data size larger than the file", MakeRiff({{"fmt ", pcm16, {}}, {"data", data, 100000u}}),
       S_OK, 400, 18, "declares 100000 bytes, only 400"},
      {"data size of 0xFFFFFFFF", MakeRiff({{"fmt ", pcm16, {}}, {"data", data, 0xFFFFFFFFu}}),
       S_OK, 400, 18, "declares 4294967295 bytes"},
      {"data not whole frames", MakeRiff({{"fmt ", pcm16, {}}, {"data", Samples(403), {}}}), S_OK,
       400, 18, "not whole frames"},
      {"RIFF size larger than the file",
       MakeRiff({{"fmt ", pcm16, {}}, {"data", data, {}}}, 999999u), S_OK, 400, 18,
       "RIFF chunk declares 999999"},
      {"RIFF size smaller than its chunks: the samples in the file are read",
       MakeRiff({{"fmt ", pcm16, {}}, {"data", data, {}}}, 30u), S_OK, 400, 18,
       "the RIFF chunk declares 30 bytes, but its \"data\" chunk runs on to byte 444 of the file; all 400 bytes"},
      {"a huge chunk before data ends the walk",
       MakeRiff({{"fmt ", pcm16, {}}, {"junk", {1, 2}, 0xFFFFFFF0u}, {"data", data, {}}}), E_FAIL,
       0, 0, "no \"data\""},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    CWaveSoundFile file;
    // Set before opening, because the messages checked below are logged during the open and must
    // carry this name.
    file.SetName("table.wav");
    ASSERT_EQ(file.OpenFromMemory(c.image, nullptr, kSoundFileRead), c.result);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(c.logged));
      EXPECT_TRUE(log.Contains("table.wav")) << "the message names the sound";
    } else {
      // A null text is a strict demand: a sound image must open without a single log record.
      EXPECT_TRUE(log.Records().empty());
    }
    if (c.result != S_OK) {
      EXPECT_EQ(file.GetFormat(), nullptr);
      EXPECT_EQ(file.GetSize(), 0u);
      continue;
    }
    // ASSERT, since the checks after it dereference the format.
    ASSERT_NE(file.GetFormat(), nullptr);
    EXPECT_EQ(file.GetFormat()->HeaderSize(), c.formatSize);
    EXPECT_EQ(file.GetSize(), c.size);
    // Whatever size the chunk declared, what is left is whole frames, so a caller stepping by
    // blockAlign ends exactly at the end.
    EXPECT_EQ(file.GetSize() % file.GetFormat()->blockAlign, 0u);
    const auto decoded = DecodeAll(file, 64);
    EXPECT_EQ(decoded.size(), c.size);
    // The data chunks of the cases that open all come from Samples, so the pattern made to the
    // decoded length is the expected result for 400 and 512 bytes alike, and for the chunk trimmed
    // from 403. With empty data there is nothing to compare and the check holds.
    EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), Samples(decoded.size()).begin()))
        << "the samples are the data chunk's own";
  }
}

TEST(WaveSoundFile, CorrectedBlockAlignIsTheFrameSize) {
  LogCapture log;
  CWaveSoundFile file;
  // The block align of 3 is a lie for 16-bit stereo, and FmtBody derives the byte rate from it
  // too: 44100 * 3 = 132300.
  ASSERT_EQ(file.OpenFromMemory(
                MakeRiff({{"fmt ", FmtBody(1, 2, 44100, 16, 3), {}}, {"data", Samples(8), {}}}),
                nullptr, kSoundFileRead),
            S_OK);
  // Both fields are worked out again from channels and bits: 2 * 16 / 8 = 4 bytes a frame and
  // 44100 * 4 = 176400 bytes a second.
  EXPECT_EQ(file.GetFormat()->blockAlign, 4);
  EXPECT_EQ(file.GetFormat()->avgBytesPerSec, 176400u);
}

TEST(WaveSoundFile, TruncatedAtEveryByteNeverReadsPastTheEnd) {
  // Under AddressSanitizer any read past the image is a crash. Every prefix either fails or
  // decodes at most the sample bytes it still holds.
  const auto whole = SoundFixture("u8_8k_stereo.wav");
  // Many of the prefixes are broken and would each log a message, so the logger is silenced for
  // the loop.
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  // The bound is inclusive: the first round opens an empty image and the last one the whole file.
  for (size_t length = 0; length <= whole.size(); ++length) {
    CWaveSoundFile file;
    const HRESULT result = file.OpenFromMemory(
        std::vector<uint8_t>(whole.begin(), whole.begin() + length), nullptr, kSoundFileRead);
    if (result != S_OK) {
      EXPECT_EQ(file.GetFormat(), nullptr);
      continue;
    }
    // The samples come after 12 bytes of RIFF header, 8 + 16 of "fmt " and 8 of "data" header, 44
    // in all. Adding 44 to the size, rather than taking it from length, avoids an unsigned wrap
    // for short prefixes.
    EXPECT_LE(file.GetSize() + 44, length) << length;
    // The size reported for a cut file must also be the number of bytes that reading it gives.
    EXPECT_EQ(DecodeAll(file, 256).size(), file.GetSize()) << length;
  }
  // Releases the logger that was silenced above. The loop uses only EXPECT macros, which do not
  // return from the test, so a failed check does not skip this line.
  CLoging::Release();
}

TEST(WaveSoundFile, MillisecondsTable) {
  // Four-bit samples are less than a byte, so a frame size in whole bytes would come to 4 / 8 = 0.
  // The block align is therefore set by hand.
  SWaveFormat adpcm = SWaveFormat::Pcm(1, 22050, 4);
  adpcm.blockAlign = 256;
  struct Case {
    const char* what;
    SWaveFormat format;
    uint64_t bytes;
    // The 1002 fits a count in whole kilohertz: 44100 Hz gives 44 * 2 * 2 = 176 bytes a
    // millisecond, and 176400 / 176 = 1002. At 48000 Hz nothing is lost and the result is 1000.
    // For 500 Hz that count would be 0, so the exact rate is used: 1000 bytes at 500 a second are
    // 2000 ms. A format without channels or rate gives 0.
    uint32_t ms;
  } cases[] = {
      {"1 s of 44100 Hz stereo 16-bit counts as 1002", SWaveFormat::Pcm(2, 44100, 16), 176400,
       1002},
      {"1 s of 22050 Hz mono 16-bit", SWaveFormat::Pcm(1, 22050, 16), 44100, 1002},
      {"1 s of 11025 Hz mono 8-bit", SWaveFormat::Pcm(1, 11025, 8), 11025, 1002},
      {"1 s of 48000 Hz stereo", SWaveFormat::Pcm(2, 48000, 16), 192000, 1000},
      {"4-bit samples would divide by zero", adpcm, 11025, 1000},
      {"a rate below 1000 Hz would divide by zero", SWaveFormat::Pcm(1, 500, 8), 1000, 2000},
      {"no channels", SWaveFormat::Pcm(0, 44100, 16), 1000, 0},
      {"no rate", SWaveFormat::Pcm(2, 0, 16), 1000, 0},
      {"nothing", SWaveFormat{}, 1000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CSoundFile::BytesToMilliseconds(c.bytes, c.format), c.ms) << c.what;
}

TEST(WaveSoundFile, WhatAudioEditorsWriteIsConvertedOrSaidPlainly) {
  // Two frames of stereo: full scale up, full scale down, a half and silence.
  const std::vector<double> values = {1.0, -1.0, 0.5, 0.0};
  // Encodes the values as signed integers of the given width, low byte first as WAV stores them.
  auto ints = [&](unsigned bytes) {
    std::vector<uint8_t> out;
    for (double v : values) {
      // The largest positive sample: 8388607 for 3 bytes.
      const int64_t full = (int64_t(1) << (8 * bytes - 1)) - 1;
      // A negative value becomes the lowest sample, -full - 1, which is right for -1.0, the only
      // negative in the list. The cast cuts the half down: 0.5 * 8388607 gives 4194303.
      const int64_t sample = v >= 0 ? int64_t(v * double(full)) : -full - 1;
      // The shift is done on the unsigned value, so the bytes of a negative sample are plain two's
      // complement.
      for (unsigned b = 0; b < bytes; ++b) out.push_back(uint8_t(uint64_t(sample) >> (8 * b)));
    }
    return out;
  };
  // Encodes the same values as floats of 4 or 8 bytes. The bytes are copied in the host's order,
  // which is the file's order on a little-endian machine.
  auto floats = [&](unsigned bytes) {
    std::vector<uint8_t> out;
    for (double v : values) {
      uint8_t raw[8];
      if (bytes == 4) {
        const float f = float(v);
        std::memcpy(raw, &f, 4);
      } else {
        std::memcpy(raw, &v, 8);
      }
      out.insert(out.end(), raw, raw + bytes);
    }
    return out;
  };
  const std::vector<uint8_t> kExtensibleFloat = {32,   0,    3,    0,    0,    0,    0x03, 0x00,
                                                 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00,
                                                 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  struct Case {
    const char* what;
    std::vector<uint8_t> fmt, data;
    const char* logged;
    std::vector<int16_t> samples; // empty: not converted, opens as it is
  };
  // Integers are narrowed by keeping their upper 16 bits: 4194303 is 0x3FFFFF, and without its low
  // byte 0x3FFF, or 16383. The lowest sample becomes -32768.
  const std::vector<int16_t> integers = {32767, -32768, 16383, 0};
  // Floats are scaled by 32767 and rounded, so -1.0 gives -32767 and 0.5 gives 16383.5, rounded to
  // 16384. That is why the two lists differ.
  const std::vector<int16_t> scaled = {32767, -32767, 16384, 0};
  // The float and u-law formats pass an empty extra, which writes a cbSize of 0; HeaderTable shows
  // that a non-PCM format without the field is refused as cut short. The six-channel data is two
  // frames of 12 bytes.
  const Case cases[] = {
      {"24-bit PCM", FmtBody(1, 2, 44100, 24), ints(3),
       "is 24-bit PCM, 2 channels, 44100 Hz; converted to 16-bit PCM", integers},
      {"32-bit PCM", FmtBody(1, 2, 48000, 32), ints(4),
       "is 32-bit PCM, 2 channels, 48000 Hz; converted", integers},
      {"32-bit float", FmtBody(3, 2, 44100, 32, {}, std::vector<uint8_t>{}), floats(4),
       "is 32-bit float, 2 channels", scaled},
      {"64-bit float", FmtBody(3, 2, 44100, 64, {}, std::vector<uint8_t>{}), floats(8),
       "is 64-bit float", scaled},
      {"extensible float", FmtBody(0xFFFE, 2, 44100, 32, {}, kExtensibleFloat), floats(4),
       "is 32-bit float", scaled},
      {"u-law",
       FmtBody(7, 1, 8000, 8, {}, std::vector<uint8_t>{}),
       std::vector<uint8_t>(4, 0xFF),
       "is u-law (8 bits), 1 channel, 8000 Hz; the game plays 8- or 16-bit PCM, mono or stereo",
       {}},
      {"six channels",
       FmtBody(1, 6, 44100, 16),
       std::vector<uint8_t>(24, 0),
       "is 16-bit PCM, 6 channels, 44100 Hz; the game plays",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    CWaveSoundFile file;
    file.SetName("editor.wav");
    ASSERT_EQ(file.OpenFromMemory(MakeRiff({{"fmt ", c.fmt, {}}, {"data", c.data, {}}}), nullptr,
                                  kSoundFileRead),
              S_OK);
    // The name in quotes stands directly before the text, so one search checks both that the sound
    // is named and what is said of it.
    EXPECT_TRUE(log.Contains(std::string("\"editor.wav\" ") + c.logged));
    // Unconverted sounds still open with S_OK; for them the message is all that is checked.
    if (c.samples.empty()) continue;
    // The rate is taken back from the "fmt " body, where it starts at byte 4 with the low byte
    // first: 44100 is 0xAC44, stored as 44 AC 00. Three bytes are enough for the rates used here.
    // The converted cases are all stereo, hence the fixed 2.
    EXPECT_EQ(*file.GetFormat(),
              SWaveFormat::Pcm(2, c.fmt[4] | (c.fmt[5] << 8) | (c.fmt[6] << 16), 16));
    // Reads of 3 bytes split the 16-bit samples, so converted sound must also continue correctly
    // from the middle of one.
    const auto decoded = DecodeAll(file, 3);
    ASSERT_EQ(decoded.size(), c.samples.size() * 2);
    // Each sample is put together low byte first. The cast to int16_t brings back the sign: 0x8000
    // becomes -32768.
    for (size_t i = 0; i < c.samples.size(); ++i)
      EXPECT_EQ(int16_t(decoded[2 * i] | (decoded[2 * i + 1] << 8)), c.samples[i]) << i;
  }
}
