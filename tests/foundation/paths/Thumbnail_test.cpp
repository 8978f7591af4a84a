#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/PlayerData.h"
#include "foundation/Thumbnail.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/BmpFile.h"
#include "platform/log/Loging.h"

namespace {

// A picture from rows of grey levels (red = green = blue), alpha 255.
SImageRGBA FromRows(const std::vector<std::vector<int>>& rows) {
  SImageRGBA image;
  image.Resize(int(rows[0].size()), int(rows.size()));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = p[1] = p[2] = uint8_t(rows[size_t(y)][size_t(x)]);
      p[3] = 255;
    }
  return image;
}

std::vector<std::vector<int>> Rows(const SImageRGBA& image) {
  std::vector<std::vector<int>> rows(size_t(image.height));
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) rows[size_t(y)].push_back(image.At(x, y)[0]);
  return rows;
}

} // namespace

TEST(ShrinkPicture, HalvingTakesEveryOtherPixel) {
  // Ratio 2 gives a two-tap tent whose second tap weighs nothing.
  SImageRGBA source = FromRows({
      {10, 20, 30, 40},
      {50, 60, 70, 80},
  });
  EXPECT_EQ(Rows(ShrinkPicture(source, 2, 2)), (std::vector<std::vector<int>>{{10, 30}, {50, 70}}));
  EXPECT_EQ(Rows(ShrinkPicture(source, 4, 1)), (std::vector<std::vector<int>>{{10, 20, 30, 40}}));
}

TEST(ShrinkPicture, EightTapsWeighNearPixelsMost) {
  // 16 -> 2 across: ratio 8, eight taps at distances -3 .. 4 from the first column, weighted
  // 4, 5, 6, 7, 6, 5, 4, 3 fortieths; taps left of the picture repeat column 0.
  const struct {
    int column;
    int expected;       // 100 at that column alone, truncated
  } cases[] = {{0, 55}, // column 0 also stands in for columns -3, -2 and -1: 4+5+6+7 = 22
               {1, 15}, {2, 12}, {3, 10}, {4, 7}, {5, 0}};
  for (const auto& c : cases) {
    std::vector<int> row(16, 0);
    row[size_t(c.column)] = 100;
    SImageRGBA shrunk = ShrinkPicture(FromRows({row}), 2, 1);
    EXPECT_NEAR(shrunk.At(0, 0)[0], c.expected, 1) << c.column;
  }
  // Down the picture the same filter applies.
  std::vector<std::vector<int>> column(16, std::vector<int>(1, 0));
  column[1][0] = 100;
  EXPECT_NEAR(ShrinkPicture(FromRows(column), 1, 2).At(0, 0)[0], 15, 1);
}

TEST(ShrinkPicture, UniformPicturesKeepTheirColourAtEverySize) {
  SImageRGBA source;
  source.Resize(800, 600);
  for (size_t i = 0; i < source.pixels.size(); i += 4) {
    source.pixels[i] = 255;
    source.pixels[i + 1] = 128;
    source.pixels[i + 2] = 3;
    source.pixels[i + 3] = 0;
  }
  const std::pair<int, int> sizes[] = {{103, 77}, {1, 1}, {799, 599}, {1600, 1200}, {7, 300}};
  for (const auto& [w, h] : sizes) {
    SImageRGBA out = ShrinkPicture(source, w, h);
    ASSERT_EQ(out.width, w);
    ASSERT_EQ(out.height, h);
    for (size_t i = 0; i < out.pixels.size(); i += 4) {
      ASSERT_EQ(out.pixels[i], 255) << w << "x" << h;
      ASSERT_EQ(out.pixels[i + 1], 128) << w << "x" << h;
      ASSERT_EQ(out.pixels[i + 2], 3) << w << "x" << h;
      ASSERT_EQ(out.pixels[i + 3], 255) << w << "x" << h;
    }
  }
}

TEST(ShrinkPicture, NothingToShrinkGivesNothing) {
  SImageRGBA empty;
  EXPECT_TRUE(ShrinkPicture(empty, 103, 77).Empty());
  SImageRGBA one = FromRows({{1}});
  EXPECT_TRUE(ShrinkPicture(one, 0, 77).Empty());
  EXPECT_TRUE(ShrinkPicture(one, 103, -5).Empty());
  SImageRGBA lying;
  lying.width = 10;
  lying.height = 10;
  lying.pixels.resize(12); // fewer bytes than its size says
  EXPECT_TRUE(ShrinkPicture(lying, 2, 2).Empty());
}

TEST(MakeGrey, AveragesTheColourAndKeepsAlpha) {
  SImageRGBA image;
  image.Resize(4, 1);
  const uint8_t in[4][4] = {{255, 0, 0, 7}, {0, 255, 0, 255}, {10, 20, 31, 0}, {255, 255, 254, 1}};
  const uint8_t grey[4] = {85, 85, 20, 254};
  for (int x = 0; x < 4; ++x) std::copy(in[x], in[x] + 4, image.At(x, 0));
  MakeGrey(image);
  for (int x = 0; x < 4; ++x) {
    EXPECT_EQ(image.At(x, 0)[0], grey[x]) << x;
    EXPECT_EQ(image.At(x, 0)[1], grey[x]) << x;
    EXPECT_EQ(image.At(x, 0)[2], grey[x]) << x;
    EXPECT_EQ(image.At(x, 0)[3], in[x][3]) << x;
  }
}

