// The location editor's model: building from pictures, the round trip through the file, the
// changed flag, the save question on every switch, and bad folders.

#include "LocationEditorFixture.h"

#include <sys/stat.h>

#include <cstring>

#include "logic/Act.h"
#include "logic/Game.h"
#include "logic/LogicLocation.h"

using namespace vt::test::editor;

namespace {

// Keeps the order of the rows, so comparing the result with a list checks order and count as well
// as the names.
std::vector<std::string> Names(const std::vector<SEditorRow>& rows) {
  std::vector<std::string> names;
  for (const SEditorRow& row : rows) names.push_back(row.name);
  return names;
}

std::string LocationFile(const CSceneEnv& env, const std::string& act, const std::string& name) {
  return (env.root / "locations" / act / name / (name + ".xml")).string();
}

// Each file's bytes and its inode: a file replaced (even by the same bytes) gets a new inode.
std::vector<std::pair<std::string, ino_t>> Marks(const std::vector<stdfs::path>& files) {
  std::vector<std::pair<std::string, ino_t>> marks;
  for (const stdfs::path& file : files) {
    struct stat info {};
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return one. On failure the zeroed info is used and the test is already
    // marked as failed.
    EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
    marks.emplace_back(vt::test::ReadFile(file), info.st_ino);
  }
  return marks;
}

// The piece after the last newline is kept even when empty: "a\nb\n" gives "a", "b" and "". A
// final newline gained or lost therefore changes the count.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

} // namespace

TEST_F(EditorTest, BuildsFromPicturesWithEveryObjectOfTheFolder) {
  Build("Akt 1", "room");
  using Rows = std::vector<std::string>;
  EXPECT_EQ(Names(editor.Rows(EEditorPage::Layers)), (Rows{"rock.png", "tree.png"}));
  // Layer 0 is the background, which the Layers page leaves out. Row 0 (rock.png) is therefore
  // layer 1 and row 1 (tree.png) is layer 2, a shift by one that holds wherever these tests pair
  // rows with layers.
  EXPECT_EQ(location.GetLayer(1)->GetDepth(), 1);
  EXPECT_EQ(location.GetLayer(2)->GetDepth(), 2);
  EXPECT_EQ(Names(editor.Rows(EEditorPage::Hotpoints)), (Rows{"key"}));
  // The id is the act, the location and the hotpoint's name joined by backslashes.
  EXPECT_EQ(location.GetHotpoint(0)->GetId(), "Akt 1\\room\\key");
  EXPECT_EQ(Names(editor.Rows(EEditorPage::BackgroundAnims)), (Rows{"water"}));
  EXPECT_EQ(location.GetLogicMapFile(), "map.png");
  EXPECT_EQ(editor.MapView().ChannelCount(), 4);
  // A location built from pictures starts out as unsaved work; the flag drops only after a save.
  EXPECT_TRUE(editor.IsChanged());
  EXPECT_EQ(tevo.added, 1) << "a new location keeps Tevo";
  EXPECT_EQ(location.GetCharacterCount(), 1);
}

