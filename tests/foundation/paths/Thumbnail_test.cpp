#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Thumbnail.h"
#include "platform/image/BmpFile.h"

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
