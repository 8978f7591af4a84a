// The location editor in the real program on a private X server, driven by the mouse and the
// keyboard through the server: editor mode, "Edit...", the "locations" folder chosen, a
// location chosen in the tree, a layer ticked and selected, dragged in the picture, saved;
// the saved file holds the move. A second drag left unsaved makes closing the window ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "ProgramWindow.h"
#include "TestSupport.h"
#include "WindowGrab.h"
#include "XvfbServer.h"
#include "XvfbSession.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::ScratchDir;
using vt::test::SendUntil;
using vt::test::Shell;
using vt::test::WaitFor;

namespace {

// The program with "Edit" 1 on a scratch copy of the sample game, in a window on a private X
// server; the editor's items are found through the file the program writes for scripts.
class CEditorUnderX {
public:
  bool Start(std::string& error) {
    const std::string xvfb = FindProgram("Xvfb");
    m_xdotool = FindProgram("xdotool");
    if (xvfb.empty() || m_xdotool.empty()) {
      error = "Xvfb and xdotool are needed (tools/install-deps.sh)";
      return false;
    }
    std::filesystem::copy(std::string(VT_SOURCE_DIR) + "/data/demo", Data(),
                          std::filesystem::copy_options::recursive);
    vt::test::WriteFile(
        Data() / "appsettings.xml",
        "<AppSettings><Edit>1</Edit><resource_path></resource_path><timer_elapse>66</timer_elapse>"
        "<Font>DejaVu Sans</Font><FontSize>14</FontSize><Loging path='" +
            m_dir.Path().string() + "' priority='WARN_LOG_LEVEL'/></AppSettings>");
    if (!m_server.Start(xvfb, "1400x800x24")) {
      error = "Xvfb did not start";
      return false;
    }
    m_pid = vt::test::StartInWindow(m_server.Display(),
                                    {{"SDL_AUDIODRIVER", "dummy"},
                                     {"XDG_DATA_HOME", (m_dir / "player").string()},
                                     {"VT_TEST_ITEMS", (m_dir / "items.txt").string()}},
                                    m_dir / "out.txt", VT_GAME_PROGRAM, Data().string());
    m_window = vt::test::CProgramWindow(m_server.Display(), m_xdotool, m_pid);
    if (m_pid < 0 || !m_window.Wait(vt::test::kWindowDeadlineMs)) {
      error = "no window";
      return false;
    }
    return true;
  }

  ~CEditorUnderX() {
    m_report.PrintIfFailed(m_server.Display(), m_dir / "out.txt", m_window.History());
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }

  std::filesystem::path Data() const { return m_dir / "data"; }

