#pragma once
// A picture in memory: 8-bit RGBA, rows top-down, no padding. The common currency between
// the picture decoders, the renderer's read-back, the thumbnail shrink and the BMP writer.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SImageRGBA {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels; // width * height * 4 bytes: R, G, B, A

  bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  const uint8_t* At(int x, int y) const {
    return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  }
  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(size_t(w) * size_t(h) * 4, 0);
  }
};
