// The form's start-up: the work that needs no device (OneTimeSceneInit) and the device
// objects made after each device creation (InitDeviceObjects).
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <ctime>
#include <vector>

#include "app/AppForm.h"
#include "app/GameScreens.h"
#include "app/LoggingSetup.h"
#include "foundation/AppConfig.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "gui/ActBeginVisualization.h"
#include "gui/BitmapFont.h"
#include "gui/Narrator.h"
#include "gui/SaveScreen.h"
#include "gui/ScreenServices.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "platform/fs/FileProbes.h"
#include "platform/font/CodePages.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/Sprite.h"
#include "platform/input/InputDevices.h"
#include "platform/input/InputState.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"
#include "scene/GameSoundServices.h"
#include "gui/LoadingScreen.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"
#include "scene/WalkingSounds.h"
#include "scene/NarratorServices.h"
#include "sound/GameSound.h"

using namespace vt::framework;

namespace {
constexpr const char* kStartupSource = "LocationsEditor";
} // namespace

HRESULT CAppForm::OneTimeSceneInit() {
  CLoging* log = CLoging::GetInstance();
  if (!g_bEditorEnabled) log->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  // The game alone says on the terminal which file it could not read; the editor logs it.
  vt::log::EnableTerminalNotices(!g_bEditorEnabled);
  CResourcePacks::SetSettingsFile(m_settingsPath);
  CResourcePacks* packs = CResourcePacks::GetInstance();
  if (g_bEditorEnabled) {
    SetupLogging(packs->GetPath(), m_settingsPath);
    log->Log("Dovrik", INFO_LOG_LEVEL, kStartupSource, "CAppForm::OneTimeSceneInit",
             "OneTimeSceneInit()");
    log->Log(nullptr, INFO_LOG_LEVEL, kStartupSource, "CAppForm::OneTimeSceneInit",
             "OneTimeSceneInit()");
  }

  CGameSound::GetInstance()->Init(nullptr, {.openDevice = !soundWithoutDevice,
                                            .startThreads = !soundWithoutDevice,
                                            .silentBySteps = soundSilentBySteps});
  // The game alone writes no log: its one word on the terminal that it plays without sound
  // (the editor's log says it in its own words).
  if (!g_bEditorEnabled && CGameSound::GetInstance()->GetEngine().IsSoundOff())
    std::fprintf(stderr, "vantrelle: no sound device could be opened: sound is off\n");

  m_szDataRoot = packs->GetPath();
  CGlobalPaths::GetInstance()->Init(nullptr, m_szDataRoot.c_str());
  m_pLocation = std::make_unique<CLocation>();

  CAppConfig* config = CAppConfig::GetInstance();
  const bool settingsRead = config->Load(m_settingsPath) == 1;
  m_settings = ReadStartupSettings(*config, m_settingsPath);
  // A settings file that does not load is named for why, not for the font it then lacks.
  if (!settingsRead)
    return FailStart(m_settingsPath + " could not be read: " + config->GetLoadFailure());
  if (!m_settings.HasFont())
    return FailStart(m_settingsPath + ": \"Font\" and a non-zero \"FontSize\" are required" +
                     (m_settings.fontRefused.empty() ? "" : " (" + m_settings.fontRefused + ")"));
  // Without its data folder the game has nothing to show: better one clear message than an
  // empty window.
  if (!vt::fs::IsFolder(m_szDataRoot))
    return FailStart("the data folder \"" + m_szDataRoot + "\" (\"resource_path\" of " +
                     m_settingsPath + ") does not exist");
  m_pFont = std::make_unique<CTextureFont>(m_settings.font.c_str(), m_settings.fontSize,
                                           m_settings.fontStyle, m_settings.charSet);
  ApplySettingsToLocation();
  ApplySettingsToGame();
  LoadSavesMap();

  packs->SetEditorMode(false);
  packs->OpenPacks();
  LoadScreens();
  PlugGameServices();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  return S_OK;
}

// A start that cannot go on: the reason is logged and kept for the program's exit message;
// the framework shows its fatal message for the code.
HRESULT CAppForm::FailStart(const std::string& reason, HRESULT code) {
  m_startupError = reason;
  CLoging::GetInstance()->Log("Dovrik", ERROR_LOG_LEVEL, kStartupSource, "CAppForm", "%s",
                              reason.c_str());
  return code;
}

void CAppForm::ApplySettingsToLocation() {
  if (m_settings.minimumEdge) m_pLocation->edgeMargin = *m_settings.minimumEdge;
  if (m_settings.minimumClickDistance)
    m_pLocation->clickDistance = *m_settings.minimumClickDistance;
  if (m_settings.idleOnFinishPlay) m_pLocation->returnToIdle = *m_settings.idleOnFinishPlay;
  LoadLocaleText(m_szDataRoot, m_localeText);
  if (!m_localeText.firstCharacterName.empty())
    m_pLocation->firstDisplayName = m_localeText.firstCharacterName;
  if (!m_localeText.secondCharacterName.empty())
    m_pLocation->secondDisplayName = m_localeText.secondCharacterName;
  CSaveScreen* save = CSaveScreen::GetInstance();
  if (!m_localeText.deleteQuestion.empty()) save->m_strDeleteQuestion = m_localeText.deleteQuestion;
  if (!m_localeText.overwriteQuestion.empty())
    save->m_strOverwriteQuestion = m_localeText.overwriteQuestion;
  if (!m_localeText.quitQuestion.empty())
    CUserMenu::GetInstance()->m_strQuitQuestion = m_localeText.quitQuestion;
}

