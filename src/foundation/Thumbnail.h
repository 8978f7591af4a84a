#pragma once
// The save screen's thumbnails: a frame shrunk to a small picture with a tent filter, and a
// grey copy. Pure functions over RGBA pictures.

#include <cstddef> // Image.h uses size_t
#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/image/Image.h"

// The thumbnails' size: an 800 x 600 frame shrunk about 7.8 times.
constexpr int kThumbnailWidth = 103;
constexpr int kThumbnailHeight = 77;

// Shrinks (or stretches) source to width x height. Each axis uses a tent filter k taps wide,
// where k is the source/destination ratio rounded up to an even number (2 when enlarging);
// the taps' weights sum to one, taps past an edge repeat the edge pixel, the colour sums are
// truncated to bytes (a uniform picture keeps its colour exactly), and every result pixel is
// opaque (alpha 255). Empty when source is
// empty or a size is not positive.
SImageRGBA ShrinkPicture(const SImageRGBA& source, int width, int height);

// Each pixel's red, green and blue become their average (integer division by 3); alpha stays.
void MakeGrey(SImageRGBA& image);

enum class EThumbnailRead {
  Read,    // bytes hold the file
  Missing, // no such file, or it cannot be read
  Refused, // larger than a thumbnail the game writes: not read (a warning names it)
};

// Reads a save's thumbnail file (found ignoring case) for the save screen. A file larger than
// kMaxThumbnailFileBytes, or whose picture declares more than kThumbnailWidth x
// kThumbnailHeight pixels, is refused before it is decoded: the game writes exactly that size,
// and eight slots of large pictures would take gigabytes and minutes to show.
EThumbnailRead ReadThumbnailFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes);
