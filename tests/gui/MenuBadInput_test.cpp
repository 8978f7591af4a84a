// Bad screen files and bad saved-game files: each row is read the way the start-up reads it,
// and the screen either works or stays hidden, never crashing, and says which file was wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MenuTestWorld.h"

using namespace vt::test;
using namespace vt::input;

namespace {

// Fixture for the tests below. It adds a path helper, clicks that reach the screens' buttons, and
// the shared end of the thumbnail tests to what MenuWorld sets up.
class MenuBadInput : public MenuWorld {
protected:
  std::filesystem::path Menu(const std::string& file) const { return data / "usermenu_scr" / file; }
  // A few frames of clicks all over a screen's buttons.
  void ClickAround() {
    // The points include the message box's yes (310, 345) and no (490, 345), the options'
    // full-screen button (345, 415) and the credits' back button (730, 555), so one sweep suits
    // whichever screen is up.
    for (const auto& [x, y] :
         {std::pair{60, 240}, {310, 345}, {490, 345}, {345, 415}, {730, 555}, {400, 190}})
      Click(x, y);
  }
  // The sixth slot, whose thumbnails could not be shown, shows the placeholder; a click
  // selects it (the placeholder's highlight look) and its load button loads the save (the
  // trigger "key" set before saving).
  void ExpectPlaceholderSlotSelectsAndLoads() {
    // The pointer rests at (5, 5), away from the slots, so the darker grey is the placeholder's
    // look without hovering or selection.
    Frame(5, 5, 0);
    EXPECT_TRUE(Near(PixelOf(Screen(), SlotX(5) + 50, SlotY(5) + 40), Rgba{40, 40, 40, 255}));
    Click(SlotX(5) + 50, SlotY(5) + 40);
    EXPECT_EQ(CSaveScreen::GetInstance()->GetSelectedSlot(), 5);
    // Drawn again with the pointer moved away: the lighter grey must come from the selection, not
    // from hovering.
    Frame(5, 5, 0);
    EXPECT_TRUE(Near(PixelOf(Screen(), SlotX(5) + 50, SlotY(5) + 40), Rgba{72, 72, 72, 255}));
    // The slot's three buttons are 40 pixels apart, starting at +15, so +15 is load, +55 save and
    // +95 delete.
    Click(SlotX(5) + 15, SlotY(5) + 140);
    ASSERT_TRUE(CMessageBox::GetInstance()->IsVisible()) << "a load over the game asks first";
    Click(310, 345); // yes
    // The trigger was set to false after the save, so true here can only have come from the loaded
    // file.
    EXPECT_TRUE(CGameState::GetInstance()->FindTrigger("key")->GetState());
  }
};

// One damaged screen file and what must come of it. Reading and showing are judged apart, because
// a file can be read and its screen still refuse to show.
struct ScreenRow {
  const char* what;
  const char* file; // under usermenu_scr
  std::string text; // replaces the file
  bool readable;    // Load's result
  bool shows;       // can be shown afterwards
};

std::string Cut(const std::string& text, size_t keep) { return text.substr(0, keep); }

// Builds the damaged texts by editing good files. The searched markup must be present: replace or
// erase at a position that was not found throws std::out_of_range.
std::vector<ScreenRow> ScreenRows() {
  const std::string save = ReadFile(DataPath("gui/screens3/saveconfig.xml"));
  const std::string options = ReadFile(DataPath("gui/screens3/optionsconfig.xml"));
  const std::string credits = ReadFile(DataPath("gui/screens3/authorsconfig.xml"));
  std::string saveWith26 = save;
  saveWith26.replace(saveWith26.find("<Size Size=\"27\"/>"), 17, "<Size Size=\"26\"/>");
  // Cuts everything from delete8 up to the closing tag, so the declared size of 26 goes down
  // together with the list and the XML stays well formed.
  saveWith26.erase(saveWith26.find("<Button ID=\"delete8\""),
                   saveWith26.find("</Buttons>") - saveWith26.find("<Button ID=\"delete8\""));
  std::string optionsWith2 = options;
  optionsWith2.replace(optionsWith2.find("<Size Size=\"3\"/>"), 16, "<Size Size=\"2\"/>");
  // Again the declared size and the list shrink together. Unlike the save screen with 26 buttons,
  // which is read but not shown, options with 2 sliders must already fail in Load.
  optionsWith2.erase(optionsWith2.find("<SliderEx X=\"270\" Y=\"300\""),
                     optionsWith2.find("</Sliders>") -
                         optionsWith2.find("<SliderEx X=\"270\" Y=\"300\""));
  std::string creditsZero = credits;
  creditsZero.replace(creditsZero.find("lines=\"8\""), 9, "lines=\"0\"");
  creditsZero.replace(creditsZero.find("<Size Size=\"2\"/>"), 16, "<Size Size=\"0\"/>");
  creditsZero.erase(creditsZero.find("<Image ID=\"first\""),
                    creditsZero.find("</Images>") - creditsZero.find("<Image ID=\"first\""));
  // Removes the entries but keeps their enclosing element, so the list is present and empty.
  std::string creditsNoEntries = credits;
  creditsNoEntries.erase(creditsNoEntries.find("<Author name"),
                         creditsNoEntries.find("</Authors>") -
                             creditsNoEntries.find("<Author name"));

  return {
      {"save: not XML", "save/saveconfig.xml", "\x01garbage<", false, false},
      {"save: cut short", "save/saveconfig.xml", Cut(save, save.size() / 2), false, false},
      {"save: 26 buttons", "save/saveconfig.xml", saveWith26, true, false},
      {"save: root only", "save/saveconfig.xml", "<SaveScreen/>", true, false},
      {"options: not XML", "options/optionsconfig.xml", "", false, false},
      {"options: 2 sliders", "options/optionsconfig.xml", optionsWith2, false, false},
      {"options: cut short", "options/optionsconfig.xml", Cut(options, 300), false, false},
      {"credits: no lines, no pictures", "authors/authorsconfig.xml", creditsZero, true, true},
      {"credits: no entries", "authors/authorsconfig.xml", creditsNoEntries, true, true},
      {"credits: root only", "authors/authorsconfig.xml", "<AuthorsScreen/>", true, false},
      {"message box: cut short", "message/messagebox.xml", "<MessageBox><MainPanel X=\"1\"", false,
       false},
      {"message box: no buttons", "message/messagebox.xml",
       "<MessageBox><MainPanel X=\"250\" Y=\"225\" texture=\"boxpanel.png\"/></MessageBox>", true,
       false},
  };
}

// The parameter is a row's index, not the row, so the files that ScreenRows reads are opened when
// a test runs and not while the suite is being set up.
class ScreenFiles : public MenuBadInput, public ::testing::WithParamInterface<int> {};

TEST_P(ScreenFiles, AreReadOrRefusedWithoutHarm) {
  // Copied, because the vector is a temporary that is gone after this statement.
  const ScreenRow row = ScreenRows()[size_t(GetParam())];
  SCOPED_TRACE(row.what);
  WriteFile(Menu(row.file), row.text);
  LogCapture log;
  bool read = false, shows = false;
  const std::string file = row.file;
  // rfind with position 0 matches only at the start, so this tests the folder prefix that picks
  // the screen.
  if (file.rfind("save/", 0) == 0) {
    // The screen made by the fixture is dropped first, so nothing it loaded from the good file can
    // hide the damage.
    CSaveScreen::Release();
    read = CSaveScreen::GetInstance()->Load(Menu(row.file), Menu("save/savenames.xml"));
    // Set-up and Show are called even when Load failed, since a refused screen must withstand both
    // and stay hidden.
    CSaveScreen::GetInstance()->InitDeviceObjects(rig.Device());
    CSaveScreen::GetInstance()->Show(true);
    shows = CSaveScreen::GetInstance()->IsVisible();
  } else if (file.rfind("options/", 0) == 0) {
    COptionsScreen::Release();
    read = COptionsScreen::GetInstance()->Load(Menu(row.file));
    COptionsScreen::GetInstance()->InitDeviceObjects(rig.Device());
    COptionsScreen::GetInstance()->Show(true);
    shows = COptionsScreen::GetInstance()->IsVisible();
  } else if (file.rfind("authors/", 0) == 0) {
    CAuthorsScreen::Release();
    read = CAuthorsScreen::GetInstance()->Load(Menu(row.file));
    CAuthorsScreen::GetInstance()->InitDeviceObjects(rig.Device());
    CAuthorsScreen::GetInstance()->Show(true);
    shows = CAuthorsScreen::GetInstance()->IsVisible();
    // 40 frames of 0.25 s run the credits for 10 s, giving the scrolling and the picture changes
    // time to work with no lines, pictures or entries.
    for (int frame = 0; frame < 40; ++frame) Frame(5, 5, 0, {}, 0.25f);
  } else {
    // Every other prefix ends here, so a row for a further screen needs its own branch above.
    CMessageBox::Release();
    read = CMessageBox::GetInstance()->Load(Menu(row.file));
    CMessageBox::GetInstance()->InitDeviceObjects(rig.Device());
    CMessageBox::GetInstance()->Show(true, "?", CMessageBox::ActionNotice);
    shows = CMessageBox::GetInstance()->IsVisible();
  }
  EXPECT_EQ(read, row.readable);
  EXPECT_EQ(shows, row.shows);
  // A row that is read and shown may log or stay silent; only a refusal has to leave a record.
  if (!row.readable || !row.shows) EXPECT_FALSE(log.Records().empty()) << "nothing logged";
  // Nothing is checked after the clicks: getting through them and one more frame without a crash
  // is the test.
  ClickAround();
  Frame(5, 5, 0);
  // All four screens are hidden, not just the row's own, because the clicks may have opened
  // another.
  CSaveScreen::GetInstance()->Show(false);
  COptionsScreen::GetInstance()->Show(false);
  CAuthorsScreen::GetInstance()->Show(false);
  CMessageBox::GetInstance()->Show(false, "", 0);
}

// Range(0, 12) runs rows 0 to 11. The count is written by hand, so AreAllRun compares it with the
// table: a row added without raising it would otherwise never run.
constexpr int kScreenRowCount = 12;
INSTANTIATE_TEST_SUITE_P(Rows, ScreenFiles, ::testing::Range(0, kScreenRowCount));
TEST(ScreenFileRows, AreAllRun) { EXPECT_EQ(ScreenRows().size(), size_t(kScreenRowCount)); }

// Thumbnails of the sixth slot that cannot be shown: the slot shows its placeholder and still
// loads, and the log names each file.
struct ThumbnailRow {
  const char* what;
  const char* slotName; // given to the slot before it is saved, or none
  std::function<void(const std::filesystem::path& saveFolder)> spoil; // after the save
  // Texts that must each appear in the log once the save screen has been opened.
  std::vector<std::string> logged;
};

std::vector<ThumbnailRow> ThumbnailRows() {
  return {
      {"a missing or broken thumbnail",
       "six",
       [](const std::filesystem::path& folder) {
         // Only the _hg file is spoiled here, yet the log must name save_6_no.bmp too: the row
         // relies on a direct SaveGame leaving no such thumbnail.
         WriteFile(folder / "save_6_hg.bmp", "not a picture");
       },
       {"save_6_no.bmp", "save_6_hg.bmp"}},
      // Larger than the game writes (one declaring 8192 x 4096 pixels in a few bytes, one twice
      // the size): refused with a warning before decoding.
      {"an oversized thumbnail",
       nullptr,
       [](const std::filesystem::path& folder) {
         WriteFile(folder / "save_6_no.bmp", PngDeclaring(8192, 4096));
         // This one is 103 x 77 doubled each way and holds real pixels, so it is refused for its
         // size alone.
         WritePng(folder / "save_6_hg.bmp", SolidImage(206, 154, kRed));
       },
       {"save_6_no.bmp\" is 8192 x 4096 pixels", "save_6_hg.bmp\" is 206 x 154 pixels"}},
  };
}

class Thumbnails : public MenuBadInput, public ::testing::WithParamInterface<int> {};

TEST_P(Thumbnails, ThatCannotBeShownShowAPlaceholderAndTheSlotStillLoads) {
  const ThumbnailRow row = ThumbnailRows()[size_t(GetParam())];
  SCOPED_TRACE(row.what);
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonNewGame));
  ASSERT_TRUE(CGame::GetInstance()->IsGameLoaded());
  // True while saving and false afterwards, so that the load at the end has a visible effect.
  CGameState::GetInstance()->FindTrigger("key")->SetState(true);
  CSaveScreen* save = CSaveScreen::GetInstance();
  if (row.slotName) save->GetSlots().SetName(5, row.slotName);
  ASSERT_EQ(save->GetSlots().SaveGame(5), ESaveResult::Saved);
  // Must follow the save, which could otherwise write over the spoiled files.
  row.spoil(CPlayerData::SaveFolder());
  CGameState::GetInstance()->FindTrigger("key")->SetState(false);

  // Capturing starts after the save, so the messages found below come from opening the save
  // screen.
  LogCapture log;
  Frame(5, 5, 0, {DIK_ESCAPE});
  // A frame without Esc lets the key go before the menu is clicked.
  Frame(5, 5, 0);
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonSaves));
  ASSERT_TRUE(save->IsVisible());
  for (const std::string& text : row.logged) EXPECT_TRUE(log.Contains(text)) << text;
  ExpectPlaceholderSlotSelectsAndLoads();
}

