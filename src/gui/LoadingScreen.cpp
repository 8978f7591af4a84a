#include "gui/LoadingScreen.h"
#include "foundation/Singletons.h"

#include <memory>

using vt::framework::E_FAIL;
using vt::framework::HRESULT;

namespace {

std::unique_ptr<CLoadingScreen> g_pLoadingScreen;

} // namespace

CLoadingScreen* CLoadingScreen::GetInstance() {
  if (!g_pLoadingScreen) {
    g_pLoadingScreen.reset(new CLoadingScreen());
    vt::NoteSingletonCreated(vt::ESingleton::LoadingScreen, &CLoadingScreen::Release);
  }
  return g_pLoadingScreen.get();
}

void CLoadingScreen::Release() {
  g_pLoadingScreen.reset();
  vt::NoteSingletonReleased(vt::ESingleton::LoadingScreen);
}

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
  if (device == nullptr || sprite == nullptr || !m_Picture.IsLoaded()) return E_FAIL;
  return m_Picture.DrawCentred(sprite);
}
