#pragma once
// The top object of the game: the one application on the framework. It owns the input, the
// texture font of the hover label and the editor texts, the sprite every 2-D drawing goes
// through, and the running game's start-up, frame, drawing and shut-down. `g_AppForm` reaches
// it from code that has no form pointer.
//
// Files: every path it forms is absolute. The settings file is resolved once at start
// (`SetSettingsPath`); the resource folder comes from it (CResourcePacks).

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "app/D3DApplication.h"
#include "app/InputSnapshot.h"
#include "app/LocaleText.h"
#include "app/StartupSettings.h"
#include "gui/GameCursor.h"
#include "gui/MenuHost.h"
#include "platform/input/InputRecord.h"

class CTextureFont;
class CSprite;
class CGameSoundServices;
class CLocation;
class CScreenServices;
class CSceneLocationBinding;
class CScreenFaderBinding;

class CAppFormEditor;
struct SGameScreen;

class CAppForm;
extern CAppForm* g_AppForm;
extern int g_bEditorEnabled;    // the first value of "Edit"
extern int g_bRunningWithFocus; // 1 while running, 0 while paused for lost focus
extern int g_bHasFocus;         // copy of g_bRunningWithFocus after each focus check

class CAppForm : public CD3DApplication, public IMenuHost {
public:
  CAppForm();
  ~CAppForm() override; // defined where the owned types are complete

  // The settings file ("appsettings.xml"), absolute. Must be set before Create.
  void SetSettingsPath(const std::string& path) { m_settingsPath = path; }
  const std::string& GetSettingsPath() const { return m_settingsPath; }

  // --- framework slots ---
  HRESULT InitializeDevice() override;
  HRESULT OneTimeSceneInit() override;
  HRESULT InitDeviceObjects() override;
  HRESULT RestoreDeviceObjects() override;
  HRESULT FrameMove() override;
  HRESULT Render() override;
  HRESULT InvalidateDeviceObjects() override;
  HRESULT DeleteDeviceObjects() override;
  HRESULT FinalCleanup() override;

  // One frame while a game file loads: the act intro or the loading picture, presented.
  HRESULT RenderLoadingFrame();
  // The hovered object's name next to the cursor.
  void DrawHoverLabel();
  // The framework's device and frame texts and the mouse position (editor-enabled runs).
  void DrawEditorStats();
  // In full screen, falls back to windowed when the device has been lost.
  void CheckFullscreenDevice();
  // The device objects the first menu frame does not need are made after it; this makes
  // whatever is still left at once (a test driver that acts on the game without input calls
  // it first).
  void FinishStart();
  bool StartFinished() const { return m_pendingDeviceObjects.empty(); }

  // The game frame and the fast run of the rest of a clip (Space).
  void UpdateGameFrame();
  void SkipClip();
  // The frame of play has decoded all the pictures it may; what is left waits for the next.
  static bool FrameFull();

  // Input: the polling (or a test's scripted snapshots) and this frame's snapshot.
  CInputSnapshot& Input() { return m_inputSnapshot; }
  const SInputState& GetInputState() const { return m_Input; }

  bool StartupFailed() const { return m_bStartupFailed != 0; }
  // A failed start: later device creations are refused and the options are not written back.
  void SetStartupFailed() { m_bStartupFailed = 1; }
  // Why the start failed, when the form knows it ("" otherwise).
  const std::string& GetStartupError() const { return m_startupError; }
  bool IsGameMode() const { return m_bGameMode != 0; }
  const std::string& GetDataRoot() const { return m_szDataRoot; }
  const SStartupSettings& GetStartupSettings() const { return m_settings; }
  const SLocaleText& GetLocaleText() const { return m_localeText; }
  CTextureFont* GetFont() const { return m_pFont.get(); }
  CLocation* GetLocation() const { return m_pLocation.get(); }
  CSprite* GetSprite() const { return m_pSprite.get(); }

  // Closes the program at the end of this pass of the loop.
  using CD3DApplication::RequestClose;

