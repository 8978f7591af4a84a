// The location editor's pages drawn headless for a few frames in each state, and clicks and
// typing injected through the interface's input that reach the model.

#include "PagesTestSupport.h"

#include <filesystem>

using namespace vt::test::editor;

namespace {

std::vector<std::string> LocationRowNames(const std::vector<SEditorRow>& rows) {
  std::vector<std::string> names;
  for (const SEditorRow& row : rows) names.push_back(row.name);
  return names;
}

} // namespace

// A wrong first folder is mended by asking again while the sheet is shown; a cancelled
// choice keeps the tree.
TEST_F(PagesTest, EditAgainWhileShownAsksForTheFolderAgain) {
  WritePictures(env, "Akt 1", "room");
  stdfs::create_directories(env.root / "empty");
  pages.EditLocations(env.root.string());
  ASSERT_EQ(chooser.asks.size(), 1u);
  chooser.Answer((env.root / "empty").string());
  EXPECT_TRUE(editor.Tree().IsEmpty());
  pages.EditLocations(env.root.string());
  ASSERT_EQ(chooser.asks.size(), 1u) << "asked again";
  EXPECT_EQ(chooser.asks[0].title, "Podaj katalog z lokacjami");
  chooser.Answer((env.root / "locations").string());
  EXPECT_FALSE(editor.Tree().IsEmpty());
  pages.EditLocations(env.root.string());
  ASSERT_EQ(chooser.asks.size(), 1u);
  chooser.Answer("");
  EXPECT_FALSE(editor.Tree().IsEmpty());
  // Closed and shown again, the sheet keeps its tree and asks nothing.
  pages.CloseSheet();
  editor.SetLocationsFolder((env.root / "locations").string());
  pages.EditLocations(env.root.string());
  EXPECT_TRUE(chooser.asks.empty());
}

TEST_F(PagesTest, EveryPageDrawsInEveryState) {
  WritePictures(env, "Akt 1", "room");
  Frames(3); // no sheet yet
  pages.EditLocations(env.root.string());
  Frames(3); // the sheet with an empty tree while the folder is asked for
  chooser.Answer((env.root / "locations").string());
  Frames(3);
  Click("tree/Akt 1/room");
  chooser.Answer((env.root / "locations" / "Akt 1" / "room" / "bg.png").string());
  chooser.Answer((env.root / "locations" / "Akt 1" / "room" / "map.png").string());
  ASSERT_EQ(location.GetName(), "room");
  for (int page = 0; page < 4; ++page) {
    pages.ShowPage(page);
    Frames(3);
    for (int row = 0; row < 2; ++row) {
      const EEditorPage kind = page == 1   ? EEditorPage::Hotpoints
                               : page == 2 ? EEditorPage::BackgroundAnims
                                           : EEditorPage::Layers;
      editor.SetShown(kind, row, true);
      pages.SelectInEditorPages(editor.RowObject(kind, row));
      Frames(2);
    }
  }
  pages.ShowPage(0);
  Frames(2);
  Save("location_pages_layers");
  Click("check/Show Maps");
  Frames(2);
  pages.ShowPage(1);
  Click("Hotpoints/button/Add");
  Frames(3);
  Save("location_pages_add");
  pages.AddDialog().Cancel();
  editor.SetChanged();
  pages.RequestLeave([] {});
  Frames(3);
  Save("location_pages_question");
  EXPECT_TRUE(pages.Question().Pending());
  pages.CloseSheet();
  Frames(3);
  EXPECT_TRUE(box.messages.empty()) << box.messages.front().text;
}

