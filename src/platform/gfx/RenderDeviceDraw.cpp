// Drawing into the current target: clears, fills, texture copies and triangles, run at once
// or held back for the frame.
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace {

SDL_Color ToSdlColor(ArgbColor c) {
  return SDL_Color{ArgbRed(c), ArgbGreen(c), ArgbBlue(c), ArgbAlpha(c)};
}

} // namespace

void CRenderDevice::RunDraw(const SHeldDraw& d, const std::vector<uint8_t>& vertexBytes,
                            const std::vector<int>& indices) {
  switch (d.kind) {
  case SHeldDraw::EKind::Clear:
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, ArgbRed(d.color), ArgbGreen(d.color), ArgbBlue(d.color),
                           ArgbAlpha(d.color));
    // A clear ignores the clip rectangle; a fill without blending sets the same pixels in it.
    if (m_clipped)
      SDL_RenderFillRect(m_renderer, nullptr);
    else
      SDL_RenderClear(m_renderer);
    break;
  case SHeldDraw::EKind::Fill: {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, ArgbRed(d.color), ArgbGreen(d.color), ArgbBlue(d.color),
                           ArgbAlpha(d.color));
    const SDL_FRect r{d.dst[0], d.dst[1], d.dst[2], d.dst[3]};
    SDL_RenderFillRectF(m_renderer, &r);
    break;
  }
  case SHeldDraw::EKind::Copy: {
    SDL_Texture* sdl = d.texture ? d.texture->m_sdl : nullptr;
    if (!sdl) break;
    // The software renderer's geometry path changes a texture's modulation: set it every time.
    SDL_SetTextureColorMod(sdl, ArgbRed(d.color), ArgbGreen(d.color), ArgbBlue(d.color));
    SDL_SetTextureAlphaMod(sdl, ArgbAlpha(d.color));
    SetCopyBlend(*d.texture, d.color);
    SetCopyFilter(*d.texture, d);
    const SDL_Rect src{d.src[0], d.src[1], d.src[2], d.src[3]};
    const SDL_FRect dst{d.dst[0], d.dst[1], d.dst[2], d.dst[3]};
    if (!d.extended) {
      RunCopy(*d.texture, src, dst);
    } else {
      const SDL_FPoint pivot{d.pivot[0], d.pivot[1]};
      SDL_RenderCopyExF(m_renderer, sdl, &src, &dst, d.angle, &pivot, SDL_RendererFlip(d.flip));
    }
    break;
  }
  case SHeldDraw::EKind::Geometry: {
    SDL_Texture* sdl = d.texture ? d.texture->m_sdl : nullptr;
    if (d.texture && !sdl) break;
    if (sdl) {
      SDL_SetTextureColorMod(sdl, 255, 255, 255);
      SDL_SetTextureAlphaMod(sdl, 255);
      SetCopyBlend(*d.texture, 0); // the vertices' alphas blend
      UseOwnFilter(*d.texture);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(vertexBytes.data()) + d.firstVertex;
    SDL_RenderGeometry(m_renderer, sdl, vertices, int(d.vertexCount),
                       d.indexCount ? indices.data() + d.firstIndex : nullptr, int(d.indexCount));
    break;
  }
  }
}

bool CRenderDevice::SetRenderTarget(CDeviceTexture* target) {
  if (target && (target->m_pool != ETexturePool::RenderTarget || target->m_device != this))
    return Fail("CRenderDevice::SetRenderTarget", "not a render target of this device");
  if (target) {
    // What is drawn into a render target counts only through the target's version: the draws
    // run as issued from here on, and the frame is presented.
    GoLive();
    TouchTexture(*target);
  }
  m_target = target;
  if (!CanDraw()) return target == nullptr;
  if (target && !target->m_sdl) return false;
  return SDL_SetRenderTarget(m_renderer, target ? target->m_sdl : m_backBuffer) == 0;
}

void CRenderDevice::TargetCurrent() {
  SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
}

bool CRenderDevice::HoldDraw(const SHeldDraw& draw) {
  SignDraw(draw, nullptr, 0, nullptr, 0);
  if (m_target) TouchTexture(*m_target);
  if (!Holding()) return false;
  m_held.push_back(draw);
  m_held.back().version = draw.texture ? draw.texture->m_version : 0;
  return true;
}

void CRenderDevice::Clear(ArgbColor color) {
  if (!CanDraw()) return;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Clear;
  draw.color = color;
  if (!HoldDraw(draw)) RunDraw(draw, m_heldVertices, m_heldIndices);
}

void CRenderDevice::FillRect(const SRectF& rect, ArgbColor color) {
  if (!CanDraw()) return;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Fill;
  draw.color = color;
  draw.dst[0] = rect.x, draw.dst[1] = rect.y, draw.dst[2] = rect.w, draw.dst[3] = rect.h;
  if (!HoldDraw(draw)) RunDraw(draw, m_heldVertices, m_heldIndices);
}

