// The form's device objects and its drawing in the fixed order.
#include <algorithm>

#include "app/AppForm.h"
#include "app/GameScreens.h"
#include "app/AppFormEditor.h"
#include "foundation/GlobalPaths.h"
#include "app/FrameRules.h"
#include "gui/ActBeginVisualization.h"
#include "gui/AuthorsScreen.h"
#include "gui/InventoryScreen.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "scene/ScreenFader.h"
#include "gui/LoadingScreen.h"
#include "gui/MapScreen.h"
#include "gui/Narrator.h"
#include "gui/ScreenServices.h"
#include "scene/FrameCache.h"
#include "scene/Location.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"

using namespace vt::framework;

namespace {
constexpr ArgbColor kLabelColour = 0xFFFFFF00;
} // namespace

HRESULT CAppForm::RestoreDeviceObjects() {
  LogLifecycle("RestoreDeviceObjects()");
  // The font's failure is the reset's failure: reported as such, not drawn around.
  if (m_pFont && !m_pFont->RestoreDeviceObjects()) return E_FAIL;
  if (m_pSprite) m_pSprite->OnResetDevice();
  if (m_editor) m_editor->AttachDevice(GetDevice());
  return S_OK;
}

HRESULT CAppForm::InvalidateDeviceObjects() {
  LogLifecycle("InvalidateDeviceObjects()");
  if (m_pFont) m_pFont->InvalidateDeviceObjects();
  if (m_pSprite) m_pSprite->OnLostDevice();
  return S_OK;
}

HRESULT CAppForm::DeleteDeviceObjects() {
  LogLifecycle("DeleteDeviceObjects()");
  m_pendingDeviceObjects.clear(); // made again, for the next device, by its InitDeviceObjects
  if (m_editor) m_editor->DetachDevice(GetDevice());
  if (m_pFont) m_pFont->DeleteDeviceObjects();
  if (m_pLocation) m_pLocation->InvalidateDeviceObjects();
  for (const SGameScreen& screen : GameScreens()) screen.deleteDeviceObjects();
  CNarrator::GetInstance()->DeleteDeviceObjects();
  CLoadingScreen::GetInstance()->DeleteDeviceObjects();
  CActBeginVisualization::GetInstance()->DeleteDeviceObjects();
  m_GameCursor.DeleteDeviceObjects();
  CGlobalPaths::GetInstance()->SetDevice(nullptr);
  CGlobalPaths::GetInstance()->SetSprite(nullptr);
  if (m_pLocation) m_pLocation->SetDevice(nullptr, nullptr);
  m_pSprite.reset();
  return S_OK;
}

HRESULT CAppForm::Render() {
  if (!m_bFirstFrameDrawn) {
    m_bFirstFrameDrawn = true;
    LogLifecycle("First frame");
  }
  CRenderDevice* device = GetDevice();
  device->Clear(0xFF000000);
  if (!device->BeginScene()) return S_OK;
  if (m_editor && m_editor->DrawPictureInstead()) {
    // the editor's preview frame or the logic map stands in for the game picture
  } else if (m_pLocation && m_pSprite && m_pSprite->Begin()) {
    DrawGamePicture();
    m_pSprite->End();
  }
  if (g_bEditorEnabled) DrawEditorStats();
  device->EndScene();
  // The frame is drawn, whatever it showed (the location, a menu over it, the editor's view):
  // the next frame of play may wait for a picture on its way again (see CPictureDecodes).
  CFrameCache::Instance().EndFrame();
  return S_OK;
}

// The location, then the game's own screens over it from the bottom of their list up.
void CAppForm::DrawGamePicture() {
  CLoadingScreen* loading = CLoadingScreen::GetInstance();
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  CUserMenu* menu = CUserMenu::GetInstance();
  const bool menuHidesLocation =
      m_bGameMode && menu->IsVisible() && !CSaveScreen::GetInstance()->IsVisible();
  if (!menuHidesLocation && !loading->IsVisible() && !intro->IsVisible()) {
    // In editor mode the location's own objects, never a static picture a game clip showed.
    if (m_bGameMode)
      m_pLocation->Draw(false);
    else
      m_pLocation->DrawObjects(true);
  }
  if (m_bGameMode) {
    if (loading->IsVisible()) {
      loading->Draw(GetDevice(), m_pSprite.get());
      return;
    }
    CNarrator::GetInstance()->DrawPopups(m_pSprite.get());
  }
  DrawScreens();
  if (m_bGameMode && CursorShown()) {
    m_GameCursor.Draw(GetDevice(), m_pSprite.get(), m_Input.x, m_Input.y);
    DrawHoverLabel();
  }
}

