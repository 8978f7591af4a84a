// The picture decoders run for real over small committed files and over damaged copies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngDecoder.h"
#include "platform/image/PngEncoder.h"

namespace {

std::string Fixture(const std::string& name) {
  return vt::test::ReadFile(vt::test::DataPath("gfx/" + name));
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct SExpectedPixel {
  int x, y;
  uint8_t r, g, b, a;
};

struct SDecodeCase {
  const char* file;
  int width, height;
  int tolerance; // per channel; lossy files get some
  std::vector<SExpectedPixel> pixels;
};

void ExpectPixels(const SImageRGBA& image, const SDecodeCase& c) {
  ASSERT_EQ(image.width, c.width) << c.file;
  ASSERT_EQ(image.height, c.height) << c.file;
  ASSERT_EQ(image.pixels.size(), size_t(c.width) * c.height * 4) << c.file;
  for (const SExpectedPixel& p : c.pixels) {
    const uint8_t* px = image.At(p.x, p.y);
    const uint8_t want[4] = {p.r, p.g, p.b, p.a};
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(px[i], want[i], c.tolerance)
          << c.file << " pixel (" << p.x << ", " << p.y << ") channel " << i;
  }
}

} // namespace

TEST(ImageDecoders, DecodesEveryFixtureToTheRightPixels) {
  const std::vector<SDecodeCase> cases = {
      // RGBA quadrants: red, green, half-transparent blue, fully transparent.
      {"rgba_quadrants_8x8.png",
       8,
       8,
       0,
       {{0, 0, 255, 0, 0, 255},
        {7, 0, 0, 255, 0, 255},
        {0, 7, 0, 0, 255, 128},
        {7, 7, 0, 0, 0, 0}}},
      {"interlaced_quadrants_8x8.png",
       8,
       8,
       0,
       {{3, 3, 255, 0, 0, 255},
        {4, 3, 0, 255, 0, 255},
        {3, 4, 0, 0, 255, 128},
        {4, 4, 0, 0, 0, 0}}},
      // Palette with tRNS: transparent white, red, green, half blue.
      {"palette_trns_4x2.png",
       4,
       2,
       0,
       {{0, 0, 255, 255, 255, 0},
        {1, 0, 255, 0, 0, 255},
        {3, 0, 0, 0, 255, 128},
        {0, 1, 0, 0, 255, 128}}},
      // 16-bit grey comes out as 8-bit RGB, opaque.
      {"grey16_4x1.png",
       4,
       1,
       0,
       {{0, 0, 0, 0, 0, 255}, {1, 0, 0x55, 0x55, 0x55, 255}, {3, 0, 255, 255, 255, 255}}},
      {"red_blue_16x8.jpg", 16, 8, 6, {{0, 0, 255, 0, 0, 255}, {15, 7, 0, 0, 255, 255}}},
      {"grey_8x8.jpg", 8, 8, 3, {{4, 4, 128, 128, 128, 255}}},
      {"red_cmyk_8x8.jpg", 8, 8, 12, {{2, 2, 255, 0, 0, 255}}},
      {"rgb_3x2.bmp",
       3,
       2,
       0,
       {{0, 0, 255, 0, 0, 255},
        {2, 0, 0, 0, 255, 255},
        {0, 1, 255, 255, 255, 255},
        {2, 1, 128, 128, 128, 255}}},
  };
  for (const SDecodeCase& c : cases) {
    const std::string bytes = Fixture(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    SImageRGBA image;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(Bytes(bytes), bytes.size(), image, &error))
        << c.file << ": " << error;
    ExpectPixels(image, c);
  }
}

TEST(ImageDecoders, EachDecoderRefusesTheOtherFormat) {
  const std::string png = Fixture("rgba_quadrants_8x8.png");
  const std::string jpg = Fixture("red_blue_16x8.jpg");
  SImageRGBA image;
  std::string error;
  EXPECT_FALSE(JpegDecoder::Decode(Bytes(png), png.size(), image, &error));
  EXPECT_EQ(error, "not a JPEG file");
  EXPECT_FALSE(PngDecoder::Decode(Bytes(jpg), jpg.size(), image, &error));
  EXPECT_EQ(error, "not a PNG file");
  EXPECT_TRUE(image.Empty());
  const std::string text = "<xml/>";
  EXPECT_FALSE(ImageDecoder::Decode(Bytes(text), text.size(), image, &error));
  EXPECT_FALSE(ImageDecoder::Decode(nullptr, 0, image, &error));
}

// Every prefix of a good file fails cleanly, with a reason and no picture. (A PNG whose
// image data is complete may lack its IEND chunk and still be whole.)
TEST(ImageDecoders, TruncatedFilesFailCleanly) {
  for (const char* name :
       {"rgba_quadrants_8x8.png", "palette_trns_4x2.png", "interlaced_quadrants_8x8.png",
        "red_blue_16x8.jpg", "grey_8x8.jpg", "red_cmyk_8x8.jpg", "rgb_3x2.bmp"}) {
    const std::string bytes = Fixture(name);
    const bool isPng = PngDecoder::IsPng(Bytes(bytes), bytes.size());
    for (size_t length = 0; length < bytes.size(); ++length) {
      if (isPng && length + 12 >= bytes.size()) continue;
      SImageRGBA image;
      std::string error;
      EXPECT_FALSE(ImageDecoder::Decode(Bytes(bytes), length, image, &error))
          << name << " cut at " << length;
      EXPECT_TRUE(image.Empty());
      EXPECT_FALSE(error.empty()) << name << " cut at " << length;
    }
  }
}

TEST(ImageDecoders, TruncatedJpegReasonNamesTheEnd) {
  const std::string bytes = Fixture("red_blue_16x8.jpg");
  SImageRGBA image;
  std::string error;
  EXPECT_FALSE(JpegDecoder::Decode(Bytes(bytes), bytes.size() - 40, image, &error));
  EXPECT_NE(error.find("Premature end of JPEG file"), std::string::npos) << error;
}

// A JPEG whose frame header declares a size its scan data does not hold: larger (a few bytes
// of scan for millions of pixels), smaller (a corner of the picture shown as the whole), or
// unlike that of a second frame header. Each is refused with the reason, never shown in part.
TEST(ImageDecoders, JpegWhoseFrameHeaderLiesAboutItsSizeIsRefused) {
  const std::string good = Fixture("red_blue_16x8.jpg");
  size_t sof = std::string::npos;
  for (size_t at = 2; at + 1 < good.size() && sof == std::string::npos; ++at)
    if (uint8_t(good[at]) == 0xFF && uint8_t(good[at + 1]) == 0xC0) sof = at;
  ASSERT_NE(sof, std::string::npos);
  auto declaring = [&](int width, int height) {
    std::string jpeg = good;
    jpeg[sof + 5] = char(height >> 8);
    jpeg[sof + 6] = char(height);
    jpeg[sof + 7] = char(width >> 8);
    jpeg[sof + 8] = char(width);
    return jpeg;
  };
  std::string twoFrames = good;
  const size_t length = (size_t(uint8_t(good[sof + 2])) << 8) | uint8_t(good[sof + 3]);
  twoFrames.insert(sof + 2 + length, declaring(4096, 4096).substr(sof, length + 2));
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"4096 x 4096 over 16 x 8 pixels of scan", declaring(4096, 4096),
       "its data ends before the 4096 x 4096 pixels its frame header declares"},
      {"16 x 64 over 16 x 8", declaring(16, 64),
       "its data ends before the 16 x 64 pixels its frame header declares"},
      {"8 x 8 over 16 x 8", declaring(8, 8),
       "its scan data goes on past the 8 x 8 pixels its frame header declares"},
      {"a second frame header of 4096 x 4096", twoFrames, "two SOF markers"},
  };
  for (const auto& c : cases) {
    SImageRGBA image;
    std::string error;
    EXPECT_FALSE(ImageDecoder::Decode(Bytes(c.bytes), c.bytes.size(), image, &error)) << c.name;
    EXPECT_TRUE(image.Empty()) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(ImageDecoders, CorruptBytesNeverCrash) {
  std::srand(1234);
  for (const char* name :
       {"rgba_quadrants_8x8.png", "red_blue_16x8.jpg", "grey_8x8.jpg", "rgb_3x2.bmp"}) {
    const std::string good = Fixture(name);
    for (int round = 0; round < 300; ++round) {
      std::string bytes = good;
      for (int flips = 0; flips < 1 + round % 4; ++flips) {
        const size_t at = size_t(std::rand()) % bytes.size();
        bytes[at] = char(std::rand() & 0xFF);
      }
      SImageRGBA image;
      std::string error;
      if (ImageDecoder::Decode(Bytes(bytes), bytes.size(), image, &error))
        EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height * 4) << name;
      else
        EXPECT_TRUE(image.Empty()) << name;
    }
  }
}