// The screens read their definitions; a screen whose file is missing keeps its defaults.
void CAppForm::LoadScreens() {
  // The bitmap fonts map text to their glyph cells through the code page "LanguageCharset" names.
  CBitmapFont::SetCodePage(vt::font::CodePageForCharSet(m_settings.charSet));
  for (const SGameScreen& screen : GameScreens())
    if (screen.load) screen.load(m_szDataRoot);
  CNarrator::GetInstance()->Load(m_szDataRoot, "popups", "popups.xml");
  SetNarratorServices(CNarrator::GetInstance());
  SetMenuHost(this);
}

// The services the game logic calls on the scene, the sound and the screens.
void CAppForm::PlugGameServices() {
  m_soundServices = std::make_unique<CGameSoundServices>();
  m_screenServices = std::make_unique<CScreenServices>();
  m_locationBinding = std::make_unique<CSceneLocationBinding>(m_pLocation.get());
  m_faderBinding = std::make_unique<CScreenFaderBinding>();
  // Between the two halves of a location change the loading picture shows for one frame.
  m_pLocation->loadingPicture = [this](bool show) {
    if (show)
      CLoadingScreen::GetInstance()->Show(GetDevice());
    else
      CLoadingScreen::GetInstance()->Hide();
  };
  SGameServices services = CGame::GetInstance()->GetServices();
  services.location = m_locationBinding.get();
  services.fader = m_faderBinding.get();
  services.sound = m_soundServices.get();
  services.screens = m_screenServices.get();
  CGame::GetInstance()->SetServices(services);
  CGame::GetInstance()->SetSceneLocation(m_locationBinding.get());
  CGame::GetInstance()->SetFrameFull(FrameFull);
}

// The two playable characters, their horizontal radius and their footstep sounds
// ("walksounds.xml" holds one element per character, in the characters' order).
void CAppForm::AddCharacters() {
  m_pLocation->AddCharacter("Tevo", 10, 4, 0, 0);
  m_pLocation->AddCharacter("Bramsel", 10, 4, 0, 0);
  for (int i = 0; i < m_pLocation->GetCharacterCount(); ++i)
    if (CAnimatedObject* character = m_pLocation->GetCharacter(i);
        character && m_settings.horizontalRadius)
      character->HorizontalRadius = *m_settings.horizontalRadius;
  std::vector<CWalkingSounds*> tables;
  for (int i = 0; i < m_pLocation->GetCharacterCount(); ++i)
    if (CAnimatedObject* character = m_pLocation->GetCharacter(i))
      tables.push_back(&character->walkingSounds);
  CWalkingSounds::LoadFile(
      (std::filesystem::path(m_szDataRoot) / "sounds" / "walksounds.xml").string(), tables);
}

void CAppForm::ApplySettingsToGame() {
  CGame* game = CGame::GetInstance();
  const float boredomMin = m_settings.boredomMin.value_or(game->GetBoredomMin());
  const float boredomMax = m_settings.boredomMax.value_or(game->GetBoredomMax());
  game->SetBoredomRange(boredomMin, boredomMin > boredomMax ? boredomMin : boredomMax);
  game->ResetIdleInterval();
}

void CAppForm::LoadSavesMap() {
  // Also removes what a save killed part way left in the saves' folder; no map yet is no error.
  CGameState::ReadSavesMap();
}

HRESULT CAppForm::InitDeviceObjects() {
  if (m_bStartupFailed) {
    RequestClose();
    return E_FAIL;
  }
  LogLifecycle("InitDeviceObjects()");
  CRenderDevice* device = GetDevice();
  CGlobalPaths::GetInstance()->SetDevice(device);
  if (!m_pFont->InitDeviceObjects(device)) return E_FAIL;
  m_pSprite = std::make_unique<CSprite>(device);
  CGlobalPaths::GetInstance()->SetSprite(m_pSprite.get());
  m_pLocation->SetDevice(device, m_pSprite.get());

  if (!m_bInputCreated) {
    const uint32_t window = vt::input::WindowIdOf(device->SdlWindow());
    m_inputSnapshot.SetWindows(window, window);
    m_inputSnapshot.CreateInput(window);
    m_bInputCreated = true;
  } else {
    m_inputSnapshot.RebindInput();
  }
  // The very first start draws the user menu as soon as its own pictures and the cursor are
  // in; what the menu does not draw is made between the next frames (ContinueStart). A device
  // made later gets everything at once, in the order below.
  const bool menuFirst = m_bGameMode && m_bFirstDeviceInit;
  QueueDeviceObjects(!menuFirst);
  if (menuFirst) {
    m_GameCursor.LoadCursors(device, 1); // the first frame shows the first shape alone
    // The game starts in its menu: without it there is no way into the game. Only what its
    // first frame shows is loaded now; the rest comes with the queue's last piece.
    if (CUserMenu::GetInstance()->InitShownPictures(device) < 0 ||
        !CUserMenu::GetInstance()->IsLoaded())
      return FailStart(MenuFailure(), kErrMediaNotFound);
  } else {
    FinishStart();
  }
  return S_OK;
}