// The edits are made through one editor and read back through a second one with its own location
// object, so the values checked can only have come from the file.
TEST_F(EditorTest, EditsSurviveSaveAndReloadAndSavingTwiceGivesTheSameBytes) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  EXPECT_FALSE(editor.IsChanged());
  // Written after the build, so the picture is not a layer yet and AddLayer below has something
  // new to add.
  WritePng(env.root / "locations" / "Akt 1" / "room" / "extra.png",
           SolidImage(30, 30, {9, 9, 9, 255}));

  Place(1, 150, 160); // tree
  // This and the next two calls all aim at the tree. Its depth read back as 9 shows that "-1" and
  // "nine" left the value alone.
  editor.EditZ("9");
  editor.EditZ("-1"); // not a depth: ignored
  editor.EditZ("nine");
  // Must come before the removal of rock: the new layer takes its depth from the rows present,
  // here rock and tree, which gives 2. With rock already gone it would be 1.
  ASSERT_TRUE(editor.AddLayer("extra.png"));
  editor.RemoveRow(EEditorPage::Layers, 0); // rock
  // The rename also has to reach the last part of the id, which is checked after the reload.
  editor.RenameHotpoint(0, "klucz");
  editor.SetHotpointVisible(0, false);
  editor.EditScaling("0.5");
  // The volume edits return the text the field should show. "101" is refused and gives back the
  // current "100", "40" is accepted, and "loud" is returned as typed while the stored volume stays
  // 100.
  EXPECT_EQ(editor.EditMusicVolume("101"), "100") << "out of range shows the current value";
  EXPECT_EQ(editor.EditMusicVolume("40"), "40");
  EXPECT_EQ(editor.EditBackgroundSFXVolume("loud"), "loud") << "text is kept as typed";
  EXPECT_EQ(location.GetBackgroundSFXVolume(), 100);
  EXPECT_TRUE(editor.IsChanged());
  ASSERT_TRUE(editor.Save());
  const std::string file = LocationFile(env, "Akt 1", "room");
  const std::string first = vt::test::ReadFile(file);

  CTestLocation again;
  again.SetDevice(env.device.get(), env.sprite.get());
  CLocationEditor reader(again);
  ASSERT_TRUE(reader.LoadFile(file));
  EXPECT_FALSE(reader.IsChanged());
  EXPECT_EQ(Names(reader.Rows(EEditorPage::Layers)),
            (std::vector<std::string>{"tree.png", "extra.png"}));
  // The tree was layer 2 when it was edited; with rock removed it moved up to layer 1.
  CLayer* tree = again.GetLayer(1);
  EXPECT_EQ(tree->GetX(), 150);
  EXPECT_EQ(tree->GetY(), 160);
  EXPECT_EQ(tree->GetDepth(), 9);
  EXPECT_EQ(again.GetLayer(2)->GetDepth(), 2) << "added at the row count before it";
  ASSERT_EQ(again.GetHotpointCount(), 1);
  EXPECT_EQ(again.GetHotpoint(0)->GetBitmapName(), "klucz");
  EXPECT_EQ(again.GetHotpoint(0)->GetId(), "Akt 1\\room\\klucz");
  EXPECT_FALSE(again.GetHotpoint(0)->IsVisible());
  EXPECT_EQ(again.GetBackgroundAnimCount(), 1);
  EXPECT_FLOAT_EQ(again.GetObjectsScalingFactor(), 0.5f);
  EXPECT_EQ(again.GetMusicVolume(), 40);
  EXPECT_EQ(again.GetBackgroundSFXVolume(), 100);
  EXPECT_EQ(again.GetLogicMapFile(), "map.png");
  // This reader was never given a locations folder, so LoadFile itself has to work out the act and
  // the location from the path.
  EXPECT_EQ(reader.Tree().Current(), (SLocationTreeItem{"Akt 1", "room"}));

  // Saving with nothing changed still counts as success, and the file must match the first
  // editor's output byte for byte.
  ASSERT_TRUE(reader.Save());
  EXPECT_EQ(vt::test::ReadFile(file), first);
}

