// The game program in a real window on a private X server: it shows its menu, a click
// injected through the X server opens the options, the options switch it to full screen and
// back, and it closes cleanly when asked to end.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GameCopy.h"
#include "ProgramWindow.h"
#include "RootWindowEvents.h"
#include "TestSupport.h"
#include "WindowGrab.h"
#include "XvfbServer.h"
#include "XvfbSession.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::ScratchDir;
using vt::test::SendUntil;
using vt::test::Shell;
using vt::test::ShellOutput;
using vt::test::WaitFor;

namespace {

double MeanBrightness(const SImageRGBA& image) {
  double sum = 0;
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
    sum += image.pixels[i] + image.pixels[i + 1] + image.pixels[i + 2];
  return image.Empty() ? 0.0 : sum / (3.0 * image.width * image.height);
}

long DifferingPixels(const SImageRGBA& a, const SImageRGBA& b, int x0 = 0, int y0 = 0,
                     int x1 = 1 << 20, int y1 = 1 << 20) {
  if (a.width != b.width || a.height != b.height) return -1;
  long count = 0;
  for (int y = y0; y < std::min(y1, a.height); ++y)
    for (int x = x0; x < std::min(x1, a.width); ++x) {
      const uint8_t* p = a.At(x, y);
      const uint8_t* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++count;
    }
  return count;
}

// The game running in a window of its own on a private X server, driven through the server.
class CGameUnderX {
public:
  // Starts the X server with the screen given and the game on the data folder given, with the
  // environment variables given besides; `watch` (when given) watches the windows from before
  // the game starts. False (with the reason in `error`) when something needed is missing.
  bool Start(const std::string& screen, const std::string& dataFolder, std::string& error,
             const std::vector<std::pair<std::string, std::string>>& env = {},
             vt::test::CRootWindowEvents* watch = nullptr) {
    const std::string xvfb = FindProgram("Xvfb");
    m_xdotool = FindProgram("xdotool");
    if (xvfb.empty() || m_xdotool.empty() || FindProgram("xprop").empty() ||
        FindProgram("xwininfo").empty()) {
      error = "Xvfb, xdotool, xprop and xwininfo are needed (tools/install-deps.sh)";
      return false;
    }
    if (!m_server.Start(xvfb, screen)) {
      error = "Xvfb did not start";
      return false;
    }
    if (watch && !watch->Start(m_server.Display(), error)) return false;
    auto gameEnv = env;
    gameEnv.emplace_back("XDG_DATA_HOME", (m_dir / "player").string());
    m_pid = vt::test::StartInWindow(m_server.Display(), gameEnv, m_dir / "out.txt", VT_GAME_PROGRAM,
                                    dataFolder);
    m_window = vt::test::CProgramWindow(m_server.Display(), m_xdotool, m_pid);
    if (m_pid < 0 || !m_window.Wait(vt::test::kWindowDeadlineMs)) {
      error = "no game window";
      return false;
    }
    return true;
  }

  ~CGameUnderX() {
    m_report.PrintIfFailed(m_server.Display(), m_dir / "out.txt", m_window.History());
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }

  // A click at a point of the game picture, held for a moment as a hand makes it; the game
  // takes the press and the release from its events.
  void Click(int x, int y) {
    Move(x, y);
    Shell(X() + "mousedown 1 sleep 0.15 mouseup 1");
  }
  // Clicks until the condition holds: a click the game did not take is made again.
  bool ClickUntil(int x, int y, const std::function<bool()>& taken) {
    return SendUntil([&](int) { Click(x, y); }, taken);
  }
  void Move(int x, int y) {
    Shell(X() + "mousemove --window " + Window() + " " + std::to_string(x) + " " +
          std::to_string(y) + " > /dev/null");
  }

