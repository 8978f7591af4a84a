// Bad input the location editor meets at save and in a folder: a read-only location file, a
// full disk, a folder gone; a picture larger than the background. A clear message, the
// location and its file intact, the changed flag kept.

#include "LocationEditorFixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fs/FileSystem.h"

using namespace vt::test::editor;

class LocationEditorBadInputTest : public EditorTest {};

TEST_F(LocationEditorBadInputTest, ASaveThatCannotBeWrittenKeepsTheFileAndTheFlag) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  const stdfs::path act = env.root / "locations" / "Akt 1";
  const stdfs::path file = act / "room" / "room.xml";
  const std::string saved = vt::test::ReadFile(file);
  struct SCase {
    const char* what;
    std::function<void()> before, after;
  };
  const SCase cases[] = {
      {"read-only file", [&] { ::chmod(file.c_str(), 0444); },
       [&] { ::chmod(file.c_str(), 0644); }},
      {"disk full while writing",
       [] {
         vt::fs::SetWriteStepHook([](vt::fs::EWriteStep step, const stdfs::path&) {
           return step == vt::fs::EWriteStep::WriteTemporary ? vt::fs::EWriteStepAction::Fail
                                                             : vt::fs::EWriteStepAction::Continue;
         });
       },
       [] { vt::fs::SetWriteStepHook(nullptr); }},
      {"rename refused",
       [] {
         vt::fs::SetWriteStepHook([](vt::fs::EWriteStep step, const stdfs::path&) {
           return step == vt::fs::EWriteStep::Rename ? vt::fs::EWriteStepAction::Fail
                                                     : vt::fs::EWriteStepAction::Continue;
         });
       },
       [] { vt::fs::SetWriteStepHook(nullptr); }},
      {"folder gone", [&] { stdfs::rename(act / "room", act / "away"); },
       [&] { stdfs::rename(act / "away", act / "room"); }},
  };
  for (const SCase& c : cases) {
    messages.clear();
    editor.EditMusicVolume("37");
    ASSERT_TRUE(editor.IsChanged()) << c.what;
    c.before();
    EXPECT_FALSE(editor.Save()) << c.what;
    c.after();
    EXPECT_TRUE(editor.IsChanged()) << c.what;
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_NE(messages[0].find("room.xml"), std::string::npos)
        << "the message names the file: " << c.what;
    EXPECT_EQ(vt::test::ReadFile(file), saved) << c.what;
    EXPECT_EQ(location.GetMusicVolume(), 37) << c.what;
    location.SetMusicVolume(100);
  }
  // Nothing is left beside the file, and a later save works.
  for (const auto& entry : stdfs::directory_iterator(act / "room"))
    EXPECT_FALSE(vt::fs::IsWriteTemporary(entry.path().filename().string())) << entry.path();
  EXPECT_TRUE(editor.Save());
}

// An editor killed in the middle of saving leaves its temporary beside the location file; the
// next save, or the next opening of the locations folder, takes it away.
TEST_F(LocationEditorBadInputTest, TheTemporaryOfASaveKilledMidwayIsRemovedLater) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  const stdfs::path folder = env.root / "locations" / "Akt 1" / "room";
  auto temporaries = [&] {
    int count = 0;
    for (const auto& entry : stdfs::directory_iterator(folder))
      count += vt::fs::IsWriteTemporary(entry.path().filename().string());
    return count;
  };
  for (const bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "the folder opened again" : "saved again");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      vt::fs::SetWriteStepHook([](vt::fs::EWriteStep step, const stdfs::path&) {
        if (step == vt::fs::EWriteStep::CloseTemporary) ::_exit(9); // killed
        return vt::fs::EWriteStepAction::Continue;
      });
      editor.EditMusicVolume(reopen ? "41" : "42");
      editor.Save();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9);
    ASSERT_EQ(temporaries(), 1) << "the killed save's temporary";
    if (reopen)
      editor.SetLocationsFolder((env.root / "locations").string());
    else
      ASSERT_TRUE(editor.Save()); // nothing changed here: the file itself is not written
    EXPECT_EQ(temporaries(), 0);
  }
}

