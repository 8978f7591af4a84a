// The location editor inside the program, run in this process on the dummy video driver: a
// location opened from the tree in editor mode, "Show Maps" drawing a channel of its logic
// map in place of the picture, scrolled with the location, and drawn again after the device
// was reset; game mode gives the picture back and forgets the edited location.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "GameCopy.h"
#include "TestSupport.h"
#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "app/LocationsEditorApp.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/RenderDevice.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "platform/image/ImageDecoder.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

class CEditorProgram {
public:
  CEditorProgram() {
    setenv("XDG_DATA_HOME", (m_dir / "player").c_str(), 1);
    WriteFile(m_dir / "appsettings.xml",
              "<AppSettings><Edit>1</Edit><resource_path>" +
                  vt::test::LinkedGameCopy(m_dir / "data").string() +
                  "</resource_path><timer_elapse>66</timer_elapse><Font>DejaVu Sans</Font>"
                  "<FontSize>14</FontSize><Loging path='" +
                  m_dir.Path().string() + "' priority='WARN_LOG_LEVEL'/></AppSettings>");
    STestHooks hooks;
    hooks.step = 0.033f;
    started = m_app.InitInstance((m_dir / "appsettings.xml").string(), hooks);
  }
  ~CEditorProgram() { g_bEditorEnabled = 0; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(m_app.OnIdle());
  }
  CAppForm& Form() { return *m_app.Form(); }
  SImageRGBA Picture() {
    SImageRGBA picture;
    EXPECT_TRUE(m_app.Form()->GetDevice()->ReadGamePicture(picture));
    return picture;
  }
  bool started = false;

private:
  ScratchDir m_dir;
  CLocationsEditorApp m_app;
};

int Grey(const SImageRGBA& picture, int x, int y) { return picture.At(x, y)[0]; }

SImageRGBA Decoded(const std::string& path) {
  std::vector<char> bytes;
  SImageRGBA image;
  if (!vt::fs::ReadWholeFile(path, bytes) ||
      !ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image))
    ADD_FAILURE() << "cannot read " << path;
  return image;
}

} // namespace

TEST(LocationEditorProgram, ShowMapsDrawsTheChosenChannelInPlaceOfThePictureScrolledWithIt) {
  CEditorProgram program;
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CAppFormEditor* editor = program.Form().Editor();
  ASSERT_NE(editor, nullptr);
  CLocationSheet* sheet = editor->Sheet();
  ASSERT_NE(sheet, nullptr);
  editor->Host().Command(EEditorCommand::EditorMode);
  editor->Host().Command(EEditorCommand::EditLocations);
  ASSERT_TRUE(sheet->SheetShown());
  editor->Host().Choosers().Answer(false); // the folder chooser cancelled: the tree stays empty
  EXPECT_TRUE(sheet->Editor().Tree().IsEmpty());
  sheet->Editor().SetLocationsFolder(vt::test::SampleGameFolder().string() + "/locations");
  ASSERT_EQ(sheet->Editor().SelectLocation({"PROLOG", "quay"}), ESwitchResult::Loaded);
  program.Frames(2);
  const SImageRGBA location = program.Picture();

  // The map as the file holds it: channel 2 is its red byte (the walkable ground).
  std::vector<char> bytes;
  ASSERT_TRUE(vt::fs::ReadWholeFile(
      vt::test::SampleGameFolder().string() + "/locations/PROLOG/quay/quay_map.png", bytes));
  SImageRGBA map;
  ASSERT_TRUE(
      ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), map));
  CLocation& quay = *program.Form().GetLocation();
  ASSERT_GT(quay.GetWidth(), 800) << "a location that scrolls";

  sheet->Pages().ShowMapChannel(2);
  EXPECT_TRUE(editor->Host().ShowMaps());
  const int scrolls[] = {0, 200};
  for (int scroll : scrolls) {
    quay.SetScrollX(scroll);
    program.Frames(2);
    const SImageRGBA shown = program.Picture();
    int checked = 0;
    for (int y = 50; y < 600; y += 97)
      for (int x = 30; x < 800; x += 113, ++checked)
        ASSERT_EQ(Grey(shown, x, y), map.At(x + quay.GetScrollX(), y)[0])
            << x << "," << y << " scroll " << scroll;
    EXPECT_GT(checked, 30);
  }

  // A device reset drops the channel's texture; it is made again from the kept picture.
  editor->DetachDevice(program.Form().GetDevice());
  ASSERT_TRUE(editor->AttachDevice(program.Form().GetDevice()));
  program.Frames(2);
  EXPECT_EQ(Grey(program.Picture(), 400, 300), map.At(400 + quay.GetScrollX(), 300)[0]);

  // Unticked: the location again.
  sheet->Pages().ShowMapChannel(-1);
  quay.SetScrollX(0);
  program.Frames(2);
  const SImageRGBA back = program.Picture();
  EXPECT_EQ(back.At(400, 300)[0], location.At(400, 300)[0]);

  editor->Host().Command(EEditorCommand::GameMode);
  program.Frames(2);
  EXPECT_FALSE(sheet->SheetShown());
  EXPECT_FALSE(editor->Host().ShowMaps());
  EXPECT_TRUE(sheet->Editor().Folder().empty()) << "the game's location is not the editor's";
}