TEST(ImageDecoders, HugeDeclaredSizesAreRefusedBeforeAllocating) {
  // A PNG header that claims 20000 x 20000 pixels.
  std::string png = Fixture("rgba_quadrants_8x8.png");
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + i] = char(v >> (24 - 8 * i));
  };
  put32(16, 20000);
  put32(20, 20000);
  SImageRGBA image;
  std::string error;
  EXPECT_FALSE(PngDecoder::Decode(Bytes(png), png.size(), image, &error));
  EXPECT_FALSE(error.empty());
  // A BMP that claims 60000 x 60000.
  std::string bmp = Fixture("rgb_3x2.bmp");
  bmp[18] = char(0x60);
  bmp[19] = char(0xEA);
  bmp[22] = char(0x60);
  bmp[23] = char(0xEA);
  EXPECT_FALSE(ImageDecoder::Decode(Bytes(bmp), bmp.size(), image, &error));
  EXPECT_TRUE(ImageDecoder::SizeAllowed(800, 600));
  EXPECT_FALSE(ImageDecoder::SizeAllowed(0, 600));
  EXPECT_FALSE(ImageDecoder::SizeAllowed(kMaxImageSide + 1, 1));
  EXPECT_FALSE(ImageDecoder::SizeAllowed(kMaxImageSide, kMaxImageSide));
}

