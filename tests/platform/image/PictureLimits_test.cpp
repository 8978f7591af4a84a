// The decoders refuse what passes the limit of a picture's kind before they allocate it, and a
// progressive JPEG with more scans than an encoder writes before it costs seconds. The JPEG
// files are made with libjpeg itself (JpegFiles.h), one scan script each.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "JpegFiles.h"
#include "TestSupport.h"
#include "platform/DataLimits.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PngDecoder.h"

using vt::test::MakeJpeg;
using vt::test::ScanScript;

namespace {

// Feeds generated JPEG and PNG files to the decoders and compares each refusal with its full text,
// so a changed limit or wording fails here. The JPEG cases vary the number of scans and the size;
// the PNG cases only declare a size and hold no pixels, so what they test is settled from the
// header. PictureBytes lends the string's own memory without a copy, so the string has to outlive
// the decoding call.
const uint8_t* PictureBytes(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

} // namespace

// ScanScript gives 1 + 3 * bands scans: 3 bands make 10, and with the limit at 64, (64 - 1) / 3 =
// 21 bands make exactly 64.
TEST(JpegScans, AProgressivePictureOfUsualScansDecodes) {
  // 10 scans, as encoders write them, and exactly the most allowed.
  for (const int bands : {3, (vt::limits::kMaxJpegScans - 1) / 3}) {
    const std::vector<jpeg_scan_info> scans = ScanScript(bands);
    ASSERT_LE(int(scans.size()), vt::limits::kMaxJpegScans);
    const std::string jpeg = MakeJpeg(64, 48, scans);
    SImageRGBA image;
    std::string error;
    ASSERT_TRUE(ImageDecoder::Decode(PictureBytes(jpeg), jpeg.size(), image, &error)) << error;
    EXPECT_EQ(image.width, 64);
    EXPECT_EQ(image.height, 48);
    // The gradient came through: red grows to the right.
    EXPECT_LT(image.At(2, 24)[0], 40);
    // On an even ramp from 0 to 255 over 64 columns, column 2 would be near 8 and column 61 near
    // 247; the bounds leave room for JPEG's losses.
    EXPECT_GT(image.At(61, 24)[0], 215);
  }
}

TEST(JpegScans, HundredsOfScansAreRefusedQuicklyWithTheReason) {
  // 190 scans over a picture of a fair size: decoding every scan would take long.
  const std::vector<jpeg_scan_info> scans = ScanScript(63);
  ASSERT_EQ(scans.size(), 190u);
  // 190 scans over 307200 pixels are 58368000 scanned pixels, below the 67108864 allowed, so it is
  // the number of scans alone that refuses this file.
  const std::string jpeg = MakeJpeg(640, 480, scans);
  // Started after the file is made, so that only the refusal is timed and not the encoding.
  const auto start = std::chrono::steady_clock::now();
  SImageRGBA image;
  std::string error;
  EXPECT_FALSE(JpegDecoder::Decode(PictureBytes(jpeg), jpeg.size(), image, &error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(error, "JPEG picture refused: more than 64 scans (a progressive picture has about "
                   "ten)");
}

// The first case comes to 10 * 720000 = 7200000 scanned pixels and decodes. The second has 61
// scans, within the limit of 64, but 61 * 1200000 = 73200000 passes 67108864, so the product
// decides.
TEST(JpegScans, ScansTimesPixelsPastTheBoundAreRefusedBeforeDecoding) {
  struct SCase {
    const char* what;
    int bands, width, height;
    const char* error; // empty: decodes
  } cases[] = {
      {"ten scans over a location's background", 3, 1200, 600, ""},
      {"61 scans over 1.2 million pixels", 20, 1200, 1000,
       "JPEG picture refused: 61 scans over 1200 x 1000 pixels are more than the 67108864 "
       "scanned pixels a picture may take to decode"},
  };
  for (const SCase& c : cases) {
    const std::string jpeg = MakeJpeg(c.width, c.height, ScanScript(c.bands));
    SImageRGBA image;
    std::string error;
    EXPECT_EQ(JpegDecoder::Decode(PictureBytes(jpeg), jpeg.size(), image, &error), *c.error == '\0')
        << c.what;
    // Also holds for the case that decodes: success has to leave the error empty.
    EXPECT_EQ(error, c.error) << c.what;
    EXPECT_EQ(image.Empty(), *c.error != '\0') << c.what;
  }
}

struct SLimitCase {
  const char* what;
  uint32_t width, height;
  vt::limits::SPictureLimit limit;
  const char* error; // empty: within the limit
};

TEST(PictureLimits, EachKindRefusesPicturesPastItsLimitBeforeDecoding) {
  using namespace vt::limits;
  // The cases sit close to the bounds: 4096 x 2048 is exactly 8388608 pixels and passes, while one
  // more row is refused. 9000 x 100 is small in area and fails by its side alone. The "Within"
  // limits take the pixels already used: 10485760 - 8388608 leaves 2097152 for a location, and
  // 33554432 - 32505856 leaves 1048576 for the screens.
  const SLimitCase cases[] = {
      {"a layer of 8192 x 2048", 8192, 2048, LocationPicture(),
       "picture too large: 8192 x 2048 (16777216 pixels), more than the 8388608 pixels of a "
       "location picture"},
      {"a wide screen picture", 9000, 100, ScreenPicture(),
       "picture too large: 9000 x 100 (900000 pixels), more than the 8192 pixels a side of a "
       "screen picture may have"},
      {"a big frame", 4096, 2049, AnimationFrame(),
       "picture too large: 4096 x 2049 (8392704 pixels), more than the 8388608 pixels of an "
       "animation frame"},
      {"a frame at its bound", 4096, 2048, AnimationFrame(), ""},
      {"the last layer of a full location", 2048, 2048, LocationPictureWithin(8LL << 20),
       "picture too large: 2048 x 2048 (4194304 pixels), more than the 2097152 pixels of what "
       "is left to its location (8388608 of the 10485760 pixels a location's pictures may "
       "have together are taken)"},
      {"a location picture within the total", 4096, 2048, LocationPictureWithin(0), ""},
      {"the last picture of full screens", 2048, 2048, ScreenPictureWithin(31LL << 20),
       "picture too large: 2048 x 2048 (4194304 pixels), more than the 1048576 pixels of what "
       "is left to the screens (32505856 of the 33554432 pixels the screens' pictures may have "
       "together are taken)"},
  };
  for (const SLimitCase& c : cases) {
    SCOPED_TRACE(c.what);
    // With no pixels in the file, decoding fails within the limit too, so only the error text
    // tells a refusal by size from a failure on the missing data.
    const std::string png = vt::test::PngDeclaring(c.width, c.height);
    SImageRGBA image;
    std::string error;
    const bool decoded =
        ImageDecoder::Decode(PictureBytes(png), png.size(), image, &error, c.limit);
    EXPECT_FALSE(decoded) << "the file holds no pixels";
    if (*c.error != '\0') {
      EXPECT_EQ(error, c.error);
      // The PNG decoder itself judges the same.
      EXPECT_FALSE(
          PngDecoder::Decode(PictureBytes(png), png.size(), image, &error, nullptr, &c.limit));
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(error.find("too large"), std::string::npos) << error;
    }
  }
}

TEST(PictureLimits, AJpegPastItsKindsLimitIsRefusedBeforeItsPixelsAreMade) {
  const std::string jpeg = MakeJpeg(9000, 8, {});
  SImageRGBA image;
  std::string error;
  // Kept in a variable because JpegDecoder takes the limit by pointer. At 72000 pixels the picture
  // is small, and only its width of 9000 passes the 8192 a side.
  const vt::limits::SPictureLimit screen = vt::limits::ScreenPicture();
  EXPECT_FALSE(JpegDecoder::Decode(PictureBytes(jpeg), jpeg.size(), image, &error, &screen));
  EXPECT_EQ(error, "picture too large: 9000 x 8 (72000 pixels), more than the 8192 pixels a side "
                   "of a screen picture may have");
  // Any picture may be that wide.
  EXPECT_TRUE(ImageDecoder::Decode(PictureBytes(jpeg), jpeg.size(), image, &error)) << error;
}
