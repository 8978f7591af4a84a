// The chooser windows drawn headless over real folders, driven by clicks on their entries
// and buttons: select, enter by double-click, OK and Cancel.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UiClicker.h"
#include <algorithm>

#include "editor/ChooserHost.h"
#include "editor/EditorChooser.h"
#include "editor/FileChooser.h"
#include "editor/FolderChooser.h"

namespace stdfs = std::filesystem;
using vt::test::editor::CUiClicker;

namespace {

// Builds a small data folder in a scratch directory and draws the editor's chooser windows over
// it, frame by frame, with clicks found by label. A test draws first so that the entries exist on
// screen, clicks them, then compares the chooser's answer with the state of the view or chooser
// object behind the window. The last test draws nothing and reads the entries straight from the
// host's file chooser. In the fixture, dir must stay declared before root, because root is built
// from it and the constructor body writes below root.
struct SChooserData {
  SChooserData() {
    for (const char* d : {"locations/act1/hall", "locations/act2/cellar", "animations"})
      stdfs::create_directories(root / d);
    vt::test::WriteFile(root / "game.xml", "<Game/>");
    vt::test::WriteFile(root / "readme.txt", "x");
  }
  vt::test::ScratchDir dir;
  stdfs::path root = dir / "data";
};

} // namespace

TEST(ChooserWindows, FolderChooserSelectsEntersAndChooses) {
  SChooserData d;
  CUiClicker u;
  CFolderView view(d.root, "Podaj katalog z lokacjami");
  EChooserResult result = EChooserResult::Open;
  // Keeps the last answer other than Open, so a frame drawn after the closing one cannot overwrite
  // it with Open.
  auto draw = [&] {
    const EChooserResult r = DrawFolderChooser(view);
    if (r != EChooserResult::Open) result = r;
  };
  u.Frames(2, draw);
  u.Save("folder_chooser.png");
  // OK without a selection does nothing.
  ASSERT_TRUE(u.Click("OK", draw));
  EXPECT_EQ(result, EChooserResult::Open);
  // The 2 asks for a double-click, which enters the folder instead of only selecting it.
  ASSERT_TRUE(u.Click("[locations]", draw, 2));
  EXPECT_EQ(view.Folder(), d.root / "locations");
  // The view now holds another folder, so a frame is drawn to put [act1] on screen before it is
  // clicked.
  u.Frames(1, draw);
  ASSERT_TRUE(u.Click("[act1]", draw));
  // The brackets belong to the drawn label only; the entry itself is plain "act1".
  EXPECT_EQ(view.Entries()[size_t(view.Selected())], "act1");
  ASSERT_TRUE(u.Click("OK", draw));
  EXPECT_EQ(result, EChooserResult::Ok);
  EXPECT_EQ(view.ChosenPath(), d.root / "locations" / "act1");
}

TEST(ChooserWindows, FolderChooserCancelChoosesNothing) {
  SChooserData d;
  CUiClicker u;
  CFolderView view(d.root, "");
  EChooserResult result = EChooserResult::Open;
  auto draw = [&] {
    const EChooserResult r = DrawFolderChooser(view);
    if (r != EChooserResult::Open) result = r;
  };
  u.Frames(2, draw);
  ASSERT_TRUE(u.Click("[animations]", draw));
  ASSERT_TRUE(u.Click("Cancel", draw));
  EXPECT_EQ(result, EChooserResult::Cancel);
  // The folder was selected before Cancel, yet the chosen folder is still empty.
  EXPECT_EQ(view.ChosenFolder(), "");
}

TEST(ChooserWindows, FileChooserOpensADoubleClickedFileAndShowsWhyANameFails) {
  SChooserData d;
  CUiClicker u;
  CFileChooser chooser(CFileChooser::EMode::Open, d.root, "Load", {".xml"});
  EChooserResult result = EChooserResult::Open;
  auto draw = [&] {
    const EChooserResult r = DrawFileChooser(chooser);
    if (r != EChooserResult::Open) result = r;
  };
  u.Frames(2, draw);
  vt::ui::SItemRect rect;
  EXPECT_FALSE(vt::ui::ItemRectOf("readme.txt", &rect)) << "the filter hides other files";
  // Writes the name through the returned reference, in place of typing it.
  chooser.FileName() = "missing";
  ASSERT_TRUE(u.Click("OK", draw));
  EXPECT_EQ(result, EChooserResult::Open);
  EXPECT_NE(chooser.Error().find("File not found"), std::string::npos);
  // The error was set by the click on OK; this frame draws it before the picture is saved.
  u.Frames(1, draw);
  u.Save("file_chooser_error.png");
  // A double-click on a file answers Ok by itself, even after the failed name.
  ASSERT_TRUE(u.Click("game.xml", draw, 2));
  EXPECT_EQ(result, EChooserResult::Ok);
  EXPECT_EQ(chooser.Chosen(), d.root / "game.xml");
}

// The background chooser offers every picture type the game reads, in one filter.
TEST(ChooserWindows, APictureChooserListsEveryPictureType) {
  SChooserData d;
  // "old.JPEG" also checks that the filter ignores the case of an extension.
  for (const char* name : {"quay.jpg", "front.png", "old.JPEG", "map.bmp"})
    vt::test::WriteFile(d.root / name, "x");
  CChooserHost host;
  host.ChooseFile("Open background file", d.root.string(), kPictureTypes,
                  [](const std::string&) {});
  ASSERT_NE(host.File(), nullptr);
  std::vector<std::string> files;
  // The fixture's folders are listed too and are skipped here; its game.xml and readme.txt must
  // not appear.
  for (const CFileChooser::SEntry& entry : host.File()->Entries())
    if (!entry.folder) files.push_back(entry.name);
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"front.png", "map.bmp", "old.JPEG", "quay.jpg"}));
  EXPECT_NE(host.File()->FilterText().find("*.jpg"), std::string::npos)
      << host.File()->FilterText();
  host.Answer(false);
}