// "Load" draws the loaded background alone: Tevo is there for the right button to put down,
// but not drawn until then. A location chosen in the tree shows him at once.
TEST_F(EditorTest, LoadDrawsTheBackgroundAloneTheTreeShowsTevo) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  // Looks for the character by pointer in the draw list. The count is tested first, so character 0
  // is not asked for in a location that has none.
  const auto drawsTevo = [](CLocation& l) {
    for (int i = 0; i < l.GetDrawCount(); ++i)
      if (l.GetCharacterCount() > 0 && l.GetDrawListObject(i) == l.GetCharacterObject(0))
        return true;
    return false;
  };
  CTestLocation again;
  again.SetDevice(env.device.get(), env.sprite.get());
  CLocationEditor reader(again);
  // A recorder of its own, so that the count below covers this editor alone and not the fixture's.
  CRecordingTevo probe;
  reader.SetTevo(&probe);
  ASSERT_TRUE(reader.LoadFile(LocationFile(env, "Akt 1", "room")));
  // One drawn object means that the layers rock and tree are held back too, not just Tevo.
  ASSERT_EQ(again.GetDrawCount(), 1);
  EXPECT_EQ(again.GetDrawListObject(0), again.GetLayer(0));
  EXPECT_EQ(probe.added, 1) << "Tevo belongs to the location";
  EXPECT_FALSE(drawsTevo(again));

  CTestLocation third;
  third.SetDevice(env.device.get(), env.sprite.get());
  CLocationEditor chooser(third);
  CRecordingTevo other;
  chooser.SetTevo(&other);
  // Needed before SelectLocation, which answers Unchanged for a location that is not in the tree.
  chooser.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(chooser.SelectLocation({"Akt 1", "room"}), ESwitchResult::Loaded);
  EXPECT_EQ(other.added, 1);
  EXPECT_TRUE(drawsTevo(third));
}

// Runs a table of edits, each from a freshly saved state, and compares the flag with what the edit
// should have done to it.
TEST_F(EditorTest, OnlyRealChangesSetTheFlag) {
  Build("Akt 1", "room");
  Place(1, 150, 160);
  ASSERT_TRUE(editor.Save());
  struct SCase {
    const char* what;
    std::function<void()> edit;
    bool changes;
  };
  // The order matters, since each edit starts from the values the earlier ones left. "scaling 0 is
  // 1" changes nothing only while the scaling is still 1, so it stands before "new scaling". The
  // "same Z" text is built when its edit runs, not when the table is made.
  const SCase cases[] = {
      {"same X", [&] { editor.EditX("150"); }, false},
      {"X as text", [&] { editor.EditX("15x"); }, false},
      {"new X", [&] { editor.EditX("151"); }, true},
      {"new Y", [&] { editor.EditY("+3"); }, true},
      {"same Z", [&] { editor.EditZ(std::to_string(location.GetLayer(2)->GetDepth())); }, false},
      {"new Z", [&] { editor.EditZ("300"); }, true},
      {"same scaling", [&] { editor.EditScaling("1.0"); }, false},
      {"scaling 0 is 1", [&] { editor.EditScaling("0"); }, false},
      {"new scaling", [&] { editor.EditScaling("2"); }, true},
      {"volume out of range", [&] { editor.EditMusicVolume("-1"); }, false},
      {"volume 0", [&] { editor.EditMusicVolume("0"); }, true},
      {"same name", [&] { editor.RenameHotpoint(0, "key"); }, false},
      {"same visibility", [&] { editor.SetHotpointVisible(0, true); }, false},
      {"hide", [&] { editor.SetHotpointVisible(0, false); }, true},
      {"tick Show", [&] { editor.SetShown(EEditorPage::Hotpoints, 0, true); }, false},
  };
  for (const SCase& c : cases) {
    // Clears the flag left by the case before, so the check below sees the effect of this edit
    // alone.
    ASSERT_TRUE(editor.Save()) << c.what;
    c.edit();
    EXPECT_EQ(editor.IsChanged(), c.changes) << c.what;
  }
  // The depth from "new Z" outlasts the later edits and saves, which also shows that the edits
  // went to row 1, the tree.
  EXPECT_EQ(location.GetLayer(2)->GetDepth(), 300);
}

