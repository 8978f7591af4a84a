#pragma once
// Writes pictures as PNG files (8-bit RGBA) with libpng: frames dumped by the tools and the
// tests, so a person can look at what the game drew.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/image/Image.h"

namespace PngEncoder {

// The PNG file's bytes; empty for an empty picture or when libpng fails.
std::vector<uint8_t> Encode(const SImageRGBA& image);

// Encodes and writes the file atomically; false when either step fails.
bool WritePngFile(const std::filesystem::path& path, const SImageRGBA& image);

} // namespace PngEncoder
