// The animation tool's page in the editor host, clicked headless by its buttons' captions:
// "Open" (both file forms) and "Save animation" through the file chooser, "Add animations"
// through the list dialog, "Open sound file" and "Use default wave file". Each result is
// checked on the tool and on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "NullEditorShell.h"
#include "../scene/SceneFixtures.h"
#include "editor/EditorHost.h"
#include "logic/Trigger.h"
#include "platform/ui/UiHeadless.h"
#include "platform/ui/UiWidgets.h"

using namespace vt::test::scene;
namespace fs = std::filesystem;

namespace {

struct SAnimationToolShell : vt::test::SNullEditorShell {
  std::string LocationOnScreen() override { return "hall"; }
};

// The host with its animation tool window shown, drawn on a software target.
struct SPage {
  SPage() : target(1280, 720), host(shell) {
    env.WriteFrames(env.root / "animations" / "idle", "idle", 3);
    vt::test::WriteFile(env.root / "animations" / "idle" / "idle.anf", "FPS: 10\n1,2\n3\n1 x2\n");
    vt::ui::RecordItemRects(true);
    EXPECT_TRUE(host.Create(nullptr, target.Renderer(), nullptr, env.root, {}));
    host.ShowAnimationTool(true);
    Frames(2);
  }
  ~SPage() { vt::ui::RecordItemRects(false); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      target.Clear(0, 80, 0);
      host.Frame(1.0f / 60.0f, target.Width(), target.Height(), mouse);
    }
  }
  void Click(const std::string& label) {
    Frames(1); // the page as it is now (a change of the model moves its widgets)
    vt::ui::SItemRect rect;
    ASSERT_TRUE(vt::ui::ItemRectOf(label, &rect)) << label;
    mouse = {rect.CentreX(), rect.CentreY()};
    Frames(1);
    mouse.left = true;
    Frames(1);
    mouse.left = false;
    Frames(2);
  }
  // Answers the file chooser the page opened with a file in folder.
  void Choose(const fs::path& folder, const std::string& name) {
    CFileChooser* chooser = host.Choosers().File();
    ASSERT_NE(chooser, nullptr);
    chooser->SetFolder(folder);
    chooser->FileName() = name;
    host.Choosers().Answer(true);
    Frames(2);
  }
  bool Told(const std::string& part) {
    for (const auto& m : host.Messages().Pending())
      if (m.text.find(part) != std::string::npos) return true;
    return false;
  }