  // The screen; empty while it cannot be read.
  SImageRGBA Screenshot() { return vt::test::GrabWindow(m_server.Display(), "root"); }
  // Screenshots until two in a row agree inside a rectangle of the game picture that nothing
  // drifts over (all the pictures in, the cursor at rest); the last one taken.
  SImageRGBA Steady(int x0, int y0, int x1, int y1) {
    int left = 0, top = 0;
    std::istringstream(Geometry()) >> left >> top;
    SImageRGBA before = Screenshot(), now;
    WaitFor([&] {
      now = Screenshot();
      const long differing = DifferingPixels(before, now, left + x0, top + y0, left + x1, top + y1);
      before = now;
      return !now.Empty() && differing >= 0 && differing < 20;
    });
    return now;
  }

  // What the X server knows of the window: its place and size ("X Y W H"), and whether it
  // asks the window manager for a fixed size, as a window of the game picture's size does and
  // a full-screen one does not.
  std::string Geometry() {
    return ShellOutput(X() + "getwindowgeometry --shell " + Window() +
                       " | grep -E '^(X|Y|WIDTH|HEIGHT)=' | "
                       "cut -d= -f2 | tr '\\n' ' '");
  }
  bool AsksForAFixedSize() {
    return ShellOutput("DISPLAY=" + m_server.Display() + " timeout 60 xprop -id " + Window() +
                       " WM_NORMAL_HINTS")
               .find("program specified minimum size: 800 by 600") != std::string::npos;
  }

  bool Running() { return waitpid(m_pid, nullptr, WNOHANG) == 0; }

  // Asks the game to end as a desktop does; its exit code, or -1 when it did not end.
  int Stop() {
    kill(m_pid, SIGTERM);
    int code = -1;
    if (!vt::test::WaitForEnd(m_pid, vt::test::kWindowDeadlineMs, &code)) return -1;
    m_ended = true;
    return code;
  }

  const ScratchDir& Dir() const { return m_dir; }
  std::string Output() const { return vt::test::ReadFile(m_dir / "out.txt"); }
  // The game's window now (found again when the one known is gone).
  std::string Window() { return m_window.Id(); }

private:
  std::string X() const { return vt::test::XdotoolOn(m_server.Display(), m_xdotool); }

  vt::test::CWindowFailureReport m_report;
  CXvfb m_server;
  ScratchDir m_dir;
  pid_t m_pid = -1;
  bool m_ended = false;
  vt::test::CProgramWindow m_window;
  std::string m_xdotool;
};

// Points of the sample game's menu and options screen, in picture pixels.
constexpr int kOptionsX = 400, kOptionsY = 318;
constexpr int kWindowBoxX = 370, kFullScreenBoxX = 560, kDisplayBoxY = 365;
constexpr int kAsideX = 760, kAsideY = 570; // over nothing that answers
// The row of the two display boxes, and a part of the panel below it that nothing drifts
// over (the clouds and the gulls pass higher up).
constexpr int kBoxesLeft = 280, kBoxesTop = 340, kBoxesRight = 660, kBoxesBottom = 390;
constexpr int kStillLeft = 100, kStillTop = 395, kStillRight = 700, kStillBottom = 520;
// The menu's column of buttons, below the sky where the clouds and the gulls drift.
constexpr int kButtonsLeft = 270, kButtonsTop = 180, kButtonsRight = 530, kButtonsBottom = 470;

} // namespace

