// The program with and without the editor, run in this process on the dummy video driver:
// a game-only run has no editor, no menu strip and the 800 x 600 window; an editor run
// grows the window around the real-size picture, switches modes, holds the game still
// while a modal tool is open, and draws the preview's frame in place of the picture. On a
// started game, Execute Clip aborts the running clip first and File/Load of a broken game
// file leaves the game as it was.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "GameCopy.h"
#include "TestSupport.h"
#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "app/LocationsEditorApp.h"
#include "editor/ClipTree.h"
#include "logic/Clip.h"
#include "logic/ClipElement.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/Trigger.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/PngEncoder.h"

using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

class CProgram {
public:
  explicit CProgram(int edit, const std::string& script = "") {
    setenv("XDG_DATA_HOME", (m_dir / "player").c_str(), 1);
    WriteFile(m_dir / "appsettings.xml",
              "<AppSettings><Edit>" + std::to_string(edit) + "</Edit><resource_path>" +
                  vt::test::LinkedGameCopy(m_dir / "data").string() +
                  "</resource_path><timer_elapse>66</timer_elapse><Font>DejaVu Sans</Font>"
                  "<FontSize>14</FontSize><Loging path='" +
                  m_dir.Path().string() + "' priority='WARN_LOG_LEVEL'/></AppSettings>");
    STestHooks hooks;
    hooks.step = 0.033f;
    std::string error;
    if (!script.empty()) ParseInputScript(script, hooks.script, &error);
    started = m_app.InitInstance((m_dir / "appsettings.xml").string(), hooks);
  }
  ~CProgram() { g_bEditorEnabled = 0; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(m_app.OnIdle());
  }
  CAppForm& Form() { return *m_app.Form(); }
  CRenderDevice& Device() { return *m_app.Form()->GetDevice(); }
  bool started = false;

private:
  ScratchDir m_dir;
  CLocationsEditorApp m_app;
};

std::array<int, 3> PixelAt(const SImageRGBA& picture, int x, int y) {
  const size_t i = (size_t(y) * size_t(picture.width) + size_t(x)) * 4;
  return {picture.pixels[i], picture.pixels[i + 1], picture.pixels[i + 2]};
}

} // namespace

TEST(EditorWindow, AGameOnlyRunHasNoEditorAndNoMenuStrip) {
  CProgram program(0);
  ASSERT_TRUE(program.started);
  program.Frames(3);
  EXPECT_EQ(program.Form().Editor(), nullptr);
  int w = 0, h = 0;
  program.Device().WindowSize(w, h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(program.Device().GetPictureTop(), 0);
  const SRectI view = program.Device().GameViewport();
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.top, 0);
  EXPECT_EQ(view.Width(), 800);
}

// The editor's window asks for the picture at real size beside its panel and under its strip,
// within the display's usable area (the headless display is 1024 x 768, too narrow for it):
// the picture then scales into what is left beside the panel, which keeps its width.
TEST(EditorWindow, AnEditorRunFitsTheDisplayWithThePictureBesideItsPanel) {
  CProgram program(1);
  ASSERT_TRUE(program.started);
  program.Frames(3);
  ASSERT_NE(program.Form().Editor(), nullptr);
  SDL_Rect usable{};
  ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
  int w = 0, h = 0;
  program.Device().WindowSize(w, h);
  EXPECT_EQ(w, std::min(800 + CEditorHost::kSidePanelWidth, usable.w));
  EXPECT_EQ(h, std::min(600 + CEditorHost::kMenuStripHeight, usable.h));
  const SRectI view = program.Device().GameViewport();
  const int room = w - CEditorHost::kSidePanelWidth;
  EXPECT_EQ(view.left, 0);
  EXPECT_EQ(view.Width(), std::min(800, room));
  EXPECT_EQ(view.Height(), view.Width() * 3 / 4);
  EXPECT_GE(view.top, CEditorHost::kMenuStripHeight);
  float x = 0, y = 0, pw = 0, ph = 0;
  CEditorHost::PanelFor(w, h, &x, &y, &pw, &ph);
  EXPECT_GE(x, float(view.right)) << "the panel lies right of the picture";
  EXPECT_LE(x + pw, float(w)) << "and inside the window";
  EXPECT_LE(y + ph, float(h));
  EXPECT_TRUE(program.Form().Editor()->Host().Ui().IsCreated());
}

