#include "platform/gfx/DeviceTexture.h"

#include <SDL.h>

#include "platform/gfx/RenderDevice.h"

CDeviceTexture::CDeviceTexture(CRenderDevice* device, ETexturePool pool, int width, int height)
    : m_device(device), m_pool(pool), m_width(width), m_height(height) {}

CDeviceTexture::~CDeviceTexture() {
  if (m_device) m_device->Unregister(this);
}

uint8_t CDeviceTexture::AlphaAt(int x, int y) const {
  if (m_pool != ETexturePool::Managed || x < 0 || y < 0 || x >= m_cpu.width || y >= m_cpu.height)
    return 0;
  return m_cpu.At(x, y)[3];
}

bool CDeviceTexture::PixelAt(int x, int y, ArgbColor& out) const {
  if (m_pool != ETexturePool::Managed || x < 0 || y < 0 || x >= m_cpu.width || y >= m_cpu.height)
    return false;
  const uint8_t* p = m_cpu.At(x, y);
  out = MakeArgb(p[3], p[0], p[1], p[2]);
  return true;
}

SImageRGBA* CDeviceTexture::Lock() {
  if (m_pool != ETexturePool::Managed) return nullptr;
  m_locked = true;
  return &m_cpu;
}

void CDeviceTexture::Unlock() {
  if (!m_locked) return;
  m_locked = false;
  // A caller that resized the picture would break every later read: put the size back.
  if (m_cpu.width != m_width || m_cpu.height != m_height ||
      m_cpu.pixels.size() != size_t(m_width) * size_t(m_height) * 4)
    m_cpu.Resize(m_width, m_height);
  if (m_device) m_device->Upload(*this);
}

void CDeviceTexture::SetFilter(ETextureFilter filter) {
  if (filter == m_filter) return;
  if (m_device) {
    m_device->CatchUpBefore(*this); // so do draws the game picture has yet to catch up with
    m_device->GoLiveIfHeld(*this);  // held-back draws keep the sampling they were issued with
    m_device->TouchTexture(*this);
  }
  m_filter = filter;
  m_drawnNearest = filter != ETextureFilter::Linear;
  if (m_sdl)
    SDL_SetTextureScaleMode(m_sdl, filter == ETextureFilter::Linear ? SDL_ScaleModeLinear
                                                                    : SDL_ScaleModeNearest);
}
