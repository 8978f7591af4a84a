#pragma once
// The logic map's channels as grey pictures: channel 0 the blue byte of each map pixel (the
// ground), 1 green (scaling), 2 red (walkable), 3 the fourth byte. The pictures are made
// once per map from its pixels and kept, so their textures can be made again after the
// device was reset; drawing a channel is one sprite draw, scrolled with the location.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gfx/DeviceTexture.h"
#include "platform/image/Image.h"

class CRenderDevice;
class CSprite;

class CLogicMapView {
public:
  void SetDevice(CRenderDevice* device, CSprite* sprite);
  // Appends the picture of the byte at `channel` of every pixel (`step` bytes apart, rows
  // without gaps) of a width x height map. False (nothing added) when the pixels are short.
  bool AddChannel(const std::vector<uint8_t>& pixels, int channel, int step, int width, int height);
  // The four channels of a map of 4-byte pixels, replacing what was there.
  void SetMap(const std::vector<uint8_t>& pixels, int width, int height);
  int Select(int i);
  int Selected() const { return m_selected; }
  int ChannelCount() const { return int(m_pictures.size()); }
  const SImageRGBA& Picture(int i) const { return m_pictures[size_t(i)]; }
  // Draws the selected channel at (-scrollX, -scrollY); textures missing after a device
  // reset are made again from the kept pictures.
  bool Draw(int scrollX, int scrollY);
  // The device lost its textures: they are dropped and made again on the next draw.
  void ReleaseTextures();
  void Clear();

private:
  CRenderDevice* m_device = nullptr; // not owned
  CSprite* m_sprite = nullptr;       // not owned
  std::vector<SImageRGBA> m_pictures;
  std::vector<std::unique_ptr<CDeviceTexture>> m_textures;
  int m_selected = -1;
};
