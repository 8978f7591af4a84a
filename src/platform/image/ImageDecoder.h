#pragma once
// Decodes a picture file held in memory by what its bytes are (PNG, JPEG, or an
// uncompressed Windows BMP), whatever its name says.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"

// Largest picture any decoder accepts, so a corrupt header cannot ask for gigabytes.
constexpr int kMaxImageSide = 16384;
constexpr long long kMaxImagePixels = 32LL * 1024 * 1024;

namespace ImageDecoder {

bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error = nullptr);

// The picture's size as its header declares it, without decoding it (PNG, JPEG or BMP, as
// Decode tells them apart). False when the bytes are none of these or end before the size.
bool PictureSize(const uint8_t* data, size_t size, long long& width, long long& height);

// True when width x height is within the limits above (and both are positive).
bool SizeAllowed(long long width, long long height);

} // namespace ImageDecoder
