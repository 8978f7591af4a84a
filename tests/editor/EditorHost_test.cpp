// The editor host: accelerators, the mode rules, tools that pause the game, and frames drawn
// headless with the menu strip.

#include <gtest/gtest.h>

#include "../scene/SceneFixtures.h"
#include "editor/EditorHost.h"
#include "logic/Trigger.h"
#include "platform/ui/UiHeadless.h"
#include "platform/ui/UiWidgets.h"

using namespace vt::test::scene;

namespace {

struct SShell : IEditorShell {
  void Pause(bool p) override { pauses.push_back(p); }
  void EnterEditorMode() override { calls += "E"; }
  void EnterGameMode() override { calls += "G"; }
  void LoadGame(const std::filesystem::path& file) override { loaded.push_back(file); }
  void Exit() override { calls += "X"; }
  void ToggleFullscreen() override { calls += "F"; }
  std::vector<CTrigger*> Triggers() override { return {&trigger}; }
  void FillClipTree(CClipTree& tree) override {
    tree.Build(nullptr, {"CL_A"}, nullptr, [](const std::string&) { return nullptr; });
  }
  std::string LocationOnScreen() override { return location; }
  void RunClip(const CClipTree&, const std::vector<int>&) override { calls += "R"; }
  std::vector<std::string> HotpointIds(bool all) override {
    return all ? std::vector<std::string>{"A\\x", "A\\door"} : std::vector<std::string>{"A\\door"};
  }
  std::vector<std::string> LocationNames() override { return {"hall", "attic"}; }
  std::vector<std::string> AnimationNames() override { return {"wave"}; }
  bool ClipRunning() override { return false; }
  std::string ExecuteAction(const SDebugActionInput& input) override {
    executed.push_back(std::to_string(input.row) + "|" + input.text + "|" + input.choice + "|" +
                       input.hotpointId);
    return {};
  }
  std::vector<std::string> executed;
  std::vector<std::filesystem::path> loaded;
  std::vector<bool> pauses;
  std::string calls;
  std::string location = "hall";
  CTrigger trigger{"mapa", 1, false};
};

} // namespace

TEST(EditorHost, Accelerators) {
  struct SCase {
    SEditorKey key;
    EEditorCommand command;
  };
  const std::vector<SCase> cases{
      {{'e', 0, false, true, false}, EEditorCommand::EditorMode},
      {{'g', 0, false, true, false}, EEditorCommand::GameMode},
      {{'l', 0, false, true, false}, EEditorCommand::EditLocations},
      {{0, 4, false, false, false}, EEditorCommand::EditTriggers},
      {{0, 5, false, false, false}, EEditorCommand::ExecuteActions},
      {{0, 6, false, false, false}, EEditorCommand::ExecuteClip},
      {{0, 0, true, false, true}, EEditorCommand::Fullscreen},
      {{0, 0, true, false, false}, EEditorCommand::None},
      {{'e', 0, false, false, false}, EEditorCommand::None},
      {{0, 7, false, false, false}, EEditorCommand::None},
  };
  for (const SCase& c : cases) EXPECT_EQ(CommandForKey(c.key), c.command);
}

TEST(EditorHost, ModeRulesToolsAndFrames) {
  CSceneEnv env(false);
  CUiHeadlessTarget target(1280, 720);
  SShell shell;
  CEditorHost host(shell);
  ASSERT_TRUE(host.Create(nullptr, target.Renderer(), nullptr, env.root, {}));
  EXPECT_EQ(host.AnimationTool().EditorFolder(), env.root); // starts at the resource folder

  host.Command(EEditorCommand::GameMode);      // already in game mode: nothing
  host.Command(EEditorCommand::EditLocations); // only in editor mode: nothing
  EXPECT_EQ(shell.calls, "");
  host.OnKey({'e', 0, false, true, false});
  EXPECT_FALSE(host.GameMode());
  host.Command(EEditorCommand::EditLocations);
  EXPECT_TRUE(host.AnimationToolShown()) << "without a sheet the animation tool has its own window";
  host.Command(EEditorCommand::GameMode);
  EXPECT_FALSE(host.AnimationToolShown());
  EXPECT_EQ(shell.calls, "EG");

  host.Command(EEditorCommand::EditTriggers);
  EXPECT_TRUE(host.ToolOpen());
  EXPECT_EQ(shell.pauses, (std::vector<bool>{true}));
  host.Command(EEditorCommand::ExecuteClip); // one modal tool at a time
  for (int i = 0; i < 3; ++i) host.Frame(1.0f / 60.0f, 1280, 720, {});

  host.Command(EEditorCommand::EditorMode);
  host.Command(EEditorCommand::EditLocations);
  host.AnimationTool().Animation(); // the page is shown with its empty animation
  for (int i = 0; i < 3; ++i) host.Frame(1.0f / 60.0f, 1280, 720, {});
  target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) / "editor_host.png");
  // The menu strip is drawn at the top, over the game's green.
  target.Clear(0, 80, 0);
  host.Frame(1.0f / 60.0f, 1280, 720, {});
  EXPECT_NE(target.Pixel(600, 5), (std::array<int, 3>{0, 80, 0}));

  host.Messages().Post("Błąd", "Pliku nie znaleziono, lub niepoprawny format pliku");
  for (int i = 0; i < 2; ++i) host.Frame(1.0f / 60.0f, 1280, 720, {});
  EXPECT_EQ(host.Messages().Pending().size(), 1u); // waits for OK
}

