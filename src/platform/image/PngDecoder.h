#pragma once
// Decodes PNG files held in memory with libpng into 8-bit RGBA: every colour type and bit
// depth (palettes, grey, tRNS transparency, 16-bit channels, interlacing) comes out as
// R, G, B, A bytes. A truncated or corrupt file fails cleanly with a reason; so does a
// picture larger than the decoder accepts (kMaxImageSide per side, kMaxImagePixels in all).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"
#include "platform/image/ImageDecoder.h"

namespace PngDecoder {

// True when the bytes start with the PNG signature.
bool IsPng(const uint8_t* data, size_t size);

// Decodes the whole file into out. On failure out is left empty and error (when given)
// says why, e.g. "not a PNG file" or libpng's own message.
bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error = nullptr);

} // namespace PngDecoder
