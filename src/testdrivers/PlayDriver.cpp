#include "testdrivers/PlayDriver.h"

#include <filesystem>
#include <sstream>

#include "app/AppForm.h"
#include "app/GameScreens.h"
#include "app/LocationsEditorApp.h"
#include "foundation/PlayerData.h"
#include "gui/AuthorsScreen.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/Random.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/WindowEvents.h"
#include "platform/image/PngEncoder.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

namespace vt::play {

namespace stdfs = std::filesystem;

CPlayDriver::CPlayDriver(SPlaySetup setup) : m_setup(std::move(setup)) {
  if (m_setup.dumpFolder.empty()) m_setup.dumpFolder = m_setup.scratchFolder;
}

CPlayDriver::~CPlayDriver() {
  m_recorder.reset();
  m_app.reset();
  CRandom::SetSource({});
  CPlayerData::SetFolder({});
}

CAppForm* CPlayDriver::Form() const { return m_app ? m_app->Form() : nullptr; }
CLocation* CPlayDriver::Location() const { return Form() ? Form()->GetLocation() : nullptr; }

bool CPlayDriver::StartProgram() {
  UseHeadlessVideo();
  const stdfs::path scratch(m_setup.scratchFolder);
  vt::fs::CreateFolders(scratch);
  // The game's own settings file: its resource folder is the data folder itself.
  const stdfs::path settings =
      vt::fs::AbsoluteNormal(stdfs::path(m_setup.dataFolder) / "appsettings.xml");
  // The player's folder (options, saves, the saves map) lies in the scratch folder.
  CPlayerData::SetFolder(scratch / "player");
  STestHooks hooks;
  hooks.step = kStepSeconds;
  hooks.soundByFrame = true;
  // Every start shows the menu, as a new process would.
  CUserMenu::ResetFirstShow();
  m_app = std::make_unique<CLocationsEditorApp>();
  if (!m_app->InitInstance(settings.string(), hooks)) return false;
  // The classic 214013 / 2531011 generator with 15-bit output: the same draws everywhere.
  CRandom::SetSource([seed = m_setup.seed]() mutable {
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7FFF);
  });
  m_recorder = std::make_unique<CPlayRecorder>();
  for (int i = 0; i < 300 && !CUserMenu::GetInstance()->IsVisible(); ++i) Frame();
  // The player looks at the menu while the program makes the rest of what it needs (the
  // characters, the other screens), one piece a frame.
  for (int i = 0; i < 300 && !Form()->StartFinished(); ++i) Frame();
  return CUserMenu::GetInstance()->IsVisible() && Form()->StartFinished();
}

std::string CPlayDriver::StartupError() const {
  return m_app ? m_app->StartupError() : std::string();
}

bool CPlayDriver::Start() {
  if (!m_app && !StartProgram()) return false;
  if (!m_recorder) return false; // a start that failed before the menu showed
  CGuiButton& newGame = CUserMenu::GetInstance()->GetButton(CUserMenu::ButtonNewGame);
  const int x = newGame.GetX() + newGame.GetWidth() / 2,
            y = newGame.GetY() + newGame.GetHeight() / 2;
  m_recorder->Log("> new game (menu button at " + std::to_string(x) + "," + std::to_string(y) +
                  ")");
  MoveTo(x, y);
  Click(x, y, 0);
  for (int i = 0; i < 300 && !CGame::GetInstance()->IsGameLoaded(); ++i) Frame();
  if (!CGame::GetInstance()->IsGameLoaded()) {
    Error("the menu's new game started no game");
    return false;
  }
  return WaitIdle();
}

void CPlayDriver::Frame() {
  SInputState state;
  state.x = m_input.x;
  state.y = m_input.y;
  Feed(state);
}

bool CPlayDriver::Idle() const {
  CGame* game = CGame::GetInstance();
  CLocation* location = Location();
  // A screen the game opened (the map a clip shows, the menu and credits at the end) waits
  // for the player while game time stands still.
  if (location && ScreenOpen()) return true;
  if (!location || game->IsClipRunning() || !game->GetTimedEvents().empty()) return false;
  if (CScreenFader::GetInstance()->IsActive() || CScreenFader::GetInstance()->IsPending())
    return false;
  if (location->IsStaticPictureShown()) return false;
  for (int i = 0; i < location->GetCharacterCount(); ++i) {
    CAnimatedObject* character = location->GetCharacter(i);
    if (character->IsVisible() && !character->IsIdle()) return false;
  }
  return true;
}

bool CPlayDriver::WaitIdle() {
  const int limit = int(kMaxWaitSeconds / kStepSeconds);
  for (int i = 0; i < limit; ++i) {
    if (Idle()) return true;
    Frame();
  }
  const CClip* clip = CGame::GetInstance()->GetRunningClip();
  Error("stuck: " +
        (clip ? "clip " + clip->GetId() + " at element " + std::to_string(clip->m_nIndex) +
                    " with " + std::to_string(CGame::GetInstance()->GetPendingCount()) + " pending"
              : std::string("the scene never finishes")));
  return false;
}

bool CPlayDriver::DumpFrame(const std::string& path) {
  SImageRGBA picture;
  return Form() && Form()->GetDevice() && Form()->GetDevice()->ReadGamePicture(picture) &&
         PngEncoder::WritePngFile(path, picture);
}

