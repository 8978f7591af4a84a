// Every editor window drawn headless for a few frames over real models (no assertion of the
// widget library may fire), with clicks injected through the mouse we feed.

#include <gtest/gtest.h>

#include "NullEditorShell.h"
#include "../scene/SceneFixtures.h"
#include "EditorTestSupport.h"
#include "editor/AnimPreview.h"
#include "editor/AnimationTool.h"
#include "editor/EditTriggers.h"
#include "editor/EditorShell.h"
#include "editor/EditorWindows.h"
#include "editor/ExecuteActionWindow.h"
#include "logic/Trigger.h"
#include "platform/ui/UiContext.h"
#include "platform/ui/UiHeadless.h"
#include "platform/ui/UiWidgets.h"

using namespace vt::test::scene;
using vt::test::editor::CRecordingMessages;

namespace {

struct SUi {
  SUi() : target(800, 600) { EXPECT_TRUE(ui.Create(nullptr, target.Renderer())); }
  template <typename F> void Frames(int n, F draw, CUiContext::SMouse mouse = {790, 590}) {
    for (int i = 0; i < n; ++i) {
      target.Clear(0, 80, 0);
      ui.NewFrame(1.0f / 60.0f, target.Width(), target.Height(), mouse);
      vt::ui::SetNextWindowPlace(10, 10, 500, 400);
      draw();
      ui.Render();
    }
  }
  CUiHeadlessTarget target;
  CUiContext ui;
};

// The right-most column of a rectangle of the frame where text is drawn (brighter than the
// windows' dark grounds), or -1.
int LastTextColumn(const CUiHeadlessTarget& target, const vt::ui::SItemRect& rect, int from, int to,
                   int brightness) {
  int last = -1;
  for (int x = from; x < to; ++x)
    for (int y = int(rect.y) + 2; y < int(rect.y + rect.h) - 2; ++y) {
      const std::array<int, 3> p = target.Pixel(x, y);
      if (p[0] > brightness && p[1] > brightness && p[2] > brightness) last = x;
    }
  return last;
}

// A shell with long hotpoint ids and one location, for the Execute Action window.
struct SActionShell : vt::test::SNullEditorShell {
  std::string LocationOnScreen() override { return "quay"; }
  std::vector<std::string> HotpointIds(bool) override {
    return {"PROLOG\\quay\\a_hotpoint_whose_identifier_is_long_enough_to_be_cut_somewhere"};
  }
  std::vector<std::string> LocationNames() override { return {"quay"}; }
};

} // namespace

// The debug windows show their texts whole: a long clip id ends inside the Execute Clip
// window, and Execute Action's example and hotpoint ids fit; a parameters list the row does
// not use shows nothing (not the text another row left in it).
TEST(EditorWindows, DebugWindowsShowTheirTextsWhole) {
  SUi u;
  vt::ui::RecordItemRects(true);
  // Wider than the window is first placed (500 pixels), narrower than the display.
  const std::string name = "CRATE_PUSH_" + std::string(50, 'X') + "_END";
  CClipTree tree;
  tree.Build(nullptr, {name}, nullptr, [](const std::string&) { return nullptr; });
  CClipTree::Path selection;
  CRecordingMessages messages;
  bool open = true;
  const auto clip = [&] { DrawExecuteClip(tree, selection, messages, &open); };
  u.Frames(2, clip);
  vt::ui::SItemRect root, row, window;
  ASSERT_TRUE(vt::ui::ItemRectOf("clip/Clips on start location", &root));
  const CUiContext::SMouse arrow{int(root.x) + 8, root.CentreY()};
  u.Frames(1, clip, arrow);
  u.Frames(1, clip, {arrow.x, arrow.y, true});
  u.Frames(2, clip, {arrow.x, arrow.y, false});
  u.target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "editor_windows_clip_long.png");
  ASSERT_TRUE(vt::ui::ItemRectOf("clip/" + name, &row)) << "the branch opened";
  ASSERT_TRUE(vt::ui::ItemRectOf("Execute Clip window", &window));
  const int right = int(window.x + window.w);
  ASSERT_LE(right, 800);
  const int last = LastTextColumn(u.target, row, int(row.x), right, 150);
  EXPECT_GT(last, int(row.x) + 500) << "the name is drawn";
  EXPECT_LT(last, right - 10) << "and ends inside the window, not at its edge";

  SActionShell shell;
  CExecuteActionWindow action;
  action.Open(shell); // "Change location": the list of locations
  open = true;
  const auto draw = [&] { action.Draw(shell, messages, &open); };
  u.Frames(3, draw);
  vt::ui::SItemRect list;
  ASSERT_TRUE(vt::ui::ItemRectOf("Execute Action parameters list", &list));
  const int arrowLeft = int(list.x + list.w - list.h);
  EXPECT_GT(LastTextColumn(u.target, list, int(list.x), arrowLeft, 90), 0) << "\"quay\" shows";
  action.SelectRow(5, shell); // "Go to X,Y": the list is not used
  u.Frames(3, draw);
  u.target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "editor_windows_action.png");
  ASSERT_TRUE(vt::ui::ItemRectOf("Execute Action parameters list", &list));
  EXPECT_EQ(LastTextColumn(u.target, list, int(list.x), int(list.x + list.w - list.h), 90), -1)
      << "the greyed list is empty";
  vt::ui::SItemRect example;
  ASSERT_TRUE(vt::ui::ItemRectOf("Execute Action example", &example));
  EXPECT_GE(example.w, vt::ui::TextWidth("Example: Add. Parameters: tevo,500,400") - 1.0f);
  EXPECT_GE(list.w, vt::ui::ComboWidthFor(shell.HotpointIds(false)) - 1.0f)
      << "the lists are as wide as the longest hotpoint id";
  vt::ui::RecordItemRects(false);
}

