#pragma once
// Renders single characters of one font face at one pixel size into 8-bit coverage, with
// FreeType. Bold and italic are synthesised when the face itself lacks them, as the
// system's text drawing does for a family without those styles.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/font/FontFinder.h"

namespace vt::font {

// One rendered character. The cell is `advance` wide and the rasterizer's LineHeight() tall;
// the coverage bitmap sits at (left, top) relative to the cell's top-left corner and may
// reach outside the cell (overhangs).
struct SGlyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> coverage; // width * height, 0..255, rows top-down
};

class CGlyphRasterizer {
public:
  CGlyphRasterizer();
  ~CGlyphRasterizer();
  CGlyphRasterizer(const CGlyphRasterizer&) = delete;
  CGlyphRasterizer& operator=(const CGlyphRasterizer&) = delete;

  // Opens the face with an em height of pixelHeight pixels (at least 1). bold and italic are
  // the styles wanted; those the face lacks are synthesised. False, with a log line naming
  // the file, when FreeType cannot open it.
  bool Open(const SFontFace& face, int pixelHeight, bool bold, bool italic);
  void Close();
  bool IsOpen() const;

  // Pixels from the cell's top to the baseline, and the cell's height (ascent + descent).
  int Ascent() const;
  int LineHeight() const;

  // Renders a Unicode character. Code point 0 gives an empty glyph of no width. A character
  // missing from the face renders as the face's missing-glyph box. False only when FreeType
  // fails.
  bool Render(char32_t codePoint, SGlyph* glyph);

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace vt::font