void CPlayDriver::Error(const std::string& text) {
  ++m_errors;
  m_recorder->Log("ERROR " + text);
}

// The cell of the logic map a pixel lies in is walkable when the map's pixel at the cell's
// centre is (as the walk grid is built).
static bool CellWalkable(const CLocation& location, int x, int y) {
  const int cell = CLocation::kGameCellSize;
  return location.IsWalkablePixel((x / cell) * cell + cell / 2, (y / cell) * cell + cell / 2);
}

bool CPlayDriver::ScreenOpen() { return TopOpenScreen() != nullptr; }

// The screens over the location whose rows say so, traced as they open and close, from the
// bottom of the list up.
void CPlayDriver::ObserveScreens() {
  const std::span<const SGameScreen> screens = GameScreens();
  for (auto row = screens.rbegin(); row != screens.rend(); ++row) {
    const SGameScreen& screen = *row;
    if (!screen.traced) continue;
    const bool shown = screen.isShown();
    bool& seen = m_screensSeen[screen.name];
    if (seen != shown)
      m_recorder->Log(std::string("screen ") + screen.name + (shown ? " opened" : " closed"));
    seen = shown;
  }
  if (GameScreen(EGameScreen::Credits).isShown()) m_creditsShown = true;
}

// A wall cell with a walkable cell beside it (left, right, above or below).
static bool CornerOfWall(const CLocation& location, int x, int y) {
  const int cell = CLocation::kGameCellSize;
  return CellWalkable(location, x - cell, y) || CellWalkable(location, x + cell, y) ||
         CellWalkable(location, x, y - cell) || CellWalkable(location, x, y + cell);
}

void CPlayDriver::CheckCharacters() {
  ObserveScreens();
  CLocation* location = Location();
  if (!location) return;
  // A new location places the characters: a walk cut off by it has no end to check.
  if (location->GetName() != m_walksLocation) {
    m_walksLocation = location->GetName();
    m_walks.clear();
  }
  m_walks.resize(size_t(location->GetCharacterCount()));
  SPlayCounts& counts = m_recorder->MutableCounts();
  for (int i = 0; i < location->GetCharacterCount(); ++i) {
    CAnimatedObject* character = location->GetCharacter(i);
    SWalkWatch& watch = m_walks[size_t(i)];
    const int x = character->GetX(), y = character->GetY();
    const bool moved = x != watch.lastX || y != watch.lastY;
    if (watch.walking && moved && character->IsVisible() && !CellWalkable(*location, x, y)) {
      // A straight piece of a route is checked at one sample per cell, so it may cut the
      // corner of a wall cell next to walkable ones; a step deeper into a wall is a fault.
      if (CornerOfWall(*location, x, y)) {
        ++counts.cornerCuts;
      } else {
        ++counts.unwalkableSteps;
        Error(character->GetName() + " stepped onto an unwalkable cell at " + std::to_string(x) +
              "," + std::to_string(y));
      }
    }
    if (watch.walking && !character->IsWalking()) {
      ++counts.walks;
      const int dx = character->GetDestinationX(), dy = character->GetDestinationY();
      m_recorder->Log(character->GetName() + " arrives at " + std::to_string(x) + "," +
                      std::to_string(y));
      if (x != dx || y != dy) {
        ++counts.walksOffTarget;
        Error(character->GetName() + " stopped at " + std::to_string(x) + "," + std::to_string(y) +
              " short of its destination " + std::to_string(dx) + "," + std::to_string(dy));
      }
    }
    watch.walking = character->IsWalking();
    watch.lastX = x;
    watch.lastY = y;
  }
}

std::string CPlayDriver::DescribeState() {
  CGame* game = CGame::GetInstance();
  ISceneLocation* scene = game->GetServices().location;
  std::ostringstream out;
  out << "act " << game->GetActId() << "\n";
  out << "location " << scene->GetName() << "\n";
  CLocation* location = Location();
  for (int i = 0; location && i < location->GetCharacterCount(); ++i) {
    CAnimatedObject* c = location->GetCharacter(i);
    out << c->GetName() << " " << c->GetX() << "," << c->GetY() << " facing " << c->GetDirection()
        << (c->IsVisible() ? "" : " hidden") << "\n";
  }
  for (int i = 0; i < scene->GetHotpointCount(); ++i) {
    ISceneHotpoint* h = scene->GetHotpoint(i);
    out << "on screen " << h->GetId() << (h->IsVisible() ? " shown" : " hidden") << " offset "
        << h->GetOffsetX() << "," << h->GetOffsetY() << " depth " << h->GetDepth() << "\n";
  }
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    out << "trigger " << trigger->GetName() << " " << trigger->GetState() << "\n";
  if (game->GetAct())
    for (const auto& logic : game->GetAct()->GetLocations()) {
      out << "walk map of " << logic->GetName() << ": " << logic->m_strTechMap << "\n";
      for (const auto& h : logic->GetHotpoints()) {
        out << "hotpoint " << h->GetId() << " visible " << h->m_bVisible << " idle "
            << h->m_strIdleAnimation << " offset " << h->m_nOffsetX << "," << h->m_nOffsetY
            << " depth " << h->m_nDepth << " clicks";
        for (const auto& rule : h->GetHotpointClips())
          if (rule) out << " " << rule->m_nClickCounter;
        out << "\n";
      }
    }
  return out.str();
}

} // namespace vt::play
