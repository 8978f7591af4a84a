/*
 * Keeps a picture in main memory beside the device's texture. Callers change a managed texture
 * between Lock and Unlock, and Unlock hands the result to the device; AlphaAt and PixelAt read the
 * memory copy, so they answer 0 or false for other pools.
 */
#include "platform/gfx/Texture.h"

#include <SDL.h>

#include "platform/gfx/RenderDevice.h"

CTexture::CTexture(CRenderDevice* device, ETexturePool pool, int width, int height)
    : m_device(device), m_pool(pool), m_width(width), m_height(height) {}

CTexture::~CTexture() {
  if (m_device) m_device->Unregister(this);
}

uint8_t CTexture::AlphaAt(int x, int y) const {
  if (m_pool != ETexturePool::Managed || x < 0 || y < 0 || x >= m_cpu.width || y >= m_cpu.height)
    return 0;
  return m_cpu.At(x, y)[3];
}

bool CTexture::PixelAt(int x, int y, ArgbColor& out) const {
  if (m_pool != ETexturePool::Managed || x < 0 || y < 0 || x >= m_cpu.width || y >= m_cpu.height)
    return false;
  const uint8_t* p = m_cpu.At(x, y);
  // The picture stores R, G, B, A, while MakeArgb takes alpha first.
  out = MakeArgb(p[3], p[0], p[1], p[2]);
  return true;
}

SImageRGBA* CTexture::Lock() {
  if (m_pool != ETexturePool::Managed) return nullptr;
  m_locked = true;
  return &m_cpu;
}

void CTexture::Unlock() {
  // Without a successful Lock before it, this does nothing, so no upload happens.
  if (!m_locked) return;
  m_locked = false;
  // A caller that resized the picture would break every later read: put the size back.
  if (m_cpu.width != m_width || m_cpu.height != m_height ||
      m_cpu.pixels.size() != size_t(m_width) * size_t(m_height) * 4)
    m_cpu.Resize(m_width, m_height);
  // After a size repair the uploaded picture is all zero bytes, because Resize clears it.
  if (m_device) m_device->Upload(*this);
}

void CTexture::SetFilter(ETextureFilter filter) {
  m_filter = filter;
  // Before an SDL texture exists, the choice is just remembered in m_filter.
  if (m_sdl)
    SDL_SetTextureScaleMode(m_sdl, filter == ETextureFilter::Linear ? SDL_ScaleModeLinear
                                                                    : SDL_ScaleModeNearest);
}
