#pragma once
// Writing a picture as a Windows BMP file: 24 bits per pixel, uncompressed (BI_RGB), rows
// stored bottom-up and padded to 4 bytes, 2835 pixels per metre (72 dpi). Alpha is not
// stored. Every BMP reader understands this form.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/image/Image.h"

// The whole file's bytes: a 14-byte file header, a 40-byte info header, then the rows. Empty
// for an empty picture.
std::vector<uint8_t> EncodeBmp(const SImageRGBA& image);

// Writes the file atomically (the old file stays whole when the write fails). False, with a
// log line, for an empty picture or a file that cannot be written.
bool WriteBmpFile(const std::filesystem::path& path, const SImageRGBA& image);
