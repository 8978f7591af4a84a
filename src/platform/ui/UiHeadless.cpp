/*
 * Draws into an SDL surface in memory through a software renderer, and lets the result be read
 * back pixel by pixel or saved as PNG. If either cannot be made its pointer stays null, which the
 * methods check.
 */
#include "platform/ui/UiHeadless.h"

#include <SDL.h>

#include "platform/image/PngEncoder.h"

CUiHeadlessTarget::CUiHeadlessTarget(int w, int h) : m_w(w), m_h(h) {
  m_surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (m_surface) m_renderer = SDL_CreateSoftwareRenderer(m_surface);
}

CUiHeadlessTarget::~CUiHeadlessTarget() {
  // The renderer draws into the surface, so it goes first.
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_surface) SDL_FreeSurface(m_surface);
}

void CUiHeadlessTarget::Clear(int r, int g, int b) {
  if (!m_renderer) return;
  SDL_SetRenderDrawColor(m_renderer, Uint8(r), Uint8(g), Uint8(b), 255);
  SDL_RenderClear(m_renderer);
}

std::array<int, 3> CUiHeadlessTarget::Pixel(int x, int y) const {
  if (!m_surface || x < 0 || y < 0 || x >= m_w || y >= m_h) return {-1, -1, -1};
  // Rows are pitch bytes apart, which may be more than w * 4.
  const auto* p = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch + x * 4;
  return {p[0], p[1], p[2]};
}

bool CUiHeadlessTarget::SavePng(const std::filesystem::path& path) const {
  if (!m_surface) return false;
  SImageRGBA image;
  image.Resize(m_w, m_h);
  for (int y = 0; y < m_h; ++y)
    for (int x = 0; x < m_w; ++x) {
      const auto c = Pixel(x, y);
      uint8_t* p = image.At(x, y);
      // Alpha is written as 255, so the picture is opaque whatever the surface holds.
      p[0] = uint8_t(c[0]), p[1] = uint8_t(c[1]), p[2] = uint8_t(c[2]), p[3] = 255;
    }
  return PngEncoder::WritePngFile(path, image);
}
