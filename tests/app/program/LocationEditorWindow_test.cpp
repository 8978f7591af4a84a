// The location editor in the real program on a private X server, driven by the mouse and the
// keyboard through the server: editor mode, "Edit...", the "locations" folder chosen, a
// location chosen in the tree, a layer ticked and selected, dragged in the picture, saved;
// the saved file holds the move. A second drag left unsaved makes closing the window ask.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "XvfbServer.h"
#include "XvfbSession.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::ScratchDir;
using vt::test::Shell;
using vt::test::Sleep;

namespace {

// The program with "Edit" 1 on a scratch copy of the sample game, in a window on a private X
// server; the editor's items are found through the file the program writes for scripts.
class CEditorUnderX {
public:
  bool Start(std::string& error) {
    const std::string xvfb = FindProgram("Xvfb");
    m_xdotool = FindProgram("xdotool");
    m_import = FindProgram("import");
    if (xvfb.empty() || m_xdotool.empty() || m_import.empty()) {
      error = "Xvfb, xdotool and ImageMagick's import are needed (tools/install-deps.sh)";
      return false;
    }
    std::filesystem::copy(std::string(VT_SOURCE_DIR) + "/data/demo", Data(), std::filesystem::copy_options::recursive);
    vt::test::WriteFile(Data() / "appsettings.xml",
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
    if (m_pid < 0 || (m_window = vt::test::WaitForProgramWindow(X())).empty()) {
      error = "no window";
      return false;
    }
    return !m_window.empty();
  }

  ~CEditorUnderX() {
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }

  std::filesystem::path Data() const { return m_dir / "data"; }

  void Keys(const std::string& keys) { Shell(X() + "key --window " + m_window + " " + keys); }
  void Move(int x, int y) {
    Shell(X() + "mousemove --window " + m_window + " " + std::to_string(x) + " " + std::to_string(y) + " > /dev/null");
  }
  // Held for a moment, as a hand clicks: the program polls the mouse once a frame.
  void Click(int x, int y) {
    Move(x, y);
    Sleep(250);
    Shell(X() + "mousedown 1 sleep 0.15 mouseup 1");
    Sleep(300);
  }
  // Waits until the editor has drawn the item, then clicks it.
  bool ClickItem(const std::string& name) {
    int x = 0, y = 0;
    if (!WaitItem(name, &x, &y)) return false;
    Click(x, y);
    return true;
  }
  bool WaitItem(const std::string& name, int* x, int* y) {
    for (int i = 0; i < 50; ++i) {
      std::istringstream lines(vt::test::ReadFile(m_dir / "items.txt"));
      std::string line;
      while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string item;
        fields >> *x >> *y;
        std::getline(fields >> std::ws, item);
        if (item == name) return true;
      }
      Sleep(100);
    }
    return false;
  }
  // Presses at a point of the window, moves by (dx, dy) in steps over several frames, releases.
  void Drag(int x, int y, int dx, int dy) {
    Move(x, y);
    Sleep(250);
    Shell(X() + "mousedown 1");
    Sleep(200);
    for (int i = 1; i <= 8; ++i) {
      Move(x + dx * i / 8, y + dy * i / 8);
      Sleep(80);
    }
    Sleep(200);
    Shell(X() + "mouseup 1");
    Sleep(300);
  }
  bool Screenshot(const std::filesystem::path& file) {
    return vt::test::ImportWindow(m_server.Display(), m_import, m_window, file);
  }
  bool Running() { return waitpid(m_pid, nullptr, WNOHANG) == 0; }
  // Asks the program to end as a desktop does, and waits up to `ms`; its exit code, or -1
  // while it keeps running.
  void AskToClose() { kill(m_pid, SIGTERM); }
  int WaitEnd(int ms) {
    int code = -1;
    if (vt::test::WaitForEnd(m_pid, ms, &code)) m_ended = true;
    return code;
  }
  std::string Output() const { return vt::test::ReadFile(m_dir / "out.txt"); }

private:
  std::string X() const { return vt::test::XdotoolOn(m_server.Display(), m_xdotool); }

  CXvfb m_server;
  ScratchDir m_dir;
  pid_t m_pid = -1;
  bool m_ended = false;
  std::string m_window, m_xdotool, m_import;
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
  if (FindProgram("Xvfb").empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  CEditorUnderX editor;
  std::string error;
  ASSERT_TRUE(editor.Start(error)) << error;
  Sleep(1500);
  editor.Move(400, 300);
  editor.Keys("ctrl+e");
  Sleep(500);
  editor.Keys("ctrl+l");
  // The folder chooser starts in the resource folder: "locations" is chosen.
  ASSERT_TRUE(editor.ClickItem("[locations]")) << editor.Output();
  ASSERT_TRUE(editor.ClickItem("OK"));
  ASSERT_TRUE(editor.ClickItem("tree/AKT1/cabin")) << editor.Output();
  ASSERT_TRUE(editor.ClickItem("Layers/show/cabin_front.png")) << editor.Output();
  ASSERT_TRUE(editor.ClickItem("Layers/row/cabin_front.png"));
  editor.Drag(kCrateX, kCrateY + kMenuStrip, 40, 16);
  const std::string original = CabinFile(editor);
  ASSERT_TRUE(editor.ClickItem("button/Save"));
  for (int i = 0; i < 30 && CabinFile(editor) == original; ++i) Sleep(100);
  const std::string saved = CabinFile(editor);
  EXPECT_NE(saved.find("<Layer name=\"cabin_front.png\">\n        <Position x=\"700\" y=\"506\""), std::string::npos)
      << saved;
  editor.Screenshot(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "location_editor_window.png");

  // Another drag, not saved: closing the window asks first; "No" ends the program.
  editor.Drag(kCrateX + 40, kCrateY + 16 + kMenuStrip, -10, 0);
  editor.AskToClose();
  EXPECT_EQ(editor.WaitEnd(1500), -1) << "the question waits for an answer";
  ASSERT_TRUE(editor.ClickItem("question/No")) << editor.Output();
  EXPECT_EQ(editor.WaitEnd(10000), 0) << editor.Output();
  EXPECT_EQ(CabinFile(editor), saved) << "the unsaved drag was dropped";
}
