#pragma once
// Small value types shared by the drawing layer: colours, points, rectangles, vertices and
// the pixel formats the display system reports. No SDL type appears here.

#include <cstdint>

// A colour as 0xAARRGGBB (alpha in the top byte), the packing the game data and the drawing
// calls use everywhere.
using ArgbColor = uint32_t;

// The game picture every drawing and every mouse position is in, in pixels.
inline constexpr int kGamePictureWidth = 800;
inline constexpr int kGamePictureHeight = 600;

constexpr ArgbColor MakeArgb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
  return (ArgbColor(a) << 24) | (ArgbColor(r) << 16) | (ArgbColor(g) << 8) | ArgbColor(b);
}
constexpr uint8_t ArgbAlpha(ArgbColor c) { return uint8_t(c >> 24); }
constexpr uint8_t ArgbRed(ArgbColor c) { return uint8_t(c >> 16); }
constexpr uint8_t ArgbGreen(ArgbColor c) { return uint8_t(c >> 8); }
constexpr uint8_t ArgbBlue(ArgbColor c) { return uint8_t(c); }

struct SPointF {
  float x = 0.0f;
  float y = 0.0f;
};

// A rectangle by its edges, right and bottom exclusive (width = right - left).
struct SRectI {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

struct SRectF {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
};

// One vertex of a triangle list or strip: a position in pixels of the current target, a
// colour that modulates the texel (or is the colour when untextured), and texture
// coordinates in 0..1 (ignored when untextured).
struct SVertex2D {
  float x = 0.0f;
  float y = 0.0f;
  ArgbColor color = 0xFFFFFFFF;
  float u = 0.0f;
  float v = 0.0f;
};

enum class EPrimitiveType {
  TriangleList,  // every three vertices make a triangle
  TriangleStrip, // vertex i >= 2 makes a triangle with the two before it
};

// Pixel formats of display modes as the display system reports them.
enum class EPixelFormat {
  Unknown,
  RGB888,      // 32 bits, 8 per channel, no alpha
  ARGB8888,    // 32 bits with alpha
  RGB565,      // 16 bits
  RGB555,      // 15 bits in 16
  ARGB2101010, // 10 bits per colour channel
};

// Texture sampling when a picture is drawn scaled.
enum class ETextureFilter {
  Nearest,
  Linear,
};
