#pragma once
// The glyph sheet of the texture font: character codes 32 to 255 of one 8-bit code page
// rendered into one square picture, white with the glyph coverage in alpha (16 levels), and
// each code's rectangle in texture coordinates.
//
// Layout: every glyph cell is its character's advance wide and the line height tall, with
// `spacing` pixels of margin on each side; cells run left to right and wrap to a new row
// (line height + 1 further down) when the next would pass the right edge. The sheet starts
// square, its side from the height in points (above 60: 2048, above 30: 1024, above 15: 512,
// else 256); while the 224 glyphs do not fit, its shorter side doubles (width first); rows
// left empty below the last glyph row are cut off (the height stays a multiple of 16). When
// the renderer's largest texture is smaller, the glyphs are rendered smaller and the text
// scale says by how much.

#include <array>
#include <cstdint>
#include <string>

#include "platform/font/CodePages.h"
#include "platform/image/Image.h"

namespace vt::font {

inline constexpr int kFirstAtlasCode = 32;
inline constexpr int kAtlasCodeCount = 224; // codes 32..255

struct SGlyphAtlasRequest {
  std::string family;    // fontconfig family name; falls back to DejaVu Sans
  int heightPoints = 12; // the font size; a negative size is used as its magnitude
  bool bold = false;
  bool italic = false;
  ECodePage codePage = ECodePage::Windows1250;
  int maxTextureSize = 0; // the renderer's largest texture side; 0 = no limit
  int dpi = 96;           // pixels per inch: pixel height = points * dpi / 72
};

struct SGlyphAtlas {
  SImageRGBA image; // width x height; RGB white, alpha = coverage in steps of 17
  int width = 0;
  int height = 0;
  float textScale = 1.0f; // below 1 when the glyphs were rendered smaller to fit
  int spacing = 0;        // margin on each side of every glyph, in atlas pixels
  int pixelHeight = 0;    // em height the glyphs were rendered at
  int lineHeight = 0;     // cell height in atlas pixels
  std::string family;     // family actually used
  // Row c - 32: left, top, right, bottom of code c in texture coordinates (0..1).
  std::array<std::array<float, 4>, kAtlasCodeCount> glyphs{};
};

// The starting side the height asks for (256, 512, 1024 or 2048).
int AtlasSideForHeight(int heightPoints);

// Builds the sheet. False, with a log line, when no face can be found or opened.
bool BuildGlyphAtlas(const SGlyphAtlasRequest& request, SGlyphAtlas* atlas);

} // namespace vt::font
