// The form's device objects and its drawing in the fixed order.
#include <algorithm>

#include "app/AppForm.h"
#include "foundation/GlobalPaths.h"
#include "gui/ActBeginVisualization.h"
#include "gui/LoadingScreen.h"
#include "gui/MapScreen.h"
#include "gui/Narrator.h"
#include "gui/ScreenServices.h"
#include "scene/Location.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"

using namespace vt::framework;

namespace {
constexpr ArgbColor kLabelColour = 0xFFFFFF00;
}

HRESULT CAppForm::RestoreDeviceObjects() {
  LogLifecycle("RestoreDeviceObjects()");
  if (m_pFont) m_pFont->RestoreDeviceObjects();
  if (m_pSprite) m_pSprite->OnResetDevice();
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
  if (m_pFont) m_pFont->DeleteDeviceObjects();
  if (m_pLocation) m_pLocation->InvalidateDeviceObjects();
  CNarrator::GetInstance()->DeleteDeviceObjects();
  CMapScreen::GetInstance()->DeleteDeviceObjects();
  CLoadingScreen::GetInstance()->DeleteDeviceObjects();
  CActBeginVisualization::GetInstance()->DeleteDeviceObjects();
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
  if (m_pLocation && m_pSprite && m_pSprite->Begin()) {
    DrawGamePicture();
    m_pSprite->End();
  }
  if (g_bEditorEnabled) DrawEditorStats();
  device->EndScene();
  return S_OK;
}

// The location, then the game's own screens over it, in the fixed order.
void CAppForm::DrawGamePicture() {
  CLoadingScreen* loading = CLoadingScreen::GetInstance();
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  if (!loading->IsVisible() && !intro->IsVisible()) m_pLocation->Draw(!m_bGameMode);
  if (!m_bGameMode) return;
  if (loading->IsVisible()) {
    loading->Draw(GetDevice(), m_pSprite.get());
    return;
  }
  CNarrator::GetInstance()->DrawPopups(m_pSprite.get());
  CMapScreen* map = CMapScreen::GetInstance();
  if (map->IsVisible()) map->Draw(GetDevice(), m_pSprite.get());
}

HRESULT CAppForm::RenderLoadingFrame() {
  if (!GetDevice() || !m_screenServices) return E_FAIL;
  m_screenServices->RenderLoadingFrame();
  return S_OK;
}

void CAppForm::DrawHoverLabel() {}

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
