/*
 * Passes the game logic's requests on to the screens' single instances, and draws a complete
 * loading frame by itself, from the device check to Present. The device and sprite are looked up
 * again for each request, so a later change in CGlobalPaths is followed.
 */
#include "gui/ScreenServices.h"

#include "foundation/GlobalPaths.h"
#include "gui/ActBeginVisualization.h"
#include "gui/LoadingScreen.h"
#include "gui/MapScreen.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

CRenderDevice* CScreenServices::Device() const {
  return m_pDevice != nullptr ? m_pDevice : CGlobalPaths::GetInstance()->GetDevice();
}

CSprite* CScreenServices::Sprite() const {
  return m_pSprite != nullptr ? m_pSprite : CGlobalPaths::GetInstance()->GetSprite();
}

void CScreenServices::BeginActIntro(const std::string& title) {
  CActBeginVisualization::GetInstance()->Begin(Device(), title);
}

void CScreenServices::NextActIntroFrame() {
  CActBeginVisualization::GetInstance()->NextFrame(Device());
}

void CScreenServices::EndActIntro() { CActBeginVisualization::GetInstance()->End(); }

void CScreenServices::RenderLoadingFrame() {
  CRenderDevice* device = Device();
  CSprite* sprite = Sprite();
  // The early returns all come before the scene is open, so BeginScene keeps its EndScene and a
  // skipped frame is not counted.
  if (device == nullptr || sprite == nullptr) return;
  if (device->TestCooperativeLevel() != EDeviceState::Ok) return;
  if (!device->BeginScene()) return;
  device->Clear(0xFF000000);
  sprite->Begin();
  CActBeginVisualization* intro = CActBeginVisualization::GetInstance();
  CLoadingScreen* loading = CLoadingScreen::GetInstance();
  if (intro->IsVisible())
    intro->Draw(device, sprite);
  else if (loading->IsVisible())
    loading->Draw(device, sprite);
  sprite->End();
  device->EndScene();
  // The hook runs with the scene closed.
  OnLoadingFrameDrawn();
  device->Present();
  ++m_nLoadingFrames;
}

void CScreenServices::ShowMap() { CMapScreen::GetInstance()->Show(true); }
