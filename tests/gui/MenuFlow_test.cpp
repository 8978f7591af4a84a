// The menu flow driven by scripted clicks and keys, on a software-rendered device, with the
// screens checked by pixel: a new game, a save into a slot with a typed name and thumbnails,
// overwrite and delete questions, a load, the options kept across a restart, the credits to
// their end, and exit.

#include <gtest/gtest.h>

#include "MenuTestWorld.h"
#include "foundation/Thumbnail.h"
#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"
#include "sound/GameSound.h"

using namespace vt::test;
using namespace vt::input;

namespace {

class MenuFlow : public MenuWorld {
protected:
  // Clicks the centre of slot i's load (0), save (1) or delete (2) button.
  void ClickSlotButton(int slot, int which) {
    Click(SlotX(slot) + 40 * which + 15, SlotY(slot) + 140);
  }
  void ClickMenuButton(int index) { Click(kMenuButtonX, MenuButtonY(index)); }
  void ClickYes() { Click(310, 345); }
  void ClickNo() { Click(490, 345); }
  // From a running game: Esc opens the menu, then its save button the save screen.
  void OpenSaveScreen() {
    Frame(5, 5, 0, {DIK_ESCAPE});
    Frame(5, 5, 0);
    ASSERT_TRUE(CUserMenu::GetInstance()->IsVisible());
    ClickMenuButton(CUserMenu::ButtonSaves);
    ASSERT_TRUE(CSaveScreen::GetInstance()->IsVisible());
  }
  // Each entry is the keys held together for one character.
  void SaveIntoSlot(int slot, std::initializer_list<std::initializer_list<uint8_t>> letters) {
    ClickSlotButton(slot, 1);
    ASSERT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), slot + 1);
    for (std::initializer_list<uint8_t> keys : letters) Type(keys);
    Type({DIK_RETURN});
    Frame(5, 5, 0); // the capture frame
    Frame(5, 5, 0);
  }
  void SetTrigger(const std::string& name, bool state) {
    CGameState::GetInstance()->FindTrigger(name)->SetState(state);
  }
  bool Trigger(const std::string& name) {
    const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(name);
    return trigger && trigger->GetState();
  }
  std::filesystem::path SaveFolder() const { return CPlayerData::SaveFolder(); }
};

TEST_F(MenuFlow, TheMenuShowsAtStartAndNewGameGoesToTheGame) {
  ASSERT_TRUE(CUserMenu::GetInstance()->IsVisible());
  Frame(5, 5, 0);
  SImageRGBA screen = Screen();
  SaveFrame(screen, "menu_start");
  EXPECT_TRUE(Near(PixelOf(screen, 305, 160), kMenuPanel));
  EXPECT_TRUE(Near(PixelOf(screen, kMenuButtonX, MenuButtonY(0)), kNewGame));
  EXPECT_TRUE(Near(PixelOf(screen, kMenuButtonX, MenuButtonY(4)), kExitButton));
  EXPECT_TRUE(Near(PixelOf(screen, 400, 590), kStrip));
  // Hovering lights a button up; nothing happens before a release over it.
  Frame(kMenuButtonX, MenuButtonY(0), 0);
  EXPECT_TRUE(Near(PixelOf(Screen(), kMenuButtonX, MenuButtonY(0)), kHighlight));
  Frame(kMenuButtonX, MenuButtonY(0), 1);
  EXPECT_TRUE(Near(PixelOf(Screen(), kMenuButtonX, MenuButtonY(0)), kPressed));
  EXPECT_FALSE(CGame::GetInstance()->IsGameLoaded());
  Frame(kMenuButtonX, MenuButtonY(0), 0);
  EXPECT_FALSE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_TRUE(CGame::GetInstance()->IsGameLoaded());
  Frame(5, 5, 0);
  EXPECT_TRUE(Near(PixelOf(Screen(), 400, 300), kLocation));
}