// Crosses four ways of leaving a location with a clean or edited state, the user's answer and a
// failing save, all on one editor that moves between two saved locations.
TEST_F(EditorTest, TheSaveQuestionGuardsEverySwitch) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  Build("Akt 1", "hall");
  ASSERT_TRUE(editor.Save());
  enum EAction { Switch, Load, GameMode, Exit };
  // The first four fields set up the row; the last three are what must follow: whether the action
  // went ahead, whether the question was asked and whether the flag is set afterwards.
  struct SCase {
    EAction action;
    bool dirty;
    ESaveAnswer answer;
    bool saveFails;
    bool goesOn, asks, changedAfter;
  };
  // The clean rows carry the answer Cancel, so a question asked by mistake would also stop the
  // action. Exit with No leaves the flag set because nothing is loaded in place of the edited
  // location, while Switch and Load with No end on a fresh one.
  const SCase cases[] = {
      {Switch, false, ESaveAnswer::Cancel, false, true, false, false},
      {Switch, true, ESaveAnswer::Yes, false, true, true, false},
      {Switch, true, ESaveAnswer::No, false, true, true, false},
      {Switch, true, ESaveAnswer::Cancel, false, false, true, true},
      {Switch, true, ESaveAnswer::Yes, true, false, true, true},
      {Load, true, ESaveAnswer::Cancel, false, false, true, true},
      {Load, true, ESaveAnswer::No, false, true, true, false},
      {Load, true, ESaveAnswer::Yes, true, false, true, true},
      {GameMode, true, ESaveAnswer::Cancel, false, false, true, true},
      {GameMode, true, ESaveAnswer::Yes, false, true, true, false},
      {GameMode, true, ESaveAnswer::Yes, true, false, true, true},
      {Exit, false, ESaveAnswer::Cancel, false, true, false, false},
      {Exit, true, ESaveAnswer::No, false, true, true, true},
      {Exit, true, ESaveAnswer::Yes, true, false, true, true},
  };
  const stdfs::path locations = env.root / "locations" / "Akt 1";
  for (const SCase& c : cases) {
    const std::string label = std::to_string(int(c.action)) + " dirty " + std::to_string(c.dirty) +
                              " answer " + std::to_string(int(c.answer)) + " fails " +
                              std::to_string(c.saveFails);
    // Start each row on "room", saved, with its file in place.
    editor.askSave = [] { return ESaveAnswer::No; };
    if (editor.Tree().Current().location != "room")
      ASSERT_NE(editor.SelectLocation({"Akt 1", "room"}), ESwitchResult::Cancelled);
    // Also clears the flag where the previous row ended with its edits kept, as after Cancel.
    ASSERT_TRUE(editor.Save()) << label;
    ASSERT_EQ(location.GetName(), "room") << label;
    // The row's index is added to 20, so the 14 rows use 20 to 33. Each value is in range and
    // differs from the one before, which makes the edit a real change. The subtraction works only
    // because c is a reference into the array.
    const int volume = 20 + int(&c - cases);
    if (c.dirty) editor.EditMusicVolume(std::to_string(volume));
    asked = 0;
    answer = c.answer;
    // Installed only now, so that the questions counted are those of the action under test and not
    // of the setup.
    editor.askSave = [this] {
      ++asked;
      return answer;
    };
    // A save fails when the location's folder has gone away.
    if (c.saveFails) stdfs::rename(locations / "room", locations / "room.away");
    bool goesOn = false;
    switch (c.action) {
    // Any result other than Loaded, such as Cancelled, counts as not going on.
    case Switch: goesOn = editor.SelectLocation({"Akt 1", "hall"}) == ESwitchResult::Loaded; break;
    case Load: goesOn = editor.LoadFile(LocationFile(env, "Akt 1", "hall")); break;
    case GameMode: goesOn = editor.RequestGameMode(); break;
    case Exit: goesOn = editor.RequestExit(); break;
    }
    // Put back before the checks, because later rows need the file. If the failed save had made a
    // new "room" folder with a file in it, this rename would throw.
    if (c.saveFails) stdfs::rename(locations / "room.away", locations / "room");
    EXPECT_EQ(goesOn, c.goesOn) << label;
    EXPECT_EQ(asked, c.asks ? 1 : 0) << label;
    if (c.action == Switch || c.action == Load) {
      // The tree's mark and the open location must move together or stay together; a refused
      // switch may not leave the tree on "hall".
      EXPECT_EQ(editor.Tree().Current().location, goesOn ? "hall" : "room") << label;
      EXPECT_EQ(location.GetName(), goesOn ? "hall" : "room") << label;
      EXPECT_EQ(editor.IsChanged(), c.changedAfter) << label;
    } else {
      EXPECT_EQ(editor.IsChanged(), c.changedAfter) << label;
    }
    // For example, the Cancel row at index 3 must still hold volume 23 in memory.
    if (!goesOn && c.dirty)
      EXPECT_EQ(location.GetMusicVolume(), volume) << "the edits stay: " << label;
    if (c.saveFails) EXPECT_FALSE(messages.empty()) << label;
    messages.clear();
  }
}