  CSceneEnv env{false};
  CUiHeadlessTarget target;
  SAnimationToolShell shell;
  CEditorHost host;
  CUiContext::SMouse mouse{1270, 710};
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(AnimationToolWindow, OpenBothFormsAndSaveThroughTheChooser) {
  SPage page;
  CAnimationTool& tool = page.host.AnimationTool();
  page.Click("Save animation"); // nothing opened yet: no chooser
  EXPECT_EQ(page.host.Choosers().File(), nullptr);

  page.Click("Open");
  ASSERT_NE(page.host.Choosers().File(), nullptr);
  EXPECT_EQ(page.host.Choosers().File()->Title(), "Open");
  page.Choose(page.env.root / "animations" / "idle", "idle.anf"); // the older text form
  EXPECT_EQ(tool.FolderName(), "idle");
  EXPECT_EQ(tool.PhaseText(0), "01,02,");
  EXPECT_EQ(tool.Fps(), 10);
  EXPECT_TRUE(page.host.Messages().Pending().empty());

  page.Click("Save animation");
  ASSERT_NE(page.host.Choosers().File(), nullptr);
  EXPECT_EQ(page.host.Choosers().File()->Mode(), CFileChooser::EMode::Save);
  page.Choose(page.env.root / "animations" / "idle", "saved"); // the default extension follows
  const fs::path saved = page.env.root / "animations" / "idle" / "saved.anf";
  ASSERT_TRUE(fs::exists(saved));
  EXPECT_NE(ReadAll(saved).find("<Document"), std::string::npos);
  EXPECT_TRUE(page.host.Messages().Pending().empty());

  tool.Clear();
  page.Click("Open");
  page.Choose(page.env.root / "animations" / "idle", "saved.anf"); // the XML form
  EXPECT_EQ(tool.PhaseText(0), "01,02,");
  EXPECT_EQ(tool.PhaseText(1), "03,");
  EXPECT_EQ(tool.Fps(), 10);
  for (const auto& m : page.host.Messages().Pending()) ADD_FAILURE() << m.text;
}

// "Save animation" over a file that is there (named in any letter case) asks first: No leaves
// it, Yes replaces that very file.
TEST(AnimationToolWindow, SavingOverAnExistingFileAsksFirst) {
  SPage page;
  page.Click("Open");
  page.Choose(page.env.root / "animations" / "idle", "idle.anf");
  const fs::path file = page.env.root / "animations" / "idle" / "idle.anf";
  const std::string before = ReadAll(file);
  for (const ESaveAnswer answer : {ESaveAnswer::No, ESaveAnswer::Yes}) {
    page.Click("Save animation");
    page.Choose(page.env.root / "animations" / "idle", "IDLE.anf");
    ASSERT_TRUE(page.host.ReplaceQuestion().Pending());
    EXPECT_EQ(ReadAll(file), before) << "nothing is written before the answer";
    page.host.ReplaceQuestion().Answer(answer);
    page.Frames(2);
    EXPECT_FALSE(page.host.ReplaceQuestion().Pending());
    EXPECT_FALSE(fs::exists(page.env.root / "animations" / "idle" / "IDLE.anf"));
    if (answer == ESaveAnswer::No) EXPECT_EQ(ReadAll(file), before);
  }
  EXPECT_NE(ReadAll(file).find("<Animation"), std::string::npos) << "Yes replaced it";
  // A new name is written with no question.
  page.Click("Save animation");
  page.Choose(page.env.root / "animations" / "idle", "other.anf");
  EXPECT_FALSE(page.host.ReplaceQuestion().Pending());
  EXPECT_TRUE(fs::exists(page.env.root / "animations" / "idle" / "other.anf"));
  for (const auto& m : page.host.Messages().Pending()) ADD_FAILURE() << m.text;
}

TEST(AnimationToolWindow, AFailingSaveSaysSoAndWritesNothing) {
  SPage page;
  page.Click("Open");
  page.Choose(page.env.root / "animations" / "idle", "idle.anf");
  const fs::path out = page.env.root / "out";
  fs::create_directories(out);
  page.Click("Save animation");
  CFileChooser* chooser = page.host.Choosers().File();
  ASSERT_NE(chooser, nullptr);
  chooser->SetFolder(out);
  // A name the file system refuses: the chooser takes it, the writing fails.
  const std::string refused(300, 'n');
  chooser->FileName() = refused + ".anf";
  page.host.Choosers().Answer(true);
  page.Frames(2);
  EXPECT_EQ(page.host.Choosers().File(), nullptr);
  EXPECT_TRUE(fs::is_empty(out));
  EXPECT_TRUE(page.Told("nie powiodło się")) << "a failed save is reported";
}

TEST(AnimationToolWindow, AddAnimationsPicksSeveralFoldersAndKeepsTheList) {
  SPage page;
  fs::create_directories(page.env.root / "animations" / "walk");
  fs::create_directories(page.env.root / "animations" / "run");
  page.Click("Add animations");
  ASSERT_TRUE(page.host.AnimationsListShown());
  page.Click("walk");
  page.target.SavePng(fs::path(VT_TEST_OUTPUT_DIR) / "animation_tool_add_animations.png");
  page.Click("walk"); // a second click takes the pick back
  EXPECT_EQ(page.host.AnimationsList().Entries(),
            (std::vector<std::string>{"idle", "run", "walk"}));
  page.Click("OK"); // nothing picked: the dialog stays
  EXPECT_TRUE(page.host.AnimationsListShown());
  page.Click("walk");
  page.Click("idle");
  page.Click("OK");
  EXPECT_FALSE(page.host.AnimationsListShown());
  EXPECT_EQ(page.host.AnimationTool().Names(), (std::vector<std::string>{"idle", "walk"}));

  // The list file holds them for the next run, and the next dialog offers only "run".
  CEditorMessageQueue messages;
  CAnimationTool next(messages);
  next.Init(nullptr, page.env.root, page.env.root);
  EXPECT_EQ(next.Names(), (std::vector<std::string>{"idle", "walk"}));
  page.Click("Add animations");
  EXPECT_EQ(page.host.AnimationsList().Entries(), (std::vector<std::string>{"run"}));
  page.Click("Cancel");
  EXPECT_FALSE(page.host.AnimationsListShown());
  EXPECT_EQ(next.Names().size(), 2u);
}

TEST(AnimationToolWindow, SoundFileAndDefaultWave) {
  SPage page;
  CAnimationTool& tool = page.host.AnimationTool();
  page.Click("Use default wave file"); // no default talk sound yet
  EXPECT_FALSE(tool.DefaultWave());
  EXPECT_TRUE(page.Told("Nie można otworzyc pliku"));
  page.Click("OK"); // the message box answered
  EXPECT_TRUE(page.host.Messages().Pending().empty());

  vt::test::WriteFile(page.env.root / "Sounds" / "Talks" / "default.wav", "RIFF....WAVE");
  page.Click("Use default wave file");
  EXPECT_TRUE(tool.DefaultWave());
  EXPECT_TRUE(tool.SoundSync());
  EXPECT_EQ(tool.Animation().GetName(), "default.wav");
  page.Click("Use default wave file"); // unticked: no synchronisation
  EXPECT_FALSE(tool.SoundSync());

  vt::test::WriteFile(page.env.root / "voice" / "hello.wav", "RIFF....WAVE");
  page.Click("Open sound file");
  ASSERT_NE(page.host.Choosers().File(), nullptr);
  EXPECT_EQ(page.host.Choosers().File()->Title(), "Open Sound File");
  page.Choose(page.env.root / "voice", "hello.wav");
  EXPECT_TRUE(tool.SoundSync());
  EXPECT_EQ(tool.Animation().GetName(), "hello.wav");
  EXPECT_TRUE(page.host.Messages().Pending().empty());

  // An Ogg talk sound through "All Files", chosen in the chooser's window.
  vt::test::WriteFile(page.env.root / "voice" / "talk.ogg", "OggS....");
  page.Click("Open sound file");
  CFileChooser* chooser = page.host.Choosers().File();
  ASSERT_NE(chooser, nullptr);
  chooser->SetFolder(page.env.root / "voice");
  EXPECT_EQ(chooser->FilterText(), "Wave Files (*.wav)");
  page.Click("Files of type");
  page.Click("All Files (*.*)");
  EXPECT_EQ(chooser->FilterIndex(), 1);
  page.Click("talk.ogg");
  page.Click("OK");
  EXPECT_EQ(page.host.Choosers().File(), nullptr);
  EXPECT_EQ(tool.Animation().GetName(), "talk.ogg");
  EXPECT_TRUE(page.host.Messages().Pending().empty());
}