  // --- what the menu screens ask of the program ---
  void PostClose() override { RequestClose(); }
  void ResumeLocationSounds() override;
  void ApplySpeechDisplay(int mode) override;
  const CBitmapFont* GetSubtitleFont() override;

  CGameCursor& GetGameCursor() { return m_GameCursor; }

  // The editor's part (editor-enabled runs only; null otherwise) and the window's events,
  // which reach the editor before the game (AppFormEditor*.cpp).
  CAppFormEditor* Editor() const { return m_editor.get(); }
  void OnWindowEvent(const SDL_Event& event);
  // The window is to close: true when the program stays open to ask first (the editor's
  // unsaved location; for the close button, also the quit question over the menu while a game
  // would be lost).
  bool InterceptClose(bool closeButton);

  // Test hook: the sound engine starts without a device and threads (set before Create).
  bool soundWithoutDevice = false;
  // Test hook: the game clock moves by fixed steps; without a device the silent output then
  // moves by them too (the loop calls CSoundEngine::AdvanceSilentClock after every frame).
  bool soundSilentBySteps = false;

private:
  friend class CAppFormEditor;

  // One line per step of the device objects' life and the start and end, for the logs.
  static void LogLifecycle(const char* step);
  void DrawGamePicture();
  void DrawScreens();
  bool CursorShown() const;

  // The game frame's parts.
  bool KeyNewlyPressed(uint8_t key) const;
  bool KeyDown(uint8_t key) const;
  void ApplyWindowModeChoice();
  void TakeScreenInput(const SGameScreen& screen);
  void CloseMenu();
  bool UpdatePlay(int oldHover);
  void OpenInventory();
  void OpenMenuOverTheGame();
  bool AskBeforeClosingTheGame();
  std::string HeldItemId();
  bool LeftClick();
  void RightClick();
  void Hover(int oldHover);
  bool KeepsChosenCursor(int object);
  // Whether the object under the pointer (a hotpoint index, Tevo or Bramsel) answers the action.
  bool Offers(int object, int action);
  int ObjectUnderCursor();
  void AdvanceGameClock(float dt);
  void UpdateLocation(float step);
  void PauseLocationSounds(bool pause);
  void ApplySettingsToGame();
  void ApplySettingsToLocation();
  void LoadScreens();
  HRESULT FailStart(const std::string& reason, HRESULT code = vt::framework::E_FAIL);
  void QueueDeviceObjects(bool withMenuAndCursor);
  void ContinueStart();
  std::string MenuFailure() const;
  void LoadRemainingMenuPictures(CRenderDevice* device);
  void RunPendingDeviceObjects(size_t count);
  void PlugGameServices();
  void AddCharacters();
  void WalkFirstCharacterTo(int x, int y);
  void LoadSavesMap();
  void ReleaseSingletons();

  std::string m_settingsPath;
  SStartupSettings m_settings;
  SLocaleText m_localeText;
  std::unique_ptr<CTextureFont> m_pFont;
  std::unique_ptr<CSprite> m_pSprite;
  std::unique_ptr<CGameSoundServices> m_soundServices;
  std::unique_ptr<CScreenServices> m_screenServices;
  std::unique_ptr<CLocation> m_pLocation;
  std::unique_ptr<CSceneLocationBinding> m_locationBinding;
  std::unique_ptr<CScreenFaderBinding> m_faderBinding;
  CInputSnapshot m_inputSnapshot;
  SInputState m_Input{};
  uint8_t m_PrevKeys[256] = {};
  std::string m_szDataRoot;
  int m_bStartupFailed = 0;
  std::string m_startupError;
  int m_bGameMode = 1;
  bool m_bFirstDeviceInit = true;
  bool m_bInputCreated = false;
  std::deque<std::function<void(CRenderDevice*)>> m_pendingDeviceObjects;
  bool m_bFirstFrameDrawn = false;
  CGameCursor m_GameCursor;
  bool m_bLeftWasDown = false;
  bool m_bRightWasDown = false;
  int m_nOldHover = -1;
  std::unique_ptr<CAppFormEditor> m_editor;
};
