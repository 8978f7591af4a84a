#pragma once
// Draws pictures the way the scene and the screens expect of a sprite: each picture (or a
// source rectangle of it) is placed with its centre point at a position, then taken through
// the sprite's 2-D transform (scale, rotation, translation; a negative scale mirrors), and
// its texels are multiplied by a colour (alpha included) and alpha-blended.
//
// For a texel (u, v) of the source rectangle the point on the target is
//   (u - centre.x + position.x, v - centre.y + position.y) * transform.
// Axis-aligned transforms (the common case: translations, scales, mirrors) are exact pixel
// copies; rotations go through a rotated copy and any other transform through two textured
// triangles.

#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/Matrix.h"

class CRenderDevice;
class CDeviceTexture;

class CSprite {
public:
  explicit CSprite(CRenderDevice* device);

  // Begin and End bracket a batch of draws; drawing outside a batch works too. Draws reach
  // the target in call order, so Flush has nothing left to do.
  bool Begin();
  void End();
  void Flush() {}
  bool InBatch() const { return m_inBatch; }

  void SetTransform(const SMatrix4& transform) { m_transform = transform; }
  const SMatrix4& GetTransform() const { return m_transform; }

  // source: null for the whole picture. centre, position: null for (0, 0).
  // False without a device or texture, or when the device is lost.
  bool Draw(CDeviceTexture* texture, const SRectI* source, const SPointF* centre,
            const SPointF* position, ArgbColor color);

  // Kept so device-object code reads as it should; the sprite holds no renderer resources.
  void OnLostDevice() {}
  void OnResetDevice() {}

  CRenderDevice* Device() const { return m_device; }

private:
  bool DrawGeneral(CDeviceTexture& texture, const SRectI& src, float x0, float y0, ArgbColor color);

  CRenderDevice* m_device = nullptr;
  SMatrix4 m_transform;
  bool m_inBatch = false;
};
