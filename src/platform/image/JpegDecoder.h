#pragma once
// Decodes JPEG files held in memory with libjpeg into 8-bit RGBA (alpha 255). Grey,
// colour and CMYK/YCCK files are accepted. A truncated file decodes what it holds with the
// rest grey, as libjpeg does, and counts as success with a warning in error; a corrupt or
// oversized one fails cleanly with a reason. libjpeg's fatal errors never end the program.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"
#include "platform/image/ImageDecoder.h"

namespace JpegDecoder {

// True when the bytes start with the JPEG start-of-image marker.
bool IsJpeg(const uint8_t* data, size_t size);

bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error = nullptr);

} // namespace JpegDecoder
