// The editor in a real window on a private X server: started with "Edit" 1, the window shows
// the menu strip over the real-size picture; Ctrl+E switches to editor mode, F4, F5 and F6
// open their tools (Esc closes each), Ctrl+L shows the animation tool and its "View
// animation" the preview, whose white picture replaces the game's; File/Exit ends the program
// with status 0. Widgets are found where the same windows lay
// out headless in this process (the program draws them with the same code and font), and
// the sheet's items through the file the program writes for scripts.
// A run with "Edit" 0 has the plain 800 x 600 window without a menu.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>

#include "../../editor/NullEditorShell.h"
#include "../../editor/UiClicker.h"
#include "GameCopy.h"
#include "ProgramWindow.h"
#include "TestSupport.h"
#include "XvfbServer.h"
#include "XvfbSession.h"
#include "editor/EditorHost.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::ScratchDir;
using vt::test::Shell;
using vt::test::editor::CUiClicker;

namespace {

constexpr int kWindowWidth = 800 + CEditorHost::kSidePanelWidth;
constexpr int kWindowHeight = 600 + CEditorHost::kMenuStripHeight;

struct SShot {
  SImageRGBA image;
  std::array<int, 3> At(int x, int y) const {
    const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
  }
  // Pixels that differ clearly from the other shot inside the rectangle; -1 when the two
  // cannot be compared (a screenshot that failed, a window of another size).
  long Differing(const SShot& other, int x0, int y0, int x1, int y1) const {
    if (image.Empty() || image.width != other.image.width || image.height != other.image.height ||
        x1 > image.width || y1 > image.height)
      return -1;
    long count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const auto a = At(x, y), b = other.At(x, y);
        if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 24) ++count;
      }
    return count;
  }
};

// The null editor shell the headless layout runs with.
using SNoShell = vt::test::SNullEditorShell;

// Where the program's window puts "File" and File's "Exit".
struct SLayout {
  vt::ui::SItemRect file, exit;
  bool Measure(const std::filesystem::path& resources) {
    CUiClicker u(kWindowWidth, kWindowHeight);
    SNoShell shell;
    CEditorHost host(shell);
    if (!host.Create(nullptr, u.Target().Renderer(), nullptr, resources, {})) return false;
    auto draw = [&] { host.Frame(1.0f / 60.0f, kWindowWidth, kWindowHeight, {-1000, -1000}); };
    u.Frames(3, draw);
    if (!vt::ui::ItemRectOf("File", &file)) return false;
    // The host draws with its own mouse; open File through its context.
    CUiContext::SMouse at{file.CentreX(), file.CentreY()};
    for (bool down : {false, true, false}) {
      at.left = down;
      host.Frame(1.0f / 60.0f, kWindowWidth, kWindowHeight, at);
    }
    return vt::ui::ItemRectOf("Exit", &exit);
  }
};

