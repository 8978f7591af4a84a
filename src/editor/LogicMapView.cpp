/*
 * Turns the interleaved bytes of a map into one grey picture per channel and draws the selected
 * one. AddChannel appends a picture and an empty texture slot together, so one index serves both
 * lists. Draw fills a slot when it is first needed, and ReleaseTextures empties the slots but
 * keeps the pictures.
 */
#include "editor/LogicMapView.h"

#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

void CLogicMapView::SetDevice(CRenderDevice* device, CSprite* sprite) {
  // A null argument keeps the pointer held before, so either one can be replaced alone.
  if (device != nullptr) m_device = device;
  if (sprite != nullptr) m_sprite = sprite;
}

bool CLogicMapView::AddChannel(const std::vector<uint8_t>& pixels, int channel, int step, int width,
                               int height) {
  if (width <= 0 || height <= 0 || step <= 0 || channel < 0 || channel >= step ||
      pixels.size() < size_t(width) * size_t(height) * size_t(step))
    return false;
  SImageRGBA picture;
  picture.ResizeForOverwrite(width, height); // every pixel is written below
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With width 10, step 4 and channel 2, pixel (3, 1) reads byte 2 + (10 + 3) * 4 = 54.
      const uint8_t grey =
          pixels[size_t(channel) + (size_t(y) * size_t(width) + size_t(x)) * size_t(step)];
      uint8_t* out = picture.At(x, y);
      out[0] = out[1] = out[2] = grey;
      out[3] = 255;
    }
  m_pictures.push_back(std::move(picture));
  m_textures.emplace_back();
  return true;
}

void CLogicMapView::SetMap(const std::vector<uint8_t>& pixels, int width, int height) {
  Clear();
  for (int channel = 0; channel < 4; ++channel) AddChannel(pixels, channel, 4, width, height);
}

int CLogicMapView::Select(int i) {
  // An index outside the list selects nothing (-1).
  m_selected = i >= 0 && i < ChannelCount() ? i : -1;
  return m_selected;
}

bool CLogicMapView::Draw(int scrollX, int scrollY) {
  // Clear leaves the selection as it is, so the index is checked against the present count again.
  if (m_device == nullptr || m_sprite == nullptr || m_selected < 0 || m_selected >= ChannelCount())
    return false;
  std::unique_ptr<CDeviceTexture>& texture = m_textures[size_t(m_selected)];
  if (!texture) texture = m_device->CreateTexture(m_pictures[size_t(m_selected)]);
  if (!texture) return false;
  m_sprite->Begin();
  m_sprite->SetTransform(SMatrix4::Translation(float(-scrollX), float(-scrollY)));
  const bool drawn = m_sprite->Draw(texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFFu);
  // The sprite is shared, so the scroll must not stay in its transform.
  m_sprite->SetTransform(SMatrix4::Identity());
  m_sprite->End();
  return drawn;
}

void CLogicMapView::ReleaseTextures() {
  for (std::unique_ptr<CDeviceTexture>& texture : m_textures) texture.reset();
}

void CLogicMapView::Clear() {
  m_pictures.clear();
  m_textures.clear();
}