// The open screens from the bottom of the list up: the panels, then (in the game) the menu's
// top page alone and the question over it.
void CAppForm::DrawScreens() {
  CRenderDevice* device = GetDevice();
  CSprite* sprite = m_pSprite.get();
  const SGameScreen* page = TopOpenPage();
  const std::span<const SGameScreen> screens = GameScreens();
  for (auto screen = screens.rbegin(); screen != screens.rend(); ++screen) {
    if (!IsScreenOpen(*screen)) continue;
    if (screen->place == EScreenPlace::Panel) {
      screen->draw(device, sprite);
      continue;
    }
    if (!m_bGameMode || (screen->place == EScreenPlace::Page && &*screen != page)) continue;
    if (screen->id == EGameScreen::Saves && CSaveScreen::GetInstance()->IsCapturePending()) {
      // The thumbnails are taken from the picture drawn so far, outside the scene; then the
      // frame starts again on black.
      sprite->End();
      device->EndScene();
      screen->draw(device, sprite);
      device->Clear(0xFF000000);
      device->BeginScene();
      sprite->Begin();
    }
    screen->draw(device, sprite);
  }
}

// With a screen open the cursor always shows; in play it hides while the loading picture
// shows, a fade runs or a clip runs.
bool CAppForm::CursorShown() const {
  if (TopOpenScreen()) return true;
  return !CLoadingScreen::GetInstance()->IsVisible() && !CScreenFader::GetInstance()->IsActive() &&
         !CGame::GetInstance()->IsClipRunning();
}

HRESULT CAppForm::RenderLoadingFrame() {
  if (!GetDevice() || !m_screenServices) return E_FAIL;
  m_screenServices->RenderLoadingFrame();
  return S_OK;
}

void CAppForm::DrawHoverLabel() {
  if (!m_pFont || CScreenFader::GetInstance()->IsActive() ||
      CLoadingScreen::GetInstance()->IsVisible())
    return;
  // Of the shown screens with a label, the lowest names what is under the cursor.
  const SGameScreen* labelled = nullptr;
  const std::span<const SGameScreen> screens = GameScreens();
  for (auto screen = screens.rbegin(); screen != screens.rend() && !labelled; ++screen)
    if (screen->hoverName && screen->isShown()) labelled = &*screen;
  const std::string text = labelled ? labelled->hoverName() : m_pLocation->GetHoveredHotpointName();
  if (text.empty()) return;
  int x = 0, y = 0;
  m_GameCursor.GetLabelPosition(&x, &y);
  DrawHoverLabelText(*m_pFont, float(x), float(y), text);
}

void CAppForm::DrawEditorStats() {
  if (!m_pFont) return;
  m_pFont->DrawText(2.0f, 20.0f, kLabelColour, m_szDeviceText.c_str(), 0);
  m_pFont->DrawText(2.0f, 0.0f, kLabelColour, m_szFrameText.c_str(), 0);
  char text[260];
  const int scroll = m_pLocation ? m_pLocation->GetScrollX() : 0;
  std::snprintf(text, sizeof text, "Mouse pos: X=%d; X+offset= %d; Y=%d", m_Input.x,
                m_Input.x + scroll, m_Input.y);
  m_pFont->DrawText(2.0f, float(m_BackBufferDesc.height) - 20.0f, kLabelColour, text, 0);
}

void CAppForm::CheckFullscreenDevice() {
  CRenderDevice* device = GetDevice();
  if (m_bWindowed || !device) return;
  if (device->TestCooperativeLevel() != EDeviceState::Ok) ForceWindowed();
}

void CAppForm::LogLifecycle(const char* step) {
  CLoging::GetInstance()->Log("Dovrik", INFO_LOG_LEVEL, "LocationsEditor", "CAppForm", "%s", step);
}
