// The editor in a real window on a private X server with a window manager (openbox), as an
// author meets it on a desktop: on screens of 1280 x 800, 1024 x 768 and 800 x 600 the
// window, its frame, its menu strip, the picture and the panel beside it all lie on the
// screen; a key typed into a dialog never reaches the game after the dialog closes; and
// short clicks (a press and release with no pause) work the menus and buttons.
//
// Every step waits for what it needs with a deadline and sends its input again when the
// program did not take it (a loaded machine draws late).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "GameCopy.h"
#include "ProgramWindow.h"
#include "TestSupport.h"
#include "WindowGrab.h"
#include "XvfbServer.h"
#include "XvfbSession.h"
#include "editor/EditorHost.h"
#include "platform/gfx/PictureLayout.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::ScratchDir;
using vt::test::Shell;

namespace {

using Clock = std::chrono::steady_clock;

// True once the condition holds, trying it again until the deadline (milliseconds); `again`
// runs between tries (to send an input the program did not take).
bool Eventually(const std::function<bool()>& condition, int deadlineMs,
                const std::function<void()>& again = nullptr, int againEveryMs = 3000) {
  const auto start = Clock::now();
  auto lastSent = start;
  while (Clock::now() - start < std::chrono::milliseconds(deadlineMs)) {
    if (condition()) return true;
    if (again && Clock::now() - lastSent >= std::chrono::milliseconds(againEveryMs)) {
      again();
      lastSent = Clock::now();
    }
    vt::test::Sleep(100);
  }
  return condition();
}

std::array<int, 3> PixelOf(const SImageRGBA& image, int x, int y) {
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
  const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
  return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

bool Lit(const std::array<int, 3>& c) { return c[0] + c[1] + c[2] > 40; }

// A private X server of the given size with openbox managing it, and the program in an
// editor-enabled run on the sample game.
class CDesktop {
public:
  CDesktop(int width, int height) : m_width(width), m_height(height) {
    m_xvfb = FindProgram("Xvfb");
    if (m_xvfb.empty() || FindProgram("openbox").empty() || FindProgram("xdotool").empty() ||
        FindProgram("xwininfo").empty() || FindProgram("xprop").empty())
      return;
    if (!m_server.Start(m_xvfb, std::to_string(width) + "x" + std::to_string(height) + "x24"))
      return;
    m_wm = fork();
    if (m_wm == 0) {
      setenv("DISPLAY", m_server.Display().c_str(), 1);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    // A window manager announces itself on the root window once it manages the screen.
    const std::string check = "DISPLAY=" + m_server.Display() +
                              " timeout 15 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null";
    if (!Eventually(
            [&] { return vt::test::ShellOutput(check).find("window id") != std::string::npos; },
            vt::test::kWindowDeadlineMs))
      return;
    const std::string demo = vt::test::LinkedGameCopy(m_dir / "data").string();
    vt::test::WriteFile(
        m_dir / "appsettings.xml",
        "<AppSettings><Edit>1</Edit><resource_path>" + demo +
            "</resource_path><Font>DejaVu Sans</Font><FontSize>14</FontSize></AppSettings>");
    m_pid = vt::test::StartInWindow(m_server.Display(),
                                    {{"XDG_DATA_HOME", (m_dir / "player").string()},
                                     {"VT_TEST_ITEMS", (m_dir / "items.txt").string()}},
                                    m_dir / "output.txt", VT_GAME_PROGRAM, m_dir.Path().string());
    // The program's window once it shows the game.
    m_window = vt::test::CProgramWindow(m_server.Display(), FindProgram("xdotool"), m_pid);
    const auto showsTheGame = [&] {
      const SImageRGBA image = vt::test::GrabWindow(m_server.Display(), m_window.Id());
      return !image.Empty() && Lit(PixelOf(image, image.width / 4, image.height / 2));
    };
    m_shown = m_window.Wait(vt::test::kWindowDeadlineMs) &&
              Eventually(showsTheGame, vt::test::kWindowDeadlineMs);
  }
  ~CDesktop() {
    m_report.PrintIfFailed(m_server.Display(), m_dir / "output.txt", m_window.History());
    for (pid_t* pid : {&m_pid, &m_wm}) {
      if (*pid <= 0) continue;
      kill(*pid, SIGKILL);
      waitpid(*pid, nullptr, 0);
    }
  }
  // Why the desktop is not there (empty when it is).
  std::string Missing() const {
    if (m_xvfb.empty()) return "Xvfb is not installed";
    if (!m_shown)
      return "no editor window showing the game on a managed " + std::to_string(m_width) + " x " +
             std::to_string(m_height) +
             " screen (tools/install-deps.sh: openbox, xdotool, x11-utils)";
    return {};
  }

  std::string X() const { return vt::test::XdotoolOn(m_server.Display(), FindProgram("xdotool")); }
  void Key(const std::string& keys) { Shell(X() + "key --window " + Window() + " " + keys); }
  void Type(const std::string& text) {
    Shell(X() + "type --window " + Window() + " '" + text + "'");
  }
  // A short click: pressed and released with no pause between.
  void Click(int x, int y) {
    Shell(X() + "mousemove --window " + Window() + " " + std::to_string(x) + " " +
          std::to_string(y) + " click 1");
  }
  void MoveTo(int x, int y) {
    Shell(X() + "mousemove --window " + Window() + " " + std::to_string(x) + " " +
          std::to_string(y));
  }

  // The window's client area on the screen and its frame's extents (left, right, top, bottom).
  struct SPlace {
    int x = 0, y = 0, w = 0, h = 0;
    int frame[4] = {0, 0, 0, 0};
  };
  SPlace Place() {
    SPlace place;
    const std::string env = "DISPLAY=" + m_server.Display() + " ";
    const std::string window = Window();
    std::istringstream info(vt::test::ShellOutput(env + "timeout 15 xwininfo -id " + window));
    std::string line;
    while (std::getline(info, line)) {
      const auto value = [&](const char* key, int* to) {
        const size_t at = line.find(key);
        if (at != std::string::npos) *to = std::atoi(line.c_str() + at + std::strlen(key));
      };
      value("Absolute upper-left X:", &place.x);
      value("Absolute upper-left Y:", &place.y);
      value("Width:", &place.w);
      value("Height:", &place.h);
    }
    const std::string extents =
        vt::test::ShellOutput(env + "timeout 15 xprop -id " + window + " _NET_FRAME_EXTENTS");
    const size_t equals = extents.find('=');
    if (equals != std::string::npos) {
      std::istringstream numbers(extents.substr(equals + 1));
      char comma = 0;
      numbers >> place.frame[0] >> comma >> place.frame[1] >> comma >> place.frame[2] >> comma >>
          place.frame[3];
    }
    return place;
  }
  // The screen, also written to a PNG file for a person to look at; empty while it cannot be
  // read.
  SImageRGBA Screen(const std::string& name) const {
    return vt::test::GrabWindowToFile(m_server.Display(), "root",
                                      std::filesystem::path(VT_TEST_OUTPUT_DIR) /
                                          ("editor_screens_" + name + ".png"));
  }
  // The centre of an item of the sheet or a dialog, in window pixels, as the program last
  // wrote it ("x y label" lines).
  bool Item(const std::string& label, int* x, int* y) const {
    return vt::test::FindItem(m_dir / "items.txt", label, x, y);
  }
  bool HasItem(const std::string& label) const {
    int x = 0, y = 0;
    return Item(label, &x, &y);
  }
  // The program's last words, for a failure's message.
  std::string Output() const {
    const std::string text = vt::test::ReadFile(m_dir / "output.txt");
    return text.size() > 3000 ? text.substr(text.size() - 3000) : text;
  }
  // The program's window now (found again when the one known is gone).
  std::string Window() { return m_window.Id(); }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

private:
  vt::test::CWindowFailureReport m_report;
  int m_width, m_height;
  std::string m_xvfb;
  CXvfb m_server;
  ScratchDir m_dir;
  vt::test::CProgramWindow m_window;
  bool m_shown = false;
  pid_t m_wm = -1;
  pid_t m_pid = -1;
};

// Where the program puts the picture in a client area of w x h.
vt::gfx::SPictureLayout PictureIn(int w, int h) {
  return vt::gfx::LayoutPicture(w, h, CEditorHost::kMenuStripHeight, 800, 600,
                                CEditorHost::kSidePanelWidth);
}

// Ctrl+E, then Ctrl+L until the sheet shows (its tabs are in the items file).
bool OpenTheSheet(CDesktop& desktop) {
  const auto send = [&] {
    desktop.Key("ctrl+e");
    desktop.Key("ctrl+l");
  };
  send();
  return Eventually([&] { return desktop.HasItem("tab/Animation tool"); },
                    vt::test::kWindowDeadlineMs, send, 3000);
}

} // namespace

TEST(EditorScreensXvfb, TheEditorFitsTheUsableAreaOfEachScreen) {
  const std::pair<int, int> screens[] = {{1280, 800}, {1024, 768}, {800, 600}};
  for (const auto& screen : screens) {
    const int width = screen.first, height = screen.second;
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    CDesktop desktop(width, height);
    if (FindProgram("Xvfb").empty()) GTEST_SKIP() << desktop.Missing();
    ASSERT_EQ(desktop.Missing(), "");
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    // The window with its frame on the screen.
    CDesktop::SPlace place;
    const auto onScreen = [&] {
      place = desktop.Place();
      return place.w > 0 && place.frame[2] > 0 && place.x - place.frame[0] >= 0 &&
             place.y - place.frame[2] >= 0 && place.x + place.w + place.frame[1] <= width &&
             place.y + place.h + place.frame[3] <= height;
    };
    EXPECT_TRUE(Eventually(onScreen, vt::test::kWindowDeadlineMs))
        << "window " << place.w << " x " << place.h << " at " << place.x << ", " << place.y
        << " framed " << place.frame[0] << " " << place.frame[1] << " " << place.frame[2] << " "
        << place.frame[3];
    // The menu strip across the top, the game's menu in the picture.
    const vt::gfx::SPictureLayout picture = PictureIn(place.w, place.h);
    EXPECT_EQ(picture.width, std::min(800, place.w - CEditorHost::kSidePanelWidth));
    SImageRGBA shot;
    const auto drawn = [&] {
      shot = desktop.Screen(name + "_game");
      return Lit(PixelOf(shot, place.x + place.w - 4, place.y + 8)) &&
             Lit(PixelOf(shot, place.x + picture.left + picture.width / 2,
                         place.y + picture.top + picture.height / 4));
    };
    EXPECT_TRUE(Eventually(drawn, vt::test::kWindowDeadlineMs))
        << "the menu strip and the game's menu";

    // The sheet beside the picture, inside the window: its first and last tabs drawn there
    // (a new window takes a frame or two to settle).
    ASSERT_TRUE(OpenTheSheet(desktop)) << "the sheet never showed in " << desktop.Window() << ":\n"
                                       << desktop.Output();
    for (const char* tab : {"tab/Layers editor", "tab/Animation tool"}) {
      int x = 0, y = 0;
      const auto besidePicture = [&] {
        if (!desktop.Item(tab, &x, &y) || x < picture.left + picture.width || x >= place.w ||
            y >= place.h)
          return false;
        shot = desktop.Screen(name + "_sheet");
        return Lit(PixelOf(shot, place.x + x, place.y + y));
      };
      EXPECT_TRUE(Eventually(besidePicture, vt::test::kWindowDeadlineMs))
          << tab << " at " << x << ", " << y << " in a window of " << place.w << " x " << place.h
          << ", the picture ending at " << picture.left + picture.width;
    }
  }
}

// Where the whole editor fits, the window starts with the picture at its real size; the
// author may resize it, and the panel follows the new layout beside the smaller picture.
TEST(EditorScreensXvfb, AResizedWindowKeepsThePanelBesideThePicture) {
  CDesktop desktop(1600, 900);
  if (FindProgram("Xvfb").empty()) GTEST_SKIP() << desktop.Missing();
  ASSERT_EQ(desktop.Missing(), "");
  CDesktop::SPlace place = desktop.Place();
  EXPECT_EQ(place.w, 800 + CEditorHost::kSidePanelWidth);
  EXPECT_EQ(place.h, 600 + CEditorHost::kMenuStripHeight);
  ASSERT_TRUE(OpenTheSheet(desktop)) << desktop.Output();
  const auto resize = [&] { Shell(desktop.X() + "windowsize " + desktop.Window() + " 1000 650"); };
  resize();
  int x = 0, y = 0;
  const auto followed = [&] {
    place = desktop.Place();
    const vt::gfx::SPictureLayout picture = PictureIn(place.w, place.h);
    return place.w == 1000 && place.h == 650 &&
           picture.width == 1000 - CEditorHost::kSidePanelWidth &&
           desktop.Item("tab/Animation tool", &x, &y) && x >= picture.left + picture.width &&
           x < 1000;
  };
  EXPECT_TRUE(Eventually(followed, vt::test::kWindowDeadlineMs, resize))
      << "window " << place.w << " x " << place.h << ", the last tab at " << x;
}

TEST(EditorScreensXvfb, KeysTypedIntoADialogNeverReachTheGameAndShortClicksCount) {
  CDesktop desktop(1280, 800);
  if (FindProgram("Xvfb").empty()) GTEST_SKIP() << desktop.Missing();
  ASSERT_EQ(desktop.Missing(), "");
  ASSERT_TRUE(OpenTheSheet(desktop)) << "the sheet never showed in " << desktop.Window() << ":\n"
                                     << desktop.Output();
  const CDesktop::SPlace place = desktop.Place();
  const vt::gfx::SPictureLayout picture = PictureIn(place.w, place.h);
  // Editor mode without a location draws a black picture; a dialog or the inventory over it
  // lights its middle.
  const int midX = place.x + picture.left + picture.width / 2,
            midY = place.y + picture.top + picture.height / 2;
  const auto middleLit = [&](const std::string& name) {
    return Lit(PixelOf(desktop.Screen(name), midX, midY));
  };
  // The folder chooser asked for first is cancelled with Esc.
  desktop.Key("Escape");
  ASSERT_TRUE(Eventually([&] { return !middleLit("no_chooser"); }, vt::test::kWindowDeadlineMs,
                         [&] { desktop.Key("Escape"); }));

  // Short clicks: the page's tab, then "Open", each sent again until it was taken.
  int x = 0, y = 0;
  ASSERT_TRUE(desktop.Item("tab/Animation tool", &x, &y));
  desktop.Click(x, y);
  ASSERT_TRUE(Eventually([&] { return desktop.HasItem("Open sound file"); },
                         vt::test::kWindowDeadlineMs, [&] { desktop.Click(x, y); }))
      << "a short click on the tab was lost";
  ASSERT_TRUE(desktop.Item("Open", &x, &y));
  desktop.Click(x, y);
  ASSERT_TRUE(Eventually([&] { return desktop.HasItem("File name") && middleLit("open_chooser"); },
                         vt::test::kWindowDeadlineMs, [&] { desktop.Click(x, y); }))
      << "a short click on \"Open\" was lost";

  // "i" typed into the file name, then Cancel.
  ASSERT_TRUE(desktop.Item("File name", &x, &y));
  desktop.Click(x, y);
  desktop.Type("i");
  ASSERT_TRUE(desktop.Item("Cancel", &x, &y));
  desktop.Click(x, y);
  ASSERT_TRUE(Eventually([&] { return !middleLit("chooser_cancelled"); },
                         vt::test::kWindowDeadlineMs, [&] { desktop.Click(x, y); }))
      << "a short click on Cancel was lost";
  // For a good second after, frame after frame, the game shows no inventory.
  const auto until = Clock::now() + std::chrono::milliseconds(1500);
  int looked = 0;
  while (Clock::now() < until || looked < 3) {
    EXPECT_FALSE(middleLit("after_cancel")) << "the typed \"i\" reached the game";
    ++looked;
  }

  // The same key pressed over the picture is the game's: the inventory opens.
  desktop.MoveTo(picture.left + picture.width / 2, picture.top + picture.height / 2);
  desktop.Key("i");
  EXPECT_TRUE(Eventually([&] { return middleLit("inventory"); }, vt::test::kWindowDeadlineMs,
                         [&] { desktop.Key("i"); }))
      << "the game never took the key, so the check above proves nothing";
}