namespace {

// PNG files assembled chunk by chunk, so a test can declare any length it likes.
using vt::test::BigEndian;
using vt::test::PngChunk;

const std::string kSignature = "\x89PNG\r\n\x1a\n";

std::string Ihdr(uint32_t width, uint32_t height) {
  return PngChunk("IHDR",
                  BigEndian(width) + BigEndian(height) + std::string("\x08\x06\x00\x00\x00", 5));
}

// The joined IDAT data of a PNG file.
std::string IdatData(const std::vector<uint8_t>& file) {
  std::string data;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 |
                            uint32_t(file[at + 2]) << 8 | uint32_t(file[at + 3]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    if (type == "IDAT") data.append(reinterpret_cast<const char*>(&file[at + 8]), length);
    at += 12 + size_t(length);
  }
  return data;
}

SImageRGBA SolidPicture(int width, int height, uint8_t value) {
  SImageRGBA image;
  image.Resize(width, height);
  std::fill(image.pixels.begin(), image.pixels.end(), value);
  return image;
}

// A zlib stream of a few kilobytes that inflates to 4 MiB: the pixel data of a large
// picture of one colour.
const std::string& InflateBomb() {
  static const std::string bomb = IdatData(PngEncoder::Encode(SolidPicture(1024, 1024, 0)));
  return bomb;
}

// What a file must give: the good picture's grey (EightByEight), or nothing (refused).
constexpr int kGrey = 0x80;
constexpr int kRefused = -1;

// A good 8 x 8 picture of one grey, with extra chunks before and after its pixel data.
std::string EightByEight(const std::string& beforeIdat, const std::string& afterIdat) {
  static const std::string idat = IdatData(PngEncoder::Encode(SolidPicture(8, 8, kGrey)));
  return kSignature + Ihdr(8, 8) + beforeIdat + PngChunk("IDAT", idat) + afterIdat +
         PngChunk("IEND", "");
}

constexpr uint32_t kGigabytes = 1600u * 1000u * 1000u; // 1.6 GB declared

struct SChunkBomb {
  const char* name;
  std::string chunk; // placed before the pixel data and, in a second file, after it
  // What each of the two files gives: the picture's grey, or kRefused.
  int beforeIdat = kGrey;
  int afterIdat = kGrey;
};

// The ancillary chunks libpng knows, unknown ones, each declaring 1.6 GB or holding a stream
// that inflates to 4 MiB, and a flood of small ones.
std::vector<SChunkBomb> ChunkBombs() {
  const std::string& z = InflateBomb();
  std::string flood;
  for (int i = 0; i < 2000; ++i)
    flood += PngChunk("sPLT", std::string("p\0\x08", 3) + "\1\2\3\4\0\1");
  // A chunk declaring more than the file holds cuts the file short wherever it stands: the
  // file is refused. The others are skipped: the picture decodes.
  const int r = kRefused;
  return {
      {"sPLT declaring 1.6 GB", PngChunk("sPLT", std::string("pal\0\x08", 5), kGigabytes), r, r},
      {"iCCP declaring 1.6 GB", PngChunk("iCCP", std::string("icc\0\0", 5), kGigabytes), r, r},
      {"iCCP inflating to 4 MiB", PngChunk("iCCP", std::string("icc\0\0", 5) + z)},
      {"zTXt declaring 1.6 GB", PngChunk("zTXt", std::string("Comment\0\0", 9), kGigabytes), r, r},
      {"zTXt inflating to 4 MiB", PngChunk("zTXt", std::string("Comment\0\0", 9) + z)},
      {"iTXt declaring 1.6 GB", PngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12), kGigabytes),
       r, r},
      {"iTXt inflating to 4 MiB", PngChunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + z)},
      {"tEXt declaring 1.6 GB", PngChunk("tEXt", std::string("Comment\0x", 9), kGigabytes), r, r},
      {"unknown chunk declaring 1.6 GB", PngChunk("boMb", "data", kGigabytes), r, r},
      {"2000 small sPLT chunks", flood},
  };
}