TEST_F(EditorTest, TreeListsInNameOrderAndPreselectsByWholeNames) {
  // Created out of order, so the order checked below has to come from the tree itself.
  for (const char* act : {"Akt 10", "Akt 2", "Akt 1"}) WritePictures(env, act, "room");
  WritePictures(env, "Akt 1", "attic");
  vt::test::WriteFile(env.root / "locations" / "Akt 1" / "notes.txt", "not a location");
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.Tree().Acts().size(), 3u);
  EXPECT_EQ(editor.Tree().Acts()[0].name, "Akt 1");
  EXPECT_EQ(editor.Tree().Acts()[0].locations, (std::vector<std::string>{"attic", "room"}));
  // Names are ordered as text, not by their number, so "Akt 10" comes before "Akt 2".
  EXPECT_EQ(editor.Tree().Acts()[1].name, "Akt 10");
  // The folder has pictures but no location file yet, so the switch stops halfway until
  // NewFromPictures completes it or CancelNewLocation drops it.
  ASSERT_EQ(editor.SelectLocation({"Akt 10", "room"}), ESwitchResult::NeedsPictures);
  ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  editor.SetLocationsFolder((env.root / "locations").string());
  // Reading the folder again must mark the open location. "Akt 1" also has a "room" and is the
  // start of "Akt 10", so matching by prefix would mark the wrong one.
  EXPECT_EQ(editor.Tree().Current(), (SLocationTreeItem{"Akt 10", "room"}));
  EXPECT_EQ(editor.SelectLocation({"Akt 10", "room"}), ESwitchResult::Unchanged) << "the open one";
  EXPECT_EQ(editor.SelectLocation({"Akt 10", ""}), ESwitchResult::Unchanged) << "an act";
  EXPECT_EQ(editor.SelectLocation({"Akt 3", "room"}), ESwitchResult::Unchanged)
      << "not in the tree";
  CLocationEditor fresh(location);
  // A folder that does not exist gives an empty tree rather than an error.
  fresh.SetLocationsFolder((env.root / "nowhere").string());
  EXPECT_TRUE(fresh.Tree().IsEmpty());
}

TEST_F(EditorTest, CancellingTheNewLocationKeepsTheOpenOneAndItsFolder) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  const std::string roomFile = vt::test::ReadFile(LocationFile(env, "Akt 1", "room"));
  WritePictures(env, "Akt 1", "hall");
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"Akt 1", "hall"}), ESwitchResult::NeedsPictures);
  editor.CancelNewLocation();
  EXPECT_EQ(editor.Tree().Current().location, "room");
  // The edit makes sure the next save has something to write; without a change it would leave
  // every file alone and prove nothing about where it goes.
  editor.EditMusicVolume("70");
  ASSERT_TRUE(editor.Save());
  EXPECT_FALSE(stdfs::exists(LocationFile(env, "Akt 1", "hall")))
      << "never saved into the other folder";
  // The counterpart of the check above: the save did take place, and it went into the room's file.
  EXPECT_NE(vt::test::ReadFile(LocationFile(env, "Akt 1", "room")), roomFile);
}