TEST(EditorHost, ExecuteActionChecksBeforeHandingTheRowOver) {
  CSceneEnv env(false);
  CUiHeadlessTarget target(800, 600);
  SShell shell;
  CEditorHost host(shell);
  ASSERT_TRUE(host.Create(nullptr, target.Renderer(), nullptr, env.root, {}));
  host.Command(EEditorCommand::ExecuteActions);
  EXPECT_TRUE(host.ToolOpen());
  for (int i = 0; i < 3; ++i) host.Frame(1.0f / 60.0f, 800, 600, {});
  CExecuteActionWindow& w = host.ExecuteAction();
  w.SelectRow(8, shell); // "Turn to direction"
  w.parameters = "tevo";
  EXPECT_FALSE(w.Execute(shell, host.Messages()));
  EXPECT_EQ(host.Messages().Pending().back().text, "Bad parameters");
  w.parameters = "tevo,A";
  EXPECT_TRUE(w.Execute(shell, host.Messages()));
  ASSERT_EQ(shell.executed.size(), 1u);
  // A row without a parameters list leaves the list as the last row filled it (locations).
  EXPECT_EQ(shell.executed[0], "8|tevo,A|attic|A\\door");
}

// Each showing comes back to the last execution's choices; what was chosen and then left with
// Esc or the close box is forgotten.
TEST(EditorHost, ExecuteActionCancelKeepsTheLastExecutedChoices) {
  CSceneEnv env(false);
  CUiHeadlessTarget target(800, 600);
  SShell shell;
  CEditorHost host(shell);
  ASSERT_TRUE(host.Create(nullptr, target.Renderer(), nullptr, env.root, {}));
  CExecuteActionWindow& w = host.ExecuteAction();
  const auto open = [&] {
    host.Command(EEditorCommand::ExecuteActions);
    ASSERT_TRUE(host.ActionOpen());
    host.Frame(1.0f / 60.0f, 800, 600, {});
  };
  const auto cancel = [&] {
    EXPECT_TRUE(host.CancelTopTool());
    EXPECT_FALSE(host.ActionOpen());
  };
  open();
  EXPECT_EQ(w.Row(), 0) << "the first showing selects \"Change location\"";
  w.SelectRow(19, shell); // "Play animation", then Esc
  cancel();
  open();
  EXPECT_EQ(w.Row(), 0) << "Cancel changes none of the remembered choices";

  // "Set visible" on "true", executed.
  w.SelectRow(2, shell);
  ASSERT_EQ(w.Choices(), (std::vector<std::string>{"false", "true"}));
  w.SelectChoice(1);
  w.parameters.clear();
  EXPECT_TRUE(w.Execute(shell, host.Messages()));
  ASSERT_EQ(shell.executed.size(), 1u);
  EXPECT_EQ(shell.executed[0], "2||true|A\\door");
  cancel(); // the close box after an execution: what it executed stays

  open();
  EXPECT_EQ(w.Row(), 2);
  w.SelectRow(19, shell);
  w.SelectChoice(0);
  cancel();
  open();
  EXPECT_EQ(w.Row(), 2) << "the executed row, not the one chosen before Esc";
  ASSERT_EQ(w.Choices(), (std::vector<std::string>{"false", "true"}));
  w.parameters.clear();
  EXPECT_TRUE(w.Execute(shell, host.Messages()));
  EXPECT_EQ(shell.executed.back(), "2||true|A\\door") << "and its parameter";
}