// The table can be asked for its size here: building it touches no files, as the spoil functions
// run only inside the tests.
INSTANTIATE_TEST_SUITE_P(Rows, Thumbnails, ::testing::Range(0, int(ThumbnailRows().size())));

TEST_F(MenuBadInput, ASaveWhoseFileIsGoneShowsItsSlotEmptyAndAFailedLoadStaysInTheMenu) {
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonNewGame));
  CSaveScreen* save = CSaveScreen::GetInstance();
  // Slots count from 0 and their files from 1, so slot 1 is 2.sav and its thumbnails are save_2_*.
  ASSERT_EQ(save->GetSlots().SaveGame(1), ESaveResult::Saved);
  // Thumbnails without their game: the slot is empty.
  WritePng(CPlayerData::SaveFolder() / "save_2_no.bmp", SolidImage(103, 77, kRed));
  // Both thumbnails are valid and of normal size, so only the missing 2.sav can make the slot look
  // empty.
  WritePng(CPlayerData::SaveFolder() / "save_2_hg.bmp", SolidImage(103, 77, kRed));
  std::filesystem::remove(CPlayerData::SaveFolder() / "2.sav");
  Frame(5, 5, 0, {DIK_ESCAPE});
  Frame(5, 5, 0);
  Click(kMenuButtonX, MenuButtonY(CUserMenu::ButtonSaves));
  Frame(5, 5, 0);
  EXPECT_TRUE(Near(PixelOf(Screen(), SlotX(1) + 50, SlotY(1) + 40), kSaveBackground));
  // +55 is the save button, the one button an empty slot offers while a game runs.
  EXPECT_TRUE(Near(PixelOf(Screen(), SlotX(1) + 55, SlotY(1) + 140), kSaveButton));
  // A save that does not parse: the load fails and the player stays in the menu.
  WriteFile(CPlayerData::SaveFolder() / "3.sav", "<Game><Triggers>");
  CSaveScreen::GetInstance()->InitDeviceObjects(rig.Device());
  CSaveScreen::GetInstance()->Show(true);
  LogCapture log;
  // Index 2 is 3.sav. LoadGame is called directly because the load button would first ask about
  // the running game.
  EXPECT_FALSE(save->LoadGame(2));
  EXPECT_TRUE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_TRUE(save->IsVisible());
}

} // namespace