TEST(EncodeBmp, SmallPictureByteByByte) {
  SImageRGBA image;
  image.Resize(3, 2);
  // Top row: red, green, blue. Bottom row: white, black, grey 0x80.
  const uint8_t pixels[6][4] = {{255, 0, 0, 255},   {0, 255, 0, 255}, {0, 0, 255, 255},
                                {255, 255, 255, 0}, {0, 0, 0, 9},     {128, 128, 128, 255}};
  for (int i = 0; i < 6; ++i) std::copy(pixels[i], pixels[i] + 4, image.At(i % 3, i / 3));
  std::vector<uint8_t> bmp = EncodeBmp(image);
  const std::vector<uint8_t> expected = {
      'B',  'M',  78,  0, 0,    0,    0,   0,   0,   0, 54, 0,
      0,    0,                                                 // file header: size 54 + 2 * 12
      40,   0,    0,   0, 3,    0,    0,   0,   2,   0, 0,  0, // info header, width 3, height 2
      1,    0,    24,  0, 0,    0,    0,   0,   24,  0, 0,  0, // 1 plane, 24 bits, BI_RGB, 24 bytes
      0x13, 0x0b, 0,   0, 0x13, 0x0b, 0,   0,                  // 2835 pixels per metre
      0,    0,    0,   0, 0,    0,    0,   0,                  // no palette
      255,  255,  255, 0, 0,    0,    128, 128, 128, 0, 0,  0, // bottom row first, padded to 12
      0,    0,    255, 0, 255,  0,    255, 0,   0,   0, 0,  0, // then the top row: blue, green, red
  };
  EXPECT_EQ(bmp, expected);
  EXPECT_TRUE(EncodeBmp(SImageRGBA{}).empty());
}

// A save's thumbnail larger than the game writes is refused before it is decoded: a file
// over the size bound is not even opened, and a picture declaring more pixels than 103 x 77
// (whatever its format) is not decoded. The files are real, read through the file layer.
TEST(ReadThumbnailFile, PicturesLargerThanTheGameWritesAreRefused) {
  vt::test::ScratchDir dir;
  const auto bmp = [&](const char* name, int width, int height) {
    SImageRGBA image;
    image.Resize(width, height);
    EXPECT_TRUE(WriteBmpFile(dir / name, image));
    return dir / name;
  };
  const std::filesystem::path sparse = dir / "save_3_no.bmp";
  vt::test::WriteFile(sparse, "BM");
  std::filesystem::resize_file(sparse, kMaxThumbnailFileBytes + 1); // no disk space taken
  vt::test::WriteFile(dir / "declares_8192x4096.png", vt::test::PngDeclaring(8192, 4096));
  const std::string jpeg = vt::test::ReadFile(vt::test::DataPath("gfx/red_blue_16x8.jpg"));
  vt::test::WriteFile(dir / "small.jpg", jpeg);
  // The same JPEG declaring 4096 x 2048 in its frame header.
  std::string bigJpeg = jpeg;
  for (size_t at = 2; at + 9 < bigJpeg.size();) {
    const unsigned char marker = static_cast<unsigned char>(bigJpeg[at + 1]);
    if (marker == 0xC0 || marker == 0xC2) {
      bigJpeg[at + 5] = char(0x08), bigJpeg[at + 6] = char(0x00); // height 2048
      bigJpeg[at + 7] = char(0x10), bigJpeg[at + 8] = char(0x00); // width 4096
      break;
    }
    at += 2 + ((size_t(static_cast<unsigned char>(bigJpeg[at + 2])) << 8) |
               static_cast<unsigned char>(bigJpeg[at + 3]));
  }
  vt::test::WriteFile(dir / "declares_4096x2048.jpg", bigJpeg);
  struct Row {
    std::filesystem::path file;
    EThumbnailRead expected;
    bool opened;
  };
  const Row rows[] = {
      {bmp("save_1_hg.bmp", kThumbnailWidth, kThumbnailHeight), EThumbnailRead::Read, true},
      {bmp("smaller.bmp", 20, 10), EThumbnailRead::Read, true},
      {dir / "small.jpg", EThumbnailRead::Read, true},
      {bmp("wider.bmp", kThumbnailWidth + 1, kThumbnailHeight), EThumbnailRead::Refused, true},
      {bmp("taller.bmp", kThumbnailWidth, kThumbnailHeight + 1), EThumbnailRead::Refused, true},
      {bmp("screen.bmp", 800, 600), EThumbnailRead::Refused, false}, // 1.9 MB: not opened
      {dir / "declares_8192x4096.png", EThumbnailRead::Refused, true},
      {dir / "declares_4096x2048.jpg", EThumbnailRead::Refused, true},
      {sparse, EThumbnailRead::Refused, false},
      {dir / "missing.bmp", EThumbnailRead::Missing, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.file.filename().string());
    std::vector<std::filesystem::path> opened;
    vt::fs::SetReadHook(
        [&](const std::filesystem::path& path, std::string_view) { opened.push_back(path); });
    vt::test::LogCapture log;
    std::vector<uint8_t> bytes;
    EXPECT_EQ(ReadThumbnailFile(row.file, bytes), row.expected);
    vt::fs::SetReadHook({});
    EXPECT_EQ(!opened.empty(), row.opened);
    EXPECT_EQ(bytes.empty(), row.expected != EThumbnailRead::Read);
    std::vector<std::string> warnings;
    for (const SLogRecord& record : log.Records())
      if (record.priority >= WARN_LOG_LEVEL) warnings.push_back(record.message);
    ASSERT_EQ(warnings.size(), row.expected == EThumbnailRead::Refused ? 1u : 0u);
    if (!warnings.empty())
      EXPECT_NE(warnings[0].find(row.file.filename().string()), std::string::npos);
  }
}