// The bad folders are all laid out first, then tried one after another from an open location with
// an unsaved edit.
TEST_F(EditorTest, BadFoldersAndFilesLeaveTheLocationIntact) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  const stdfs::path locations = env.root / "locations" / "Akt 1";
  const std::string saved = vt::test::ReadFile(LocationFile(env, "Akt 1", "room"));
  // Folders: without pictures; with a map of another size; with hotpoints that hold no pictures.
  stdfs::create_directories(locations / "empty");
  WritePictures(env, "Akt 1", "badmap");
  WritePng(locations / "badmap" / "map.png", SolidImage(300, 200, {255, 0, 0, 255}));
  WritePictures(env, "Akt 1", "junk");
  stdfs::remove_all(locations / "junk" / "hotpoints" / "key");
  // One hotpoint folder with nothing in it and, on the next line, one holding only a text file.
  stdfs::create_directories(locations / "junk" / "hotpoints" / "empty");
  vt::test::WriteFile(locations / "junk" / "hotpoints" / "text" / "readme.txt", "x");
  stdfs::remove_all(locations / "junk" / "backgroundanims" / "water");
  vt::test::WriteFile(locations / "junk" / "backgroundanims" / "water" / "water.anf", "<D/>");
  // The text breaks off inside an attribute, so it cannot be parsed as XML.
  vt::test::WriteFile(locations / "broken" / "broken.xml", "<Document><Location name=");
  editor.SetLocationsFolder((env.root / "locations").string());

  // This unsaved value shows below whether a failed switch touched the location. With the answer
  // No the switches go ahead without writing it.
  editor.EditMusicVolume("30");
  answer = ESaveAnswer::No;
  ASSERT_EQ(editor.SelectLocation({"Akt 1", "empty"}), ESwitchResult::NeedsPictures);
  EXPECT_FALSE(editor.NewFromPictures("bg.png", "map.png"));
  // Answering No does not drop the edits by itself: they go only when another location really
  // takes the place of this one.
  EXPECT_EQ(location.GetName(), "room");
  EXPECT_EQ(location.GetMusicVolume(), 30) << "the open location is untouched";
  EXPECT_EQ(editor.Tree().Current().location, "room");
  EXPECT_FALSE(messages.empty());

  EXPECT_FALSE(editor.LoadFile((locations / "broken" / "broken.xml").string()));
  EXPECT_EQ(location.GetName(), "room");
  // The background, rock and tree.
  EXPECT_EQ(location.GetLayerCount(), 3);

  ASSERT_EQ(editor.SelectLocation({"Akt 1", "badmap"}), ESwitchResult::NeedsPictures);
  // A map of the wrong size does not stop the build; the location is made without a map and with
  // an empty map name.
  ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  EXPECT_FALSE(location.HasLogicMap());
  EXPECT_EQ(location.GetLogicMapFile(), "");
  EXPECT_EQ(editor.MapView().ChannelCount(), 0);
  EXPECT_EQ(editor.RowCount(EEditorPage::Layers), 2) << "the refused map is not a layer either";

  ASSERT_EQ(editor.SelectLocation({"Akt 1", "junk"}), ESwitchResult::NeedsPictures);
  ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  // The folder "water" holds an .anf but no pictures, so it gives no row.
  EXPECT_EQ(editor.RowCount(EEditorPage::BackgroundAnims), 0);
  // Nothing in the whole run wrote the room's file, and the volume of 30 was discarded with the
  // answer No.
  EXPECT_EQ(vt::test::ReadFile(LocationFile(env, "Akt 1", "room")), saved);
}

