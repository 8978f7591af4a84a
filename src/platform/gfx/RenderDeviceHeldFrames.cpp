// Unchanged frames: the draws held back and summed up in a signature, compared with the
// frame shown, and run when something needs them done.
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

uint64_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The pixel a coordinate falls in as the software renderer takes it (the fraction cut off);
// values no picture reaches are held to a billion.
int WholePixel(float value) {
  if (!(value == value)) return 0;
  if (value > 1e9f) return 1000000000;
  if (value < -1e9f) return -1000000000;
  return int(value);
}

} // namespace

bool CRenderDevice::ChangedPart(size_t from, SRectI& part) const {
  const size_t count = m_held.size() - from;
  if (count != m_shown.size()) return false;
  const float width = float(m_params.backBufferWidth), height = float(m_params.backBufferHeight);
  float left = width, top = height, right = 0.0f, bottom = 0.0f;
  const auto bounds = [](const SHeldDraw& d, const std::vector<uint8_t>& vertexBytes,
                         float box[4]) {
    switch (d.kind) {
    case SHeldDraw::EKind::Clear: return false;
    case SHeldDraw::EKind::Fill:
    case SHeldDraw::EKind::Copy:
      if (d.extended) return false;
      box[0] = std::min(d.dst[0], d.dst[0] + d.dst[2]);
      box[1] = std::min(d.dst[1], d.dst[1] + d.dst[3]);
      box[2] = std::max(d.dst[0], d.dst[0] + d.dst[2]);
      box[3] = std::max(d.dst[1], d.dst[1] + d.dst[3]);
      return true;
    case SHeldDraw::EKind::Geometry: {
      const auto* v = reinterpret_cast<const SDL_Vertex*>(vertexBytes.data()) + d.firstVertex;
      if (d.vertexCount == 0) return false;
      box[0] = box[2] = v[0].position.x;
      box[1] = box[3] = v[0].position.y;
      for (uint32_t i = 1; i < d.vertexCount; ++i) {
        box[0] = std::min(box[0], v[i].position.x);
        box[1] = std::min(box[1], v[i].position.y);
        box[2] = std::max(box[2], v[i].position.x);
        box[3] = std::max(box[3], v[i].position.y);
      }
      return true;
    }
    }
    return false;
  };
  for (size_t i = 0; i < count; ++i) {
    const SHeldDraw& now = m_held[from + i];
    const SHeldDraw& before = m_shown[i];
    bool same =
        now.kind == before.kind && now.texture == before.texture && now.version == before.version &&
        now.color == before.color && now.flip == before.flip && now.extended == before.extended &&
        now.angle == before.angle && std::memcmp(now.src, before.src, sizeof now.src) == 0 &&
        std::memcmp(now.dst, before.dst, sizeof now.dst) == 0 &&
        std::memcmp(now.pivot, before.pivot, sizeof now.pivot) == 0 &&
        now.vertexCount == before.vertexCount && now.indexCount == before.indexCount;
    if (same && now.kind == SHeldDraw::EKind::Geometry) {
      same = std::memcmp(m_heldVertices.data() + size_t(now.firstVertex) * sizeof(SDL_Vertex),
                         m_shownVertices.data() + size_t(before.firstVertex) * sizeof(SDL_Vertex),
                         size_t(now.vertexCount) * sizeof(SDL_Vertex)) == 0 &&
             (now.indexCount == 0 || std::memcmp(m_heldIndices.data() + now.firstIndex,
                                                 m_shownIndices.data() + before.firstIndex,
                                                 size_t(now.indexCount) * sizeof(int)) == 0);
    }
    if (same) continue;
    float a[4], b[4];
    if (!bounds(now, m_heldVertices, a) || !bounds(before, m_shownVertices, b)) return false;
    left = std::min({left, a[0], b[0]});
    top = std::min({top, a[1], b[1]});
    right = std::max({right, a[2], b[2]});
    bottom = std::max({bottom, a[3], b[3]});
  }
  if (right <= left || bottom <= top) {
    part = SRectI{0, 0, 0, 0}; // nothing changed (a redraw the window asked for)
    return true;
  }
  // A pixel beyond each edge: a fraction of a pixel and filtering reach no further.
  part.left = std::max(0, int(std::floor(left)) - 1);
  part.top = std::max(0, int(std::floor(top)) - 1);
  part.right = std::min(m_params.backBufferWidth, int(std::ceil(right)) + 1);
  part.bottom = std::min(m_params.backBufferHeight, int(std::ceil(bottom)) + 1);
  // Most of the picture: drawing all of it costs no more.
  return double(part.Width()) * double(part.Height()) < 0.6 * double(width) * double(height);
}

void CRenderDevice::SetSkipUnchangedFrames(bool skip) {
  if (!skip) GoLive();
  m_skipUnchanged = skip;
  m_redrawRequested = true;
}

void CRenderDevice::Sign(uint64_t value) {
  // A 64-bit mix (splitmix-style) of the running signature and the value.
  uint64_t h =
      m_signature ^ (value + 0x9E3779B97F4A7C15ull + (m_signature << 6) + (m_signature >> 2));
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  m_signature = h;
}