// The items file a test script reads: a write that fails is reported once, not every tenth
// frame, and again only after writes had come back.
TEST(LocationEditorProgram, AnItemsFileThatCannotBeWrittenIsReportedOncePerFailure) {
  CEditorProgram program;
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CAppFormEditor* editor = program.Form().Editor();
  ASSERT_NE(editor, nullptr);
  editor->Host().Command(EEditorCommand::EditorMode);
  editor->Host().Command(EEditorCommand::EditLocations);
  editor->Host().Choosers().Answer(false);
  ASSERT_NE(editor->Sheet(), nullptr);
  ScratchDir scratch;
  const std::filesystem::path folder = scratch / "missing";
  vt::test::LogCapture log;
  editor->Sheet()->SetItemsFile((folder / "items.txt").string());
  const std::string warning = "Could not write the items file";
  program.Frames(35);
  EXPECT_EQ(log.Count(warning), 1);
  std::filesystem::create_directories(folder);
  program.Frames(12);
  EXPECT_TRUE(std::filesystem::exists(folder / "items.txt"));
  std::filesystem::remove_all(folder);
  program.Frames(35);
  EXPECT_EQ(log.Count(warning), 2);
  editor->Sheet()->SetItemsFile("");
}

// Editor mode before any location is on screen: the picture does not show Tevo alone on
// black, it says how to choose a location; a location opened, the note goes.
TEST(LocationEditorProgram, EditorModeBeforeAnyLocationSaysHowToChooseOne) {
  CEditorProgram program;
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CAppFormEditor* editor = program.Form().Editor();
  ASSERT_NE(editor, nullptr);
  ASSERT_NE(editor->Sheet(), nullptr);
  editor->Host().Command(EEditorCommand::EditorMode);
  program.Frames(2);
  EXPECT_EQ(program.Form().GetLocation()->GetDrawCount(), 0);
  EXPECT_NE(editor->Host().PictureNote().find("Ctrl+L"), std::string::npos);
  editor->Sheet()->Editor().SetLocationsFolder(vt::test::SampleGameFolder().string() +
                                               "/locations");
  ASSERT_EQ(editor->Sheet()->Editor().SelectLocation({"PROLOG", "quay"}), ESwitchResult::Loaded);
  program.Frames(2);
  EXPECT_EQ(editor->Host().PictureNote(), "");
}

