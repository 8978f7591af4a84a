/*
 * Ties one picture's lifetime to a loading pause: Show loads it from the graphics pack and turns
 * the result into the visible flag, Draw centres it, and Hide releases it and clears the flag.
 */
#include "gui/LoadingScreen.h"
#include "gui/GuiSingletons.h"

#include <memory>

using vt::framework::E_FAIL;
using vt::framework::HRESULT;

using LoadingScreenInstance = vt::CSingleInstance<CLoadingScreen, vt::singletons::kLoadingScreen>;

CLoadingScreen* CLoadingScreen::GetInstance() {
  return LoadingScreenInstance::Get([] { return new CLoadingScreen(); });
}

void CLoadingScreen::Release() { LoadingScreenInstance::Release(); }

bool CLoadingScreen::Show(CRenderDevice* device) {
  m_nVisible = LoadPicture(device) >= 0 ? 1 : 0;
  return m_nVisible != 0;
}

HRESULT CLoadingScreen::LoadPicture(CRenderDevice* device) {
  CPackReader* reader = GraphicsPackIn("loader");
  if (reader == nullptr) return E_FAIL;
  return m_Picture.LoadFromPack(device, reader, "loader.png");
}

void CLoadingScreen::Hide() {
  m_Picture.Release();
  m_nVisible = 0;
}

int CLoadingScreen::DeleteDeviceObjects() {
  m_Picture.Release();
  return 0;
}

HRESULT CLoadingScreen::Draw(CRenderDevice* device, CSprite* sprite) {
  // Tests the picture rather than m_nVisible, because DeleteDeviceObjects releases the picture and
  // leaves the flag as it was.
  if (device == nullptr || sprite == nullptr || !m_Picture.IsLoaded()) return E_FAIL;
  return m_Picture.DrawCentred(sprite);
}
