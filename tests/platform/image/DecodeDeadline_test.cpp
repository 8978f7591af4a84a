// A decode is timed as it runs and given up past its deadline, whatever the picture's size
// promised: noisy quality-100 JPEGs, arithmetic-coded and progressive ones, and noisy PNGs,
// each far costlier than a millisecond, are given up at a deadline of one millisecond with the
// reason, and decode whole without one. The decoding thread gives a picture up the same way,
// and a picture it holds is answered "not yet" without waiting.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "JpegFiles.h"
#include "platform/image/DecodeDeadline.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PictureDecodes.h"
#include "platform/image/PngEncoder.h"

using vt::image::CDecodeDeadline;
using vt::image::CPictureDecodes;
using vt::test::MakeJpeg;
using vt::test::SJpegMaking;

namespace deadline_test {

constexpr int kSide = 512;

struct SCostly {
  const char* name;
  std::string (*make)();
};

std::string NoisyPng() {
  SImageRGBA image;
  image.Resize(kSide, kSide);
  unsigned seed = 7;
  for (uint8_t& value : image.pixels) {
    seed = seed * 1103515245u + 12345u;
    value = uint8_t(seed >> 16);
  }
  const std::vector<uint8_t> png = PngEncoder::Encode(image);
  return std::string(png.begin(), png.end());
}

const SCostly kCostly[] = {
    {"noisy quality-100 JPEG",
     [] {
       return MakeJpeg(kSide, kSide, {}, {true, 100, false});
     }},
    {"arithmetic-coded JPEG",
     [] {
       return MakeJpeg(kSide, kSide, {}, {true, 100, true});
     }},
    {"progressive JPEG of 22 scans",
     [] {
       return MakeJpeg(kSide, kSide, vt::test::ScanScript(7), {true, 100, false});
     }},
    {"noisy PNG", NoisyPng},
};

std::vector<uint8_t> FileBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

} // namespace deadline_test

using deadline_test::FileBytes;
using deadline_test::kCostly;
using deadline_test::kSide;
using deadline_test::SCostly;

TEST(DecodeDeadline, ACostlyPictureIsGivenUpAtItsDeadlineAndDecodesWithoutOne) {
  for (const SCostly& costly : kCostly) {
    const std::vector<uint8_t> bytes = FileBytes(costly.make());
    SImageRGBA image;
    std::string error;
    {
      const CDecodeDeadline deadline(std::chrono::milliseconds(1));
      EXPECT_FALSE(ImageDecoder::Decode(bytes.data(), bytes.size(), image, &error)) << costly.name;
    }
    EXPECT_NE(error.find("refused: decoding took longer than the 1 ms a picture may take"),
              std::string::npos)
        << costly.name << ": " << error;
    EXPECT_TRUE(image.Empty()) << costly.name;
    error.clear();
    ASSERT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), image, &error))
        << costly.name << ": " << error;
    EXPECT_EQ(image.width, kSide) << costly.name;
  }
}

class PictureDecodes : public ::testing::Test {
protected:
  // The next case's decoding thread starts afresh, with the usual deadline and wait.
  void TearDown() override { CPictureDecodes::Release(); }
  CPictureDecodes& decodes = CPictureDecodes::Instance();
};

TEST_F(PictureDecodes, TheDecodingThreadGivesUpACostlyPictureWithItsReason) {
  decodes.SetDeadlineForTests(std::chrono::milliseconds(1));
  const long givenUp = decodes.Stats().givenUp;
  const std::shared_ptr<vt::image::CPendingDecode> pending =
      decodes.Start(FileBytes(kCostly[1].make()), "costly.jpg", vt::limits::AnyPicture());
  EXPECT_EQ(pending->DeclaredWidth(), kSide) << "its size is known before it is decoded";
  ASSERT_TRUE(decodes.AwaitWhole(*pending));
  EXPECT_FALSE(pending->Decoded());
  EXPECT_EQ(pending->Error(), "JPEG picture refused: decoding took longer than the 1 ms a "
                              "picture may take");
  EXPECT_EQ(decodes.Stats().givenUp, givenUp + 1);
}

TEST_F(PictureDecodes, AFrameWaitsOnceInVainAndThenForNoOtherPicture) {
  // The decoding thread holds its pictures: they stay on their way for as long as the test
  // needs, whatever the machine's speed.
  decodes.HoldForTests(true);
  decodes.SetWaitForTests(std::chrono::milliseconds(20));
  decodes.FrameDrawn(); // frames of play are drawn: they are paced
  const std::string small = MakeJpeg(16, 8, {});
  auto first = decodes.Start(FileBytes(small), "first.jpg", vt::limits::AnyPicture());
  auto second = decodes.Start(FileBytes(small), "second.jpg", vt::limits::AnyPicture());
  const long notWaited = decodes.Stats().notWaited;
  EXPECT_FALSE(decodes.WaitSpent());
  EXPECT_FALSE(decodes.Await(*first));
  EXPECT_TRUE(decodes.WaitSpent()) << "the frame has waited in vain";
  EXPECT_FALSE(decodes.Await(*second));
  EXPECT_EQ(decodes.Stats().notWaited, notWaited + 2);
  decodes.FrameDrawn();
  EXPECT_FALSE(decodes.WaitSpent()) << "the next frame may wait again";
  decodes.HoldForTests(false);
  ASSERT_TRUE(decodes.AwaitWhole(*first));
  ASSERT_TRUE(decodes.AwaitWhole(*second));
  EXPECT_TRUE(first->Decoded()) << first->Error();
  EXPECT_EQ(first->TakeImage().width, 16);
}