// Game mode after the editor opened a location of another act: the game goes back to where it
// was, both characters where they stood; and a new game after it starts clean, both characters
// on the quay where the game file places them at the start.
TEST(LocationEditorProgram, GameModeFromAnotherActsLocationAndANewGameKeepBothCharacters) {
  CEditorProgram program;
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CAppFormEditor* editor = program.Form().Editor();
  ASSERT_NE(editor, nullptr);
  CLocationSheet* sheet = editor->Sheet();
  ASSERT_NE(sheet, nullptr);
  CGame* game = CGame::GetInstance();
  CLocation& location = *program.Form().GetLocation();
  // Arrived: the location shown and its fades over.
  const auto arrive = [&](const std::string& name) {
    CScreenFader* fader = CScreenFader::GetInstance();
    for (int i = 0; i < 600 && (location.GetName() != name || location.pendingChange ||
                                fader->IsActive() || fader->IsPending());
         ++i)
      program.Frames(1);
    ASSERT_EQ(location.GetName(), name);
  };
  const auto places = [&] {
    std::vector<std::pair<int, int>> at;
    for (int i = 0; i < location.GetCharacterCount(); ++i)
      at.emplace_back(location.GetCharacter(i)->GetX(), location.GetCharacter(i)->GetY());
    return at;
  };
  const auto drawnCharacters = [&] {
    int drawn = 0;
    for (int i = 0; i < location.GetDrawCount(); ++i)
      if (location.GetDrawListObject(i)->GetType() == SCENE_CHARACTER) ++drawn;
    return drawn;
  };
  const std::vector<std::pair<int, int>> start = {{300, 470}, {380, 480}}; // prolog.xml
  // The menu's "New game" answers once the start has finished.
  for (int i = 0; i < 300 && !program.Form().StartFinished(); ++i) program.Frames(1);
  ASSERT_TRUE(game->LoadGameXml(CUserMenu::NewGamePath().string(), "PROLOG", true));
  CUserMenu::GetInstance()->Show(false);
  arrive("quay");
  ASSERT_EQ(places(), start);

  editor->Host().Command(EEditorCommand::EditorMode);
  editor->Host().Command(EEditorCommand::EditLocations);
  editor->Host().Choosers().Answer(false);
  sheet->Editor().SetLocationsFolder(vt::test::SampleGameFolder().string() + "/locations");
  ASSERT_EQ(sheet->Editor().SelectLocation({"AKT1", "cabin"}), ESwitchResult::Loaded);
  program.Frames(2);
  editor->Host().Command(EEditorCommand::GameMode);
  program.Frames(1);
  arrive("quay");
  EXPECT_EQ(places(), start) << "back where the game was, placed as the game places them";
  EXPECT_EQ(drawnCharacters(), 2);

  ASSERT_TRUE(game->LoadGameXml(CUserMenu::NewGamePath().string(), "PROLOG", true));
  program.Frames(1);
  arrive("quay");
  EXPECT_EQ(places(), start) << "a new game starts clean";
  EXPECT_EQ(drawnCharacters(), 2);
}

// Starts a new game from the menu and plays until the game stands on the quay, its change of
// location and fades done.
static void ArriveOnTheQuayOfANewGame(CEditorProgram& program) {
  CLocation& location = *program.Form().GetLocation();
  for (int i = 0; i < 300 && !program.Form().StartFinished(); ++i) program.Frames(1);
  ASSERT_TRUE(CGame::GetInstance()->LoadGameXml(CUserMenu::NewGamePath().string(), "PROLOG", true));
  CUserMenu::GetInstance()->Show(false);
  CScreenFader* fader = CScreenFader::GetInstance();
  for (int i = 0; i < 600 && (location.GetName() != "quay" || location.pendingChange ||
                              fader->IsActive() || fader->IsPending());
       ++i)
    program.Frames(1);
  ASSERT_EQ(location.GetName(), "quay");
}

// Editor mode straight after a new game draws the location the game is on: its background
// first in the draw list, under Tevo, not Tevo alone on black.
TEST(LocationEditorProgram, EditorModeAfterANewGameDrawsTheLocation) {
  CEditorProgram program;
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CAppFormEditor* editor = program.Form().Editor();
  ASSERT_NE(editor, nullptr);
  CLocation& location = *program.Form().GetLocation();
  ArriveOnTheQuayOfANewGame(program);
  if (HasFatalFailure()) return;
  editor->Host().Command(EEditorCommand::EditorMode);
  program.Frames(2);
  ASSERT_EQ(location.GetDrawCount(), 2);
  location.SortDrawList();
  EXPECT_EQ(location.GetDrawListObject(0), location.GetLayer(0)) << "the background first";
  EXPECT_EQ(location.GetDrawListObject(1), location.GetCharacter(0)) << "then Tevo";
}

