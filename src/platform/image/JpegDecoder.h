#pragma once
// Decodes JPEG files held in memory with libjpeg into 8-bit RGBA (alpha 255). Grey,
// colour and CMYK/YCCK files are accepted. A truncated, corrupt or oversized file fails
// cleanly with a reason (libjpeg would fill missing data with grey: we refuse the picture).
// A harmless oddity (stray bytes between markers, an unknown JFIF revision) still decodes,
// with the warning in error. libjpeg's fatal errors never end the program.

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