// Over the running game's picture only the game's cursor shows: the system's hides there in
// game mode, and shows over the panel and the menu strip, in editor mode, and while a tool
// holds the game. A held game keeps the keyboard and the mouse from it too.
TEST(EditorHost, TheSystemCursorHidesOverThePictureOfTheRunningGame) {
  CSceneEnv env(false);
  CUiHeadlessTarget target(1280, 620);
  SShell shell;
  CEditorHost host(shell);
  ASSERT_TRUE(host.Create(nullptr, target.Renderer(), nullptr, env.root, {}));
  host.SetPicture(0, 20, 800, 620);
  const auto hiddenAt = [&](int x, int y) {
    for (int i = 0; i < 2; ++i) host.Frame(1.0f / 60.0f, 1280, 620, {x, y});
    return host.SystemCursorHidden();
  };
  EXPECT_FALSE(hiddenAt(799 + 5, 300)) << "the panel";
  EXPECT_FALSE(hiddenAt(400, 5)) << "the menu strip";
  EXPECT_TRUE(host.HoldsMouse()) << "over the menu strip";
  EXPECT_TRUE(hiddenAt(2, 30));
  EXPECT_TRUE(hiddenAt(400, 300));
  EXPECT_FALSE(host.HoldsKeyboard());
  EXPECT_FALSE(host.HoldsMouse());
  host.Command(EEditorCommand::EditTriggers);
  EXPECT_FALSE(hiddenAt(30, 600)) << "a tool holds the game";
  EXPECT_TRUE(host.HoldsKeyboard());
  EXPECT_TRUE(host.HoldsMouse());
  EXPECT_TRUE(host.CancelTopTool());
  EXPECT_TRUE(hiddenAt(30, 600));
  host.Command(EEditorCommand::EditorMode);
  EXPECT_FALSE(hiddenAt(30, 600)) << "editor mode keeps the system's arrows";
}

// The picture's note shows in editor mode only, a third of the way down the picture, and
// leaves its middle (where dialogs open) dark.
TEST(EditorHost, ThePictureNoteShowsInEditorMode) {
  CSceneEnv env(false);
  CUiHeadlessTarget target(1280, 720);
  SShell shell;
  CEditorHost host(shell);
  ASSERT_TRUE(host.Create(nullptr, target.Renderer(), nullptr, env.root, {}));
  host.SetPicture(0, 20, 800, 620);
  host.SetPictureNote("No location is open");
  const auto lit = [&] {
    target.Clear(0, 0, 0);
    host.Frame(1.0f / 60.0f, 1280, 720, {1270, 710});
    int count = 0;
    for (int y = 210; y < 230; ++y)
      for (int x = 300; x < 500; ++x)
        if (target.Pixel(x, y)[0] > 128) ++count;
    EXPECT_EQ(target.Pixel(400, 320)[0], 0) << "the middle stays dark";
    return count;
  };
  EXPECT_EQ(lit(), 0) << "not in game mode";
  host.Command(EEditorCommand::EditorMode);
  EXPECT_GT(lit(), 50);
  host.SetPictureNote("");
  EXPECT_EQ(lit(), 0);
}

// A message longer than the window (a parse error of a file in a deep folder) wraps inside
// its box: the text and its OK button stay in the window, on several lines, and the end of
// the message, drawn last, is in sight. A short one keeps one line.
TEST(EditorHost, ALongMessageWrapsInsideItsBox) {
  struct SHost {
    CSceneEnv env{false};
    CUiHeadlessTarget target{800, 600};
    SShell shell;
    CEditorHost host{shell};
  } world;
  CEditorHost& host = world.host;
  ASSERT_TRUE(host.Create(nullptr, world.target.Renderer(), nullptr, world.env.root, {}));
  vt::ui::RecordItemRects(true);
  const std::string folder = "/home/author/games/" + std::string(12, 'd') + "/data/" +
                             std::string(30, 'x') + "/locations/PROLOG/quay/quay.xml";
  const std::string message = "Plik " + folder +
                              " nie został wczytany: <Size> opened at line 16, column 7 is "
                              "still open there (line 40)";
  struct SCase {
    std::string text;
    bool wrapped;
  };
  for (const SCase& c : {SCase{message, true}, SCase{"Krótko.", false}}) {
    SCOPED_TRACE(c.text);
    host.Messages().Post("Błąd", c.text);
    for (int i = 0; i < 3; ++i) host.Frame(1.0f / 60.0f, 800, 600, {});
    vt::ui::SItemRect text, ok;
    ASSERT_TRUE(vt::ui::ItemRectOf("message/text", &text));
    ASSERT_TRUE(vt::ui::ItemRectOf("message/OK", &ok));
    EXPECT_GE(text.x, 0.0f);
    EXPECT_LE(text.x + text.w, 800.0f);
    EXPECT_LE(ok.y + ok.h, 600.0f);
    const float lineHeight = ok.h; // a button is about one line of text high
    EXPECT_EQ(text.h > 1.5f * lineHeight, c.wrapped) << text.h << " / " << lineHeight;
    if (c.wrapped) {
      world.target.SavePng(std::filesystem::path(VT_TEST_OUTPUT_DIR) /
                           "editor_message_wrapped.png");
      EXPECT_LE(text.w, 800.0f * 0.75f + 1.0f);
    }
    host.Messages().Dismiss();
    for (int i = 0; i < 2; ++i) host.Frame(1.0f / 60.0f, 800, 600, {});
  }
  vt::ui::RecordItemRects(false);
}
