// Runs the font demo program headless and checks the picture it captured.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"

namespace {

// The program CMake built (VT_FONT_DEMO); empty when the tools are not built.
std::filesystem::path FontDemoProgram() { return VT_FONT_DEMO; }

// Rows of the picture that hold pixels of this colour (within a tolerance).
int RowsWithColour(const SImageRGBA& picture, int top, int bottom, int r, int g, int b) {
  int rows = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = picture.At(x, y);
      if (std::abs(p[0] - r) < 8 && std::abs(p[1] - g) < 8 && std::abs(p[2] - b) < 8) {
        ++rows;
        break;
      }
    }
  return rows;
}

} // namespace

TEST(FontDemo, RunsHeadlessAndCapturesItsText) {
  const std::filesystem::path program = FontDemoProgram();
  ASSERT_FALSE(program.empty()) << "font_demo is not built (VT_BUILD_TOOLS is off)";
  vt::test::ScratchDir dir;
  const std::filesystem::path capture = dir / "demo.bmp";
  const std::string command = "SDL_VIDEODRIVER=dummy \"" + program.string() +
                              "\" --frames 3 --capture \"" + capture.string() + "\" > \"" +
                              (dir / "out.txt").string() + "\" 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << vt::test::ReadFile(dir / "out.txt");
  EXPECT_NE(vt::test::ReadFile(dir / "out.txt").find("captured"), std::string::npos);

  std::vector<char> bytes;
  ASSERT_TRUE(vt::fs::ReadWholeFile(capture, bytes));
  SImageRGBA picture;
  ASSERT_TRUE(
      ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture));
  ASSERT_EQ(picture.width, 800);
  ASSERT_EQ(picture.height, 600);
  // The background, then each coloured line where it was drawn and nowhere else.
  const uint8_t* corner = picture.At(799, 599);
  EXPECT_EQ(corner[0], 0x10);
  EXPECT_EQ(corner[1], 0x20);
  EXPECT_EQ(corner[2], 0x40);
  EXPECT_GE(RowsWithColour(picture, 40, 75, 255, 255, 255), 10);    // white Polish capitals
  EXPECT_GE(RowsWithColour(picture, 90, 125, 255, 0xD0, 0x40), 10); // the yellow error line
  EXPECT_EQ(RowsWithColour(picture, 0, 85, 255, 0xD0, 0x40), 0);
  EXPECT_GE(RowsWithColour(picture, 140, 175, 0x80, 255, 0x80), 10); // green Cyrillic line
  EXPECT_EQ(RowsWithColour(picture, 180, 600, 0x80, 255, 0x80), 0);
}
