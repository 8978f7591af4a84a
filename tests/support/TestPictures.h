#pragma once
// Pictures and the drawing device the tests share: pictures of one colour, filled rectangles,
// and the software device that draws the 800 x 600 game picture without a graphics card.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/gfx/RenderDevice.h"
#include "platform/image/Image.h"

namespace vt::test {

// Red, green, blue and alpha, each 0..255.
using Rgba = std::array<int, 4>;

// A picture of one colour, filled by doubling copies (per-pixel filling is slow in a test
// build).
inline SImageRGBA SolidImage(int width, int height, const Rgba& colour) {
  SImageRGBA image;
  image.Resize(width, height);
  if (image.pixels.empty()) return image;
  for (size_t i = 0; i < 4; ++i) image.pixels[i] = uint8_t(colour[i]);
  for (size_t filled = 4; filled < image.pixels.size(); filled *= 2)
    std::memcpy(image.pixels.data() + filled, image.pixels.data(), std::min(filled, image.pixels.size() - filled));
  return image;
}

// The same with the colour written 0xAARRGGBB.
inline SImageRGBA SolidImage(int width, int height, uint32_t argb) {
  return SolidImage(width, height,
                    Rgba{int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24)});
}

// Paints the rectangle (clipped to the picture) in one colour.
inline void FillRect(SImageRGBA& image, int x0, int y0, int w, int h, const Rgba& c) {
  for (int y = std::max(y0, 0); y < y0 + h && y < image.height; ++y)
    for (int x = std::max(x0, 0); x < x0 + w && x < image.width; ++x)
      for (int i = 0; i < 4; ++i) image.At(x, y)[i] = uint8_t(c[size_t(i)]);
}

// Creates `device` as the software drawing device; false (LastError says why) when it cannot.
inline bool CreateSoftwareDevice(CRenderDevice& device) {
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  return device.Create(params);
}

} // namespace vt::test
