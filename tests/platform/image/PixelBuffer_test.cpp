#include <gtest/gtest.h>

#include <utility>

#include "platform/image/Image.h"
#include "platform/image/PixelBuffer.h"

namespace {

CPixelBuffer Counting(size_t n) {
  CPixelBuffer bytes;
  bytes.resize(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = uint8_t(i * 3 + 1);
  return bytes;
}

} // namespace

// Growing keeps the bytes there were, as a vector does (a reader appends rows to what it has).
TEST(PixelBuffer, GrowingKeepsTheBytesThereWere) {
  CPixelBuffer bytes = Counting(5);
  bytes.resize(4096);
  ASSERT_EQ(bytes.size(), 4096u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(bytes[i], uint8_t(i * 3 + 1)) << i;
  bytes.resize(2); // shrinking, then growing within the block, keeps them too
  bytes.resize(5);
  EXPECT_EQ(bytes[1], 4);
}

TEST(PixelBuffer, AssignWritesEveryByteWhateverWasThere) {
  CPixelBuffer bytes = Counting(64);
  bytes.assign(16, 0);
  ASSERT_EQ(bytes.size(), 16u);
  for (uint8_t b : bytes) EXPECT_EQ(b, 0);
  bytes.assign(300, 0xAB); // past the block it had
  ASSERT_EQ(bytes.size(), 300u);
  for (uint8_t b : bytes) EXPECT_EQ(b, 0xAB);
}

// A copy owns its bytes; a moved-from buffer is empty, never sharing the block.
TEST(PixelBuffer, CopiesAreTheirOwnAndMovesLeaveNothingBehind) {
  const CPixelBuffer original = Counting(33);
  CPixelBuffer copy = original;
  EXPECT_EQ(copy, original);
  EXPECT_NE(copy.data(), original.data());
  copy[7] = 0;
  EXPECT_NE(copy, original);
  EXPECT_EQ(original[7], uint8_t(7 * 3 + 1));

  CPixelBuffer assigned = Counting(1000);
  assigned = original; // smaller than the block it had
  EXPECT_EQ(assigned, original);

  CPixelBuffer moved = std::move(copy);
  EXPECT_EQ(moved.size(), 33u);
  EXPECT_TRUE(copy.empty()); // NOLINT(bugprone-use-after-move): the state a move promises
  EXPECT_EQ(copy.data(), nullptr);
  EXPECT_EQ(CPixelBuffer(), CPixelBuffer());
}

TEST(PixelBuffer, ClearEmptiesAndSizesCompareFirst) {
  CPixelBuffer bytes = Counting(8);
  bytes.clear();
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(bytes.begin(), bytes.end());
  EXPECT_NE(Counting(8), Counting(9));
}

// The picture's two ways to size itself: zeroed, or left for a writer that fills it whole.
TEST(PixelBuffer, PictureResizeZeroesAndResizeForOverwriteOnlySizes) {
  SImageRGBA picture;
  picture.pixels = Counting(4 * 6);
  picture.Resize(3, 2);
  ASSERT_EQ(picture.pixels.size(), 24u);
  for (uint8_t b : picture.pixels) EXPECT_EQ(b, 0);
  picture.ResizeForOverwrite(5, 7);
  EXPECT_EQ(picture.pixels.size(), 140u);
  EXPECT_EQ(picture.width, 5);
  EXPECT_EQ(picture.height, 7);
  EXPECT_FALSE(picture.Empty());
}
