// Runs the drawing demo headless: it must switch modes, survive the injected loss, and
// write a full capture and a thumbnail that show what it drew. Then runs it in a real window
// on a private X server and compares a screenshot of the screen with its own capture.

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "ProgramWindow.h"
#include "TestSupport.h"
#include "WindowGrab.h"
#include "XvfbServer.h"
#include "XvfbSession.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"

namespace {

// The program CMake built (VT_GFX_DEMO); empty when the tools are not built.
std::filesystem::path DemoProgram() { return VT_GFX_DEMO; }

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
  ASSERT_FALSE(program.empty()) << "gfx_demo is not built (VT_BUILD_TOOLS is off)";
  vt::test::ScratchDir dir;
  const std::filesystem::path capture = dir / "frame.bmp", thumbnail = dir / "thumb.bmp",
                              out = dir / "out.txt";
  const std::string command = "\"" + program.string() + "\" --headless --frames 40 --capture \"" +
                              capture.string() + "\" --thumbnail \"" + thumbnail.string() +
                              "\" > \"" + out.string() + "\" 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << vt::test::ReadFile(out);
  const std::string log = vt::test::ReadFile(out);
  EXPECT_NE(log.find("windowed -> full screen (0x00000000), window "), std::string::npos) << log;
  EXPECT_NE(
      log.find("full screen -> windowed (0x00000000), window 800x600, picture 800x600 at (0, 0)"),
      std::string::npos)
      << log;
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

  // The font's lines: white ink on the Polish row, green ink on the Cyrillic one.
  auto countInk = [&](int top, auto isInk) {
    int count = 0;
    for (int y = top; y < top + 24; ++y)
      for (int x = 40; x < 560; ++x) count += isInk(picture.At(x, y));
    return count;
  };
  EXPECT_GT(countInk(300, [](const uint8_t* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; }),
            200);
  EXPECT_GT(countInk(340, [](const uint8_t* p) { return p[1] > 200 && p[0] < 160 && p[2] < 160; }),
            200);

  const SImageRGBA thumb = ReadPicture(thumbnail);
  EXPECT_EQ(thumb.width, 103);
  EXPECT_EQ(thumb.height, 77);
}

TEST(GfxDemo, RealWindowUnderXvfbShowsWhatItCaptures) {
  const std::filesystem::path program = DemoProgram();
  ASSERT_FALSE(program.empty()) << "gfx_demo is not built (VT_BUILD_TOOLS is off)";
  const std::string xvfb = vt::test::FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";

  // A screen of the game's own size: full screen is then the display's 800 x 600 mode, and the
  // window, back in windowed mode, covers the screen exactly.
  vt::test::CXvfb server;
  ASSERT_TRUE(server.Start(xvfb, "800x600x24"));
  vt::test::ScratchDir dir;
  const std::string folder = dir.Path().string();
  // A failure shows the demo's output and the server's windows (the screen is read whole).
  const vt::test::CWindowFailureReport report(server.Display(), dir / "out.txt");
  // The demo keeps drawing after its capture until it is asked to end, so the screenshot is
  // taken once the window shows what it captured, however slow the machine. Mesa's GL
  // driver keeps allocations LeakSanitizer cannot name once SDL unloads it; the headless run
  // above checks this program's own leaks.
  const pid_t demo = fork();
  if (demo == 0) {
    if (chdir(folder.c_str()) != 0) _exit(126);
    unsetenv("SDL_VIDEODRIVER");
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
    execl(program.c_str(), program.c_str(), "--frames", "60", "--linger-ms", "600000", "--capture",
          "capture.bmp", "--thumbnail", "thumb.bmp", static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(demo, 0);
  SImageRGBA capture, screen;
  // Everything that does not move from frame to frame is on the screen as captured: compare
  // the left half of the picture above the wave (the spinning ball is on the right).
  auto differing = [&] {
    if (capture.width != 800 || screen.width != 800 || screen.height != 600) return -1L;
    long count = 0;
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 250; ++x) {
        const uint8_t* a = capture.At(x, y);
        const uint8_t* b = screen.At(x, y);
        count +=
            std::abs(a[0] - b[0]) > 2 || std::abs(a[1] - b[1]) > 2 || std::abs(a[2] - b[2]) > 2;
      }
    return count;
  };
  int code = -1;
  bool ended = false;
  auto demoEnded = [&] { return ended || (ended = vt::test::WaitForEnd(demo, 0, &code)); };
  EXPECT_TRUE(vt::test::WaitFor([&] {
    if (demoEnded()) return true;
    capture = ReadPicture(dir / "capture.bmp");
    if (capture.width != 800) return false;
    screen = vt::test::GrabWindow(server.Display(), "root");
    const long count = differing();
    return count >= 0 && count < 50;
  })) << "the window does not show the captured picture: "
      << differing() << " pixels differ";
  EXPECT_FALSE(demoEnded()) << "the demo ended before the screenshot";
  if (!demoEnded()) {
    kill(demo, SIGTERM); // closes the window as a desktop does
    ASSERT_TRUE(vt::test::WaitForEnd(demo, vt::test::kWindowDeadlineMs, &code))
        << "the demo did not end";
  }
  EXPECT_EQ(code, 0) << vt::test::ReadFile(dir / "out.txt");
  const std::string log = vt::test::ReadFile(dir / "out.txt");
  EXPECT_NE(log.find("(the game's mode)"), std::string::npos) << log;
  EXPECT_NE(log.find("losses: 1, result: ok"), std::string::npos) << log;

  ASSERT_EQ(capture.width, 800);
  ASSERT_EQ(screen.width, 800) << "no screenshot could be read: "
                               << vt::test::ReadFile(dir / "out.txt");
  ASSERT_EQ(screen.height, 600);
  EXPECT_LT(differing(), 50) << "the window does not show the captured picture";
}
