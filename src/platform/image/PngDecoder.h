#pragma once
// Decodes PNG files held in memory with libpng into 8-bit RGBA: every colour type and bit
// depth (palettes, grey, tRNS transparency, 16-bit channels, interlacing) comes out as
// R, G, B, A bytes. A truncated or corrupt file fails cleanly with a reason; so does a
// picture larger than the decoder accepts (kMaxImageSide per side, kMaxImagePixels in all).
// Ancillary chunks other than the transparency are skipped unread, and libpng's own memory is
// held to kPngWorkBudget, so a small file that declares huge chunks fails fast and small.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"
#include "platform/image/ImageDecoder.h"

namespace PngDecoder {

// The most memory libpng itself may hold while reading one picture: its row buffers (a few
// rows of the widest picture allowed), the inflate state and one chunk of at most
// kMaxPngChunkBytes; the decoded picture is not part of it.
constexpr size_t kMaxPngChunkBytes = size_t(8) * 1024 * 1024;
constexpr size_t kPngWorkBudget = size_t(16) * 1024 * 1024;
// Deflate's best case: 258 bytes repeated for two bits.
constexpr size_t kMaxDeflateRatio = 1032;

// What one decode cost libpng, for tests and fuzzing.
struct SPngMemory {
  size_t peakWorkBytes = 0;
};

// True when the bytes start with the PNG signature.
bool IsPng(const uint8_t* data, size_t size);

// Decodes the whole file into out. On failure out is left empty and error (when given)
// says why, e.g. "not a PNG file" or libpng's own message.
// memory (when given) receives what the decode cost libpng. limit (when given) is the size
// the picture's kind allows (see vt::limits::SPictureLimit); a larger picture is refused
// before its pixels are allocated.
bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error = nullptr,
            SPngMemory* memory = nullptr, const vt::limits::SPictureLimit* limit = nullptr);

} // namespace PngDecoder
