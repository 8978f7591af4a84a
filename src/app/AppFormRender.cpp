// The form's device objects and its drawing in the fixed order.
#include <algorithm>

#include "app/AppForm.h"
#include "foundation/GlobalPaths.h"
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
  CGlobalPaths::GetInstance()->SetDevice(nullptr);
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
  if (m_pSprite && m_pSprite->Begin()) m_pSprite->End();
  if (g_bEditorEnabled) DrawEditorStats();
  device->EndScene();
  return S_OK;
}

HRESULT CAppForm::RenderLoadingFrame() {
  CRenderDevice* device = GetDevice();
  if (!device) return E_FAIL;
  if (m_bDeviceLost) {
    if (device->TestCooperativeLevel() != EDeviceState::Ok) return S_OK;
    m_bDeviceLost = false;
  }
  device->Clear(0xFF000000);
  if (device->BeginScene()) {
    if (m_pSprite && m_pSprite->Begin()) m_pSprite->End();
    device->EndScene();
  }
  if (!PresentFrame()) m_bDeviceLost = true;
  return S_OK;
}

void CAppForm::DrawHoverLabel() {}

void CAppForm::DrawEditorStats() {
  if (!m_pFont) return;
  m_pFont->DrawText(2.0f, 20.0f, kLabelColour, m_szDeviceText.c_str(), 0);
  m_pFont->DrawText(2.0f, 0.0f, kLabelColour, m_szFrameText.c_str(), 0);
  char text[260];
  std::snprintf(text, sizeof text, "Mouse pos: X=%d; X+offset= %d; Y=%d", m_Input.x, m_Input.x,
                m_Input.y);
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
