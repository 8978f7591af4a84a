// Stretched copies with filtering on SDL's software renderer. SDL stretches a blended or
// modulated picture (or one reaching past the target's edges) into a scratch surface of the
// copy's size that it allocates and clears for every copy, then blits that; clearing fresh
// memory costs more than the stretch. Here the scratch is kept and the same two steps run
// with SDL's own functions, so the pixels are exactly SDL's.
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace {

// A surface header over pixels someone else owns.
struct SSurfaceOver {
  SDL_Surface* surface;
  SSurfaceOver(void* pixels, int width, int height, int pitch)
      : surface(SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, pitch,
                                                   SDL_PIXELFORMAT_ARGB8888)) {}
  ~SSurfaceOver() { SDL_FreeSurface(surface); }
  SSurfaceOver(const SSurfaceOver&) = delete;
  SSurfaceOver& operator=(const SSurfaceOver&) = delete;
};

// How a texture is copied: its blending and its modulation.
struct SCopyMode {
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  Uint8 r = 255, g = 255, b = 255, a = 255;
  explicit SCopyMode(SDL_Texture* texture) {
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
  }
  void ApplyTo(SDL_Texture* texture) const {
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
  }
};

// Whether SDL's copy would go through a scratch surface of its own: the copy blends or
// modulates, or reaches past the target (its position and size cut to whole pixels as SDL's
// software renderer does).
bool SdlUsesScratch(const SCopyMode& mode, int x, int y, int w, int h, int targetW, int targetH) {
  if (mode.blend != SDL_BLENDMODE_NONE || (mode.r & mode.g & mode.b & mode.a) != 255) return true;
  return x < 0 || y < 0 || x + w > targetW || y + h > targetH;
}

// Whether the renderer copies into its target as asked: a clip rectangle or a scale makes
// SDL cut the source proportionally, and the copy is then left to SDL.
bool CopiesUncut(SDL_Renderer* renderer) {
  float scaleX = 1.0f, scaleY = 1.0f;
  SDL_RenderGetScale(renderer, &scaleX, &scaleY);
  return scaleX == 1.0f && scaleY == 1.0f && !SDL_RenderIsClipEnabled(renderer);
}

} // namespace

bool CRenderDevice::RunCopy(CDeviceTexture& texture, const SDL_Rect& src, const SDL_FRect& dst) {
  if (StretchFiltered(texture, src, dst)) return true;
  return SDL_RenderCopyF(m_renderer, texture.m_sdl, &src, &dst) == 0;
}

bool CRenderDevice::StretchFiltered(CDeviceTexture& texture, const SDL_Rect& src,
                                    const SDL_FRect& dst) {
  if (m_caps.accelerated || !texture.m_sdl || texture.m_pool != ETexturePool::Managed ||
      texture.m_drawnNearest)
    return false;
  // A destination beyond any target (data may place a picture anywhere) is left to SDL's own
  // copy: its whole pixels would not fit an int.
  const auto fits = [](float v) { return std::isfinite(v) && std::fabs(v) < 1.0e9f; };
  if (!fits(dst.x) || !fits(dst.y) || !fits(dst.w) || !fits(dst.h)) return false;
  // The software renderer takes the destination's whole pixels, the fraction cut off.
  const int x = int(dst.x), y = int(dst.y), w = int(dst.w), h = int(dst.h);
  if (w <= 0 || h <= 0 || (w == src.w && h == src.h)) return false; // no stretch
  int targetW = 0, targetH = 0;
  SDL_GetRendererOutputSize(m_renderer, &targetW, &targetH);
  if (!CopiesUncut(m_renderer)) return false;
  if (x >= targetW || y >= targetH || x + w <= 0 || y + h <= 0) return false; // nothing shows
  const SCopyMode mode(texture.m_sdl);
  if (!SdlUsesScratch(mode, x, y, w, h, targetW, targetH)) return false;
  // Copies blown up far beyond the target are rare: the scratch stays small.
  if (double(w) * double(h) > 4.0 * double(std::max(targetW, 1)) * double(std::max(targetH, 1)))
    return false;
  if (w > m_scratchWidth || h > m_scratchHeight) {
    const int newW = std::max(w, m_scratchWidth), newH = std::max(h, m_scratchHeight);
    SDL_Texture* scratch = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STREAMING, newW, newH);
    if (!scratch) return false;
    if (m_stretchScratch) SDL_DestroyTexture(m_stretchScratch);
    m_stretchScratch = scratch;
    m_scratchWidth = newW;
    m_scratchHeight = newH;
  }
  void* pictureBytes = nullptr;
  int picturePitch = 0;
  if (SDL_LockTexture(texture.m_sdl, nullptr, &pictureBytes, &picturePitch) != 0) return false;
  const SDL_Rect part{0, 0, w, h};
  void* scratchBytes = nullptr;
  int scratchPitch = 0;
  if (SDL_LockTexture(m_stretchScratch, &part, &scratchBytes, &scratchPitch) != 0) {
    SDL_UnlockTexture(texture.m_sdl);
    return false;
  }
  int rc = -1;
  {
    SSurfaceOver picture(pictureBytes, texture.m_width, texture.m_height, picturePitch);
    SSurfaceOver scratch(scratchBytes, w, h, scratchPitch);
    if (picture.surface && scratch.surface)
      rc = SDL_SoftStretchLinear(picture.surface, &src, scratch.surface, nullptr);
  }
  SDL_UnlockTexture(m_stretchScratch);
  SDL_UnlockTexture(texture.m_sdl);
  if (rc != 0) return false;
  // The scratch is blitted at its own size with the picture's blending and modulation.
  mode.ApplyTo(m_stretchScratch);
  const SDL_FRect at{dst.x, dst.y, float(w), float(h)};
  SDL_RenderCopyF(m_renderer, m_stretchScratch, &part, &at);
  return true;
}

// The game picture shown scaled in a window of another pixel format (the usual case: windows
// have no alpha) would take SDL's path through a fresh scratch surface on every frame. Here
// the same two steps run through a kept scratch target: SDL's own filtered stretch between
// pictures of one format, then SDL's own copy of the scratch into the window at its size. A
// window of the picture's own format gets the same pixels this way, one copy later.
bool CRenderDevice::ShowScaledThroughScratch(const SDL_Rect& dst) {
  if (m_caps.accelerated || !m_backBuffer || dst.w <= 0 || dst.h <= 0) return false;
  int windowW = 0, windowH = 0;
  SDL_GetRendererOutputSize(m_renderer, &windowW, &windowH);
  if (!CopiesUncut(m_renderer)) return false;
  if (dst.x < 0 || dst.y < 0 || dst.x + dst.w > windowW || dst.y + dst.h > windowH) return false;
  if (dst.w != m_presentScratchWidth || dst.h != m_presentScratchHeight) {
    SDL_Texture* scratch = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, dst.w, dst.h);
    if (!scratch) return false;
    SDL_SetTextureBlendMode(scratch, SDL_BLENDMODE_NONE);
    if (m_presentScratch) SDL_DestroyTexture(m_presentScratch);
    m_presentScratch = scratch;
    m_presentScratchWidth = dst.w;
    m_presentScratchHeight = dst.h;
  }
  if (SDL_SetRenderTarget(m_renderer, m_presentScratch) != 0) return false;
  const bool stretched = SDL_RenderCopy(m_renderer, m_backBuffer, nullptr, nullptr) == 0;
  SDL_SetRenderTarget(m_renderer, nullptr);
  return stretched && SDL_RenderCopy(m_renderer, m_presentScratch, nullptr, &dst) == 0;
}
