#pragma once
// A picture in memory: 8-bit RGBA, rows top-down, no padding. The common currency between
// the picture decoders, the renderer's read-back, the thumbnail shrink and the BMP writer.

#include "platform/image/PixelBuffer.h"

#include <cstddef>
#include <cstdint>

struct SImageRGBA {
  int width = 0;
  int height = 0;
  // width * height * 4 bytes: R, G, B, A. Note that resize() leaves new bytes unwritten.
  CPixelBuffer pixels;

  bool Empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
  uint8_t* At(int x, int y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  const uint8_t* At(int x, int y) const {
    return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
  }
  // A picture of the size, every byte 0.
  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(size_t(w) * size_t(h) * 4, 0);
  }
  // A picture of the size whose bytes are left unwritten: for a writer that fills it whole.
  void ResizeForOverwrite(int w, int h) {
    width = w;
    height = h;
    pixels.clear();
    pixels.resize(size_t(w) * size_t(h) * 4);
  }
};
