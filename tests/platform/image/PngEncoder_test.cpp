/*
 * Sends a generated picture through the encoder, a scratch file and the decoder, and checks that a
 * picture without pixels yields neither bytes nor a file.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/image/PngDecoder.h"
#include "platform/image/PngEncoder.h"

// What is written reads back through the real decoder pixel for pixel, alpha included.
TEST(PngEncoder, WrittenFileDecodesToTheSamePixels) {
  SImageRGBA image;
  image.Resize(37, 5); // an odd width: rows without padding
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      uint8_t* p = image.At(x, y);
      // No channel wraps: the largest value is 36 * 7 = 252. Column 0 has alpha 0 but green up to
      // 200, so colour under full transparency must survive too.
      p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 50), p[2] = uint8_t(x ^ y), p[3] = uint8_t(x * 6);
    }
  vt::test::ScratchDir dir;
  ASSERT_TRUE(PngEncoder::WritePngFile(dir / "frame.png", image));
  const std::string bytes = vt::test::ReadFile(dir / "frame.png");
  SImageRGBA back;
  ASSERT_TRUE(
      PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), back));
  EXPECT_EQ(back.width, 37);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, image.pixels);
}

TEST(PngEncoder, EmptyPictureWritesNothing) {
  vt::test::ScratchDir dir;
  EXPECT_TRUE(PngEncoder::Encode(SImageRGBA{}).empty());
  EXPECT_FALSE(PngEncoder::WritePngFile(dir / "empty.png", SImageRGBA{}));
  // A refused write must not leave even a zero-length file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}
