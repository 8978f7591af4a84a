// The save question through the pages: a tree choice, "Load", game mode and exit, each
// answered with Yes, No or Cancel by a click on the box, and a save that fails.

#include "PagesTestSupport.h"

#include <filesystem>

using namespace vt::test::editor;

namespace {

std::string LocationFile(const CSceneEnv& env, const std::string& name) {
  return (env.root / "locations" / "Akt 1" / name / (name + ".xml")).string();
}

} // namespace

// Adds nothing to the fixture; it only gives these tests their own suite name. Each test gets a
// fresh fixture object.
class LocationPagesQuestionTest : public PagesTest {};

TEST_F(LocationPagesQuestionTest, TheQuestionGuardsTreeLoadGameModeAndExit) {
  // Both locations need a file on disk, as the rows switch between them. "room" is built last so
  // that it is the open one.
  Build("Akt 1", "hall");
  ASSERT_TRUE(editor.Save());
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  OpenTree();
  enum EAction { Tree, Load, Leave };
  struct SCase {
    EAction action;
    bool dirty;
    const char* answer; // the button clicked, or nullptr when no question comes
    bool saveFails;
    // goesOn: the action went through, so "hall" is open or the leave callback ran. The two flags
    // are opposites except for Leave with No, which goes on while the edit stays unsaved in the
    // model.
    bool goesOn, changedAfter;
  };
  const SCase cases[] = {
      {Tree, false, nullptr, false, true, false},  {Tree, true, "Cancel", false, false, true},
      {Tree, true, "No", false, true, false},      {Tree, true, "Yes", false, true, false},
      {Tree, true, "Yes", true, false, true},      {Load, true, "Cancel", false, false, true},
      {Load, true, "No", false, true, false},      {Load, true, "Yes", true, false, true},
      {Leave, false, nullptr, false, true, false}, {Leave, true, "Cancel", false, false, true},
      {Leave, true, "No", false, true, true},      {Leave, true, "Yes", false, true, false},
      {Leave, true, "Yes", true, false, true},
  };
  const stdfs::path act = env.root / "locations" / "Akt 1";
  int row = 0;
  for (const SCase& c : cases) {
    const std::string label = "row " + std::to_string(row++);
    // Each row starts on "room", saved.
    if (editor.Tree().Current().location != "room") {
      // Saving first keeps the click below from raising a question of its own.
      if (editor.IsChanged()) ASSERT_TRUE(editor.Save());
      Click("tree/Akt 1/room");
    }
    ASSERT_EQ(location.GetName(), "room") << label;
    // Clears the edit a Cancel, a failed save or Leave with No left behind, so that c.dirty alone
    // decides whether the row starts changed.
    ASSERT_TRUE(editor.Save()) << label;
    // row was already raised for the label, so "row 0" uses 21 and "row 12" uses 33. A different
    // number in each row makes the typed value a real change and ties the saved file to its row.
    const int volume = 20 + row;
    if (c.dirty) Type("field/music", std::to_string(volume));
    ASSERT_EQ(editor.IsChanged(), c.dirty) << label;
    // A save fails when the location's folder has gone away.
    if (c.saveFails) stdfs::rename(act / "room", act / "room.away");
    bool left = false;
    switch (c.action) {
    case Tree: Click("tree/Akt 1/hall"); break;
    case Load:
      Click("button/Load");
      ASSERT_EQ(chooser.asks.size(), 1u) << label;
      EXPECT_EQ(chooser.asks[0].extension, ".xml");
      // "Load" asks for the file first; the save question comes only once a file is chosen.
      chooser.Answer(LocationFile(env, "hall"));
      break;
    case Leave: pages.RequestLeave([&left] { left = true; }); break;
    }
    EXPECT_EQ(pages.Question().Pending(), c.answer != nullptr) << label;
    if (c.answer != nullptr) Click(std::string("question/") + c.answer);
    EXPECT_FALSE(pages.Question().Pending()) << label;
    // Put back only after the answer, since Yes is what triggers the save, and before the next row
    // has to save into this folder.
    if (c.saveFails) stdfs::rename(act / "room.away", act / "room");
    if (c.action == Leave) {
      EXPECT_EQ(left, c.goesOn) << label;
    } else {
      EXPECT_EQ(location.GetName(), c.goesOn ? "hall" : "room") << label;
      EXPECT_EQ(editor.Tree().Current().location, c.goesOn ? "hall" : "room") << label;
    }
    EXPECT_EQ(editor.IsChanged(), c.changedAfter) << label;
    if (!c.goesOn && c.dirty)
      EXPECT_EQ(location.GetMusicVolume(), volume) << "the edits stay: " << label;
    EXPECT_EQ(box.messages.empty(), !c.saveFails) << label;
    // Applies to rows 3 and 11, with volumes 24 and 32. In row 3 "hall" is already open, so the
    // value in room.xml shows the save came before the switch.
    if (c.answer != nullptr && std::string(c.answer) == "Yes" && !c.saveFails)
      EXPECT_NE(vt::test::ReadFile(LocationFile(env, "room"))
                    .find("MusicVolume=\"" + std::to_string(volume)),
                std::string::npos)
          << "Yes saved first: " << label;
    box.messages.clear();
  }
}

TEST_F(LocationPagesQuestionTest, CancellingTheBackgroundKeepsTheOpenLocationAndItsFolder) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  WritePictures(env, "Akt 1", "new");
  OpenTree();
  Type("field/music", "55");
  Click("tree/Akt 1/new");
  // No does not drop the edit yet: the switch still waits for a background, and cancelling that
  // leaves 55 in the model to be saved below.
  Click("question/No");
  ASSERT_EQ(chooser.asks.size(), 1u);
  chooser.Answer(""); // the background dialog cancelled
  EXPECT_EQ(editor.Tree().Current().location, "room");
  EXPECT_EQ(location.GetName(), "room");
  EXPECT_TRUE(editor.IsChanged());
  Click("button/Save");
  EXPECT_FALSE(stdfs::exists(env.root / "locations" / "Akt 1" / "new" / "room.xml"))
      << "the open location is never saved into the folder that was cancelled";
  EXPECT_NE(vt::test::ReadFile(LocationFile(env, "room")).find("MusicVolume=\"55\""),
            std::string::npos);
}

TEST_F(LocationPagesQuestionTest, AfterGameModeNothingIsOpenSoNothingIsAskedOrSaved) {
  Build("Akt 1", "room");
  ASSERT_TRUE(editor.Save());
  OpenTree();
  Type("field/music", "61");
  ASSERT_TRUE(editor.IsChanged());
  bool left = false;
  pages.RequestLeave([&left] { left = true; }); // game mode asks first
  Click("question/No");
  ASSERT_TRUE(left);
  // No only let the leave go on; closing the sheet is what drops the edit and empties the editor's
  // folder.
  pages.CloseSheet(); // the game's own location replaces the edited one
  EXPECT_FALSE(editor.IsChanged());
  EXPECT_TRUE(editor.Folder().empty());
  left = false;
  // With nothing changed the callback runs inside this call, so left is true without a click.
  pages.RequestLeave([&left] { left = true; }); // exit
  EXPECT_TRUE(left);
  EXPECT_FALSE(pages.Question().Pending());
  // 100 is the volume from the first save; the typed 61 must not have reached the file.
  EXPECT_NE(vt::test::ReadFile(LocationFile(env, "room")).find("MusicVolume=\"100\""),
            std::string::npos)
      << "the dropped edit was never saved";
  pages.EditLocations(env.root.string());
  EXPECT_EQ(chooser.asks.size(), 1u) << "the folder is asked for again";
}
