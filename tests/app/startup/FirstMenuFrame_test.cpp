// The first frame of the game shows the user menu as soon as the menu's own pictures and the
// cursor are in; the other screens and the two characters are made in the frames after it,
// and at once when the player acts, so no screen is ever opened without its pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <span>
#include <string>

#include "GameCopy.h"
#include "TestSupport.h"
#include "app/AppForm.h"
#include "app/GameScreens.h"
#include "app/LocationsEditorApp.h"
#include "app/TestHooks.h"
#include "foundation/AppConfig.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "foundation/FoundationSingletons.h"
#include "gui/ActBeginVisualization.h"
#include "gui/GuiSingletons.h"
#include "gui/AuthorsScreen.h"
#include "gui/InventoryScreen.h"
#include "gui/LoadingScreen.h"
#include "gui/MapScreen.h"
#include "gui/MessageBox.h"
#include "gui/Narrator.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "logic/LogicSingletons.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"
#include "platform/gfx/WindowEvents.h"
#include "platform/image/PictureDecodes.h"
#include "scene/AnimatedObject.h"
#include "scene/FrameCache.h"
#include "scene/Location.h"
#include "scene/PathFinder.h"
#include "scene/SceneSingletons.h"
#include "scene/ScreenFader.h"
#include "sound/GameSound.h"
#include "sound/SoundSingletons.h"

using vt::test::ScratchDir;

namespace {

const std::string kSettings = std::string(VT_SOURCE_DIR) + "/data/demo/appsettings.xml";

class FirstMenuFrame : public ::testing::Test {
protected:
  void SetUp() override {
    setenv("XDG_DATA_HOME", (m_dir / "player").c_str(), 1);
    UseHeadlessVideo();
    CUserMenu::ResetFirstShow();
  }

  // Starts the sample game with the script given (one line per event, as the test hooks read).
  CLocationsEditorApp& Start(const std::string& script, int frames,
                             const std::string& settings = kSettings) {
    STestHooks hooks;
    hooks.frames = frames;
    hooks.step = 0.033f;
    std::string error;
    EXPECT_TRUE(ParseInputScript(script, hooks.script, &error)) << error;
    m_app = std::make_unique<CLocationsEditorApp>();
    EXPECT_TRUE(m_app->InitInstance(settings, hooks));
    return *m_app;
  }

  static int LoadedScreens() {
    return int(CSaveScreen::GetInstance()->IsLoaded()) +
           int(COptionsScreen::GetInstance()->IsLoaded()) +
           int(CAuthorsScreen::GetInstance()->IsLoaded()) +
           int(CMessageBox::GetInstance()->IsLoaded());
  }

  ScratchDir m_dir;
  std::unique_ptr<CLocationsEditorApp> m_app;
};

} // namespace

TEST_F(FirstMenuFrame, ShowsTheMenuFirstAndMakesTheRestInTheFramesAfter) {
  CLocationsEditorApp& app = Start("", 40);
  CAppForm* form = app.Form();
  // Before the first frame: the menu is ready and shown, nothing else is made yet.
  EXPECT_TRUE(CUserMenu::GetInstance()->IsLoaded());
  EXPECT_TRUE(CUserMenu::GetInstance()->IsVisible());
  EXPECT_FALSE(form->StartFinished());
  EXPECT_EQ(LoadedScreens(), 0);
  EXPECT_EQ(form->GetLocation()->GetCharacterCount(), 0);

  ASSERT_TRUE(app.OnIdle()); // the first frame: still only the menu
  EXPECT_EQ(LoadedScreens(), 0);
  int frames = 1;
  while (!form->StartFinished() && frames < 20 && app.OnIdle()) ++frames;
  EXPECT_TRUE(form->StartFinished());
  EXPECT_GT(frames, 2) << "a piece a frame, not all in one";
  EXPECT_EQ(LoadedScreens(), 4);
  EXPECT_EQ(form->GetLocation()->GetCharacterCount(), 2);
}

// A press in the very first frame finishes the start before the menu handles it.
TEST_F(FirstMenuFrame, APressInTheFirstFrameFinishesTheStartFirst) {
  for (const char* script : {"0 click 700 560\n", "0 key Esc\n", "0 rclick 10 10\n"}) {
    SCOPED_TRACE(script);
    CUserMenu::ResetFirstShow();
    CLocationsEditorApp& app = Start(script, 5);
    ASSERT_FALSE(app.Form()->StartFinished());
    ASSERT_TRUE(app.OnIdle());
    EXPECT_TRUE(app.Form()->StartFinished());
    EXPECT_EQ(LoadedScreens(), 4);
    EXPECT_EQ(app.Form()->GetLocation()->GetCharacterCount(), 2);
    m_app.reset();
  }
}

// The program closed before the rest was made: it ends cleanly, writing the options.
TEST_F(FirstMenuFrame, ClosingAfterTheFirstFrameEndsCleanly) {
  CLocationsEditorApp& app = Start("", 1);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_FALSE(app.Form()->StartFinished());
  m_app.reset();
  EXPECT_TRUE(std::filesystem::exists(m_dir / "player/vantrelle/options.xml"));
}