class CRun {
public:
  CRun(const std::string& display, int edit) : m_display(display) {
    const std::string demo = vt::test::LinkedGameCopy(m_dir / "data").string();
    vt::test::WriteFile(m_dir / "appsettings.xml",
                        "<AppSettings><Edit>" + std::to_string(edit) + "</Edit><resource_path>" +
                            demo +
                            "</resource_path><Font>DejaVu Sans</Font><FontSize>14</FontSize>"
                            "<Loging path='" +
                            m_dir.Path().string() + "' priority='WARN_LOG_LEVEL'/></AppSettings>");
    m_pid = vt::test::StartInWindow(display,
                                    {{"XDG_DATA_HOME", (m_dir / "player").string()},
                                     {"VT_TEST_ITEMS", (m_dir / "items.txt").string()}},
                                    m_dir / "out.txt", VT_GAME_PROGRAM, m_dir.Path().string());
    m_window = vt::test::CProgramWindow(display, FindProgram("xdotool"), m_pid);
  }
  ~CRun() {
    m_report.PrintIfFailed(m_display, m_dir / "out.txt", m_window.History());
    if (m_pid > 0 && waitpid(m_pid, nullptr, WNOHANG) == 0) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  std::string X() const { return vt::test::XdotoolOn(m_display, FindProgram("xdotool")); }
  bool FindWindow() { return m_window.Wait(vt::test::kWindowDeadlineMs); }
  void Key(const std::string& keys) { Shell(X() + "key --window " + m_window.Id() + " " + keys); }
  // Sends the keys until the condition holds (an input sent before the program looked is
  // sent again); false when it never did.
  bool KeyUntil(const std::string& keys, const std::function<bool()>& taken) {
    return vt::test::SendUntil([&](int) { Key(keys); }, taken);
  }
  // A click as a hand makes it: the pointer rests over the place for a frame, the button is
  // held for a frame (the program reads the mouse once a frame) and released.
  void Click(int x, int y, int attempt = 0) {
    Shell(X() + "mousemove --window " + m_window.Id() + " " + std::to_string(x) + " " +
          std::to_string(y));
    Frames(attempt);
    Shell(X() + "mousedown 1");
    Frames(attempt);
    Shell(X() + "mouseup 1");
    Frames(attempt);
  }
  // Clicks until the condition holds.
  bool ClickUntil(int x, int y, const std::function<bool()>& taken) {
    return vt::test::SendUntil([&](int attempt) { Click(x, y, attempt); }, taken);
  }
  // Waits for the program to draw a frame or more: the sheet writes its items every tenth
  // frame. Before the sheet shows, a moment that grows with each attempt.
  void Frames(int attempt) {
    if (!vt::test::WaitForRewrites(m_dir / "items.txt", 1, 5000 * (attempt + 1)) && attempt > 0)
      vt::test::Sleep(200 * attempt);
  }
  SShot Shot(const std::string& name) {
    SShot shot;
    const std::filesystem::path file =
        std::filesystem::path(VT_TEST_OUTPUT_DIR) / ("editor_xvfb_" + name + ".png");
    shot.image = vt::test::GrabWindowToFile(m_display, m_window.Id(), file);
    return shot;
  }
  // Shots until one meets the condition (a loaded machine draws late); the last one taken.
  SShot ShotWhen(const std::string& name, const std::function<bool(const SShot&)>& condition) {
    SShot shot;
    vt::test::WaitFor([&] { return !(shot = Shot(name)).image.Empty() && condition(shot); },
                      vt::test::kWindowDeadlineMs, 300);
    return shot;
  }
  // The exit status once the program ended by itself within the time; -1 otherwise.
  int WaitForExit(int milliseconds) {
    int code = -1;
    if (vt::test::WaitForEnd(m_pid, milliseconds, &code)) m_pid = -1;
    return code;
  }
  // The centre of an item of the sheet as the program last wrote it ("x y label" lines).
  bool Item(const std::string& label, int* x, int* y) {
    return vt::test::FindItem(m_dir / "items.txt", label, x, y);
  }
  // Whether the program still draws its sheet (it rewrites its items every tenth frame).
  bool Drawing() { return vt::test::WaitForRewrites(m_dir / "items.txt", 1, 10000); }
  // Waits until the sheet has drawn the item.
  bool WaitItem(const std::string& label, int* x, int* y) {
    return vt::test::WaitFor([&] { return Item(label, x, y); });
  }

private:
  vt::test::CWindowFailureReport m_report;
  ScratchDir m_dir;
  std::string m_display;
  vt::test::CProgramWindow m_window;
  pid_t m_pid = -1;
};

} // namespace