bool CRenderDevice::CopyTexture(CDeviceTexture& texture, const STextureCopy& copy) {
  if (!CanDraw() || !texture.m_sdl || texture.m_device != this) return false;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Copy;
  draw.texture = &texture;
  draw.src[2] = texture.m_width;
  draw.src[3] = texture.m_height;
  if (copy.source) {
    // Only the part of the source rectangle inside the picture can be drawn.
    const int left = std::max(copy.source->left, 0), top = std::max(copy.source->top, 0);
    const int right = std::min(copy.source->right, texture.m_width);
    const int bottom = std::min(copy.source->bottom, texture.m_height);
    if (right <= left || bottom <= top) return true;
    draw.src[0] = left, draw.src[1] = top, draw.src[2] = right - left, draw.src[3] = bottom - top;
  }
  draw.color = copy.modulate;
  draw.dst[0] = copy.destination.x, draw.dst[1] = copy.destination.y;
  draw.dst[2] = copy.destination.w, draw.dst[3] = copy.destination.h;
  draw.extended = copy.flipHorizontal || copy.flipVertical || copy.angleDegrees != 0.0;
  if (draw.extended) {
    draw.flip = (copy.flipHorizontal ? SDL_FLIP_HORIZONTAL : 0) |
                (copy.flipVertical ? SDL_FLIP_VERTICAL : 0);
    draw.angle = copy.angleDegrees;
    draw.pivot[0] = copy.pivot.x, draw.pivot[1] = copy.pivot.y;
  }
  if (HoldDraw(draw)) return true;
  // The software renderer's geometry path changes a texture's modulation: set it every time.
  SDL_SetTextureColorMod(texture.m_sdl, ArgbRed(copy.modulate), ArgbGreen(copy.modulate),
                         ArgbBlue(copy.modulate));
  SDL_SetTextureAlphaMod(texture.m_sdl, ArgbAlpha(copy.modulate));
  SetCopyBlend(texture, copy.modulate);
  UseOwnFilter(texture);
  const SDL_Rect src{draw.src[0], draw.src[1], draw.src[2], draw.src[3]};
  const SDL_FRect dst{draw.dst[0], draw.dst[1], draw.dst[2], draw.dst[3]};
  if (!draw.extended) return RunCopy(texture, src, dst);
  const SDL_FPoint pivot{draw.pivot[0], draw.pivot[1]};
  return SDL_RenderCopyExF(m_renderer, texture.m_sdl, &src, &dst, draw.angle, &pivot,
                           SDL_RendererFlip(draw.flip)) == 0;
}

bool CRenderDevice::DrawPrimitive(EPrimitiveType type, const SVertex2D* vertices, int count,
                                  CDeviceTexture* texture) {
  if (!CanDraw() || !vertices || count < 3) return CanDraw() && count < 3;
  if (texture && (!texture->m_sdl || texture->m_device != this)) return false;
  static thread_local std::vector<SDL_Vertex> sdlVertices;
  static thread_local std::vector<int> indices;
  sdlVertices.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    const SVertex2D& v = vertices[i];
    sdlVertices[size_t(i)] =
        SDL_Vertex{SDL_FPoint{v.x, v.y}, ToSdlColor(v.color), SDL_FPoint{v.u, v.v}};
  }
  const int* indexData = nullptr;
  int indexCount = 0;
  if (type == EPrimitiveType::TriangleStrip) {
    indices.clear();
    for (int i = 2; i < count; ++i) {
      indices.push_back(i - 2);
      indices.push_back(i - 1);
      indices.push_back(i);
    }
    indexData = indices.data();
    indexCount = int(indices.size());
  } else {
    count -= count % 3;
  }
  const int vertexCount = type == EPrimitiveType::TriangleStrip ? int(sdlVertices.size()) : count;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Geometry;
  draw.texture = texture;
  draw.vertexCount = uint32_t(vertexCount);
  draw.indexCount = uint32_t(indexCount);
  SignDraw(draw, sdlVertices.data(), size_t(vertexCount) * sizeof(SDL_Vertex), indexData,
           size_t(indexCount));
  if (m_target) TouchTexture(*m_target);
  if (Holding()) {
    draw.firstVertex = uint32_t(m_heldVertices.size() / sizeof(SDL_Vertex));
    draw.firstIndex = uint32_t(m_heldIndices.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(sdlVertices.data());
    m_heldVertices.insert(m_heldVertices.end(), bytes,
                          bytes + size_t(vertexCount) * sizeof(SDL_Vertex));
    if (indexData) m_heldIndices.insert(m_heldIndices.end(), indexData, indexData + indexCount);
    m_held.push_back(draw);
    m_held.back().version = texture ? texture->m_version : 0;
    return true;
  }
  SDL_Texture* sdlTexture = texture ? texture->m_sdl : nullptr;
  if (sdlTexture) {
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    SetCopyBlend(*texture, 0); // the vertices' alphas blend
    UseOwnFilter(*texture);
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  return SDL_RenderGeometry(m_renderer, sdlTexture, sdlVertices.data(), vertexCount, indexData,
                            indexCount) == 0;
}
