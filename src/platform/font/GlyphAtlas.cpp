#include "platform/font/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/font/FontFinder.h"
#include "platform/font/GlyphRasterizer.h"
#include "platform/log/Loging.h"

namespace vt::font {
namespace {

constexpr int kLargestSide = 4096; // beyond this the sheet would cost more than it helps

struct SCell {
  int x = 0; // pen position: the cell's left edge, right of the left margin
  int y = 0;
  SGlyph glyph;
};

// Multiply then divide, rounding half away from zero, as the system's MulDiv does.
int MulDiv(int a, int b, int c) {
  const long long product = (long long)a * b;
  const long long half = c / 2;
  return int(product >= 0 ? (product + half) / c : (product - half) / c);
}

// The glyphs' pixel height: points at dpi x scale, with the scaled dpi truncated to a whole
// number as the system's font calls take it. Below a few dots per inch (a sheet shrunk for
// an absurd point size) the truncation would lose the size, so there it is kept whole.
int PixelHeight(int points, int dpi, float scale) {
  const float scaledDpi = float(dpi) * scale;
  if (scaledDpi >= 16.0f) return std::max(1, MulDiv(points, int(scaledDpi), 72));
  return std::max(1, int(std::lround(double(points) * scaledDpi / 72.0)));
}

// Places every glyph on a sheet of this size; false when the last row passes the bottom.
// usedHeight: from the top to the bottom of the last row.
bool LayOut(std::vector<SCell>& cells, int width, int height, int lineHeight, int spacing,
            int* usedHeight) {
  int x = spacing;
  int y = 0;
  for (SCell& cell : cells) {
    if (x + cell.glyph.advance + spacing > width) {
      x = spacing;
      y += lineHeight + 1;
    }
    cell.x = x;
    cell.y = y;
    x += cell.glyph.advance + 2 * spacing;
  }
  *usedHeight = y + lineHeight;
  return y + lineHeight <= height;
}

// Copies a glyph's coverage into the sheet's alpha, keeping the larger value where an
// overhang meets a neighbour, and clipping to the sheet.
void Stamp(SImageRGBA& sheet, const SCell& cell) {
  const SGlyph& g = cell.glyph;
  for (int row = 0; row < g.height; ++row) {
    const int y = cell.y + g.top + row;
    if (y < 0 || y >= sheet.height) continue;
    for (int column = 0; column < g.width; ++column) {
      const int x = cell.x + g.left + column;
      if (x < 0 || x >= sheet.width) continue;
      uint8_t& alpha = sheet.At(x, y)[3];
      alpha = std::max(alpha, g.coverage[size_t(row) * size_t(g.width) + size_t(column)]);
    }
  }
}

// Coverage to texels: 16 alpha levels, as a 4-bit alpha texture holds; white where there is
// any coverage, transparent black elsewhere.
void QuantiseToWhite(SImageRGBA& sheet) {
  uint8_t* texel = sheet.pixels.data();
  for (size_t i = 0, n = sheet.pixels.size() / 4; i < n; ++i, texel += 4) {
    const uint8_t alpha4 = texel[3] >> 4;
    if (alpha4 == 0) {
      texel[3] = 0;
      continue;
    }
    texel[0] = texel[1] = texel[2] = 255;
    texel[3] = uint8_t(alpha4 * 17);
  }
}

// Renders all 224 codes at one pixel height. False when FreeType fails on the face.
bool RenderAll(const SFontFace& face, const SGlyphAtlasRequest& request, int pixelHeight,
               CGlyphRasterizer& rasterizer, std::vector<SCell>& cells) {
  if (!rasterizer.Open(face, pixelHeight, request.bold, request.italic)) return false;
  cells.assign(kAtlasCodeCount, SCell{});
  for (int i = 0; i < kAtlasCodeCount; ++i) {
    const char32_t cp = CodePageToUnicode(request.codePage, uint8_t(kFirstAtlasCode + i));
    // A failed glyph stays empty; the rest of the sheet is still useful.
    rasterizer.Render(cp, &cells[size_t(i)].glyph);
  }
  return true;
}

} // namespace

int AtlasSideForHeight(int heightPoints) {
  const int height = std::abs(heightPoints);
  if (height > 60) return 2048;
  if (height > 30) return 1024;
  if (height > 15) return 512;
  return 256;
}

bool BuildGlyphAtlas(const SGlyphAtlasRequest& request, SGlyphAtlas* atlas) {
  *atlas = SGlyphAtlas{};
  SFontFace face;
  if (!FindFontFace(request.family, request.bold, request.italic, &face)) return false;

  const int points = std::max(1, std::abs(request.heightPoints));
  const int limit =
      request.maxTextureSize > 0 ? std::min(request.maxTextureSize, kLargestSide) : kLargestSide;
  int side = AtlasSideForHeight(points);
  float scale = 1.0f;
  if (side > limit) {
    scale = float(limit) / float(side);
    side = limit;
  }
  // 224 glyphs never fit a sheet in fewer than eight rows: a taller glyph would only be
  // rendered to be thrown away, and a size from a settings file can be absurd (thousands of
  // points take minutes and gigabytes to render). Start no taller than that.
  const int tallest = std::max(8, limit / 8);
  if (PixelHeight(points, request.dpi, scale) > tallest)
    scale = float(tallest) * 72.0f / (float(points) * float(request.dpi));
  int width = side;
  int height = side;

  CGlyphRasterizer rasterizer;
  std::vector<SCell> cells;
  int pixelHeight = 0;
  int spacing = 0;
  int renderedHeight = 0;
  int usedHeight = 0;
  for (int attempt = 0;; ++attempt) {
    pixelHeight = PixelHeight(points, request.dpi, scale);
    if (pixelHeight != renderedHeight) { // a larger sheet alone needs no new glyphs
      if (!RenderAll(face, request, pixelHeight, rasterizer, cells)) return false;
      renderedHeight = pixelHeight;
    }
    spacing = int(std::ceil(rasterizer.LineHeight() * 0.3));
    if (LayOut(cells, width, height, rasterizer.LineHeight(), spacing, &usedHeight)) {
      // Rows below the last one would only cost memory and upload time.
      height = std::min(height, (usedHeight + 15) / 16 * 16);
      break;
    }
    // The 224 glyphs do not fit: a larger sheet when the renderer allows it (one side at a
    // time, so the sheet holds no more empty rows than needed), else smaller glyphs.
    // Bounded: the scale shrinks geometrically and stops at a few pixels.
    if (std::min(width, height) * 2 <= limit) {
      (height < width ? height : width) *= 2;
    } else if (pixelHeight > 4 && attempt < 64) {
      scale *= 0.9f;
    } else {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "BuildGlyphAtlas",
             "Font \"%s\" at %d points does not fit a %d-pixel sheet; some glyphs are cut",
             face.family.c_str(), points, width);
      break;
    }
  }

  atlas->image.Resize(width, height);
  const int lineHeight = rasterizer.LineHeight();
  for (size_t i = 0; i < cells.size(); ++i) {
    const SCell& cell = cells[i];
    Stamp(atlas->image, cell);
    const float w = float(width);
    const float h = float(height);
    atlas->glyphs[i] = {float(cell.x - spacing) / w, float(cell.y) / h,
                        float(cell.x + cell.glyph.advance + spacing) / w,
                        float(cell.y + lineHeight) / h};
  }
  QuantiseToWhite(atlas->image);
  atlas->width = width;
  atlas->height = height;
  atlas->textScale = scale;
  atlas->spacing = spacing;
  atlas->pixelHeight = pixelHeight;
  atlas->lineHeight = lineHeight;
  atlas->family = face.family;
  return true;
}

} // namespace vt::font