TEST_F(MenuFlow, TheFlashShowsItsSecondAndThirdPicturesOncePerPeriod) {
  std::string seen;
  for (int frame = 0; frame < 110; ++frame) {
    Frame(5, 5, 0, {}, 0.05f);
    const Rgba pixel = PixelOf(Screen(), 110, 110);
    seen += Near(pixel, kYellow) ? '2' : Near(pixel, kCyan) ? '3' : Near(pixel, kWhite) ? '1' : '.';
  }
  // Nothing for about 5 s, picture 2 for one frame, picture 3 for 0.1 s; picture 1 never.
  EXPECT_EQ(seen.find('1'), std::string::npos) << seen;
  const size_t first = seen.find('2');
  ASSERT_NE(first, std::string::npos) << seen;
  EXPECT_NEAR(double(first), 99.0, 1.0);
  EXPECT_EQ(seen.substr(first, 4), "233.") << seen;
}

TEST_F(MenuFlow, APressThatSlidesOffItsButtonDoesNothing) {
  Frame(kMenuButtonX, MenuButtonY(2), 0);
  Frame(kMenuButtonX, MenuButtonY(2), 1);
  Frame(kMenuButtonX, MenuButtonY(3), 1);
  Frame(kMenuButtonX, MenuButtonY(3), 0);
  EXPECT_FALSE(COptionsScreen::GetInstance()->IsVisible());
  EXPECT_FALSE(CAuthorsScreen::GetInstance()->IsVisible());
}

TEST_F(MenuFlow, SavingIntoAnEmptySlotTypesItsNameAndWritesTheThumbnails) {
  ClickMenuButton(CUserMenu::ButtonNewGame);
  SetTrigger("key", true);
  OpenSaveScreen();
  Frame(5, 5, 0);
  SImageRGBA screen = Screen();
  SaveFrame(screen, "save_empty");
  EXPECT_TRUE(Near(PixelOf(screen, 5, 5), kSaveBackground));
  EXPECT_TRUE(
      Near(PixelOf(screen, SlotX(2) + 55, SlotY(2) + 140), kSaveButton)); // only the save button
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(2) + 15, SlotY(2) + 140), kSaveBackground));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(2) + 50, SlotY(2) + 40), kSaveBackground)); // no thumbnail

  SaveIntoSlot(2, {{DIK_A}, {DIK_B}, {DIK_RMENU, DIK_Z}, {DIK_RMENU, DIK_L}});
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 0);
  EXPECT_EQ(CSaveScreen::GetInstance()->GetSlotName(2), "ABŻŁ");
  EXPECT_TRUE(std::filesystem::is_regular_file(SaveFolder() / "3.sav"));
  const std::string names = ReadFile(SaveFolder() / "savenames.xml");
  EXPECT_NE(names.find("name=\"ABŻŁ\""), std::string::npos) << names; // stored as UTF-8
  // The thumbnails show the game behind the screen (the orange location), grey and in colour.
  for (const char* file : {"save_3_no.bmp", "save_3_hg.bmp"}) {
    std::vector<char> bytes;
    SImageRGBA picture;
    ASSERT_TRUE(vt::fs::ReadWholeFile(SaveFolder() / file, bytes)) << file;
    ASSERT_TRUE(ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                     picture));
    EXPECT_EQ(picture.width, kThumbnailWidth);
    EXPECT_EQ(picture.height, kThumbnailHeight);
    const Rgba expected = file[7] == 'n' ? Rgba{127, 127, 127, 255} : kLocation;
    EXPECT_TRUE(Near(PixelOf(picture, 50, 38), expected)) << file;
  }
  // The slot is selected: its colour thumbnail, its frame and its three buttons show.
  screen = Screen();
  SaveFrame(screen, "save_slot3_saved");
  EXPECT_EQ(CSaveScreen::GetInstance()->GetSelectedSlot(), 2);
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(2) + 50, SlotY(2) + 40), kLocation));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(2) - 10, SlotY(2) + 40), kFrame));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(2) + 15, SlotY(2) + 140), kLoadButton));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(2) + 95, SlotY(2) + 140), kDeleteButton));
  // The typed name is written (white glyph blocks) in the name rectangle above the buttons.
  const SRectI rect = CSaveScreen::GetInstance()->GetNameRect(2);
  EXPECT_TRUE(Near(PixelOf(screen, rect.left + 3, rect.top + 8), kWhite));

  // Loading the slot over the running game asks first: no keeps the game as it is.
  SetTrigger("key", false);
  CMessageBox* box = CMessageBox::GetInstance();
  ClickSlotButton(2, 0);
  ASSERT_TRUE(box->IsVisible());
  EXPECT_EQ(box->GetText(), CSaveScreen::GetInstance()->m_strLoadQuestion);
  ClickNo();
  EXPECT_FALSE(box->IsVisible());
  EXPECT_TRUE(CSaveScreen::GetInstance()->IsVisible());
  EXPECT_FALSE(Trigger("key"));
  // Yes brings the saved state back and returns to the game.
  ClickSlotButton(2, 0);
  ASSERT_TRUE(box->IsVisible());
  ClickYes();
  EXPECT_FALSE(box->IsVisible());
  EXPECT_FALSE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_TRUE(Trigger("key"));
  EXPECT_EQ(host.resumes, 1); // same location: its paused sounds play again
}