// Decodes with libpng's memory counted; the file gives what `expected` says: a picture whose
// every channel has that value, or kRefused.
void ExpectSmallDecode(const std::string& file, const std::string& name, int expected) {
  SImageRGBA image;
  std::string error;
  PngDecoder::SPngMemory memory;
  const bool decoded = PngDecoder::Decode(Bytes(file), file.size(), image, &error, &memory);
  EXPECT_LE(memory.peakWorkBytes, size_t(1) << 20) << name;
  if (expected == kRefused) {
    EXPECT_FALSE(decoded) << name;
    EXPECT_TRUE(image.Empty()) << name;
    EXPECT_FALSE(error.empty()) << name;
    return;
  }
  ASSERT_TRUE(decoded) << name << ": " << error;
  ASSERT_EQ(image.width, 8) << name;
  ASSERT_EQ(image.height, 8) << name;
  EXPECT_EQ(image.At(3, 3)[0], expected) << name;
}

} // namespace

// A chunk that declares more than the file holds, or whose text or profile inflates to far
// more than a picture needs, costs libpng no more than a megabyte: it is skipped (the picture
// decodes) or the file fails at once.
TEST(ImageDecoders, ChunkBombsDecodeOrFailWithLittleMemory) {
  for (const SChunkBomb& bomb : ChunkBombs()) {
    ExpectSmallDecode(EightByEight(bomb.chunk, ""), std::string(bomb.name) + " before IDAT",
                      bomb.beforeIdat);
    ExpectSmallDecode(EightByEight("", bomb.chunk), std::string(bomb.name) + " after IDAT",
                      bomb.afterIdat);
    // The picture alone, then the chunk where the file ends: what the 68-byte file did.
    ExpectSmallDecode(kSignature + Ihdr(8, 8) + bomb.chunk, std::string(bomb.name) + " alone",
                      kRefused);
  }
}

TEST(ImageDecoders, PixelDataBombsDecodeOrFailWithLittleMemory) {
  // Pixel data that declares 1.6 GB, and pixel data inflating to 4 MiB for an 8 x 8 picture.
  ExpectSmallDecode(kSignature + Ihdr(8, 8) +
                        PngChunk("IDAT", InflateBomb().substr(0, 64), kGigabytes),
                    "IDAT declaring 1.6 GB", kRefused);
  ExpectSmallDecode(kSignature + Ihdr(8, 8) + PngChunk("IDAT", InflateBomb()) +
                        PngChunk("IEND", ""),
                    "IDAT inflating to 4 MiB", 0);
}

// A picture of the largest size allowed with a few bytes of pixel data cannot hold its rows:
// it is refused before the picture (hundreds of megabytes) is allocated.
TEST(ImageDecoders, LargePictureInASmallFileIsRefusedBeforeAllocating) {
  for (const auto& [width, height] : std::vector<std::pair<uint32_t, uint32_t>>{
           {16384, 2048}, {2048, 16384}, {kMaxImageSide, 1}, {4096, 4096}}) {
    const std::string file =
        kSignature + Ihdr(width, height) + PngChunk("IDAT", InflateBomb()) + PngChunk("IEND", "");
    SImageRGBA image;
    std::string error;
    PngDecoder::SPngMemory memory;
    if (width == uint32_t(kMaxImageSide) && height == 1) {
      // One row of 64 KiB fits the file's ratio: it decodes (a real, if strange, picture).
      EXPECT_TRUE(PngDecoder::Decode(Bytes(file), file.size(), image, &error, &memory)) << error;
      continue;
    }
    EXPECT_FALSE(PngDecoder::Decode(Bytes(file), file.size(), image, &error, &memory))
        << width << " x " << height;
    EXPECT_NE(error.find("too short"), std::string::npos) << error;
    EXPECT_TRUE(image.Empty());
    EXPECT_LE(memory.peakWorkBytes, size_t(1) << 20);
  }
}

// The chunks the game skips change nothing in what it shows.
TEST(ImageDecoders, SkippedAncillaryChunksLeaveThePixelsAlone) {
  const std::string extras = PngChunk("tEXt", std::string("Title\0Vantrelle", 15)) +
                             PngChunk("gAMA", BigEndian(45455)) + PngChunk("vtXx", "private") +
                             PngChunk("sPLT", std::string("p\0\x08", 3) + "\1\2\3\4\0\1");
  ExpectSmallDecode(EightByEight(extras, extras), "small ancillary chunks", kGrey);
  SImageRGBA image;
  const std::string file = EightByEight(extras, "");
  ASSERT_TRUE(PngDecoder::Decode(Bytes(file), file.size(), image));
  EXPECT_EQ(image.At(7, 7)[3], kGrey);
}
