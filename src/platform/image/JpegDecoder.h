#pragma once
// Decodes JPEG files held in memory with libjpeg into 8-bit RGBA (alpha 255). Grey,
// colour and CMYK/YCCK files are accepted. A truncated, corrupt or oversized file fails
// cleanly with a reason (libjpeg would fill missing data with grey: we refuse the picture).
// A harmless oddity (stray bytes between markers, an unknown JFIF revision) still decodes,
// with the warning in error. libjpeg's fatal errors never end the program. A progressive
// file with more scans than an encoder writes is refused rather than decoded for seconds.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/image/Image.h"
#include "platform/image/ImageDecoder.h"

namespace JpegDecoder {

// True when the bytes start with the JPEG start-of-image marker.
bool IsJpeg(const uint8_t* data, size_t size);

// limit (when given) is the size the picture's kind allows (vt::limits::SPictureLimit). A
// progressive file of more than vt::limits::kMaxJpegScans scans is refused as soon as its
// decoder reaches the scan past it: each scan costs a pass over the whole picture.
bool Decode(const uint8_t* data, size_t size, SImageRGBA& out, std::string* error = nullptr,
            const vt::limits::SPictureLimit* limit = nullptr);

} // namespace JpegDecoder