TEST(EditorWindows, EveryWindowDrawsInEveryState) {
  SUi u;
  CSceneEnv env(false);
  env.WriteFrames(env.root / "animations" / "idle", "idle", 3);
  vt::test::WriteFile(env.root / "animations" / "idle" / "idle.anf", "FPS: 10\n1,2\n3\n1 x2\n");
  CRecordingMessages messages;
  CAnimationTool tool(messages);
  tool.Init(nullptr, env.root, env.root);
  tool.AddAnimations({"idle"});

  CTrigger a("mapa", 1, false), b("drzwi", -2, true);
  CEditTriggers triggers({&a, &b});
  bool open = true;
  u.Frames(3, [&] { DrawEditTriggers(triggers, &open); });

  int phase = -1;
  bool preview = false;
  u.Frames(3, [&] {
    vt::ui::BeginWindow("Animation tool");
    DrawAnimationTool(tool, &phase, &preview);
    vt::ui::EndWindow();
  });
  ASSERT_TRUE(tool.Open(env.root / "animations" / "idle" / "idle.anf"));
  u.Frames(3, [&] {
    vt::ui::BeginWindow("Animation tool");
    DrawAnimationTool(tool, &phase, &preview);
    vt::ui::EndWindow();
  });

  tool.BeginPhase(0);
  SFramesChoiceView view;
  open = true;
  u.Frames(3, [&] { DrawFramesChoice(tool, view, &open); });
  EXPECT_TRUE(open);

  CAnimPreview anim(tool.Animation());
  anim.StartPositioning();
  open = true;
  u.Frames(3, [&] { DrawAnimPreview(anim, nullptr, 40, 30, "1", messages, &open); });
  u.target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "editor_windows_preview.png");

  CClipTree tree;
  CClipTree::Path selection;
  open = true;
  u.Frames(3, [&] { DrawExecuteClip(tree, selection, messages, &open); });
  u.target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "editor_windows_clip.png");
  EXPECT_TRUE(messages.messages.empty());
}

TEST(EditorWindows, ClickOnATriggerBoxWritesIt) {
  SUi u;
  CTrigger a("mapa", 1, false);
  CEditTriggers triggers({&a});
  bool open = true;
  // Frames to lay out, then press and release on the first row's check box.
  u.Frames(2, [&] { DrawEditTriggers(triggers, &open); });
  u.target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "editor_windows_triggers.png");
  CUiContext::SMouse m{10 + 8 + 12, 10 + 19 + 4 + 19 + 10};
  u.Frames(
      1, [&] { DrawEditTriggers(triggers, &open); }, m);
  m.left = true;
  u.Frames(
      1, [&] { DrawEditTriggers(triggers, &open); }, m);
  m.left = false;
  u.Frames(
      1, [&] { DrawEditTriggers(triggers, &open); }, m);
  EXPECT_TRUE(a.GetState());
}