TEST(EditorXvfb, ModesToolsPreviewAndExitInARealWindow) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  ASSERT_FALSE(FindProgram("xdotool").empty())
      << "xdotool is needed to inject input (tools/install-deps.sh)";
  SLayout layout;
  ASSERT_TRUE(layout.Measure(std::string(VT_SOURCE_DIR) + "/data/demo"));

  CXvfb server;
  ASSERT_TRUE(server.Start(xvfb, "1600x900x24")) << "Xvfb did not start";
  CRun run(server.Display(), 1);
  ASSERT_TRUE(run.FindWindow()) << "no editor window";
  const SShot game = run.ShotWhen("game", [](const SShot& s) {
    return s.image.width > 400 && s.image.height > 320 &&
           s.At(400, 320) != std::array<int, 3>{0, 0, 0};
  });
  ASSERT_EQ(game.image.width, kWindowWidth);
  ASSERT_EQ(game.image.height, kWindowHeight);
  // The menu strip over the picture: lit, with its captions; the game's menu below it.
  EXPECT_NE(game.At(700, 10), (std::array<int, 3>{0, 0, 0}));

  // Editor mode draws no game menu: the picture changes widely.
  auto noMenu = [&](const SShot& s) { return s.Differing(game, 0, 20, 800, 620) > 50000; };
  SShot editor;
  EXPECT_TRUE(run.KeyUntil("ctrl+e", [&] { return noMenu(editor = run.Shot("editor_mode")); }));

  const char* tools[] = {"F4", "F5", "F6"};
  for (const char* key : tools) {
    // Compared below the frame-rate texts and above the mouse text, which change by themselves.
    auto shown = [&] {
      return run.Shot(std::string("tool_") + key).Differing(editor, 0, 60, kWindowWidth, 595) >
             3000;
    };
    EXPECT_TRUE(run.KeyUntil(key, shown)) << key << " opened no window";
    auto gone = [&] {
      const long d = run.Shot(std::string("tool_") + key + "_closed")
                         .Differing(editor, 0, 60, kWindowWidth, 595);
      return d >= 0 && d < 200;
    };
    EXPECT_TRUE(run.KeyUntil("Escape", gone)) << key << " did not close on Esc";
  }

  // "Edit..." shows the sheet beside the picture and, its tree being empty, asks for the
  // locations folder over the picture; Esc cancels the question.
  auto sheetAndChooser = [&] {
    const SShot s = run.Shot("sheet_and_folder_chooser");
    return s.Differing(editor, 800, 20, kWindowWidth, kWindowHeight) > 20000 &&
           s.Differing(editor, 200, 120, 640, 460) > 20000;
  };
  EXPECT_TRUE(run.KeyUntil("ctrl+l", sheetAndChooser))
      << "the sheet beside the picture, the folder chooser over it";
  int x = 0, y = 0;
  ASSERT_TRUE(run.WaitItem("tab/Animation tool", &x, &y)) << "the sheet's tab";
  auto noChooser = [&] {
    const long d = run.Shot("sheet").Differing(editor, 200, 120, 640, 460);
    return d >= 0 && d < 20000;
  };
  EXPECT_TRUE(run.KeyUntil("Escape", noChooser)) << "the folder chooser did not close on Esc";
  // The tab where the sheet draws it now, with nothing over it.
  ASSERT_TRUE(run.WaitItem("tab/Animation tool", &x, &y)) << "the sheet's tab";
  int viewX = 0, viewY = 0;
  if (!run.ClickUntil(x, y, [&] { return run.Item("View animation", &viewX, &viewY); })) {
    run.Shot("tab_not_taken");
    FAIL() << "the tab's button never showed after clicks at " << x << "," << y << "; the program "
           << (run.Drawing() ? "still draws" : "has stopped drawing")
           << " (editor_xvfb_tab_not_taken.png)";
  }
  // The preview's picture is white where the game's was dark.
  auto white = [](const SShot& s) {
    return s.image.width > 400 && s.image.height > 600 &&
           s.At(400, 600) == std::array<int, 3>{255, 255, 255};
  };
  SShot preview;
  EXPECT_TRUE(run.ClickUntil(viewX, viewY, [&] { return white(preview = run.Shot("preview")); }));
  EXPECT_GT(preview.Differing(editor, 0, 60, 800, 595), 100000);

  // File/Exit; a menu opened on a slow machine may close again before the second click, so
  // File/Exit is tried until the program ends.
  int status = -1;
  EXPECT_TRUE(vt::test::SendUntil(
      [&](int attempt) {
        run.Click(layout.file.CentreX(), layout.file.CentreY(), attempt);
        run.Click(layout.exit.CentreX(), layout.exit.CentreY(), attempt);
      },
      [&] { return (status = run.WaitForExit(0)) != -1; }))
      << "File/Exit did not end the program";
  EXPECT_EQ(status, 0) << "File/Exit did not end the program cleanly";
}

TEST(EditorXvfb, AGameOnlyRunShowsNoMenu) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  CXvfb server;
  ASSERT_TRUE(server.Start(xvfb, "1600x900x24"));
  CRun run(server.Display(), 0);
  ASSERT_TRUE(run.FindWindow());
  const SShot game = run.ShotWhen("game_only", [](const SShot& s) {
    return s.image.width > 400 && s.image.height > 320 &&
           s.At(400, 320) != std::array<int, 3>{0, 0, 0};
  });
  EXPECT_EQ(game.image.width, 800);
  EXPECT_EQ(game.image.height, 600);
  run.Key("ctrl+e");
  run.Key("F4");
  // The menu's "Options" button opens its panel: once it shows, the keys sent before it were
  // taken too.
  SShot after;
  EXPECT_TRUE(run.ClickUntil(400, 318, [&] {
    after = run.Shot("game_only_keys");
    const bool resized =
        !after.image.Empty() && (after.image.width != 800 || after.image.height != 600);
    return resized || after.Differing(game, 0, 0, 800, 600) > 60000;
  })) << "the options did not open";
  // Neither the accelerators nor a menu exist: only the game's own picture changes.
  EXPECT_EQ(after.image.width, 800);
  EXPECT_EQ(after.image.height, 600);
}
