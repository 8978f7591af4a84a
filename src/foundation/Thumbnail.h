#pragma once
// The save screen's thumbnails: a frame shrunk to a small picture with a tent filter, and a
// grey copy. Pure functions over RGBA pictures.

#include <cstddef> // Image.h uses size_t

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