TEST(EditorWindow, ModesSwitchAndModalToolsHoldTheGame) {
  CProgram program(1);
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CEditorHost& host = program.Form().Editor()->Host();
  EXPECT_TRUE(program.Form().IsGameMode());
  host.Command(EEditorCommand::EditorMode);
  program.Frames(3);
  EXPECT_FALSE(program.Form().IsGameMode());
  host.Command(EEditorCommand::EditTriggers);
  EXPECT_TRUE(program.Form().Editor()->Paused());
  program.Frames(3); // drawn while held
  EXPECT_TRUE(host.TriggersOpen());
  host.Command(EEditorCommand::GameMode);
  program.Frames(3);
  EXPECT_TRUE(program.Form().IsGameMode());
}

TEST(EditorWindow, ThePreviewDrawsItsFrameOnWhiteInPlaceOfThePicture) {
  CProgram program(1);
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CEditorHost& host = program.Form().Editor()->Host();
  host.Command(EEditorCommand::EditorMode);
  ASSERT_TRUE(host.AnimationTool().Open(vt::test::SampleGameFolder().string() +
                                        "/animations/Bramsel_grumble/Bramsel_grumble.anf"));
  ASSERT_GT(host.AnimationTool().Animation().GetFrameCount(), 0);
  host.ShowPreview(true);
  program.Frames(3);
  SImageRGBA picture;
  ASSERT_TRUE(program.Device().ReadGamePicture(picture));
  PngEncoder::WritePngFile(std::string(VT_TEST_OUTPUT_DIR) + "/editor_preview_picture.png",
                           picture);
  EXPECT_EQ(PixelAt(picture, 790, 590), (std::array<int, 3>{255, 255, 255}))
      << "white around the frame";
  // The frame itself is not all white.
  int coloured = 0;
  const int fw = host.AnimationTool().Animation().GetWidth(),
            fh = host.AnimationTool().Animation().GetFrameHeight();
  for (int y = 0; y < fh && y < 600; y += 2)
    for (int x = 0; x < fw && x < 800; x += 2)
      if (PixelAt(picture, x, y) != std::array<int, 3>{255, 255, 255}) ++coloured;
  EXPECT_GT(coloured, 20);
}

namespace {

// A program with the editor that has started a new game from the menu.
struct SStartedGame {
  SStartedGame() : program(1, "5 move 400 194\n10 click 400 194\n") {}
  CProgram program;
};

} // namespace

TEST(EditorWindow, ExecuteActionsPlaysOnTheLiveGameAndKeepsWhatATimedEventNeeds) {
  SStartedGame s;
  ASSERT_TRUE(s.program.started);
  s.program.Frames(80);
  CAppFormEditor& editor = *s.program.Form().Editor();
  CTrigger* off = nullptr;
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    if (!trigger->GetState()) off = trigger.get();
  ASSERT_NE(off, nullptr) << "the sample game has a trigger that is off at the start";
  EXPECT_EQ(editor.ExecuteAction({1, std::to_string(off->GetId()), "true", ""}), "");
  EXPECT_TRUE(off->GetState());
  // "Show picture" after one second: its timed event plays the element again later, so the
  // element must outlive the dialog's call (a freed one would be read here).
  EXPECT_EQ(editor.ExecuteAction({21, "missing.png,1,1", "", ""}), "");
  s.program.Frames(60);
  EXPECT_EQ(editor.ExecuteAction({19, "tevo", "no such animation", ""}),
            "Animation doesn't exist!");
}

