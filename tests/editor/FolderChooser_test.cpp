// The folder chooser and the file chooser over real folders: what is listed, entering and
// leaving folders, the choice made by OK, names typed without regard to case.

#include <gtest/gtest.h>

#include "editor/FileChooser.h"
#include "editor/FolderChooser.h"
#include "TestSupport.h"

namespace stdfs = std::filesystem;

namespace {

// data/locations/{act1/{hall,yard}, act2/{cellar}}, data/animations/idle (no sub-folders),
// data/Game.xml, data/notes.txt
struct SData {
  // The members are initialised before this body runs, so root already points into the scratch
  // folder. create_directories makes missing parents too, which is why "locations" and
  // "animations" need no rows of their own.
  SData() {
    for (const char* d :
         {"locations/act1/hall", "locations/act1/yard", "locations/act2/cellar", "animations/idle"})
      stdfs::create_directories(root / d);
    vt::test::WriteFile(root / "Game.xml", "<Game/>");
    vt::test::WriteFile(root / "notes.txt", "x");
  }
  // Looks a name up in the list as it is now. Entering a folder replaces the list, so ask again
  // after each move; -1 means the name is not listed.
  int Index(const std::vector<std::string>& entries, const std::string& name) const {
    for (int i = 0; i < int(entries.size()); ++i)
      if (entries[size_t(i)] == name) return i;
    return -1;
  }
  // Must stay declared before root, whose initialiser uses it.
  vt::test::ScratchDir dir;
  stdfs::path root = dir / "data";
};

} // namespace

TEST(FolderChooser, ListsTheParentThenTheSubFoldersOfItsStartFolder) {
  SData d;
  // The appended "" gives the path a trailing separator. Paths with and without one compare
  // unequal, so the Folder() check below holds only if the view drops it.
  CFolderView view(d.root / "", "Podaj katalog z lokacjami");
  EXPECT_EQ(view.Folder(), d.root);
  EXPECT_EQ(view.Prompt(), "Podaj katalog z lokacjami");
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{"..", "animations", "locations"}));
  EXPECT_EQ(view.Selected(), -1);
  // The real root of the machine's file system; the list must be known to be non-empty before
  // front() is called.
  CFolderView top("/", "");
  ASSERT_FALSE(top.Entries().empty());
  EXPECT_NE(top.Entries().front(), "..") << "the root has no parent entry";
}

TEST(FolderChooser, EntersOnlyFoldersThatHaveSubFolders) {
  SData d;
  CFolderView view(d.root, "");
  EXPECT_TRUE(view.Enter(d.Index(view.Entries(), "locations")));
  EXPECT_EQ(view.Folder(), d.root / "locations");
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{"..", "act1", "act2"}));
  // act1 holds only locations without sub-folders of their own: it is entered, hall is not.
  EXPECT_TRUE(view.Enter(d.Index(view.Entries(), "act1")));
  EXPECT_FALSE(view.Enter(d.Index(view.Entries(), "hall")));
  EXPECT_EQ(view.Folder(), d.root / "locations" / "act1");
  // Entry 0 is ".." in both folders, so two calls climb from act1 to locations and then to data.
  EXPECT_TRUE(view.Enter(0)); // ".."
  EXPECT_TRUE(view.Enter(0));
  EXPECT_EQ(view.Folder(), d.root);
  EXPECT_FALSE(view.Enter(99));
}

TEST(FolderChooser, OkNeedsASelectionAndChoosesIt) {
  SData d;
  CFolderView view(d.root, "");
  // Nothing is selected after construction, so OK fails and both the name and the path stay empty.
  EXPECT_FALSE(view.Ok());
  EXPECT_EQ(view.ChosenFolder(), "");
  EXPECT_EQ(view.ChosenPath(), stdfs::path());
  view.Select(d.Index(view.Entries(), "locations"));
  ASSERT_TRUE(view.Ok());
  EXPECT_EQ(view.ChosenFolder(), "locations");
  // OK only records the choice; the view itself stays in the folder it was showing.
  EXPECT_EQ(view.Folder(), d.root);
  EXPECT_EQ(view.ChosenPath(), d.root / "locations");
  view.Select(0);
  ASSERT_TRUE(view.Ok());
  // The ".." is resolved, not just appended: data/.. comes out as the scratch folder itself.
  EXPECT_EQ(view.ChosenPath(), d.dir.Path()) << "\"..\" chooses the parent";
  // An index past the end clears the selection instead of keeping the earlier row 0.
  view.Select(42);
  EXPECT_EQ(view.Selected(), -1);
}