// The quay's arrival clip shows the "Prolog" title as a static picture for three seconds.
// The editor shows the location itself, never that picture: not on Ctrl+E during the title,
// nor after a location is opened; back in play the title runs out and the quay shows.
TEST(LocationEditorProgram, EditorModeShowsTheLocationNotTheTitleAClipShowsOverIt) {
  CEditorProgram program;
  ASSERT_TRUE(program.started);
  program.Frames(2);
  CAppFormEditor* editor = program.Form().Editor();
  ASSERT_NE(editor, nullptr);
  CLocationSheet* sheet = editor->Sheet();
  ASSERT_NE(sheet, nullptr);
  CLocation& location = *program.Form().GetLocation();
  const SImageRGBA quay =
      Decoded(vt::test::SampleGameFolder().string() + "/locations/PROLOG/quay/quay.jpg");
  const SImageRGBA title =
      Decoded(vt::test::SampleGameFolder().string() + "/static/title_prolog.jpg");
  ASSERT_GT(quay.width, 0);
  ASSERT_EQ(title.width, 800);
  // Most of the sky and the sea above the characters, clear of the frame-rate text.
  const auto looksLike = [&](const SImageRGBA& shown, const SImageRGBA& expected, int scroll) {
    int near = 0, all = 0;
    for (int y = 60; y < 420; y += 37)
      for (int x = 20; x < 800; x += 53, ++all) {
        int worst = 0;
        for (int c = 0; c < 3; ++c)
          worst = std::max(worst,
                           std::abs(int(shown.At(x, y)[c]) - int(expected.At(x + scroll, y)[c])));
        if (worst <= 12) ++near;
      }
    return near * 10 >= all * 9;
  };
  ArriveOnTheQuayOfANewGame(program);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(location.IsStaticPictureShown()) << "the arrival clip's title";
  program.Frames(1);
  EXPECT_TRUE(looksLike(program.Picture(), title, 0)) << "in play the title shows";

  editor->Host().Command(EEditorCommand::EditorMode);
  program.Frames(2);
  EXPECT_TRUE(location.IsStaticPictureShown()) << "the clip still waits for its end";
  const SImageRGBA edited = program.Picture();
  EXPECT_FALSE(looksLike(edited, title, 0));
  EXPECT_TRUE(looksLike(edited, quay, location.GetScrollX())) << "the quay, not the title";

  editor->Host().Command(EEditorCommand::EditLocations);
  editor->Host().Choosers().Answer(false);
  sheet->Editor().SetLocationsFolder(vt::test::SampleGameFolder().string() + "/locations");
  ASSERT_EQ(sheet->Editor().SelectLocation({"PROLOG", "quay"}), ESwitchResult::Loaded);
  location.SetScrollX(0);
  program.Frames(2);
  const SImageRGBA opened = program.Picture();
  EXPECT_FALSE(looksLike(opened, title, 0));
  EXPECT_TRUE(looksLike(opened, quay, 0)) << "the opened location, not the title";

  editor->Host().Command(EEditorCommand::GameMode);
  CScreenFader* fader = CScreenFader::GetInstance();
  for (int i = 0; i < 600 && (location.IsStaticPictureShown() || location.pendingChange ||
                              fader->IsActive() || fader->IsPending());
       ++i)
    program.Frames(1);
  EXPECT_FALSE(location.IsStaticPictureShown()) << "the title runs out in play";
  program.Frames(1);
  const SImageRGBA played = program.Picture();
  EXPECT_TRUE(looksLike(played, quay, location.GetScrollX())) << "then the quay shows";
}