std::string CAppForm::MenuFailure() const {
  const std::string& picture = CUserMenu::GetInstance()->FailedPicture();
  return "the menu (\"usermenuconfig.xml\" and its pictures in \"" +
         (std::filesystem::path(m_szDataRoot) / "usermenu_scr").string() +
         "\") could not be loaded" +
         (picture.empty() ? "" : ": its picture \"" + picture + "\" is missing or broken");
}

// The menu's pictures its first frame did not need. One that cannot be loaded ends the game
// as a menu picture that cannot be loaded at the start does.
void CAppForm::LoadRemainingMenuPictures(CRenderDevice* device) {
  CUserMenu* menu = CUserMenu::GetInstance();
  if (menu->HasRemainingPictures()) menu->LoadRemainingPictures(device);
  if (menu->FailedPicture().empty()) return;
  CLoging::GetInstance()->Log("Dovrik", ERROR_LOG_LEVEL, kStartupSource, "CAppForm",
                              "The menu picture \"%s\" could not be loaded",
                              menu->FailedPicture().c_str());
  FailStart(MenuFailure(), kErrMediaNotFound);
  SetStartupFailed(); // the start did not finish: the player's options are not written back
  ShowErrorMessage(kErrMediaNotFound, ErrorFatal);
}

// The device objects in their fixed order (the screens' places in it are in GameScreens.h).
// The user menu comes last: its first load shows it, so the game starts in the menu. Each
// piece takes the device current when it runs.
void CAppForm::QueueDeviceObjects(bool withMenuAndCursor) {
  m_pendingDeviceObjects.clear();
  auto add = [this](std::function<void(CRenderDevice*)> piece) {
    m_pendingDeviceObjects.push_back(std::move(piece));
  };
  auto addScreens = [&add](std::span<const EGameScreen> screens) {
    for (EGameScreen id : screens) add(GameScreen(id).makeDeviceObjects);
  };
  addScreens(kDeviceObjectsFirst);
  add([this](CRenderDevice* device) {
    if (m_GameCursor.HasRemainingShapes()) m_GameCursor.LoadRemainingShapes(device);
    if (m_bGameMode && m_bFirstDeviceInit)
      AddCharacters();
    else if (m_bGameMode)
      m_pLocation->RestoreDeviceObjects();
    if (m_bGameMode) m_bFirstDeviceInit = false;
  });
  if (withMenuAndCursor) add([this](CRenderDevice* device) { m_GameCursor.LoadCursors(device); });
  add([this](CRenderDevice*) {
    CActBeginVisualization::GetInstance()->Load();
    if (m_pFont) m_pFont->PrepareSheet();
  });
  addScreens(kDeviceObjectsThen);
  add([](CRenderDevice* device) { CNarrator::GetInstance()->InitDeviceObjects(device); });
  if (withMenuAndCursor) addScreens(kDeviceObjectsLast);
  // The last piece also makes what the first frame did not need: the rest of the menu's
  // pictures and the texture font's glyph sheet (unless a text needed it already). They ride
  // on existing pieces: the queue keeps its length, and with it the frame the start ends on.
  add([this](CRenderDevice* device) {
    if (m_bGameMode) m_pLocation->RebuildDrawList();
    LoadRemainingMenuPictures(device);
  });
}

// Called by the game frame once it has read the input. Anything the player does may open a
// screen or start the game, so it finishes the start first; otherwise one piece a frame,
// from the frame after the first one on.
void CAppForm::ContinueStart() {
  if (m_pendingDeviceObjects.empty()) return;
  if (IsAnyKeyDown(m_Input) || m_Input.mouse.rgbButtons[0] || m_Input.mouse.rgbButtons[1]) {
    FinishStart();
  } else if (m_bFirstFrameDrawn) {
    RunPendingDeviceObjects(1);
  }
}

void CAppForm::FinishStart() { RunPendingDeviceObjects(m_pendingDeviceObjects.size()); }

void CAppForm::RunPendingDeviceObjects(size_t count) {
  for (; count > 0 && !m_pendingDeviceObjects.empty() && GetDevice(); --count) {
    const std::function<void(CRenderDevice*)> piece = std::move(m_pendingDeviceObjects.front());
    m_pendingDeviceObjects.pop_front();
    piece(GetDevice());
  }
}

void CAppForm::ApplySpeechDisplay(int mode) {
  CNarrator* narrator = CNarrator::GetInstance();
  narrator->balloonsOn = mode == 0;
  narrator->subtitlesOn = mode == 1;
}

const CBitmapFont* CAppForm::GetSubtitleFont() {
  CNarrator* narrator = CNarrator::GetInstance();
  return narrator->HasSubtitleFont() ? &narrator->GetSubtitleFont() : nullptr;
}