TEST_F(LocationEditorBadInputTest,
       ALayerLargerThanTheBackgroundAndTickedLayersStayDrawnAfterAnAdd) {
  const stdfs::path folder = WritePictures(env, "Akt 1", "room");
  WritePng(folder / "huge.png", SolidImage(2000, 900, {5, 5, 5, 255}));
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"Akt 1", "room"}), ESwitchResult::NeedsPictures);
  ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  EXPECT_EQ(location.GetWidth(), 1200) << "the background gives the size";
  ASSERT_EQ(editor.RowCount(EEditorPage::Layers), 3);
  editor.SetShown(EEditorPage::Layers, 0, true);
  editor.SetShown(EEditorPage::Layers, 2, true);
  const int drawn = location.GetDrawCount();
  WritePng(folder / "extra.png", SolidImage(20, 20, {9, 9, 9, 255}));
  ASSERT_TRUE(editor.AddLayer("extra.png"));
  EXPECT_EQ(location.GetDrawCount(), drawn)
      << "the ticked layers stay drawn, the new one waits for its tick";
  editor.SetShown(EEditorPage::Layers, 3, true);
  EXPECT_EQ(location.GetDrawCount(), drawn + 1);
  EXPECT_FALSE(editor.AddLayer("missing.png"));
  EXPECT_EQ(editor.RowCount(EEditorPage::Layers), 4);
}

// With the editor on, a layer picture that cannot be opened is told once, in the layer's own
// words; one that opens but does not decode gets the editor's message; without a receiver
// (the game) both are only logged.
TEST_F(LocationEditorBadInputTest, ALayerPictureThatCannotBeOpenedIsToldToTheAuthor) {
  Build("Akt 1", "room");
  vt::test::WriteFile(env.root / "locations" / "Akt 1" / "room" / "broken.png", "not a picture");
  std::vector<std::pair<std::string, std::string>> told;
  CLayer::SetMessageReceiver([&](const std::string& caption, const std::string& text) {
    told.push_back({caption, text});
  });
  messages.clear();
  const std::string missing = (env.root / "locations" / "Akt 1" / "room" / "missing.png").string();
  EXPECT_FALSE(editor.AddLayer("missing.png"));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, "Błąd");
  EXPECT_EQ(told[0].second, "Nie można otworzyć pliku " + missing);
  EXPECT_TRUE(messages.empty()) << "not told twice";
  EXPECT_FALSE(editor.AddLayer("broken.png"));
  EXPECT_EQ(told.size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("broken.png"), std::string::npos);

  CLayer::SetMessageReceiver(nullptr);
  CLayer layer;
  vt::test::LogCapture log;
  EXPECT_LT(layer.LoadImage(env.device.get(), missing.c_str(), 1, SCENE_LAYER, 0, 0), 0);
  EXPECT_EQ(told.size(), 1u);
  EXPECT_TRUE(log.Contains("Nie można otworzyć pliku")) << "the game logs it";
}

TEST_F(LocationEditorBadInputTest, ANewLocationReportsEachObjectFolderThatCannotBeLoaded) {
  const stdfs::path folder = WritePictures(env, "Akt 1", "room");
  stdfs::create_directories(folder / "hotpoints" / "empty");
  vt::test::WriteFile(folder / "backgroundanims" / "notes" / "readme.txt", "not a picture");
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"Akt 1", "room"}), ESwitchResult::NeedsPictures);
  ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  EXPECT_EQ(editor.RowCount(EEditorPage::Hotpoints), 1);
  EXPECT_EQ(editor.RowCount(EEditorPage::BackgroundAnims), 1);
  EXPECT_EQ(messages, (std::vector<std::string>{"Nie udało sie wczytać hotpointa empty",
                                                "Nie udało sie wczytać animacji tła notes"}));
}