TEST_F(EditorTest, SavingKeepsTheFilesMapNameWhenTheActsTechnicalMapIsShown) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  WritePng(env.root / "locations" / "Akt 1" / "room" / "tech.png", ThreeRegionMap());
  CGame* game = CGame::GetInstance();
  const char* xml =
      "<Game><BramselClips id=\"Bramsel\"/><TevoClips id=\"Tevo\"/><Acts><Act id=\"ACT\" "
      "name=\"A\"><Location name=\"room\"/></Act></Acts></Game>";
  ASSERT_TRUE(game->LoadGameFromBuffer(xml, std::strlen(xml), "game.xml", "", false));
  // The act's entry is found by the location's name, so "room" in the game text has to match the
  // name in the location file.
  game->GetAct()->FindLocation("room")->m_strTechMap = "tech.png";
  // A fresh location is loaded after the game is set up, because the act's map replaces the file's
  // own during the load.
  CTestLocation again;
  again.SetDevice(env.device.get(), env.sprite.get());
  CLocationEditor other(again);
  ASSERT_TRUE(other.LoadFile(LocationFile(env, "Akt 1", "room")));
  EXPECT_EQ(again.GetLogicMapFile(), "tech.png");
  // A real change, so that the save rewrites the file and could have put the wrong map name into
  // it.
  other.EditMusicVolume("12");
  ASSERT_TRUE(other.Save());
  const std::string text = vt::test::ReadFile(LocationFile(env, "Akt 1", "room"));
  EXPECT_NE(text.find("GameLogicMap=\"map.png\""), std::string::npos) << text.substr(0, 200);
  EXPECT_EQ(again.GetLogicMapFile(), "tech.png") << "the shown map stays";
  // The game is a single shared instance; releasing it keeps this act and its map from reaching
  // later tests in the same process.
  CGame::Release();
}

TEST_F(EditorTest, NegativeDepthsOnTheAnimationPageAndPlayOnlyOnShownRows) {
  Build("Akt 1", "room");
  CBackgroundAnim* water = location.GetBackgroundAnim(0);
  EXPECT_EQ(water->GetDepth(), -1);
  editor.SetBackgroundAnimPlaying(0, false);
  EXPECT_TRUE(water->IsPlaying()) << "not shown: left alone";
  editor.SetShown(EEditorPage::BackgroundAnims, 0, true);
  editor.SelectRow(EEditorPage::BackgroundAnims, 0);
  // The second argument is what lets a negative depth through; the same kind of edit without it,
  // two lines further on, is ignored.
  editor.EditZ("-5", true);
  EXPECT_EQ(water->GetDepth(), -5);
  editor.EditZ("-6");
  EXPECT_EQ(water->GetDepth(), -5) << "the other pages take no negative depth";
  editor.SetBackgroundAnimPlaying(0, false);
  EXPECT_FALSE(water->IsPlaying());
  editor.SetBackgroundAnimPlaying(0, true);
  EXPECT_TRUE(water->IsPlaying());
  EXPECT_TRUE(water->IsLooping());

  CHotpoint* key = location.GetHotpoint(0);
  // The call below asks for the opposite of the current state, so an ignored call can be told from
  // an obeyed one whichever state the hotpoint starts in.
  const bool before = key->IsPlaying();
  editor.SetHotpointPlaying(0, !before);
  EXPECT_EQ(key->IsPlaying(), before) << "not shown: left alone";
  editor.SetShown(EEditorPage::Hotpoints, 0, true);
  // Stopped first and started afterwards, so both states are known to come from these calls.
  editor.SetHotpointPlaying(0, false);
  EXPECT_FALSE(key->IsPlaying());
  editor.SetHotpointPlaying(0, true);
  EXPECT_TRUE(key->IsPlaying());
  EXPECT_TRUE(key->IsLooping());
}