TEST(FolderChooser, AChosenFolderLosesItsTrailingSeparator) {
  SData d;
  CFolderView view(d.root, "");
  // On POSIX systems a backslash is an ordinary character to std::filesystem, so the view has to
  // strip it itself.
  for (const char* typed : {"locations\\", "locations/", "locations"}) {
    view.SetChosenFolder(typed);
    EXPECT_EQ(view.ChosenFolder(), "locations") << typed;
    EXPECT_EQ(view.ChosenPath(), d.root / "locations");
  }
}

TEST(FolderChooser, AFolderThatIsGoneListsOnlyItsParent) {
  SData d;
  CFolderView view(d.root / "gone", "");
  // The parent entry does not depend on the folder being readable, so there is still a way out to
  // data.
  EXPECT_EQ(view.Entries(), (std::vector<std::string>{".."}));
  EXPECT_TRUE(view.Enter(0));
  EXPECT_EQ(view.Folder(), d.root);
}

TEST(FileChooser, ListsFoldersThenTheFilesOfTheFilter) {
  SData d;
  CFileChooser chooser(CFileChooser::EMode::Open, d.root, "Load", {".xml"});
  std::vector<std::string> names;
  std::vector<bool> folders;
  for (const auto& e : chooser.Entries()) {
    names.push_back(e.name);
    folders.push_back(e.folder);
  }
  // The filter applies to files alone: notes.txt is left out, while the folders stay and come
  // first.
  EXPECT_EQ(names, (std::vector<std::string>{"..", "animations", "locations", "Game.xml"}));
  EXPECT_EQ(folders, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(chooser.FilterText(), "*.xml");
  EXPECT_EQ(
      CFileChooser(CFileChooser::EMode::Open, d.root, "", std::vector<std::string>{}).FilterText(),
      "*.*");
}

// A "Files of type" list: the first filter lists its files and gives the default extension,
// which a typed name without one gets under any filter; "All Files" lists every file.
TEST(FileChooser, FiltersOfTypeListTheirFilesAndKeepTheDefaultExtension) {
  SData d;
  vt::test::WriteFile(d.root / "voice.wav", "RIFF");
  vt::test::WriteFile(d.root / "voice2.ogg", "OggS");
  CFileChooser chooser(CFileChooser::EMode::Open, d.root, "Open Sound File",
                       std::vector<SFileFilter>{{"Wave Files", {".wav"}}, {"All Files", {}}});
  // Reads the entries anew on each call, so it shows the effect of the filter selected last.
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& e : chooser.Entries())
      if (!e.folder) names.push_back(e.name);
    return names;
  };
  EXPECT_EQ(chooser.FilterText(), "Wave Files (*.wav)");
  EXPECT_EQ(chooser.FilterText(1), "All Files (*.*)");
  EXPECT_EQ(files(), (std::vector<std::string>{"voice.wav"}));
  chooser.SelectFilter(1);
  EXPECT_EQ(chooser.FilterIndex(), 1);
  EXPECT_EQ(files(),
            (std::vector<std::string>{"Game.xml", "notes.txt", "voice.wav", "voice2.ogg"}));
  // The current filter, "All Files", has no extension to add, so ".wav" comes from the first
  // filter. "voice2.ogg" below already has an extension and keeps it.
  chooser.FileName() = "voice";
  ASSERT_TRUE(chooser.Ok());
  EXPECT_EQ(chooser.Chosen().filename(), "voice.wav");
  chooser.FileName() = "voice2.ogg";
  ASSERT_TRUE(chooser.Ok());
  EXPECT_EQ(chooser.Chosen().filename(), "voice2.ogg");
  chooser.SelectFilter(7); // no such filter: nothing changes
  EXPECT_EQ(chooser.FilterIndex(), 1);
}