TEST_F(MenuFlow, OverwriteAnsweredNoChangesNothingAndYesThenEscKeepsTheOldName) {
  ClickMenuButton(CUserMenu::ButtonNewGame);
  OpenSaveScreen();
  SaveIntoSlot(0, {{DIK_O}, {DIK_L}, {DIK_D}});
  const std::string oldSave = ReadFile(SaveFolder() / "1.sav");
  ClickSlotButton(0, 1);
  ASSERT_TRUE(CMessageBox::GetInstance()->IsVisible());
  EXPECT_EQ(CMessageBox::GetInstance()->GetText(),
            CSaveScreen::GetInstance()->m_strOverwriteQuestion);
  Frame(5, 5, 0);
  SImageRGBA screen = Screen();
  SaveFrame(screen, "save_overwrite_question");
  EXPECT_TRUE(Near(PixelOf(screen, 255, 370), kBoxPanel));
  EXPECT_TRUE(Near(PixelOf(screen, 265, 245), kWhite)); // the question's first glyph
  EXPECT_TRUE(Near(PixelOf(screen, 310, 345), kYes));
  ClickNo();
  EXPECT_FALSE(CMessageBox::GetInstance()->IsVisible());
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 0);

  // Yes pressed, then the mouse moved off it before the release: no answer, the box stays.
  ClickSlotButton(0, 1);
  Frame(310, 345, 0);
  Frame(310, 345, 1);
  Frame(400, 450, 1);
  Frame(400, 450, 0);
  EXPECT_TRUE(CMessageBox::GetInstance()->IsVisible());
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 0);
  ClickYes();
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 1);
  Type({DIK_X});
  Frame(5, 5, 0, {DIK_ESCAPE});
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 0);
  EXPECT_EQ(CSaveScreen::GetInstance()->GetSlotName(0), "OLD");
  EXPECT_TRUE(CSaveScreen::GetInstance()->IsVisible()); // the same Esc does not close the screen
  Frame(5, 5, 0, {DIK_ESCAPE});
  EXPECT_TRUE(CSaveScreen::GetInstance()->IsVisible());
  Frame(5, 5, 0);
  Frame(5, 5, 0, {DIK_ESCAPE}); // a new Esc closes it, and the menu with a game running
  EXPECT_FALSE(CSaveScreen::GetInstance()->IsVisible());
  EXPECT_FALSE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_EQ(ReadFile(SaveFolder() / "1.sav"), oldSave);
}

TEST_F(MenuFlow, DeleteAnsweredYesEmptiesTheSlot) {
  ClickMenuButton(CUserMenu::ButtonNewGame);
  OpenSaveScreen();
  SaveIntoSlot(4, {{DIK_F}});
  ClickSlotButton(4, 2);
  ASSERT_TRUE(CMessageBox::GetInstance()->IsVisible());
  EXPECT_EQ(CMessageBox::GetInstance()->GetText(), CSaveScreen::GetInstance()->m_strDeleteQuestion);
  ClickYes();
  Frame(5, 5, 0);
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "5.sav"));
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "save_5_no.bmp"));
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "save_5_hg.bmp"));
  EXPECT_EQ(CSaveScreen::GetInstance()->GetSlotName(4), " ");
  const SImageRGBA screen = Screen();
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(4) + 50, SlotY(4) + 40), kSaveBackground));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(4) + 55, SlotY(4) + 140), kSaveButton));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(4) + 15, SlotY(4) + 140), kSaveBackground));
  // Saving the emptied slot starts from an empty name: Enter alone saves nothing.
  ClickSlotButton(4, 1);
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 5);
  Type({DIK_RETURN});
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "5.sav"));
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 5);
}