  void Keys(const std::string& keys) { Shell(X() + "key --window " + m_window.Id() + " " + keys); }
  void Move(int x, int y) {
    Shell(X() + "mousemove --window " + m_window.Id() + " " + std::to_string(x) + " " +
          std::to_string(y) + " > /dev/null");
  }
  // Waits until the program has drawn a frame or more: the sheet writes its items every tenth
  // frame. Before the sheet shows, a moment that grows with the attempt.
  void Frames(int attempt = 0) {
    if (!vt::test::WaitForRewrites(Items(), 1, 5000 * (attempt + 1)) && attempt > 0)
      vt::test::Sleep(200 * attempt);
  }
  // A click as a hand makes it: the pointer rests over the place for a frame, the button is
  // held for a frame (the program reads the mouse once a frame) and released.
  void Click(int x, int y, int attempt = 0) {
    Move(x, y);
    Frames(attempt);
    Shell(X() + "mousedown 1");
    Frames(attempt);
    Shell(X() + "mouseup 1");
    Frames(attempt);
  }
  // Waits until the editor has drawn the item, then clicks it until the condition holds (a
  // click the program did not take is made again).
  bool ClickItemUntil(const std::string& name, const std::function<bool()>& taken) {
    int x = 0, y = 0;
    if (!WaitItem(name, &x, &y)) return false;
    return SendUntil([&](int attempt) { Click(x, y, attempt); }, taken);
  }
  // ... until the picture around the item changes (a box ticked, a row selected); the mouse
  // rests aside at both looks, so its hover is not taken for the change.
  bool ClickItemUntilItChanges(const std::string& name) {
    int x = 0, y = 0;
    if (!WaitItem(name, &x, &y)) return false;
    Move(kAsideX, kAsideY);
    Frames();
    const SImageRGBA before = Shot();
    return SendUntil(
        [&](int attempt) {
          Click(x, y, attempt);
          Move(kAsideX, kAsideY);
          Frames(attempt);
        },
        [&] { return Differing(before, Shot(), x - 60, y - 8, x + 60, y + 8) > 20; });
  }
  bool HasItem(const std::string& name) {
    int x = 0, y = 0;
    return FindItem(name, &x, &y);
  }
  bool FindItem(const std::string& name, int* x, int* y) {
    std::istringstream lines(vt::test::ReadFile(Items()));
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string item;
      fields >> *x >> *y;
      std::getline(fields >> std::ws, item);
      if (item == name) return true;
    }
    return false;
  }
  bool WaitItem(const std::string& name, int* x, int* y) {
    return WaitFor([&] { return FindItem(name, x, y); });
  }
  // Presses at a point of the window, moves by (dx, dy) in steps, each drawn, releases.
  void Drag(int x, int y, int dx, int dy) {
    Move(x, y);
    Frames();
    Shell(X() + "mousedown 1");
    Frames();
    for (int i = 1; i <= 4; ++i) {
      Move(x + dx * i / 4, y + dy * i / 4);
      Frames();
    }
    Shell(X() + "mouseup 1");
    Frames();
  }
  // The program's window; empty while it cannot be read.
  SImageRGBA Shot() { return vt::test::GrabWindow(m_server.Display(), m_window.Id()); }
  // Pixels that differ clearly inside the rectangle; -1 when the two cannot be compared.
  static long Differing(const SImageRGBA& a, const SImageRGBA& b, int x0, int y0, int x1, int y1) {
    if (a.Empty() || a.width != b.width || a.height != b.height) return -1;
    long count = 0;
    for (int y = std::max(0, y0); y < std::min(y1, a.height); ++y)
      for (int x = std::max(0, x0); x < std::min(x1, a.width); ++x) {
        const uint8_t* p = a.At(x, y);
        const uint8_t* q = b.At(x, y);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++count;
      }
    return count;
  }
  // The program's window written to a PNG file for a person to look at.
  bool Screenshot(const std::filesystem::path& file) {
    return !vt::test::GrabWindowToFile(m_server.Display(), m_window.Id(), file).Empty();
  }
  bool Running() {
    int status = 0;
    if (m_ended || waitpid(m_pid, &status, WNOHANG) != m_pid) return !m_ended;
    m_ended = true;
    m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
  }
  // Asks the program to end as a desktop does.
  void AskToClose() { kill(m_pid, SIGTERM); }
  // Waits up to `ms` for the end; the exit code, or -1 while it keeps running.
  int WaitEnd(int ms) {
    WaitFor([&] { return !Running(); }, ms);
    return m_ended ? m_code : -1;
  }
  std::string Output() const { return vt::test::ReadFile(m_dir / "out.txt"); }
  std::filesystem::path Items() const { return m_dir / "items.txt"; }

  // A place of the window over the game's picture where nothing answers the mouse.
  static constexpr int kAsideX = 60, kAsideY = 300;

private:
  std::string X() const { return vt::test::XdotoolOn(m_server.Display(), m_xdotool); }

  vt::test::CWindowFailureReport m_report;
  CXvfb m_server;
  ScratchDir m_dir;
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_code = -1;
  vt::test::CProgramWindow m_window;
  std::string m_xdotool;
};

