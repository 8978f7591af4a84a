// The form's shut-down: the options written back, the scene and the font deleted, the
// singletons released in a fixed order, the logger and last the sound.
#include "app/AppForm.h"
#include "foundation/Singletons.h"
#include "gui/OptionsScreen.h"
#include "gui/ScreenServices.h"
#include "logic/Game.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "scene/GameSoundServices.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"
#include "scene/NarratorServices.h"
#include "sound/GameSound.h"
#include "sound/SoundSingletons.h"

using namespace vt::framework;

HRESULT CAppForm::FinalCleanup() {
  if (!m_pFont && !m_pSprite && !m_soundServices && !g_pGameSound) return S_OK; // done already
  LogLifecycle("FinalCleanup()");
  // The options are written back only when the start got as far as reading them.
  if (!m_bStartupFailed && m_pFont) COptionsScreen::GetInstance()->Save();
  SetMenuHost(nullptr);
  CGame::GetInstance()->SetServices({});
  CGame::GetInstance()->SetSceneLocation(nullptr);
  CGame::GetInstance()->SetFrameFull({});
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
  vt::ReleaseAllSingletons(); // the sound, last: nothing plays through it any more
  return S_OK;
}

// Every singleton but the sound, lowest rank first (CAppConfig first, the picture decoding thread
// last).
void CAppForm::ReleaseSingletons() { vt::ReleaseSingletonsBelow(vt::singletons::kGameSound.rank); }
