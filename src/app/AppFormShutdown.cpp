// The form's shut-down: the options written back, the scene and the font deleted, the
// singletons released in a fixed order, the logger and last the sound.
#include "app/AppForm.h"
#include "foundation/AppConfig.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "gui/ActBeginVisualization.h"
#include "gui/AuthorsScreen.h"
#include "gui/InventoryScreen.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "gui/LoadingScreen.h"
#include "gui/MapScreen.h"
#include "gui/Narrator.h"
#include "gui/ScreenServices.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "scene/GameSoundServices.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"
#include "scene/NarratorServices.h"
#include "scene/ScreenFader.h"
#include "sound/GameSound.h"

using namespace vt::framework;

HRESULT CAppForm::FinalCleanup() {
  if (!m_pFont && !m_pSprite && !m_soundServices && !g_pGameSound) return S_OK; // done already
  LogLifecycle("FinalCleanup()");
  // The options are written back only when the start got as far as reading them.
  if (!m_bStartupFailed && m_pFont) COptionsScreen::GetInstance()->Save();
  SetMenuHost(nullptr);
  CGame::GetInstance()->SetServices({});
  CGame::GetInstance()->m_pLocation = nullptr;
  m_pLocation.reset();
  m_locationBinding.reset();
  m_faderBinding.reset();
  m_pFont.reset();
  m_pSprite.reset();
  SetNarratorServices(nullptr);
  ReleaseSingletons();
  m_screenServices.reset();
  m_inputSnapshot.ReleaseInput();
  CLoging::Release();
  m_soundServices.reset();
  CGameSound::Release();
  return S_OK;
}

void CAppForm::ReleaseSingletons() {
  CAppConfig::Release();
  CGlobalPaths::Release();
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  CMapScreen::Release();
  CInventoryScreen::Release();
  CUserMenu::Release();
  COptionsScreen::Release();
  CMessageBox::Release();
  CSaveScreen::Release();
  CAuthorsScreen::Release();
  CNarrator::Release();
  CResourcePacks::Release();
  CScreenFader::Release();
  CLoadingScreen::Release();
  CActBeginVisualization::Release();
}