// The crate in the front of the cabin: a layer of 150 x 110 at (660, 490) in the sample game,
// drawn below the 20-pixel menu strip.
constexpr int kMenuStrip = 20;
constexpr int kCrateX = 700, kCrateY = 540;

std::string CabinFile(const CEditorUnderX& editor) {
  return vt::test::ReadFile(editor.Data() / "locations" / "AKT1" / "cabin" / "cabin.xml");
}

} // namespace

TEST(LocationEditorWindow, ALayerDraggedWithTheMouseIsSavedAndClosingAsksAboutUnsavedWork) {
  if (FindProgram("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  CEditorUnderX editor;
  std::string error;
  ASSERT_TRUE(editor.Start(error)) << error;
  SImageRGBA game;
  ASSERT_TRUE(WaitFor([&] {
    game = editor.Shot();
    return game.width > 400 && game.height > 320 &&
           game.At(400, 320)[0] + game.At(400, 320)[1] + game.At(400, 320)[2] > 0;
  })) << "no picture";
  editor.Move(400, 300);
  // Editor mode draws no game menu: the picture changes widely.
  ASSERT_TRUE(SendUntil(
      [&](int) { editor.Keys("ctrl+e"); },
      [&] { return CEditorUnderX::Differing(game, editor.Shot(), 0, 20, 800, 620) > 50000; }))
      << "no editor mode";
  // The folder chooser starts in the resource folder: "locations" is chosen (OK is disabled
  // until a folder is), and the tree shows its acts.
  ASSERT_TRUE(
      SendUntil([&](int) { editor.Keys("ctrl+l"); }, [&] { return editor.HasItem("[locations]"); }))
      << editor.Output();
  int folderX = 0, folderY = 0, okX = 0, okY = 0;
  ASSERT_TRUE(editor.WaitItem("[locations]", &folderX, &folderY));
  ASSERT_TRUE(editor.WaitItem("OK", &okX, &okY));
  ASSERT_TRUE(SendUntil(
      [&](int attempt) {
        editor.Click(folderX, folderY, attempt);
        editor.Click(okX, okY, attempt);
      },
      [&] { return editor.HasItem("tree/AKT1/cabin"); }))
      << editor.Output();
  ASSERT_TRUE(editor.ClickItemUntil("tree/AKT1/cabin", [&] {
    return editor.HasItem("Layers/show/cabin_front.png");
  })) << editor.Output();
  ASSERT_TRUE(editor.ClickItemUntilItChanges("Layers/show/cabin_front.png")) << "the layer's box";
  ASSERT_TRUE(editor.ClickItemUntilItChanges("Layers/row/cabin_front.png")) << "the layer's row";
  editor.Drag(kCrateX, kCrateY + kMenuStrip, 40, 16);
  const std::string original = CabinFile(editor);
  ASSERT_TRUE(editor.ClickItemUntil("button/Save", [&] { return CabinFile(editor) != original; }))
      << "not saved";
  const std::string saved = CabinFile(editor);
  EXPECT_NE(saved.find("<Layer name=\"cabin_front.png\">\n        <Position x=\"700\" y=\"506\""),
            std::string::npos)
      << saved;
  editor.Screenshot(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "location_editor_window.png");

  // Another drag, not saved: closing the window asks first; "No" ends the program.
  editor.Drag(kCrateX + 40, kCrateY + 16 + kMenuStrip, -10, 0);
  editor.AskToClose();
  ASSERT_TRUE(editor.WaitItem("question/No", &okX, &okY)) << "no question: " << editor.Output();
  EXPECT_TRUE(editor.Running()) << "the question waits for an answer";
  EXPECT_TRUE(SendUntil([&](int attempt) { editor.Click(okX, okY, attempt); },
                        [&] { return !editor.Running(); }))
      << editor.Output();
  EXPECT_EQ(editor.WaitEnd(vt::test::kWindowDeadlineMs), 0) << editor.Output();
  EXPECT_EQ(CabinFile(editor), saved) << "the unsaved drag was dropped";
}