void CRenderDevice::SignDraw(const SHeldDraw& d, const void* vertices, size_t vertexBytes,
                             const int* indices, size_t indexCount) {
  if (!m_skipUnchanged) return;
  Sign(uint64_t(d.kind) | (uint64_t(d.flip) << 8) | (uint64_t(d.extended) << 16) |
       (uint64_t(d.color) << 32));
  Sign(reinterpret_cast<uintptr_t>(d.texture));
  Sign(d.texture ? d.texture->m_version : 0);
  // The current target: the game picture or a render target, by its identity and version.
  Sign(m_target ? m_target->m_version : 0);
  Sign((uint64_t(uint32_t(d.src[0])) << 32) | uint32_t(d.src[1]));
  Sign((uint64_t(uint32_t(d.src[2])) << 32) | uint32_t(d.src[3]));
  if (d.extended) {
    Sign((FloatBits(d.dst[0]) << 32) | FloatBits(d.dst[1]));
    Sign((FloatBits(d.dst[2]) << 32) | FloatBits(d.dst[3]));
  } else {
    // A plain copy or fill lands on whole pixels (the software renderer cuts the fraction
    // off the same way): a move within a pixel changes nothing that is drawn.
    Sign((uint64_t(uint32_t(WholePixel(d.dst[0]))) << 32) | uint32_t(WholePixel(d.dst[1])));
    Sign((uint64_t(uint32_t(WholePixel(d.dst[2]))) << 32) | uint32_t(WholePixel(d.dst[3])));
  }
  if (d.extended) {
    uint64_t angle = 0;
    std::memcpy(&angle, &d.angle, sizeof angle);
    Sign(angle);
    Sign((FloatBits(d.pivot[0]) << 32) | FloatBits(d.pivot[1]));
  }
  // Vertices and indices: 8 bytes at a time.
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  size_t i = 0;
  for (; i + 8 <= vertexBytes; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    Sign(word);
  }
  for (; i < vertexBytes; ++i) Sign(bytes[i]);
  for (size_t k = 0; k < indexCount; ++k) Sign(uint64_t(uint32_t(indices[k])));
}

void CRenderDevice::GoLive() {
  if (m_frameLive) return;
  m_frameLive = true;
  // Draws that cover the picture start it afresh; any others build on the last frame, which
  // the game picture must hold first.
  const size_t from = CoveringDraw(m_held);
  if (from == m_held.size()) CatchUpGamePicture();
  ForgetShownFrame(); // the game picture now takes draws no list holds
  if (m_held.empty()) return;
  if (m_renderer && m_backBuffer && CanDraw()) {
    SDL_SetRenderTarget(m_renderer, m_backBuffer);
    for (size_t i = from == m_held.size() ? 0 : from; i < m_held.size(); ++i)
      RunDraw(m_held[i], m_heldVertices, m_heldIndices);
    TargetCurrent();
  }
  m_held.clear();
  m_heldVertices.clear();
  m_heldIndices.clear();
}

void CRenderDevice::GoLiveIfHeld(const CDeviceTexture& texture) {
  if (m_held.empty()) return;
  for (const SHeldDraw& draw : m_held)
    if (draw.texture == &texture) {
      GoLive();
      return;
    }
}

size_t CRenderDevice::CoveringDraw(const std::vector<SHeldDraw>& draws) const {
  const float width = float(m_params.backBufferWidth), height = float(m_params.backBufferHeight);
  for (size_t i = draws.size(); i-- > 0;) {
    const SHeldDraw& d = draws[i];
    if (d.kind == SHeldDraw::EKind::Clear) return i;
    // A held copy of an opaque picture at full alpha is drawn without blending (SetCopyBlend):
    // it replaces every pixel it lands on.
    if (d.kind != SHeldDraw::EKind::Copy || d.extended || !d.texture || !d.texture->m_opaque ||
        d.texture->m_pool != ETexturePool::Managed || ArgbAlpha(d.color) != 255)
      continue;
    if (d.dst[0] <= 0.0f && d.dst[1] <= 0.0f && d.dst[0] + d.dst[2] >= width &&
        d.dst[1] + d.dst[3] >= height)
      return i;
  }
  return draws.size();
}

bool CRenderDevice::WindowIsPicture() const {
  int windowW = 0, windowH = 0;
  WindowSize(windowW, windowH);
  const SRectI view = GameViewport();
  return view.left == 0 && view.top == 0 && view.Width() == windowW && view.Height() == windowH &&
         windowW == m_params.backBufferWidth && windowH == m_params.backBufferHeight;
}

void CRenderDevice::CatchUpGamePicture() {
  if (!m_pictureBehind) return;
  if (m_renderer && m_backBuffer && CanDraw()) {
    SDL_SetRenderTarget(m_renderer, m_backBuffer);
    for (const SHeldDraw& draw : m_shown) RunDraw(draw, m_shownVertices, m_shownIndices);
    TargetCurrent();
  }
  ForgetShownFrame();
}

void CRenderDevice::CatchUpBefore(const CDeviceTexture& texture) {
  for (const SHeldDraw& draw : m_shown)
    if (draw.texture == &texture) {
      CatchUpGamePicture();
      ForgetShownFrame(); // never compared with again: the texture changes or goes
      return;
    }
}

void CRenderDevice::ForgetShownFrame() {
  m_pictureBehind = false;
  m_pictureHoldsShown = false;
  m_shown.clear();
  m_shownVertices.clear();
  m_shownIndices.clear();
}