namespace {

// The clips of a tree with their paths, depth first.
void CollectClips(const std::vector<SClipTreeNode>& nodes, CClipTree::Path& at,
                  std::vector<std::pair<CClipTree::Path, CClip*>>& out) {
  for (int i = 0; i < int(nodes.size()); ++i) {
    at.push_back(i);
    if (nodes[size_t(i)].clip) out.push_back({at, nodes[size_t(i)].clip});
    CollectClips(nodes[size_t(i)].children, at, out);
    at.pop_back();
  }
}

bool HasDelayedElement(const CClip& clip) {
  for (int i = 0; i < clip.GetElementCount(); ++i) {
    const CClipElement* e = clip.GetElement(i);
    if (e && !e->GetGroup().empty() && e->GetDelay() > 0.0f) return true;
  }
  return false;
}

} // namespace

TEST(EditorWindow, ExecuteClipAbortsTheRunningClipBeforeStartingTheNewOne) {
  SStartedGame s;
  ASSERT_TRUE(s.program.started);
  s.program.Frames(80);
  CAppFormEditor& editor = *s.program.Form().Editor();
  CClipTree tree;
  editor.FillClipTree(tree);
  std::vector<std::pair<CClipTree::Path, CClip*>> clips;
  CClipTree::Path at;
  CollectClips(tree.Roots(), at, clips);
  CClipTree::Path delayedPath, talkPath;
  for (const auto& [path, clip] : clips) {
    if (HasDelayedElement(*clip) && delayedPath.empty()) delayedPath = path;
    if (clip->GetId() == "CRATE_LOOK") talkPath = path;
  }
  ASSERT_FALSE(delayedPath.empty()) << "the sample game's quay has a clip with a delayed element";
  ASSERT_FALSE(talkPath.empty());
  CGame* game = CGame::GetInstance();
  // The first clip walks, then starts an element that waits half a second on a timed event.
  editor.RunClip(tree, delayedPath);
  for (int i = 0; i < 300 && game->GetTimedEvents().empty(); ++i) s.program.Frames(1);
  ASSERT_FALSE(game->GetTimedEvents().empty());
  CClip* talk = tree.At(talkPath)->clip;
  editor.RunClip(tree, talkPath);
  EXPECT_EQ(game->GetRunningClip(), talk);
  EXPECT_TRUE(game->GetTimedEvents().empty()) << "the old clip's timed events go with it";
  // Well past the old delay the new clip (a long talk) still runs, and the old clip's
  // delayed element (the crate sliding) never played.
  s.program.Frames(40);
  EXPECT_EQ(game->GetRunningClip(), talk);
  for (const std::string& id : game->GetAnimatingHotpoints())
    EXPECT_EQ(id.find("crate"), std::string::npos) << id;
}

TEST(EditorWindow, FileLoadOfAGameFileThatDoesNotParseSaysSoAndTheGameGoesOn) {
  SStartedGame s;
  ASSERT_TRUE(s.program.started);
  s.program.Frames(80);
  CEditorHost& host = s.program.Form().Editor()->Host();
  CAppFormEditor& editor = *s.program.Form().Editor();
  const ScratchDir dir;
  WriteFile(dir / "broken.xml", "<Game><Act name='x'>\n  <Location </Game>");
  const std::string location = editor.LocationOnScreen();
  std::vector<int> triggers;
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    triggers.push_back(trigger->GetState());
  ASSERT_FALSE(location.empty());

  host.Command(EEditorCommand::Load);
  ASSERT_NE(host.Choosers().File(), nullptr);
  host.Choosers().File()->SetFolder(dir.Path());
  host.Choosers().File()->FileName() = "broken.xml";
  host.Choosers().Answer(true);
  s.program.Frames(5);

  ASSERT_EQ(host.Messages().Pending().size(), 1u);
  EXPECT_NE(host.Messages().Pending().front().text.find("niepoprawny format pliku"),
            std::string::npos);
  EXPECT_NE(host.Messages().Pending().front().text.find("broken.xml"), std::string::npos);
  EXPECT_TRUE(CGame::GetInstance()->IsGameLoaded());
  EXPECT_EQ(editor.LocationOnScreen(), location);
  std::vector<int> after;
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    after.push_back(trigger->GetState());
  EXPECT_EQ(after, triggers);
  host.Messages().Dismiss();
  s.program.Frames(5); // the game goes on
  EXPECT_EQ(editor.LocationOnScreen(), location);
}
