// The location editor's pages drawn headless for a few frames in each state, and clicks and
// typing injected through the interface's input that reach the model.

#include "PagesTestSupport.h"

#include <filesystem>

using namespace vt::test::editor;

namespace {

std::vector<std::string> Names(const std::vector<SEditorRow>& rows) {
  std::vector<std::string> names;
  for (const SEditorRow& row : rows) names.push_back(row.name);
  return names;
}

} // namespace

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
  EXPECT_EQ(chooser.asks[0].folder, folder.string());
  chooser.Answer((folder / "bg.png").string());
  ASSERT_EQ(chooser.asks.size(), 1u);
  EXPECT_EQ(chooser.asks[0].title, "Open scale/occlusion map file");
  chooser.Answer((folder / "map.png").string());
  ASSERT_EQ(Names(editor.Rows(EEditorPage::Layers)),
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

  Click("button/Save");
  EXPECT_FALSE(editor.IsChanged());
  EXPECT_TRUE(stdfs::exists(folder / "room.xml"));

  Click("button/Remove layer");
  EXPECT_EQ(Names(editor.Rows(EEditorPage::Layers)), (std::vector<std::string>{"rock.png"}));
  EXPECT_EQ(location.GetSelectedObject(), nullptr);
  EXPECT_TRUE(editor.IsChanged());
  Click("button/Add layer");
  ASSERT_EQ(chooser.asks.size(), 1u);
  EXPECT_EQ(chooser.asks[0].extension, ".png");
  chooser.Answer((folder / "tree.png").string());
  EXPECT_EQ(Names(editor.Rows(EEditorPage::Layers)),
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
      {"field/music", "abc", "abc", 40, 100, 1.0f, false}, // not a number: kept as typed
      {"field/sfx", "0", "0", 40, 0, 1.0f, true},
      {"field/sfx", "-3", "0", 40, 0, 1.0f, false},
      {"field/scaling", "0.5", "0.5", 40, 0, 0.5f, true},
      {"field/scaling", "0", "0", 40, 0, 1.0f,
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