TEST_F(MenuFlow, SaveButtonsDoNothingWithoutAGameButHidingWhileTypingKeepsNoHalfName) {
  ClickMenuButton(CUserMenu::ButtonSaves);
  ASSERT_TRUE(CSaveScreen::GetInstance()->IsVisible());
  ClickSlotButton(1, 1);
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 0);
  EXPECT_FALSE(CMessageBox::GetInstance()->IsVisible());

  CSaveScreen::GetInstance()->Show(false);
  ClickMenuButton(CUserMenu::ButtonNewGame);
  OpenSaveScreen();
  ClickSlotButton(1, 1);
  Type({DIK_Q});
  for (int i = 0; i < 40; ++i) Frame(5, 5, 0); // the caret shows now and then
  CUserMenu::GetInstance()->Show(false);       // the menu hides (or the device goes) while typing
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 0);
  EXPECT_EQ(CSaveScreen::GetInstance()->GetSlotName(1), "");
}

TEST_F(MenuFlow, WithoutAGameTheSaveScreenOffersNoSaveAndNoWayBackToTheGame) {
  // A saved game from an earlier run: its slot can be selected and loaded, not saved over.
  ClickMenuButton(CUserMenu::ButtonNewGame);
  OpenSaveScreen();
  SaveIntoSlot(5, {{DIK_O}});
  CGame::GetInstance()->Clear(); // the program started anew: no game runs
  CUserMenu::GetInstance()->Show(false);
  CUserMenu::GetInstance()->Show(true);
  ClickMenuButton(CUserMenu::ButtonSaves);
  ASSERT_TRUE(CSaveScreen::GetInstance()->IsVisible());
  const auto lookAtSaveButtons = [&](const char* name, const Rgba& expected) {
    Frame(5, 5, 0);
    const SImageRGBA screen = Screen();
    SaveFrame(screen, name);
    for (int slot : {0, 1, 4, 7})
      EXPECT_TRUE(Near(PixelOf(screen, SlotX(slot) + 55, SlotY(slot) + 140), expected))
          << name << " slot " << slot
          << ShowRgba(PixelOf(screen, SlotX(slot) + 55, SlotY(slot) + 140));
    EXPECT_TRUE(Near(PixelOf(screen, 745, 565), expected == kSaveButton ? kBlue : kSaveBackground))
        << name << " back to the game";
  };
  lookAtSaveButtons("save_without_game", kSaveBackground);
  EXPECT_EQ(CSaveScreen::GetInstance()->GetButton(3).GetAvailability(), CGuiButton::Hidden);
  // Where the buttons would be, a click does nothing; the saved slot shows and loads.
  ClickSlotButton(1, 1);
  Click(745, 565);
  EXPECT_EQ(CSaveScreen::GetInstance()->GetEditedSlot(), 0);
  EXPECT_TRUE(CSaveScreen::GetInstance()->IsVisible());
  Click(SlotX(5) + 50, SlotY(5) + 40);
  ASSERT_EQ(CSaveScreen::GetInstance()->GetSelectedSlot(), 5);
  Frame(5, 5, 0);
  SImageRGBA screen = Screen();
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(5) + 15, SlotY(5) + 140), kLoadButton));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(5) + 55, SlotY(5) + 140), kSaveBackground));
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(5) + 95, SlotY(5) + 140), kDeleteButton));

  // With a game running they all show again.
  CSaveScreen::GetInstance()->Show(false);
  StartGame();
  CSaveScreen::GetInstance()->Show(true);
  lookAtSaveButtons("save_with_game", kSaveButton);
  screen = Screen();
  EXPECT_TRUE(Near(PixelOf(screen, SlotX(5) + 55, SlotY(5) + 140), kSaveButton)); // selected

  // After the game's end there is neither a game to save nor one to go back to.
  services.location.endGame = true;
  CSaveScreen::GetInstance()->Show(false);
  CSaveScreen::GetInstance()->Show(true);
  lookAtSaveButtons("save_after_the_end", kSaveBackground);
}

