#pragma once
// The picture shown while a location loads: "loader.png" from the folder "loader" of the
// graphics pack, centred on the 800 x 600 screen over black. The location's update shows it
// when a fade-out to another location has ended, lets one frame be drawn with it, loads the
// new location and hides it again. The picture exists only while it is shown.

#include "gui/Texture.h"

class CLoadingScreen {
public:
  using HRESULT = vt::framework::HRESULT;

  static CLoadingScreen* GetInstance();
  static void Release();

  // Loads the picture and shows it; false (and hidden) when it cannot be loaded, and the
  // location change goes on without it.
  bool Show(CRenderDevice* device);
  HRESULT LoadPicture(CRenderDevice* device);
  // Releases the picture and hides.
  void Hide();
  // Releases the picture; the visible flag stays (the shell deletes the device objects).
  int DeleteDeviceObjects();
  // The picture centred at float positions, so an odd size lands on a half pixel. E_FAIL
  // without a device, sprite or picture.
  HRESULT Draw(CRenderDevice* device, CSprite* sprite);

  bool IsVisible() const { return m_nVisible != 0; }
  const CTexture& GetPicture() const { return m_Picture; }

private:
  CLoadingScreen() = default;

  CTexture m_Picture;
  int m_nVisible = 0;
};
