// The game program in a real window on a private X server: it shows its menu, a click
// injected through the X server opens the options, and it closes cleanly when asked to end.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TestSupport.h"
#include "XvfbServer.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::ScratchDir;

namespace {

int Shell(const std::string& command) { return std::system(command.c_str()); }

SImageRGBA Screenshot(const std::string& display, const std::filesystem::path& file) {
  SImageRGBA screen;
  const std::string import = FindProgram("import");
  if (import.empty() || Shell("DISPLAY=" + display + " " + import + " -window root \"" + file.string() +
                              "\" 2>/dev/null") != 0)
    return screen;
  std::vector<char> bytes;
  if (vt::fs::ReadWholeFile(file, bytes))
    ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), screen);
  return screen;
}

long DifferingPixels(const SImageRGBA& a, const SImageRGBA& b) {
  if (a.width != b.width || a.height != b.height) return -1;
  long count = 0;
  for (size_t i = 0; i + 3 < a.pixels.size(); i += 4)
    if (std::abs(a.pixels[i] - b.pixels[i]) + std::abs(a.pixels[i + 1] - b.pixels[i + 1]) +
            std::abs(a.pixels[i + 2] - b.pixels[i + 2]) > 24)
      ++count;
  return count;
}

// Starts the game in the background; its process id.
pid_t StartGame(const std::string& display, const ScratchDir& dir) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("XDG_DATA_HOME", (dir / "player").c_str(), 1);
  // The X server's OpenGL driver is unloaded before the leak check runs, so what it keeps has
  // no module left to be told apart by; the headless tests check the program for leaks.
  setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
  const std::string data = std::string(VT_SOURCE_DIR) + "/data/demo";
  execl(VT_GAME_PROGRAM, VT_GAME_PROGRAM, data.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

} // namespace

TEST(GameWindow, ShowsTheMenuOpensTheOptionsOnAClickAndClosesCleanly) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  const std::string xdotool = FindProgram("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool is needed to inject input (tools/install-deps.sh)";
  ASSERT_FALSE(FindProgram("import").empty()) << "ImageMagick's import takes the screenshots";

  CXvfb server;
  ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
  ScratchDir dir;
  const pid_t game = StartGame(server.Display(), dir);
  ASSERT_GT(game, 0);
  const std::string x = "DISPLAY=" + server.Display() + " timeout 20 " + xdotool + " ";
  ASSERT_EQ(Shell(x + "search --sync --name Vantrelle > /dev/null"), 0) << "no game window";

  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  const SImageRGBA menu = Screenshot(server.Display(), dir / "menu.png");
  ASSERT_FALSE(menu.Empty());

  // The menu's "Options" button, in picture pixels of the 800 x 600 window.
  ASSERT_EQ(Shell(x + "search --name Vantrelle mousemove --window %1 400 318 > /dev/null"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The game polls the mouse once a frame: a press held for a moment, as a hand makes it.
  ASSERT_EQ(Shell(x + "mousedown 1 sleep 0.15 mouseup 1"), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));
  const SImageRGBA options = Screenshot(server.Display(), dir / "options.png");
  ASSERT_FALSE(options.Empty());
  // The options panel covers much of the menu.
  EXPECT_GT(DifferingPixels(menu, options), 60000);

  kill(game, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(game, &status, WNOHANG) == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  if (waitpid(game, &status, WNOHANG) == 0) {
    kill(game, SIGKILL);
    waitpid(game, &status, 0);
    FAIL() << "the game did not end when asked to";
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  // The player's options are written back at the end.
  EXPECT_TRUE(std::filesystem::exists(dir / "player/vantrelle/options.xml"));
}