TEST_F(MenuFlow, ANameStopsWhereItNoLongerFitsItsRectangleWithTheSubtitleFont) {
  ClickMenuButton(CUserMenu::ButtonNewGame);
  OpenSaveScreen();
  ClickSlotButton(6, 1);
  // The test font advances 9 pixels at scale 1 (7 at the typing scale 0.85) with lines of 17
  // pixels: the 72 x 50 name rectangle takes two lines of 10 characters.
  for (int i = 0; i < 30; ++i) Type({i % 2 ? DIK_W : DIK_M});
  std::string name = CSaveScreen::GetInstance()->GetSlotName(6);
  if (!name.empty() && name.back() == '_') name.pop_back();
  EXPECT_EQ(name.size(), 20u) << name;
  const SRectI rect = CSaveScreen::GetInstance()->GetNameRect(6);
  EXPECT_TRUE(host.font->TextFitsInRect(name, rect, 0.85f));
  EXPECT_FALSE(host.font->TextFitsInRect(name + "M", rect, 0.85f));
}

TEST_F(MenuFlow, OptionsChangedAreKeptAcrossARestart) {
  ClickMenuButton(CUserMenu::ButtonOptions);
  COptionsScreen* options = COptionsScreen::GetInstance();
  ASSERT_TRUE(options->IsVisible());
  Frame(5, 5, 0);
  SImageRGBA screen = Screen();
  SaveFrame(screen, "options");
  EXPECT_TRUE(Near(PixelOf(screen, 205, 105), kOptionsPanel));
  EXPECT_TRUE(Near(PixelOf(screen, 275, 415), kTick)); // windowed is checked
  const int knobX = options->GetSlider(COptionsScreen::SliderMusic).GetKnob().GetX();
  EXPECT_EQ(knobX, 270 + 192); // 0.8 of the 240-pixel track
  // Drag the music knob to the left end.
  Frame(knobX + 5, 189, 0);
  Frame(knobX + 5, 189, 1);
  Frame(knobX - 100, 189, 1);
  Frame(100, 189, 1);
  Frame(100, 189, 0);
  EXPECT_FLOAT_EQ(options->GetSliderValue(COptionsScreen::SliderMusic), 0.0f);
  EXPECT_EQ(CGameSound::GetInstance()->GetCategoryVolume(SOUND_CATEGORY_MUSIC), 0);
  // Full screen, and subtitles.
  Click(345, 415);
  EXPECT_EQ(options->IsWindowed(), 0);
  EXPECT_EQ(options->GetFullScreenButton().GetCheck(), 1);
  Click(345, 365);
  EXPECT_EQ(options->GetSpeechDisplay(), COptionsScreen::SpeechSubtitles);
  EXPECT_EQ(options->GetSpeechButton(0).GetCheck(), 0);
  ASSERT_FALSE(host.speechModes.empty());
  EXPECT_EQ(host.speechModes.back(), COptionsScreen::SpeechSubtitles);
  // Clicking the checked full-screen button again changes nothing.
  Click(345, 415);
  EXPECT_EQ(options->IsWindowed(), 0);

  // Shut-down writes the player's choices; the game's definition stays as shipped.
  const std::string definition = ReadFile(data / "usermenu_scr/options/optionsconfig.xml");
  ASSERT_TRUE(options->Save());
  EXPECT_EQ(ReadFile(data / "usermenu_scr/options/optionsconfig.xml"), definition);
  COptionsScreen::Release();
  COptionsScreen* restarted = COptionsScreen::GetInstance();
  ASSERT_TRUE(restarted->Load(data / "usermenu_scr/options/optionsconfig.xml"));
  EXPECT_EQ(restarted->IsWindowed(), 0);
  EXPECT_EQ(restarted->GetSpeechDisplay(), COptionsScreen::SpeechSubtitles);
  EXPECT_FLOAT_EQ(restarted->GetSliderValue(COptionsScreen::SliderMusic), 0.0f);
  EXPECT_FLOAT_EQ(restarted->GetSliderValue(COptionsScreen::SliderSpeech), 0.5f);
  ASSERT_GE(restarted->InitDeviceObjects(rig.Device()), 0);
  EXPECT_EQ(restarted->GetSlider(COptionsScreen::SliderMusic).GetKnob().GetX(), 270);
}