TEST_F(PagesTest, TreeLayersFieldsAndSaveReachTheModel) {
  const stdfs::path folder = WritePictures(env, "Akt 1", "room");
  OpenTree();
  Click("tree/Akt 1/room");
  ASSERT_EQ(chooser.asks.size(), 1u);
  EXPECT_EQ(chooser.asks[0].title, "Open background file");
  EXPECT_EQ(chooser.asks[0].extension, kPictureTypes) << "backgrounds may be JPEG";
  EXPECT_EQ(chooser.asks[0].folder, folder.string());
  chooser.Answer((folder / "bg.png").string());
  ASSERT_EQ(chooser.asks.size(), 1u);
  EXPECT_EQ(chooser.asks[0].title, "Open scale/occlusion map file");
  chooser.Answer((folder / "map.png").string());
  ASSERT_EQ(LocationRowNames(editor.Rows(EEditorPage::Layers)),
            (std::vector<std::string>{"rock.png", "tree.png"}));
  EXPECT_EQ(location.GetLayer(0)->GetFileName(), "bg.png")
      << "a picture of the folder is named by its file name";

  Click("Layers/show/tree.png");
  Click("Layers/row/tree.png");
  CSceneObject* tree = editor.RowObject(EEditorPage::Layers, 1);
  ASSERT_EQ(location.GetSelectedObject(), tree);
  Type("field/Layers/X", "250");
  Type("field/Layers/Z", "7");
  EXPECT_EQ(tree->GetX(), 250);
  EXPECT_EQ(tree->GetDepth(), 7);
  Type("field/Layers/Z", "-1"); // not a depth on this page
  EXPECT_EQ(tree->GetDepth(), 7);
  Type("field/Layers/Z", "160mi"); // letters are not taken
  EXPECT_EQ(tree->GetDepth(), 160);
  Type("field/Layers/X", "2x5");
  EXPECT_EQ(tree->GetX(), 25);

  Click("button/Save");
  EXPECT_FALSE(editor.IsChanged());
  EXPECT_TRUE(stdfs::exists(folder / "room.xml"));

  Click("button/Remove layer");
  EXPECT_EQ(LocationRowNames(editor.Rows(EEditorPage::Layers)),
            (std::vector<std::string>{"rock.png"}));
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  EXPECT_TRUE(editor.IsChanged());
  Click("button/Add layer");
  ASSERT_EQ(chooser.asks.size(), 1u);
  EXPECT_EQ(chooser.asks[0].extension, ".png");
  chooser.Answer((folder / "tree.png").string());
  EXPECT_EQ(LocationRowNames(editor.Rows(EEditorPage::Layers)),
            (std::vector<std::string>{"rock.png", "tree.png"}));

  // An unticked row selects nothing in the location and the fields show zeros.
  Click("Layers/row/rock.png");
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  Type("field/Layers/X", "99");
  EXPECT_EQ(editor.RowObject(EEditorPage::Layers, 0)->GetX(), 0);
  EXPECT_TRUE(box.messages.empty());
}

// A background picture that cannot be read gives its message and nothing more: the map is
// not asked for, the tree goes back and the open location stays.
TEST_F(PagesTest, AnUnreadableBackgroundStopsBeforeTheMapIsAskedFor) {
  const stdfs::path folder = WritePictures(env, "Akt 1", "room");
  vt::test::WriteFile(folder / "broken.png", "not a picture");
  OpenTree();
  Click("tree/Akt 1/room");
  ASSERT_EQ(chooser.asks.size(), 1u);
  EXPECT_EQ(chooser.asks[0].title, "Open background file");
  chooser.Answer((folder / "broken.png").string());
  EXPECT_TRUE(chooser.asks.empty()) << "asked for " << chooser.asks.front().title;
  ASSERT_EQ(box.messages.size(), 1u);
  EXPECT_EQ(box.messages[0].caption, "Błąd");
  EXPECT_EQ(box.messages[0].text.rfind("Wczytanie tła nie powiodło się", 0), 0u)
      << box.messages[0].text;
  EXPECT_TRUE(editor.Tree().Current().Empty()) << "the tree is back where it was";
  EXPECT_TRUE(editor.Folder().empty());
  EXPECT_EQ(location.GetLayerCount(), 0);
}

