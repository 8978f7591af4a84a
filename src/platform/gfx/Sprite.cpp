/*
 * Draws a textured rectangle through a 2-D transform by the simplest route that can show it. Draw
 * places the rectangle in sprite space, then reads the transform's 2x2 part and translation to
 * choose between a plain or flipped copy, a rotated copy and, through DrawGeneral, a triangle
 * strip. The transform is the one last set, so it must be in place before Draw. Begin and End
 * merely keep a flag that Draw does not consult.
 */
#include "platform/gfx/Sprite.h"

#include <cmath>

#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/DeviceTexture.h"

namespace {

constexpr float kEpsilon = 1e-6f;
constexpr double kRadiansToDegrees = 57.29577951308232;

} // namespace

CSprite::CSprite(CRenderDevice* device) : m_device(device) {}

bool CSprite::Begin() {
  if (!m_device) return false;
  m_inBatch = true;
  return true;
}

void CSprite::End() { m_inBatch = false; }

bool CSprite::Draw(CDeviceTexture* texture, const SRectI* source, const SPointF* centre,
                   const SPointF* position, ArgbColor color) {
  if (!m_device || !texture) return false;
  SRectI src = source ? *source : SRectI{0, 0, texture->Width(), texture->Height()};
  if (src.Width() <= 0 || src.Height() <= 0) return true; // nothing to draw
  // Sprite-space corner of the source rectangle.
  const float ox = (position ? position->x : 0.0f) - (centre ? centre->x : 0.0f);
  const float oy = (position ? position->y : 0.0f) - (centre ? centre->y : 0.0f);
  const float w = float(src.Width()), h = float(src.Height());
  const auto& m = m_transform.m;
  // Points are row vectors: x' = x*a + y*c + tx and y' = x*b + y*d + ty.
  const float a = m[0][0], b = m[0][1], c = m[1][0], d = m[1][1], tx = m[3][0], ty = m[3][1];

  STextureCopy copy;
  copy.source = &src;
  copy.modulate = color;
  if (std::fabs(b) < kEpsilon && std::fabs(c) < kEpsilon) {
    // Axis-aligned: scale, mirror, translate.
    const float x0 = ox * a + tx, y0 = oy * d + ty, dw = w * a, dh = h * d;
    copy.flipHorizontal = dw < 0.0f;
    copy.flipVertical = dh < 0.0f;
    // A negative scale makes the extent run leftwards or upwards, so the smaller edge becomes the
    // origin and the flip flag carries the mirror. With ox = 0, w = 10, a = -2 and tx = 100, x0 is
    // 100 and dw is -20, giving left 80, width 20, flipped.
    copy.destination =
        SRectF{std::fmin(x0, x0 + dw), std::fmin(y0, y0 + dh), std::fabs(dw), std::fabs(dh)};
    return m_device->CopyTexture(*texture, copy);
  }
  const float det = a * d - b * c;
  // (a, b) and (c, d) are where the sprite's axes land. A dot product near 0 means they are still
  // perpendicular, and a positive determinant means no mirror. The tolerance grows with the
  // squared scales, so large and small sprites are judged alike.
  if (std::fabs(a * c + b * d) < 1e-4f * (a * a + b * b + c * c + d * d) && det > 0.0f) {
    // Rotation with (possibly unequal) positive scales: a rotated copy about the point the
    // sprite-space origin lands on.
    const float sx = std::hypot(a, b), sy = std::hypot(c, d);
    copy.destination = SRectF{tx + sx * ox, ty + sy * oy, sx * w, sy * h};
    // The pivot is relative to the destination's corner: tx + sx*ox plus -sx*ox gives tx, so the
    // turn is about the translated origin.
    copy.pivot = SPointF{-sx * ox, -sy * oy};
    copy.angleDegrees = std::atan2(b, a) * kRadiansToDegrees;
    return m_device->CopyTexture(*texture, copy);
  }
  return DrawGeneral(*texture, src, ox, oy, color);
}

// Any other transform (shear, rotation with a mirror): two textured triangles.
bool CSprite::DrawGeneral(CDeviceTexture& texture, const SRectI& src, float x0, float y0,
                          ArgbColor color) {
  const float w = float(src.Width()), h = float(src.Height());
  const float tw = float(texture.Width()), th = float(texture.Height());
  const float u0 = float(src.left) / tw, v0 = float(src.top) / th;
  const float u1 = float(src.right) / tw, v1 = float(src.bottom) / th;
  SVertex2D corners[4];
  const float cornerX[4] = {x0, x0 + w, x0, x0 + w};
  const float cornerY[4] = {y0, y0, y0 + h, y0 + h};
  const float cornerU[4] = {u0, u1, u0, u1};
  const float cornerV[4] = {v0, v0, v1, v1};
  // The corners go top left, top right, bottom left, bottom right, so the strip's two triangles
  // share a diagonal and fill the rectangle.
  for (int i = 0; i < 4; ++i) {
    m_transform.TransformPoint(cornerX[i], cornerY[i], corners[i].x, corners[i].y);
    corners[i].color = color;
    corners[i].u = cornerU[i];
    corners[i].v = cornerV[i];
  }
  return m_device->DrawPrimitive(EPrimitiveType::TriangleStrip, corners, 4, &texture);
}