TEST_F(MenuFlow, OptionsThatFailedToLoadAreNeverWrittenBack) {
  SPlayerOptions chosen;
  chosen.windowed = false;
  ASSERT_TRUE(SavePlayerOptions(CPlayerData::OptionsFile(), chosen));
  const std::string before = ReadFile(CPlayerData::OptionsFile());
  WriteFile(data / "usermenu_scr/options/optionsconfig.xml", "<OptionsScreen><MainPanel");
  COptionsScreen::Release();
  LogCapture log;
  EXPECT_FALSE(
      COptionsScreen::GetInstance()->Load(data / "usermenu_scr/options/optionsconfig.xml"));
  EXPECT_FALSE(COptionsScreen::GetInstance()->Save());
  EXPECT_EQ(ReadFile(CPlayerData::OptionsFile()), before);
  EXPECT_LT(COptionsScreen::GetInstance()->InitDeviceObjects(rig.Device()), 0);
  COptionsScreen::GetInstance()->Show(true);
  EXPECT_FALSE(COptionsScreen::GetInstance()->IsVisible());
}

TEST_F(MenuFlow, CreditsRunToTheirEndAndStartAgain) {
  ClickMenuButton(CUserMenu::ButtonCredits);
  CAuthorsScreen* credits = CAuthorsScreen::GetInstance();
  ASSERT_TRUE(credits->IsVisible());
  Frame(5, 5, 0);
  SImageRGBA screen = Screen();
  SaveFrame(screen, "credits_start");
  EXPECT_TRUE(Near(PixelOf(screen, 100, 300), kSlide1));
  // The panel's picture is given as a child element of "MainPanel" in this file.
  EXPECT_TRUE(Near(PixelOf(screen, 5, 5), kBlack));
  // The first line is a title (yellow font), centred in the text area's width.
  bool title = false;
  for (int x = 200; x < 600 && !title; ++x) title = Near(PixelOf(screen, x, 108), kYellow);
  EXPECT_TRUE(title);
  // 4 entries of 50 pixels, 4 seconds: one pixel every 0.02 s.
  bool finished = false;
  int frames = 0;
  while (!finished && frames < 2000) {
    Frame(5, 5, 0, {}, 0.025f);
    finished = credits->GetTimeline().IsFinished();
    ++frames;
  }
  EXPECT_TRUE(finished);
  EXPECT_NEAR(frames, 200, 2);
  Frame(5, 5, 0, {}, 0.025f);
  EXPECT_EQ(credits->GetTimeline().GetFirstLine(), 0);
  EXPECT_EQ(credits->GetTimeline().GetScrollOffset(), 0);
  // Releasing back over it closes the credits.
  Click(730, 555);
  EXPECT_FALSE(credits->IsVisible());
  EXPECT_TRUE(CUserMenu::GetInstance()->IsVisible());
}

TEST_F(MenuFlow, ExitAsksTheProgramToClose) {
  ClickMenuButton(CUserMenu::ButtonExit);
  EXPECT_FALSE(CMessageBox::GetInstance()->IsVisible()); // no game to lose: no question
  EXPECT_EQ(host.closes, 1);
}

// A running game is not lost without a word: the exit button asks first; no keeps the menu
// and the game, yes closes the program.
TEST_F(MenuFlow, ExitDuringAGameAsksBeforeTheGameIsLost) {
  ClickMenuButton(CUserMenu::ButtonNewGame);
  Frame(5, 5, 0, {DIK_ESCAPE});
  Frame(5, 5, 0);
  ASSERT_TRUE(CUserMenu::GetInstance()->IsVisible());
  ClickMenuButton(CUserMenu::ButtonExit);
  CMessageBox* box = CMessageBox::GetInstance();
  ASSERT_TRUE(box->IsVisible());
  EXPECT_EQ(box->GetText(), CUserMenu::GetInstance()->m_strQuitQuestion);
  EXPECT_EQ(host.closes, 0);
  Frame(5, 5, 0);
  SImageRGBA screen = Screen();
  SaveFrame(screen, "menu_quit_question");
  EXPECT_TRUE(Near(PixelOf(screen, 255, 370), kBoxPanel));
  EXPECT_TRUE(Near(PixelOf(screen, 310, 345), kYes));
  ClickNo();
  EXPECT_FALSE(box->IsVisible());
  EXPECT_EQ(host.closes, 0);
  EXPECT_TRUE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_TRUE(CGame::GetInstance()->IsGameLoaded());
  ClickMenuButton(CUserMenu::ButtonExit);
  ASSERT_TRUE(box->IsVisible());
  ClickYes();
  EXPECT_FALSE(box->IsVisible());
  EXPECT_EQ(host.closes, 1);
}