// A location file with one unclosed tag, chosen in the tree: the author is told the file, the
// line and the column where the parser noticed it and where the unclosed element began; no
// new location is started, the location open before stays open, and no save ever writes
// over the file.
TEST_F(LocationEditorBadInputTest, AnUnreadableLocationFileIsToldAndNeverWrittenOver) {
  const stdfs::path file = CopySampleLocation(env, "PROLOG", "quay");
  std::string text = vt::test::ReadFile(file);
  // The hotpoints' count, line 16; the parser finds the mismatch at "</Hotpoints>".
  const std::string closed = "<Size Size=\"7\"/>";
  ASSERT_NE(text.find(closed), std::string::npos);
  text.replace(text.find(closed), closed.size(), "<Size Size=\"7\">");
  vt::test::WriteFile(file, text);
  editor.SetLocationsFolder((env.root / "locations").string());

  // Nothing open yet: nothing to save.
  ASSERT_EQ(editor.SelectLocation({"PROLOG", "quay"}), ESwitchResult::Unreadable);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find(file.string()), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("line 24, column 7"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("<Size> opened at line 16, column 7 is still open there"),
            std::string::npos)
      << "where the unclosed element began: " << messages[0];
  EXPECT_TRUE(editor.Folder().empty());
  EXPECT_FALSE(editor.Save());
  EXPECT_EQ(editor.SaveNote(), "Nic nie zapisano: żadna lokacja nie jest otwarta.");
  EXPECT_EQ(vt::test::ReadFile(file), text);

  // Another location open: it stays open, and its save writes its own file only.
  Build("PROLOG", "room");
  ASSERT_TRUE(editor.Save());
  editor.EditMusicVolume("37");
  messages.clear();
  ASSERT_EQ(editor.SelectLocation({"PROLOG", "quay"}), ESwitchResult::Unreadable);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(editor.Tree().Current().location, "room");
  EXPECT_EQ(location.GetName(), "room");
  EXPECT_TRUE(editor.IsChanged());
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(vt::test::ReadFile(file), text);
  // "Load" with the file is refused the same way.
  messages.clear();
  EXPECT_FALSE(editor.LoadFile(file.string()));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("line 24, column 7"), std::string::npos) << messages[0];
  EXPECT_EQ(location.GetName(), "room");
  EXPECT_EQ(vt::test::ReadFile(file), text);
}

// A save that would replace a file the editor did not read (one written since it was read,
// one standing where a new location saves) asks first; without a yes nothing is written.
TEST_F(LocationEditorBadInputTest, ASaveOverAFileTheEditorDidNotReadAsksFirst) {
  std::vector<std::string> asked;
  bool replace = false;
  editor.askReplace = [&](const std::string& path) {
    asked.push_back(path);
    return replace;
  };
  const stdfs::path file = env.root / "locations" / "Akt 1" / "room" / "room.xml";
  struct SCase {
    const char* what;
    std::function<void()> before;
  };
  const SCase cases[] = {
      {"a file written where a new location saves",
       [&] {
         Build("Akt 1", "room");
         vt::test::WriteFile(file, "<Document><Location name=\"room\"/></Document>");
       }},
      {"a file written since it was read",
       [&] {
         ASSERT_TRUE(editor.Save());
         vt::test::WriteFile(file, "<Document><Location name=\"room\"/></Document>");
         editor.EditMusicVolume("37");
       }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    replace = false;
    c.before();
    asked.clear();
    messages.clear();
    EXPECT_FALSE(editor.Save());
    EXPECT_EQ(asked, std::vector<std::string>{file.string()});
    EXPECT_EQ(vt::test::ReadFile(file), "<Document><Location name=\"room\"/></Document>");
    EXPECT_EQ(editor.SaveNote().rfind("Nic nie zapisano", 0), 0u) << editor.SaveNote();
    EXPECT_EQ(messages.size(), 1u);
    replace = true;
    EXPECT_TRUE(editor.Save());
    EXPECT_NE(vt::test::ReadFile(file).find("<Layers>"), std::string::npos);
    // Read or written by the editor, the file is replaced without a question.
    asked.clear();
    editor.EditMusicVolume("38");
    EXPECT_TRUE(editor.Save());
    EXPECT_TRUE(asked.empty());
  }
}

// An act folder of the data that is a link leading out of the data folder is not listed by
// the location tree: the editor reads the data folder as the game does.
TEST(LocationTreeLinks, AnActFolderLinkedFromOutsideIsNotListed) {
  vt::test::ScratchDir dir;
  const std::filesystem::path data = dir / "data", outside = dir / "outside";
  vt::test::WriteFile(data / "locations" / "Akt 1" / "room" / "room.xml", "<Location/>");
  vt::test::WriteFile(outside / "hall" / "hall.xml", "<Location/>");
  std::filesystem::create_directory_symlink(outside, data / "locations" / "Akt 2");
  vt::fs::SetDataFolder(data);
  vt::test::LogCapture log;
  CLocationTree tree;
  tree.Fill((data / "locations").string());
  vt::fs::SetDataFolder({});
  ASSERT_EQ(tree.Acts().size(), 1u) << "the linked act is not listed";
  EXPECT_EQ(tree.Acts()[0].name, "Akt 1");
  EXPECT_EQ(tree.Acts()[0].locations, std::vector<std::string>{"room"});
  EXPECT_TRUE(log.Contains("Akt 2"));
  // Nor can a location behind the link be chosen; one of the data can.
  EXPECT_FALSE(tree.HasSelectionChanged({"Akt 2", "hall"}));
  EXPECT_TRUE(tree.HasSelectionChanged({"Akt 1", "room"}));
}