TEST(FileChooser, TypedNamesAreTakenAsTheDataWouldMeanThem) {
  SData d;
  struct SRow {
    CFileChooser::EMode mode;
    const char* typed;
    const char* chosen; // relative to the data folder; "" when nothing is chosen
  } rows[] = {
      {CFileChooser::EMode::Open, "Game.xml", "Game.xml"},
      {CFileChooser::EMode::Open, "GAME.XML", "Game.xml"},
      {CFileChooser::EMode::Open, "game", "Game.xml"},
      {CFileChooser::EMode::Open, "missing.xml", ""},
      {CFileChooser::EMode::Open, "LOCATIONS\\ACT1\\..\\..\\game.xml", "Game.xml"},
      {CFileChooser::EMode::Save, "new", "new.xml"},
      {CFileChooser::EMode::Save, "game.XML", "Game.xml"},
      {CFileChooser::EMode::Save, "Locations/Act2/x.xml", "locations/act2/x.xml"},
      {CFileChooser::EMode::Save, "nowhere/x.xml", ""},
  };
  // Each row needs a fresh chooser, because a successful OK moves Folder() and the next relative
  // name would start from there.
  for (const SRow& row : rows) {
    CFileChooser chooser(row.mode, d.root, "", {".xml"});
    // For example, "game" gets the default extension, becomes "game.xml" and is matched to
    // "Game.xml" on disk. When saving, "new" matches nothing and stays "new.xml", but its folder
    // must exist, so "nowhere/x.xml" fails.
    chooser.FileName() = row.typed;
    const bool ok = chooser.Ok();
    EXPECT_EQ(ok, *row.chosen != 0) << row.typed;
    if (!ok) {
      EXPECT_FALSE(chooser.Error().empty()) << row.typed;
      continue;
    }
    EXPECT_EQ(chooser.Chosen(), d.root / row.chosen) << row.typed;
    EXPECT_EQ(chooser.Folder(), (d.root / row.chosen).parent_path())
        << "the folder follows the choice";
  }
}

TEST(FileChooser, AFolderNameEntersTheFolder) {
  SData d;
  CFileChooser chooser(CFileChooser::EMode::Open, d.root, "", {".xml"});
  chooser.FileName() = "Locations";
  // OK returns false both for an error and for entering a folder; the empty Error() tells the two
  // apart.
  EXPECT_FALSE(chooser.Ok());
  EXPECT_TRUE(chooser.Error().empty());
  EXPECT_EQ(chooser.Folder(), d.root / "locations");
  EXPECT_EQ(chooser.FileName(), "");
  // The entries here are "..", act1, act2. Activating a folder enters it and returns false, since
  // no file was chosen.
  EXPECT_FALSE(chooser.Activate(1)); // act1
  EXPECT_EQ(chooser.Folder(), d.root / "locations" / "act1");
  EXPECT_FALSE(chooser.Activate(0));
  EXPECT_FALSE(chooser.Activate(0));
  EXPECT_EQ(chooser.Folder(), d.root);
}

TEST(FileChooser, SelectingAFileFillsTheNameAndActivatingChoosesIt) {
  SData d;
  CFileChooser chooser(CFileChooser::EMode::Open, d.root, "", {".xml"});
  // The rows are 0 "..", 1 animations, 2 locations and 3 Game.xml.
  chooser.Select(1);
  EXPECT_EQ(chooser.FileName(), "") << "a folder leaves the name alone";
  chooser.Select(3);
  EXPECT_EQ(chooser.FileName(), "Game.xml");
  EXPECT_TRUE(chooser.Activate(3));
  EXPECT_EQ(chooser.Chosen(), d.root / "Game.xml");
}

TEST(FileChooser, AFolderWhereTheFileShouldBeIsNotChosen) {
  SData d;
  // Makes "x.xml" a folder although its name fits the filter. Save mode accepts names that do not
  // exist yet, so the folder has to be noticed before the name is taken as a new file.
  stdfs::create_directories(d.root / "x.xml" / "inner");
  CFileChooser chooser(CFileChooser::EMode::Save, d.root, "", {".xml"});
  chooser.FileName() = "x.xml";
  EXPECT_FALSE(chooser.Ok());
  EXPECT_EQ(chooser.Folder(), d.root / "x.xml")
      << "a folder name is entered, never chosen as a file";
}
