// The picture decoding thread is one of the objects that exist once, though it lives below the
// table: the table's release (the shut-down's, every clean test world's) stops and joins the
// thread and answers the pictures still waiting for it, and the next use makes a fresh thread,
// unpaced, that decodes a real PNG again.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "foundation/FoundationSingletons.h"
#include "foundation/Singletons.h"
#include "platform/DataLimits.h"
#include "platform/image/PictureDecodes.h"
#include "platform/image/PngEncoder.h"

using vt::image::CPendingDecode;
using vt::image::CPictureDecodes;

namespace {

// The threads of this process as the system counts them (-1 when it cannot tell).
int SystemThreads() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// Whether the process comes down to at most that many threads: a joined thread may be counted
// by the system a moment longer.
bool ThreadsComeDownTo(int count) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (SystemThreads() > count) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

std::vector<uint8_t> Png(int width, int height, uint8_t red) {
  SImageRGBA image;
  image.Resize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      uint8_t* pixel = image.At(x, y);
      pixel[0] = red;
      pixel[1] = uint8_t(x * 16);
      pixel[2] = uint8_t(y * 32);
      pixel[3] = 255;
    }
  return PngEncoder::Encode(image);
}

} // namespace

TEST(PictureDecodesRelease, TheTableStopsTheThreadAndTheNextUseDecodesAfresh) {
  vt::ReleaseAllSingletons();
  ASSERT_EQ(CPictureDecodes::Existing(), nullptr);
  ASSERT_EQ(CPictureDecodes::ThreadsRunning(), 0);
  const int threadsBefore = SystemThreads();
  ASSERT_GT(threadsBefore, 0);

  CPictureDecodes& first = CPictureDecodes::Instance();
  EXPECT_TRUE(vt::SingletonExists(vt::singletons::kPictureDecodes)) << "told to the table";
  EXPECT_EQ(&CPictureDecodes::Instance(), &first) << "one instance";
  EXPECT_EQ(CPictureDecodes::ThreadsRunning(), 1);
  EXPECT_EQ(SystemThreads(), threadsBefore + 1);
  // Left in a state a fresh one does not start in: paced, waiting for nothing, its thread
  // holding a picture it was given.
  first.FrameDrawn();
  first.SetWaitForTests(std::chrono::milliseconds(0));
  first.HoldForTests(true);
  const std::shared_ptr<CPendingDecode> waiting =
      first.Start(Png(8, 4, 10), "waiting.png", vt::limits::AnyPicture());
  EXPECT_FALSE(first.Await(*waiting)) << "held, and the frame waits for nothing";

  vt::ReleaseAllSingletons();
  EXPECT_FALSE(vt::SingletonExists(vt::singletons::kPictureDecodes));
  EXPECT_EQ(CPictureDecodes::Existing(), nullptr);
  EXPECT_EQ(CPictureDecodes::ThreadsRunning(), 0) << "stopped and joined";
  EXPECT_TRUE(ThreadsComeDownTo(threadsBefore)) << SystemThreads() << " threads left";
  ASSERT_TRUE(waiting->Done()) << "its holder is answered, not left waiting for ever";
  EXPECT_FALSE(waiting->Decoded());
  EXPECT_EQ(waiting->Error(), "not decoded: the picture decoding stopped before it");

  CPictureDecodes& second = CPictureDecodes::Instance();
  EXPECT_TRUE(vt::SingletonExists(vt::singletons::kPictureDecodes)) << "told to the table again";
  EXPECT_EQ(CPictureDecodes::ThreadsRunning(), 1);
  EXPECT_EQ(second.Stats().started, 0) << "counts start afresh";
  EXPECT_FALSE(second.WaitSpent());
  const std::shared_ptr<CPendingDecode> picture =
      second.Start(Png(8, 4, 200), "picture.png", vt::limits::AnyPicture());
  // Unpaced, as before the first frame of play: Await waits for the decode to end.
  ASSERT_TRUE(second.Await(*picture));
  ASSERT_TRUE(picture->Decoded()) << picture->Error();
  const SImageRGBA image = picture->TakeImage();
  ASSERT_EQ(image.width, 8);
  ASSERT_EQ(image.height, 4);
  const uint8_t* pixel = image.At(3, 2);
  EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 4), (std::vector<uint8_t>{200, 48, 64, 255}));

  vt::ReleaseAllSingletons();
  EXPECT_EQ(CPictureDecodes::ThreadsRunning(), 0);
  EXPECT_TRUE(ThreadsComeDownTo(threadsBefore));
}
