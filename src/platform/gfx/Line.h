#pragma once
// Draws polylines of a given width in one colour: each segment is a quad of that width
// through its two points, with round-enough joins from the overlapping ends. With
// antialiasing a one-pixel feathered border fades the edges to transparent.

#include "platform/gfx/GfxTypes.h"

class CRenderDevice;

class CLine {
public:
  explicit CLine(CRenderDevice* device) : m_device(device) {}

  void SetWidth(float width) { m_width = width; }
  float GetWidth() const { return m_width; }
  void SetAntialias(bool on) { m_antialias = on; }
  bool GetAntialias() const { return m_antialias; }

  bool Begin() { return m_device != nullptr; }
  // Draws count - 1 segments through the points. False without a device or when lost.
  bool Draw(const SPointF* points, int count, ArgbColor color);
  void End() {}

  void OnLostDevice() {}
  void OnResetDevice() {}

private:
  CRenderDevice* m_device = nullptr;
  float m_width = 1.0f;
  bool m_antialias = false;
};
