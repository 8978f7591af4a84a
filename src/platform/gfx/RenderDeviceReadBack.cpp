// Reading pictures back from the renderer: the game picture and render targets.
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <string>

// Both reads give up when drawing is impossible, then share ReadPixels, which makes the source the
// render target, copies its pixels out and puts the current target back. The caller's picture is
// replaced only on success.
bool CRenderDevice::ReadGamePicture(SImageRGBA& out) {
  NoteLoss();
  if (!CanDraw()) return false;
  if (!ReadPixels(m_backBuffer, m_params.backBufferWidth, m_params.backBufferHeight,
                  "CRenderDevice::ReadGamePicture", out))
    return false;
  // Alpha is byte 3 of each four-byte texel (3, 7, 11), so the game picture comes out opaque;
  // ReadRenderTarget keeps its alpha.
  for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
  return true;
}

bool CRenderDevice::ReadRenderTarget(CDeviceTexture& target, SImageRGBA& out) {
  NoteLoss();
  if (!CanDraw() || target.m_pool != ETexturePool::RenderTarget || !target.m_sdl ||
      target.m_device != this)
    return false;
  return ReadPixels(target.m_sdl, target.m_width, target.m_height,
                    "CRenderDevice::ReadRenderTarget", out);
}

bool CRenderDevice::ReadPixels(SDL_Texture* source, int width, int height, const char* function,
                               SImageRGBA& out) {
  // Draws still held back must land first, or the picture would lack them.
  GoLive();
  SImageRGBA image;
  image.ResizeForOverwrite(width, height);
  SDL_SetRenderTarget(m_renderer, source);
  const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                      image.pixels.data(), image.width * 4);
  // Runs before the result is checked, so a failed read also restores the target.
  TargetCurrent();
  if (rc != 0) return Fail(function, std::string("read-back failed: ") + SDL_GetError());
  out = std::move(image);
  return true;
}