// The settings are read once, from the file the program was started with, also after the
// log set-up made its files: the radius found anywhere in it reaches both characters, and the
// working folder is what it was.
TEST_F(FirstMenuFrame, TheCharactersGetTheRadiusOfTheSettingsTheGameStartedWith) {
  const std::string settings = (m_dir / "appsettings.xml").string();
  vt::test::WriteFile(
      settings, "<AppSettings><resource_path>" + vt::test::LinkedGameCopy(m_dir / "data").string() +
                    "</resource_path><Edit>1</Edit><Font>DejaVu Sans</Font>"
                    "<FontSize>14</FontSize><Loging path='' priority='WARN_LOG_LEVEL'/>"
                    "<Characters><HorizontalRadius>9"
                    "</HorizontalRadius></Characters></AppSettings>");
  const std::filesystem::path working = std::filesystem::current_path();
  CLocationsEditorApp& app = Start("", 5, settings);
  app.Form()->FinishStart();
  CLocation* location = app.Form()->GetLocation();
  ASSERT_EQ(location->GetCharacterCount(), 2);
  EXPECT_EQ(location->GetCharacter(0)->HorizontalRadius, 9);
  EXPECT_EQ(location->GetCharacter(1)->HorizontalRadius, 9);
  EXPECT_EQ(std::filesystem::current_path(), working);
}

// The shut-down releases every object that exists once, whichever of them the run made, each
// under its own rank and name, in the order the rows list them.
TEST_F(FirstMenuFrame, AfterTheShutDownNoSingleObjectIsLeft) {
  namespace kind = vt::singletons;
  struct SRow {
    const vt::SSingleton& which;
    void (*make)();
  };
  const SRow rows[] = {
      {kind::kAppConfig, [] { CAppConfig::GetInstance(); }},
      {kind::kPathFinder, [] { CPathFinder::GetInstance(); }},
      {kind::kGlobalPaths, [] { CGlobalPaths::GetInstance(); }},
      {kind::kGame, [] { CGame::GetInstance(); }},
      {kind::kGameState, [] { CGameState::GetInstance(); }},
      {kind::kSavesMap, [] { CSavesMap::GetInstance(); }},
      {kind::kMapScreen, [] { CMapScreen::GetInstance(); }},
      {kind::kInventoryScreen, [] { CInventoryScreen::GetInstance(); }},
      {kind::kUserMenu, [] { CUserMenu::GetInstance(); }},
      {kind::kOptionsScreen, [] { COptionsScreen::GetInstance(); }},
      {kind::kMessageBox, [] { CMessageBox::GetInstance(); }},
      {kind::kSaveScreen, [] { CSaveScreen::GetInstance(); }},
      {kind::kAuthorsScreen, [] { CAuthorsScreen::GetInstance(); }},
      {kind::kNarrator, [] { CNarrator::GetInstance(); }},
      {kind::kResourcePacks, [] { CResourcePacks::GetInstance(); }},
      {kind::kScreenFader, [] { CScreenFader::GetInstance(); }},
      {kind::kLoadingScreen, [] { CLoadingScreen::GetInstance(); }},
      {kind::kActBeginVisualization, [] { CActBeginVisualization::GetInstance(); }},
      {kind::kFrameCache, [] { CFrameCache::Instance(); }},
      {kind::kPictureDecodes, [] { vt::image::CPictureDecodes::Instance(); }},
      {kind::kGameSound, [] { CGameSound::GetInstance(); }},
  };
  std::set<std::string> names;
  for (size_t i = 0; i < std::size(rows); ++i) {
    const std::string name = rows[i].which.name;
    EXPECT_EQ(name[0], 'C') << name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    if (i > 0) EXPECT_LT(rows[i - 1].which.rank, rows[i].which.rank) << name;
  }

  CLocationsEditorApp& app = Start("", 5);
  app.Form()->FinishStart();
  for (const SRow& row : rows) {
    row.make();
    EXPECT_TRUE(vt::SingletonExists(row.which)) << row.which.name;
  }
  m_app.reset();
  for (const SRow& row : rows) EXPECT_FALSE(vt::SingletonExists(row.which)) << row.which.name;
}

// Every screen has one row, and is in every list its row says it must be in: one that loads
// its definition at the start makes its device objects there too, in exactly one place of
// their fixed order.
TEST(GameScreenList, EveryScreenIsInEveryListItMustBeIn) {
  std::map<EGameScreen, int> places;
  for (auto list : {std::span<const EGameScreen>(kDeviceObjectsFirst),
                    std::span<const EGameScreen>(kDeviceObjectsThen),
                    std::span<const EGameScreen>(kDeviceObjectsLast)})
    for (EGameScreen id : list) ++places[id];
  ASSERT_EQ(GameScreens().size(), size_t(EGameScreen::Count));
  for (int i = 0; i < int(EGameScreen::Count); ++i) {
    const SGameScreen& screen = GameScreen(EGameScreen(i));
    EXPECT_EQ(int(screen.id), i);
    EXPECT_EQ(&screen, &GameScreens()[size_t(i)]) << screen.name << ": the list follows the ids";
    EXPECT_TRUE(screen.isShown && screen.takeInput && screen.draw && screen.deleteDeviceObjects)
        << screen.name;
    EXPECT_EQ(screen.load != nullptr, screen.makeDeviceObjects != nullptr) << screen.name;
    EXPECT_EQ(places[screen.id], screen.makeDeviceObjects ? 1 : 0)
        << screen.name << " in the fixed order of device objects";
  }
}

// An id without a row is no screen: the program stops saying so instead of acting on another.
TEST(GameScreenListDeathTest, AnIdWithoutARowStopsTheProgram) {
  EXPECT_DEATH(GameScreen(EGameScreen::Count),
               "no row for the screen id " + std::to_string(int(EGameScreen::Count)));
}
