#pragma once
// Pictures and the drawing device the tests share: pictures of one colour, filled rectangles,
// and the software device that draws the 800 x 600 game picture without a graphics card.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/Image.h"
#include "platform/image/PngDecoder.h"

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
    std::memcpy(image.pixels.data() + filled, image.pixels.data(),
                std::min(filled, image.pixels.size() - filled));
  return image;
}

// The same with the colour written 0xAARRGGBB.
inline SImageRGBA SolidImage(int width, int height, uint32_t argb) {
  return SolidImage(
      width, height,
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

// A PNG file the program wrote, decoded; empty when it is missing or does not decode.
inline SImageRGBA ReadPngFile(const std::filesystem::path& path) {
  const std::string bytes = ReadFile(path);
  SImageRGBA picture;
  PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture);
  return picture;
}

// The share of pixels that differ clearly between two pictures of the same size; 0 when
// either is empty or their sizes differ, so a missing picture never passes for a changed one.
inline double DifferentShare(const SImageRGBA& a, const SImageRGBA& b) {
  if (a.Empty() || a.width != b.width || a.height != b.height) return 0.0;
  int different = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const uint8_t* p = a.At(x, y);
      const uint8_t* q = b.At(x, y);
      if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 24) ++different;
    }
  return double(different) / (double(a.width) * a.height);
}

} // namespace vt::test
