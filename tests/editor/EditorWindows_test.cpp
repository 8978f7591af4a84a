// Every editor window drawn headless for a few frames over real models (no assertion of the
// widget library may fire), with clicks injected through the mouse we feed.

#include <gtest/gtest.h>

#include "../scene/SceneFixtures.h"
#include "EditorTestSupport.h"
#include "editor/AnimPreview.h"
#include "editor/AnimationTool.h"
#include "editor/EditTriggers.h"
#include "editor/EditorWindows.h"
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

} // namespace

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
