// Runs the drawing demo headless: it must switch modes, survive the injected loss, and
// write a full capture and a thumbnail that show what it drew.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"

namespace {

std::filesystem::path DemoProgram() {
  // Tests run from <build>/tests; the tools are built into <build>/tools.
  return std::filesystem::path(VT_TEST_OUTPUT_DIR).parent_path().parent_path() / "tools" / "gfx_demo";
}

SImageRGBA ReadPicture(const std::filesystem::path& path) {
  std::vector<char> bytes;
  SImageRGBA picture;
  if (vt::fs::ReadWholeFile(path, bytes))
    ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture);
  return picture;
}

} // namespace

TEST(GfxDemo, RunsHeadlessThroughModeSwitchesAndALoss) {
  const std::filesystem::path program = DemoProgram();
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "gfx_demo is not built: " << program;
  vt::test::ScratchDir dir;
  const std::filesystem::path capture = dir / "frame.bmp", thumbnail = dir / "thumb.bmp", out = dir / "out.txt";
  const std::string command = "\"" + program.string() + "\" --headless --frames 40 --capture \"" + capture.string() +
                              "\" --thumbnail \"" + thumbnail.string() + "\" > \"" + out.string() + "\" 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << vt::test::ReadFile(out);
  const std::string log = vt::test::ReadFile(out);
  EXPECT_NE(log.find("windowed -> full screen (0x00000000), window "), std::string::npos) << log;
  EXPECT_NE(log.find("full screen -> windowed (0x00000000), window 800x600, picture 800x600 at (0, 0)"), std::string::npos) << log;
  EXPECT_NE(log.find("device reset, textures restored"), std::string::npos) << log;
  EXPECT_NE(log.find("losses: 1, result: ok"), std::string::npos) << log;

  const SImageRGBA picture = ReadPicture(capture);
  ASSERT_EQ(picture.width, 800);
  ASSERT_EQ(picture.height, 600);
  const uint8_t* background = picture.At(790, 10);
  EXPECT_EQ(background[0], 0x20);
  EXPECT_EQ(background[1], 0x30);
  EXPECT_EQ(background[2], 0x40);
  const uint8_t* corner = picture.At(102, 102); // the ball's yellow corner
  EXPECT_GT(corner[0], 200);
  EXPECT_GT(corner[1], 200);
  EXPECT_LT(corner[2], 60);
  const uint8_t* strip = picture.At(22, 502); // the strip's red corner
  EXPECT_GT(strip[0], 200);
  EXPECT_LT(strip[2], 60);

  const SImageRGBA thumb = ReadPicture(thumbnail);
  EXPECT_EQ(thumb.width, 103);
  EXPECT_EQ(thumb.height, 77);
}