TEST_F(PagesTest, LocationFieldsFollowTheirRules) {
  WritePictures(env, "Akt 1", "room");
  OpenTree();
  Click("tree/Akt 1/room");
  chooser.Answer((env.root / "locations" / "Akt 1" / "room" / "bg.png").string());
  chooser.Answer((env.root / "locations" / "Akt 1" / "room" / "map.png").string());
  ASSERT_TRUE(editor.Save());
  struct SCase {
    const char* field;
    const char* typed;
    const char* shown; // what the field shows right after typing
    int music, sfx;
    float scaling;
    bool changed;
  };
  const SCase cases[] = {
      {"field/music", "40", "40", 40, 100, 1.0f, true},
      {"field/music", "101", "40", 40, 100, 1.0f,
       false}, // out of range: the current value comes back
      {"field/music", "abc", "40", 40, 100, 1.0f, false}, // letters are not taken
      {"field/music", "6o0", "60", 60, 100, 1.0f, true},
      {"field/sfx", "0", "0", 60, 0, 1.0f, true},
      {"field/sfx", "-3", "0", 60, 0, 1.0f, false},
      {"field/scaling", "0.5", "0.5", 60, 0, 0.5f, true},
      {"field/scaling", "0.7x5", "0.75", 60, 0, 0.75f, true},
      {"field/scaling", "0", "0", 60, 0, 1.0f,
       true}, // zero is taken as 1.0, the edit keeps the text
  };
  for (const SCase& c : cases) {
    ASSERT_TRUE(editor.Save());
    Type(c.field, c.typed);
    EXPECT_EQ(location.GetMusicVolume(), c.music) << c.field << " " << c.typed;
    EXPECT_EQ(location.GetBackgroundSFXVolume(), c.sfx) << c.field << " " << c.typed;
    EXPECT_FLOAT_EQ(location.GetObjectsScalingFactor(), c.scaling) << c.field << " " << c.typed;
    EXPECT_EQ(editor.IsChanged(), c.changed) << c.field << " " << c.typed;
    EXPECT_EQ(pages.FieldText(std::string(c.field).substr(6)), c.shown)
        << c.field << " " << c.typed;
  }
}

TEST_F(PagesTest, ShowMapsChoosesTheChannelAndClearsTheSelection) {
  WritePictures(env, "Akt 1", "room");
  OpenTree();
  Click("tree/Akt 1/room");
  chooser.Answer((env.root / "locations" / "Akt 1" / "room" / "bg.png").string());
  chooser.Answer((env.root / "locations" / "Akt 1" / "room" / "map.png").string());
  Click("Layers/show/rock.png");
  Click("Layers/row/rock.png");
  ASSERT_NE(location.GetSelectedObject(), nullptr);
  Click("radio/Occlusion map"); // disabled until "Show Maps" is ticked
  EXPECT_EQ(editor.MapView().Selected(), -1);
  Click("check/Show Maps");
  EXPECT_TRUE(pages.ShowMaps());
  EXPECT_EQ(editor.MapView().Selected(), 0) << "no button set: the ground map";
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  Click("radio/Occlusion map");
  EXPECT_EQ(editor.MapView().Selected(), 2);
  Click("check/Show Maps");
  EXPECT_FALSE(pages.ShowMaps());
  EXPECT_EQ(editor.MapView().Selected(), 2) << "the channel stays chosen";
}

// A location file that cannot be read, clicked in the tree: one message naming the file, the
// line and the column, no chooser for a new location, "Save" disabled, the file unchanged.
TEST_F(PagesTest, AnUnreadableLocationFileClickedAndSavedStaysAsItWas) {
  const stdfs::path file = CopySampleLocation(env, "PROLOG", "quay");
  std::string text = vt::test::ReadFile(file);
  text.replace(text.find("<Size Size=\"7\"/>"), 16, "<Size Size=\"7\">");
  vt::test::WriteFile(file, text);
  OpenTree();
  Click("tree/PROLOG/quay");
  EXPECT_TRUE(chooser.asks.empty()) << "asked for " << chooser.asks.front().title;
  ASSERT_EQ(box.messages.size(), 1u);
  EXPECT_EQ(box.messages[0].caption, "Błąd");
  EXPECT_NE(box.messages[0].text.find(file.string()), std::string::npos);
  EXPECT_NE(box.messages[0].text.find("line 24, column 7"), std::string::npos)
      << box.messages[0].text;
  Click("button/Save");
  Frames(2);
  EXPECT_FALSE(pages.Question().Pending());
  EXPECT_EQ(vt::test::ReadFile(file), text);
  EXPECT_TRUE(editor.Folder().empty());
}

