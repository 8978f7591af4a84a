/*
 * Draws a chain of points as triangles: each segment becomes a quad along its direction, with a
 * fading quad on either side when antialiased, and the whole chain goes to the device in one call.
 * Segments are built independently, so corners get no joining geometry.
 */
#include "platform/gfx/Line.h"

#include <cmath>
#include <vector>

#include "platform/gfx/RenderDevice.h"

namespace {

void AddQuad(std::vector<SVertex2D>& out, const SVertex2D& a, const SVertex2D& b,
             const SVertex2D& c, const SVertex2D& d) {
  // a-b on one side, c-d on the other, in the same direction.
  out.insert(out.end(), {a, b, c, b, d, c});
}

SVertex2D At(float x, float y, ArgbColor color) { return SVertex2D{x, y, color, 0.0f, 0.0f}; }

} // namespace

bool CLine::Draw(const SPointF* points, int count, ArgbColor color) {
  if (!m_device || !points) return false;
  if (count < 2) return true;
  const float half = std::fmax(m_width, 1.0f) * 0.5f;
  // With antialiasing the solid core is one pixel narrower and a one-pixel border fades out.
  const float core = m_antialias ? std::fmax(half - 0.5f, 0.25f) : half;
  // Width 4 with antialiasing gives half 2, core 1.5 and outer 2.5, which centres the fade on the
  // nominal edge.
  const float outer = core + 1.0f;
  // The same colour with alpha 0, so only opacity changes across the border.
  const ArgbColor clear = color & 0x00FFFFFF;
  std::vector<SVertex2D> triangles;
  // Three quads of six vertices for each segment at most.
  triangles.reserve(size_t(count) * 18);
  for (int i = 0; i + 1 < count; ++i) {
    const SPointF p = points[i], q = points[i + 1];
    const float dx = q.x - p.x, dy = q.y - p.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // Coinciding points have no direction, and the division below needs a length above zero.
    if (length <= 0.0f) continue;
    // The unit normal: dx 3 and dy 4 give length 5 and (-0.8, 0.6).
    const float nx = -dy / length, ny = dx / length;
    auto side = [&](const SPointF& at, float offset, ArgbColor c) {
      return At(at.x + nx * offset, at.y + ny * offset, c);
    };
    AddQuad(triangles, side(p, core, color), side(q, core, color), side(p, -core, color),
            side(q, -core, color));
    if (m_antialias) {
      AddQuad(triangles, side(p, outer, clear), side(q, outer, clear), side(p, core, color),
              side(q, core, color));
      AddQuad(triangles, side(p, -core, color), side(q, -core, color), side(p, -outer, clear),
              side(q, -outer, clear));
    }
  }
  if (triangles.empty()) return true;
  return m_device->DrawPrimitive(EPrimitiveType::TriangleList, triangles.data(),
                                 int(triangles.size()));
}
