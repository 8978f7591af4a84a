// The picture decoders run for real over small committed files and over damaged copies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngDecoder.h"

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
