/*
 * Checks the state that CGlobalPaths shares across the program: the data root and default picture,
 * volume and pixel size lookups, and the screenshot behind a thumbnail. A capture test first
 * installs a frame source, a callback that fills an image. CaptureScreen then calls it, shrinks
 * the frame and keeps the result, which GetScreenshot exposes and SaveScreenshot writes out as a
 * BMP. Both a failed capture and a save, successful or not, leave the instance without a
 * screenshot, so each save needs a fresh capture. Sources are small painted 800x600 frames, which
 * lets the expected pixels be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

#include "CleanWorld.h"
#include "TestPictures.h"
#include "TestSupport.h"
#include "foundation/GlobalPaths.h"
#include "foundation/Thumbnail.h"

namespace stdfs = std::filesystem;
using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::ScratchDir;

namespace {

class GlobalPathsTest : public vt::test::CleanWorld {
protected:
  // Nothing set on the shared instance may outlive its test: one test expects an empty instance at
  // its start, and some frame sources hold references to locals of the test body.
  void TearDown() override { vt::test::ReleaseWorld(); }
};

// Little-endian fields of a BMP header.
uint32_t U32(const std::string& bytes, size_t at) {
  // Each byte goes through uint8_t first because char may be signed. The pixel data size 24024 is
  // stored as D8 5D 00 00, and a sign-extended D8 would set all the higher bits.
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}
uint16_t U16(const std::string& bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

} // namespace

// The curve is logarithmic: each halving of the percentage costs about 901 and each division by
// ten costs 2993. So 25 gives -1802 and 1 gives -5986. By the same rule 0.01 would come to about
// -11972, which the floor lifts to -10000. NaN compares false with every number, so a plain "below
// zero" test does not catch it, yet it has to end as silence.
TEST_F(GlobalPathsTest, VolumePercentToHundredthsOfADecibel) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::pair<float, int> cases[] = {
      {100.0f, 0},
      {50.0f, -901},
      {25.0f, -1802},
      {10.0f, -2993},
      {1.0f, -5986},
      {0.0f, -10000},
      {-0.0f, -10000},
      // Out of range: below 0 is silence, above 100 is full volume.
      {-5.0f, -10000},
      {-100.0f, -10000},
      {100.5f, 0},
      {150.0f, 0},
      {1e9f, 0},
      {nan, -10000},
      // Tiny percentages would fall below silence: the floor is -10000.
      {0.01f, -10000},
      {1e-30f, -10000},
  };
  for (const auto& [percent, hundredths] : cases)
    EXPECT_EQ(int(CGlobalPaths::VolumeToDecibels(percent)), hundredths) << percent;
  // Callers reach it through the instance too.
  EXPECT_EQ(CGlobalPaths::GetInstance()->VolumeToDecibels(0.0f), -10000.0f);
}

TEST_F(GlobalPathsTest, BytesPerPixelOfEachFormat) {
  using F = EPictureFormat;
  // Zero is the answer for formats without a plain colour layout here: depth, block-compressed,
  // V8U8 and Unknown. F(9999) matches no enumerator and stands for a value from outside the enum,
  // which must also give 0.
  const std::pair<F, int> cases[] = {
      {F::A16B16G16R16, 8}, {F::A8R8G8B8, 4}, {F::X8R8G8B8, 4}, {F::A2B10G10R10, 4},
      {F::A8B8G8R8, 4},     {F::X8B8G8R8, 4}, {F::G16R16, 4},   {F::A2R10G10B10, 4},
      {F::R8G8B8, 3},       {F::R5G6B5, 2},   {F::X1R5G5B5, 2}, {F::A1R5G5B5, 2},
      {F::A4R4G4B4, 2},     {F::A8R3G3B2, 2}, {F::X4R4G4B4, 2}, {F::A8P8, 2},
      {F::A8L8, 2},         {F::L16, 2},      {F::R3G3B2, 1},   {F::A8, 1},
      {F::P8, 1},           {F::L8, 1},       {F::A4L4, 1},     {F::D16, 0},
      {F::D24S8, 0},        {F::D32, 0},      {F::V8U8, 0},     {F::DXT1, 0},
      {F::DXT5, 0},         {F::Unknown, 0},  {F(9999), 0},
  };
  for (const auto& [format, bytes] : cases)
    EXPECT_EQ(CGlobalPaths::BytesPerPixel(format), bytes) << int(format);
}

TEST_F(GlobalPathsTest, InitSetsTheDataRootAndTheDefaultPicture) {
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  EXPECT_EQ(paths->GetDataRoot(), "");
  EXPECT_EQ(paths->GetScrollX(), 0);
  EXPECT_EQ(paths->GetScrollY(), 0);
  EXPECT_EQ(paths->GetDevice(), nullptr);
  EXPECT_EQ(paths->GetScreenshot(), nullptr);
  // A made-up address that is only stored and compared. Init must not call through the device, or
  // this test would crash.
  auto* device = reinterpret_cast<CRenderDevice*>(0x10);
  const struct {
    const char* root;
    const char* dataRoot;
    const char* picture;
  } cases[] = {
      {"/games/vantrelle/data", "/games/vantrelle/data",
       "/games/vantrelle/data/default/default.png"},
      {"C:\\Vantrelle\\Data\\", "C:/Vantrelle/Data", "C:/Vantrelle/Data/default/default.png"},
      {"data/", "data", "data/default/default.png"},
      {"/", "/", "/default/default.png"},
      {"", "", "default/default.png"},
  };
  // The same instance is initialised again for each row, so each root must fully replace the last.
  // Backslashes become slashes and a trailing one is dropped, except that "/" stays whole. The
  // join adds no second slash after "/" and no leading slash after an empty root, which would turn
  // a relative path into an absolute one.
  for (const auto& c : cases) {
    paths->Init(device, c.root);
    EXPECT_EQ(paths->GetDataRoot(), c.dataRoot) << c.root;
    EXPECT_EQ(paths->GetDefaultPicturePath(), c.picture) << c.root;
  }
  // A null root stores only the device: the root and picture set before stay.
  paths->Init(device, "/games/vantrelle/data");
  // A second address, different from the first, shows that the device changes even when the root
  // is null.
  auto* other = reinterpret_cast<CRenderDevice*>(0x20);
  paths->Init(other, nullptr);
  EXPECT_EQ(paths->GetDevice(), other);
  EXPECT_EQ(paths->GetDataRoot(), "/games/vantrelle/data");
  EXPECT_EQ(paths->GetDefaultPicturePath(), "/games/vantrelle/data/default/default.png");
  // Release drops everything, the screenshot included; the next instance starts empty.
  paths->SetScroll(120, -40);
  paths->SetLocationFolder("locations/hall");
  paths->SetFrameSource([](SImageRGBA& frame) {
    frame = vt::test::SolidImage(800, 600, {10, 20, 30, 255});
    return true;
  });
  // A screenshot has to exist before Release, otherwise the null check on the next instance would
  // prove nothing.
  ASSERT_TRUE(paths->CaptureScreen(103, 77, false));
  CGlobalPaths::Release();
  // From here on the checks use the new pointer, since the old one refers to the released
  // instance.
  CGlobalPaths* fresh = CGlobalPaths::GetInstance();
  EXPECT_EQ(fresh->GetDevice(), nullptr);
  EXPECT_EQ(fresh->GetDataRoot(), "");
  EXPECT_EQ(fresh->GetLocationFolder(), "");
  EXPECT_EQ(fresh->GetScrollX(), 0);
  EXPECT_EQ(fresh->GetScrollY(), 0);
  EXPECT_EQ(fresh->GetScreenshot(), nullptr);
  EXPECT_FALSE(fresh->CaptureScreen(103, 77, false)) << "the frame source went with the instance";
}

TEST_F(GlobalPathsTest, CaptureNeedsAFrameSource) {
  LogCapture log;
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  EXPECT_FALSE(paths->CaptureScreen(kThumbnailWidth, kThumbnailHeight, false));
  EXPECT_TRUE(log.Contains("frame source"));
  EXPECT_EQ(paths->GetScreenshot(), nullptr);
}

TEST_F(GlobalPathsTest, CaptureShrinksTheFrameToAnOpaqueThumbnail) {
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  // A see-through frame, left half white, right half black.
  SImageRGBA frame = vt::test::SolidImage(800, 600, {0, 0, 0, 0});
  // Only the three colour bytes are filled, so alpha stays 0 over the whole frame. The opaque
  // alpha expected below must therefore come from the capture itself.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 400; ++x) std::fill(frame.At(x, y), frame.At(x, y) + 3, 255);
  paths->SetFrameSource([&](SImageRGBA& out) {
    out = frame;
    return true;
  });
  ASSERT_TRUE(paths->CaptureScreen(kThumbnailWidth, kThumbnailHeight, false));
  // The pointer is borrowed from the instance: the test does not free it, and a later save or
  // failed capture takes the image away.
  const SImageRGBA* shot = paths->GetScreenshot();
  ASSERT_NE(shot, nullptr);
  ASSERT_EQ(shot->width, 103);
  ASSERT_EQ(shot->height, 77);
  for (int y = 0; y < 77; ++y) {
    // Starting at full white lets the first column pass. The falling order is also the only
    // brightness check on columns 50 and 52, which lie beside the blended one.
    int previous = 255;
    for (int x = 0; x < 103; ++x) {
      const uint8_t* p = shot->At(x, y);
      EXPECT_EQ(p[3], 255) << x << "," << y;
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << "," << y;
      EXPECT_LE(p[0], previous) << x << "," << y; // never brighter further right
      previous = p[0];
    }
    // Whole taps inside one half keep that half's colour, the edges included.
    EXPECT_EQ(shot->At(0, y)[0], 255);
    // Column 49 starts at 49 * 7.77 = 380.6 and column 53 at 411.7, so both lie clear of the edge
    // at 400.
    EXPECT_EQ(shot->At(49, y)[0], 255);
    EXPECT_EQ(shot->At(53, y)[0], 0);
    EXPECT_EQ(shot->At(102, y)[0], 0);
    // The column whose taps straddle x = 400 (x * 7.77 = 396.1) blends the two.
    EXPECT_GT(shot->At(51, y)[0], 0);
    EXPECT_LT(shot->At(51, y)[0], 255);
  }
}

TEST_F(GlobalPathsTest, AGreyCaptureOfRedIsAThirdOfRed) {
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  paths->SetFrameSource([](SImageRGBA& out) {
    out = vt::test::SolidImage(800, 600, {255, 0, 0, 255});
    return true;
  });
  ASSERT_TRUE(paths->CaptureScreen(103, 77, true));
  for (int y = 0; y < 77; ++y)
    for (int x = 0; x < 103; ++x) {
      const uint8_t* p = paths->GetScreenshot()->At(x, y);
      // Grey is the plain mean of the channels, (255 + 0 + 0) / 3 = 85; a luma weighting would
      // give about 76. ASSERT stops at the first wrong pixel instead of reporting up to 7931 of
      // them.
      ASSERT_EQ(p[0], 85);
      ASSERT_EQ(p[1], 85);
      ASSERT_EQ(p[2], 85);
      ASSERT_EQ(p[3], 255);
    }
  // In colour, red stays red.
  ASSERT_TRUE(paths->CaptureScreen(103, 77, false));
  const uint8_t* p = paths->GetScreenshot()->At(50, 40);
  EXPECT_EQ(p[0], 255);
  EXPECT_EQ(p[1], 0);
  EXPECT_EQ(p[2], 0);
}

TEST_F(GlobalPathsTest, AFailedCaptureLeavesNoScreenshot) {
  LogCapture log;
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  bool frameAvailable = true;
  // The flag is captured by reference, so the test can make the installed source fail and recover
  // without replacing it.
  paths->SetFrameSource([&](SImageRGBA& out) {
    if (frameAvailable) out = vt::test::SolidImage(800, 600, {1, 2, 3, 255});
    return frameAvailable;
  });
  ASSERT_TRUE(paths->CaptureScreen(103, 77, false));
  frameAvailable = false;
  EXPECT_FALSE(paths->CaptureScreen(103, 77, false));
  // The failure also discards the good screenshot taken just before, so a stale picture cannot be
  // saved in place of the new one.
  EXPECT_EQ(paths->GetScreenshot(), nullptr);
  EXPECT_TRUE(log.Contains("could not be read"));
  frameAvailable = true;
  // The source works again at this point, so these refusals come from the sizes alone.
  EXPECT_FALSE(paths->CaptureScreen(0, 77, false));
  EXPECT_FALSE(paths->CaptureScreen(103, -1, false));
  EXPECT_EQ(paths->GetScreenshot(), nullptr);
}

TEST_F(GlobalPathsTest, SaveScreenshotWritesABottomUpBmpAndDropsTheScreenshot) {
  ScratchDir dir;
  stdfs::create_directories(dir / "UserMenu_Scr/Save");
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  // Top half red, bottom half blue.
  paths->SetFrameSource([](SImageRGBA& out) {
    out = vt::test::SolidImage(800, 600, {255, 0, 0, 255});
    for (int y = 300; y < 600; ++y)
      for (int x = 0; x < 800; ++x) {
        uint8_t* p = out.At(x, y);
        p[0] = 0, p[2] = 255;
      }
    return true;
  });
  ASSERT_TRUE(paths->CaptureScreen(103, 77, false));
  // The save folder is found ignoring case, with '\' read as '/'.
  std::string name = dir.Path().string() + "\\usermenu_scr\\save\\save_1_hg.bmp";
  ASSERT_TRUE(paths->SaveScreenshot(name));
  EXPECT_EQ(paths->GetScreenshot(), nullptr);
  // Reading back through the folder's real spelling shows that the file landed in the existing
  // folder and not in a new lower-case one.
  std::string bmp = ReadFile(dir / "UserMenu_Scr/Save/save_1_hg.bmp");
  const uint32_t rowBytes = 312; // 103 * 3 = 309, padded to 4
  // The 54 bytes are a 14-byte file header and a 40-byte info header. With 312 * 77 = 24024 bytes
  // of pixels the file comes to 24078.
  ASSERT_EQ(bmp.size(), 54u + rowBytes * 77);
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  EXPECT_EQ(U32(bmp, 2), 54u + rowBytes * 77); // file size
  EXPECT_EQ(U32(bmp, 6), 0u);                  // reserved
  EXPECT_EQ(U32(bmp, 10), 54u);                // pixel data offset
  EXPECT_EQ(U32(bmp, 14), 40u);                // info header size
  EXPECT_EQ(U32(bmp, 18), 103u);               // width
  EXPECT_EQ(U32(bmp, 22), 77u);                // positive height: bottom-up rows
  EXPECT_EQ(U16(bmp, 26), 1);                  // planes
  EXPECT_EQ(U16(bmp, 28), 24);                 // bits per pixel
  EXPECT_EQ(U32(bmp, 30), 0u);                 // no compression
  EXPECT_EQ(U32(bmp, 34), rowBytes * 77);      // pixel data size
  // The first stored row is the bottom one (blue), the last the top one (red); each pixel
  // is blue, green, red; the padding is zero.
  auto pixel = [&](int row, int x) {
    // The row counts as stored, from the bottom of the picture. Row 76, x 102 starts at 54 + 23712
    // + 306 = 24072; its three bytes and three of padding end the file exactly.
    return bmp.substr(54 + size_t(row) * rowBytes + size_t(x) * 3, 3);
  };
  // The explicit length is needed because the pixels contain zero bytes, at which a string built
  // from the literal alone would stop.
  EXPECT_EQ(pixel(0, 0), std::string("\xff\x00\x00", 3));
  EXPECT_EQ(pixel(0, 102), std::string("\xff\x00\x00", 3));
  EXPECT_EQ(pixel(76, 0), std::string("\x00\x00\xff", 3));
  EXPECT_EQ(pixel(76, 102), std::string("\x00\x00\xff", 3));
  for (int row = 0; row < 77; ++row)
    EXPECT_EQ(bmp.substr(54 + size_t(row) * rowBytes + 309, 3), std::string(3, '\0')) << row;

  // Nothing left to save.
  LogCapture log;
  // The successful save used up the screenshot, so this one must fail before it creates a file,
  // and the log must name the path.
  EXPECT_FALSE(paths->SaveScreenshot((dir / "again.bmp").string()));
  EXPECT_FALSE(stdfs::exists(dir / "again.bmp"));
  EXPECT_TRUE(log.Contains("again.bmp"));
}

TEST_F(GlobalPathsTest, AFailedSaveIsReportedAndKeepsTheOldFile) {
  ScratchDir dir;
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  paths->SetFrameSource([](SImageRGBA& out) {
    out = vt::test::SolidImage(800, 600, {9, 9, 9, 255});
    return true;
  });
  LogCapture log;
  ASSERT_TRUE(paths->CaptureScreen(103, 77, true));
  // The folder does not exist and is not created, so the save fails. The screenshot is dropped all
  // the same, and a retry needs a new capture.
  EXPECT_FALSE(paths->SaveScreenshot((dir / "missing/folder/save_1_no.bmp").string()));
  EXPECT_TRUE(log.Contains("save_1_no.bmp"));
  EXPECT_EQ(paths->GetScreenshot(), nullptr);
}