// Once the game has ended (the credits ran) it is over: a click where a save button was saves
// nothing (a save made then would load straight into the credits), and the menu's new game
// starts without a question, there being nothing left to lose.
TEST_F(MenuFlow, AtTheEndOfTheGameNothingIsSavedAndNewGameAsksNothing) {
  ClickMenuButton(CUserMenu::ButtonNewGame);
  services.location.endGame = true;
  CUserMenu::GetInstance()->Show(true);
  ClickMenuButton(CUserMenu::ButtonSaves);
  CSaveScreen* saves = CSaveScreen::GetInstance();
  ASSERT_TRUE(saves->IsVisible());
  ClickSlotButton(2, 1);
  EXPECT_EQ(saves->GetEditedSlot(), 0);
  EXPECT_FALSE(std::filesystem::exists(SaveFolder() / "3.sav"));
  saves->Show(false);
  ClickMenuButton(CUserMenu::ButtonNewGame);
  EXPECT_FALSE(CMessageBox::GetInstance()->IsVisible());
  EXPECT_FALSE(CUserMenu::GetInstance()->IsVisible());
}

// New game over a running game asks as exit does: no keeps the game (and the menu over it),
// yes starts the game afresh.
TEST_F(MenuFlow, NewGameDuringAGameAsksBeforeTheGameIsLost) {
  ClickMenuButton(CUserMenu::ButtonNewGame);
  ASSERT_TRUE(CGame::GetInstance()->IsGameLoaded());
  SetTrigger("key", true);
  Frame(5, 5, 0, {DIK_ESCAPE});
  Frame(5, 5, 0);
  ASSERT_TRUE(CUserMenu::GetInstance()->IsVisible());
  CMessageBox* box = CMessageBox::GetInstance();
  ClickMenuButton(CUserMenu::ButtonNewGame);
  ASSERT_TRUE(box->IsVisible());
  EXPECT_EQ(box->GetText(), CUserMenu::GetInstance()->m_strNewGameQuestion);
  ClickNo();
  EXPECT_FALSE(box->IsVisible());
  EXPECT_TRUE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_TRUE(Trigger("key")) << "no lost the running game";
  ClickMenuButton(CUserMenu::ButtonNewGame);
  ASSERT_TRUE(box->IsVisible());
  ClickYes();
  EXPECT_FALSE(box->IsVisible());
  EXPECT_FALSE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_TRUE(CGame::GetInstance()->IsGameLoaded());
  EXPECT_FALSE(Trigger("key")) << "the new game starts from the act's triggers";
  EXPECT_EQ(host.closes, 0);
}

// The options opened from the save screen go back to it; opened from the menu, to the menu.
// The save screen's Options button opens the options; their back button leads to the menu,
// whichever screen opened them.
TEST_F(MenuFlow, OptionsFromTheSaveScreenGoBackToTheMenu) {
  constexpr int kSaveOptionsX = 625, kSaveOptionsY = 565, kBackX = 570, kBackY = 465;
  COptionsScreen* options = COptionsScreen::GetInstance();
  CSaveScreen* saves = CSaveScreen::GetInstance();
  ClickMenuButton(CUserMenu::ButtonSaves);
  ASSERT_TRUE(saves->IsVisible());
  Click(kSaveOptionsX, kSaveOptionsY);
  EXPECT_FALSE(saves->IsVisible());
  ASSERT_TRUE(options->IsVisible());
  Click(kBackX, kBackY);
  EXPECT_FALSE(options->IsVisible());
  EXPECT_FALSE(saves->IsVisible());
  EXPECT_TRUE(CUserMenu::GetInstance()->IsVisible());
}

} // namespace