TEST(GameWindow, ShowsTheMenuOpensTheOptionsOnAClickAndClosesCleanly) {
  CGameUnderX game;
  std::string error;
  if (FindProgram("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  ASSERT_TRUE(game.Start("1024x768x24", vt::test::SampleGameFolder().string(), error)) << error;
  SImageRGBA menu;
  ASSERT_TRUE(WaitFor([&] { return MeanBrightness(menu = game.Screenshot()) > 10.0; }))
      << "no menu";
  // The menu's buttons all in.
  menu = game.Steady(kButtonsLeft, kButtonsTop, kButtonsRight, kButtonsBottom);

  // The options panel covers much of the menu.
  EXPECT_TRUE(game.ClickUntil(kOptionsX, kOptionsY,
                              [&] { return DifferingPixels(menu, game.Screenshot()) > 60000; }));

  EXPECT_EQ(game.Stop(), 0) << game.Output();
  // The player's options are written back at the end.
  EXPECT_TRUE(std::filesystem::exists(game.Dir() / "player/vantrelle/options.xml"));
}

// From its start to its end the game shows one window, the one it draws in and keeps: none
// is shown and then replaced by another (a player would see a window flash and come back),
// whichever render driver SDL takes: its own choice, and drivers that need a window of
// another kind than SDL's first one.
TEST(GameWindow, ShowsOneWindowFromItsStartToItsEnd) {
  if (FindProgram("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  for (const std::string driver : {"", "opengles2", "software"}) {
    SCOPED_TRACE("SDL_RENDER_DRIVER=" + driver);
    CGameUnderX game;
    vt::test::CRootWindowEvents windows;
    std::vector<std::pair<std::string, std::string>> env;
    if (!driver.empty()) env.emplace_back("SDL_RENDER_DRIVER", driver);
    std::string error;
    ASSERT_TRUE(
        game.Start("1024x768x24", vt::test::SampleGameFolder().string(), error, env, &windows))
        << error;
    // The menu drawn: the start is over.
    ASSERT_TRUE(WaitFor([&] { return MeanBrightness(game.Screenshot()) > 10.0; })) << "no menu";
    const std::vector<std::string> shown = windows.Shown();
    ASSERT_EQ(shown.size(), 1u) << windows.Log();
    EXPECT_FALSE(windows.Hidden(shown[0])) << windows.Log();
    EXPECT_EQ(std::stoul(game.Window()), std::stoul(shown[0], nullptr, 16)) << windows.Log();
    EXPECT_EQ(game.Stop(), 0) << game.Output();
  }
}

// On a display of the game's own size full screen is the display's 800 x 600 mode: the window
// covers the display in both modes, but only the windowed one asks for its fixed size, and
// the picture stays whole in both.
TEST(GameWindow, TheOptionsSwitchToFullScreenAt800x600AndBack) {
  CGameUnderX game;
  std::string error;
  if (FindProgram("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  ASSERT_TRUE(game.Start("800x600x24", vt::test::SampleGameFolder().string(), error)) << error;
  SImageRGBA menu;
  ASSERT_TRUE(WaitFor([&] { return MeanBrightness(menu = game.Screenshot()) > 10.0; }))
      << "no menu";
  menu = game.Steady(kButtonsLeft, kButtonsTop, kButtonsRight, kButtonsBottom);
  EXPECT_TRUE(game.AsksForAFixedSize());
  ASSERT_TRUE(game.ClickUntil(kOptionsX, kOptionsY, [&] {
    return DifferingPixels(menu, game.Screenshot()) > 60000;
  })) << "no options";
  game.Move(kAsideX, kAsideY);
  const SImageRGBA windowed = game.Steady(kStillLeft, kBoxesTop, kStillRight, kStillBottom);
  ASSERT_EQ(windowed.width, 800);

  EXPECT_TRUE(game.ClickUntil(kFullScreenBoxX, kDisplayBoxY, [&] {
    return !game.AsksForAFixedSize();
  })) << "full screen";
  // The two display boxes changed; the options screen is whole and in its place. The cursor
  // is moved aside again at each look: a motion made while the window changed mode may be
  // missed.
  SImageRGBA full;
  int nudge = 0;
  EXPECT_TRUE(WaitFor([&] {
    game.Move(kAsideX + (++nudge % 2) * 10, kAsideY);
    full = game.Screenshot();
    return DifferingPixels(windowed, full, kBoxesLeft, kBoxesTop, kBoxesRight, kBoxesBottom) > 200;
  }));
  // The cursor rests aside.
  full = game.Steady(kStillLeft, kBoxesTop, kStillRight, kStillBottom);
  EXPECT_TRUE(WaitFor([&] { return game.Geometry() == "0 0 800 600 "; })) << game.Geometry();
  EXPECT_LT(DifferingPixels(windowed, full, kStillLeft, kStillTop, kStillRight, kStillBottom), 50);

  EXPECT_TRUE(game.ClickUntil(kWindowBoxX, kDisplayBoxY, [&] { return game.AsksForAFixedSize(); }))
      << "windowed again";
  // The boxes as they were.
  EXPECT_TRUE(WaitFor([&] {
    game.Move(kAsideX + (++nudge % 2) * 10, kAsideY);
    return DifferingPixels(windowed, game.Screenshot(), kStillLeft, kBoxesTop, kStillRight,
                           kStillBottom) < 50;
  }));
  EXPECT_TRUE(WaitFor([&] { return game.Geometry() == "0 0 800 600 "; })) << game.Geometry();

  EXPECT_TRUE(game.Running());
  EXPECT_EQ(game.Stop(), 0) << game.Output();
  EXPECT_NE(vt::test::ReadFile(game.Dir() / "player/vantrelle/options.xml").find("windowed=\"1\""),
            std::string::npos);
}

// A full-screen choice saved on a machine whose display has no 800 x 600 mode: the game
// takes the desktop's mode once, at its first frame, and keeps running.
TEST(GameWindow, ASavedFullScreenChoiceWithoutThe800x600ModeTakesTheDesktopModeOnce) {
  CGameUnderX game;
  std::string error;
  if (FindProgram("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  const ScratchDir data;
  vt::test::WriteFile(
      data / "appsettings.xml",
      "<AppSettings><resource_path>" + vt::test::LinkedGameCopy(data / "data").string() +
          "</resource_path><Edit>1</Edit><Font>DejaVu Sans</Font><FontSize>14</FontSize>"
          "<Loging path='' priority='TRACE_LOG_LEVEL'/></AppSettings>");
  // The game's player folder is the scratch folder of `game`: the choice is written before
  // the start.
  vt::test::WriteFile(game.Dir() / "player/vantrelle/options.xml",
                      "<?xml version=\"1.0\"?><Options><Display windowed=\"0\"/></Options>");
  ASSERT_TRUE(game.Start("1024x768x24", data.Path().string(), error)) << error;
  EXPECT_TRUE(WaitFor([&] { return !game.AsksForAFixedSize(); })) << "full screen";
  // Frames after the switch (none may switch again): the game's cursor follows the mouse to
  // one place after another, each drawn.
  SImageRGBA before = game.Screenshot();
  for (int move = 0; move < 8; ++move) {
    EXPECT_TRUE(SendUntil([&](int) { game.Move(300 + 40 * move, 200 + 20 * (move % 2)); },
                          [&] {
                            const SImageRGBA now = game.Screenshot();
                            const long differing = DifferingPixels(before, now);
                            if (differing <= 0) return false;
                            before = now;
                            return true;
                          }))
        << "no frame drawn after the switch";
  }
  EXPECT_TRUE(game.Running()) << game.Output();
  EXPECT_EQ(game.Stop(), 0) << game.Output();
  const std::string output = game.Output();
  // One reset for the switch, none after: the first restore, the switch's pair, the end's
  // invalidate.
  int restores = 0;
  for (size_t at = output.find("RestoreDeviceObjects()"); at != std::string::npos;
       at = output.find("RestoreDeviceObjects()", at + 1))
    ++restores;
  EXPECT_EQ(restores, 2) << output;
  EXPECT_NE(vt::test::ReadFile(game.Dir() / "player/vantrelle/options.xml").find("windowed=\"0\""),
            std::string::npos)
      << "the player's choice is kept";
}