// The sample game's quay through the editor: a save with no change writes nothing, not even
// the hotpoints' animation files; a save after one change differs from the file read in that
// one line, written in the file's own layout, and leaves the animation files alone.
TEST_F(EditorTest, ASampleLocationSavedDiffersOnlyInTheLineThatChanged) {
  const stdfs::path file = CopySampleLocation(env, "PROLOG", "quay");
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"PROLOG", "quay"}), ESwitchResult::Loaded);
  std::vector<stdfs::path> animations;
  for (const auto& entry : stdfs::recursive_directory_iterator(env.root / "animations"))
    if (entry.path().extension() == ".anf") animations.push_back(entry.path());
  // Guards the comparisons below: with an empty list the marks would be equal whatever a save did.
  ASSERT_EQ(animations.size(), 7u);
  const auto animationMarks = Marks(animations);
  const auto fileMark = Marks({file});
  ASSERT_TRUE(editor.Save());
  EXPECT_EQ(Marks({file}), fileMark) << "an unchanged location is not written";
  EXPECT_EQ(Marks(animations), animationMarks);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(editor.SaveNote().rfind("Nic nie zapisano", 0), 0u) << editor.SaveNote();
  EXPECT_NE(editor.SaveNote().find("locations/PROLOG/quay/quay.xml"), std::string::npos)
      << editor.SaveNote();

  struct SChange {
    const char* what;
    std::function<void()> edit;
    std::string line; // the one line that differs afterwards
  };
  // Whole lines, indentation and attribute order included, so a change of layout fails as well.
  // Row 1 of the hotpoints is the crate, whose depth goes to 161.
  const SChange changes[] = {
      {"music volume", [&] { editor.EditMusicVolume("37"); },
       "    <Miscelaneous objectsScalingFactor=\"0.850000\" MusicVolume=\"37\" "
       "BackgroundSFXVolume=\"70\"/>"},
      {"a hotpoint's depth",
       [&] {
         editor.SetShown(EEditorPage::Hotpoints, 1, true);
         editor.SelectRow(EEditorPage::Hotpoints, 1);
         editor.EditZ("161");
       },
       "      <Hotpoint id=\"PROLOG\\quay\\crate\" name=\"crate\" x=\"530\" y=\"372\" z=\"161\" "
       "Visible=\"1\" idle_animation=\"crate_idle\"/>"},
  };
  for (const SChange& change : changes) {
    SCOPED_TRACE(change.what);
    // Read again on each pass, because the edits add up: the second change is compared with the
    // file that already has volume 37.
    const std::vector<std::string> before = Lines(vt::test::ReadFile(file));
    change.edit();
    ASSERT_TRUE(editor.IsChanged());
    ASSERT_TRUE(editor.Save());
    const std::vector<std::string> after = Lines(vt::test::ReadFile(file));
    // Stops the test on unequal counts, so the loop below can index both lists with the same i.
    ASSERT_EQ(after.size(), before.size());
    std::vector<std::string> differing;
    for (size_t i = 0; i < after.size(); ++i)
      if (after[i] != before[i]) differing.push_back(after[i]);
    EXPECT_EQ(differing, std::vector<std::string>{change.line});
    EXPECT_EQ(Marks(animations), animationMarks) << "the animation files were not touched";
    EXPECT_EQ(editor.SaveNote(), "Zapisano: locations/PROLOG/quay/quay.xml.");
  }
}

// A new location starts with its own values (scaling 1, both volumes 100), not those of the
// location open before it.
TEST_F(EditorTest, ANewLocationStartsWithItsOwnDefaults) {
  Build("Akt 1", "room");
  // Both values are moved off their defaults, so either one carried over into the new location
  // would show.
  editor.EditScaling("0.85");
  editor.EditMusicVolume("40");
  // Leaves the flag clear, so the switch to "hall" has no save question to ask.
  ASSERT_TRUE(editor.Save());
  WritePictures(env, "Akt 1", "hall");
  editor.SetLocationsFolder((env.root / "locations").string());
  ASSERT_EQ(editor.SelectLocation({"Akt 1", "hall"}), ESwitchResult::NeedsPictures);
  ASSERT_TRUE(editor.NewFromPictures("bg.png", "map.png"));
  EXPECT_FLOAT_EQ(location.GetObjectsScalingFactor(), 1.0f);
  EXPECT_EQ(location.GetMusicVolume(), 100);
  EXPECT_EQ(location.GetBackgroundSFXVolume(), 100);
}