// "Save" says what it did; over a file the editor did not read it asks first, and No writes
// nothing.
TEST_F(PagesTest, SaveSaysWhatItWroteAndAsksBeforeReplacingAFileItDidNotRead) {
  const stdfs::path folder = WritePictures(env, "Akt 1", "room");
  OpenTree();
  Click("tree/Akt 1/room");
  chooser.Answer((folder / "bg.png").string());
  chooser.Answer((folder / "map.png").string());
  Click("button/Save");
  EXPECT_EQ(editor.SaveNote(), "Zapisano: locations/Akt 1/room/room.xml.");
  int x = 0, y = 0;
  EXPECT_TRUE(vt::ui::ItemCentre("text/save note", &x, &y)) << "the note is shown";
  Save("location_pages_save_note");
  Click("button/Save");
  EXPECT_EQ(editor.SaveNote().rfind("Nic nie zapisano", 0), 0u) << editor.SaveNote();

  const std::string other = "<Document><Location name=\"room\"/></Document>";
  vt::test::WriteFile(folder / "room.xml", other);
  editor.EditMusicVolume("37");
  Click("button/Save");
  ASSERT_TRUE(pages.Question().Pending());
  // The editor wrote that file itself: the question says it changed since, not that it was
  // never read.
  EXPECT_NE(pages.Question().Asked().find("zmienił się na dysku, odkąd edytor go wczytał lub "
                                          "zapisał. Zastąpić go?"),
            std::string::npos)
      << pages.Question().Asked();
  Click("question/No");
  EXPECT_FALSE(pages.Question().Pending());
  EXPECT_EQ(vt::test::ReadFile(folder / "room.xml"), other);
  EXPECT_TRUE(editor.IsChanged());
  Click("button/Save");
  ASSERT_TRUE(pages.Question().Pending());
  Click("question/Yes");
  EXPECT_NE(vt::test::ReadFile(folder / "room.xml").find("MusicVolume=\"37\""), std::string::npos);
  EXPECT_FALSE(editor.IsChanged());
}

// Two files "Save" would replace although the editor did not read them: each is asked about
// in its own question, and a No keeps that file only; the note under Save names it.
TEST_F(PagesTest, EachFileToReplaceIsAskedAloneAndANoKeepsOnlyThatFile) {
  const stdfs::path folder = WritePictures(env, "Akt 1", "room");
  WriteAnimation(env, folder / "hotpoints", "lantern");
  WriteAnimation(env, env.root / "animations", "lantern");
  const stdfs::path anf = env.root / "animations" / "lantern" / "lantern.anf";
  OpenTree();
  Click("tree/Akt 1/room");
  chooser.Answer((folder / "bg.png").string());
  chooser.Answer((folder / "map.png").string());
  Click("button/Save");
  ASSERT_FALSE(pages.Question().Pending());
  ASSERT_NE(vt::test::ReadFile(folder / "room.xml").find("idle_animation=\"lantern\""),
            std::string::npos);

  // The editor changes the lantern's animation; both files are changed outside meanwhile.
  CHotpoint* lantern = nullptr;
  for (int i = 0; i < location.GetHotpointCount(); ++i)
    if (location.GetHotpoint(i)->GetBitmapName() == "lantern") lantern = location.GetHotpoint(i);
  ASSERT_NE(lantern, nullptr);
  lantern->GetIdleAnimation().SetFps(7.0f);
  editor.EditMusicVolume("37");
  const std::string room = "<Document><Location name=\"room\"/></Document>";
  const std::string anfOutside = "<!-- outside -->\n" + vt::test::ReadFile(anf);
  vt::test::WriteFile(folder / "room.xml", room);
  vt::test::WriteFile(anf, anfOutside);
  ASSERT_EQ(editor.FilesToAsk().size(), 2u);

  Click("button/Save");
  ASSERT_TRUE(pages.Question().Pending()) << "the location file";
  Click("question/No");
  ASSERT_TRUE(pages.Question().Pending()) << "the animation file, asked alone";
  Click("question/Yes");
  EXPECT_FALSE(pages.Question().Pending());
  EXPECT_EQ(vt::test::ReadFile(folder / "room.xml"), room);
  const std::string anfNow = vt::test::ReadFile(anf);
  EXPECT_EQ(anfNow.rfind("<!-- outside -->\n", 0), 0u) << anfNow;
  EXPECT_NE(anfNow.find("fps=\"7.000000\""), std::string::npos) << anfNow;
  EXPECT_EQ(editor.SaveNote(), "Zapisano: animations/lantern/lantern.anf. Plik "
                               "locations/Akt 1/room/room.xml nie jest tym, który "
                               "edytor wczytał; nie został nadpisany.");
  EXPECT_TRUE(editor.IsChanged()) << "the location's edits are not saved yet";
  int x = 0, y = 0;
  EXPECT_TRUE(vt::ui::ItemCentre("text/save note", &x, &y)) << "the note is shown";
  Save("location_pages_save_note_left");
}
