/*
 * Turns single outline characters into 8-bit coverage placed relative to a text cell. Open loads a
 * face at one pixel size, decides which styles to synthesise and fixes the ascent and cell height;
 * Render relies on that state for every character. Impl owns the FreeType library and face, which
 * Open releases before loading another.
 */
#include "platform/font/GlyphRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cstring>

#include "platform/log/Loging.h"

namespace vt::font {

struct CGlyphRasterizer::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  bool emboldenSynthetic = false;
  bool obliqueSynthetic = false;
  int ascent = 0;
  int lineHeight = 0;

  // The face goes first because FT_Done_FreeType also destroys the library's remaining faces. The
  // nulled pointers let Close run again, as Open and the destructor do.
  void Close() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
    face = nullptr;
    library = nullptr;
  }
};

CGlyphRasterizer::CGlyphRasterizer() : m_impl(std::make_unique<Impl>()) {}

CGlyphRasterizer::~CGlyphRasterizer() { Close(); }

void CGlyphRasterizer::Close() { m_impl->Close(); }

bool CGlyphRasterizer::IsOpen() const { return m_impl->face != nullptr; }

int CGlyphRasterizer::Ascent() const { return m_impl->ascent; }

int CGlyphRasterizer::LineHeight() const { return m_impl->lineHeight; }

bool CGlyphRasterizer::Open(const SFontFace& face, int pixelHeight, bool bold, bool italic) {
  Close();
  Impl& impl = *m_impl;
  if (FT_Init_FreeType(&impl.library) != 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlyphRasterizer::Open", "FreeType could not start");
    impl.library = nullptr;
    return false;
  }
  if (FT_New_Face(impl.library, face.file.c_str(), face.index, &impl.face) != 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlyphRasterizer::Open",
           "Could not open font file \"%s\" (face %d)", face.file.c_str(), face.index);
    impl.face = nullptr;
    Close();
    return false;
  }
  if (pixelHeight < 1) pixelHeight = 1;
  if (FT_Set_Pixel_Sizes(impl.face, 0, FT_UInt(pixelHeight)) != 0) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CGlyphRasterizer::Open",
           "Font file \"%s\" cannot be sized to %d pixels", face.file.c_str(), pixelHeight);
    Close();
    return false;
  }
  FT_Select_Charmap(impl.face, FT_ENCODING_UNICODE);
  impl.emboldenSynthetic = bold && !face.bold;
  impl.obliqueSynthetic = italic && !face.italic;
  const FT_Size_Metrics& metrics = impl.face->size->metrics;
  // FreeType gives these in 1/64 pixel, the descender negative below the baseline. Both round up:
  // 700 gives 11 and -200 gives 4, so the line height is 15.
  impl.ascent = int((metrics.ascender + 63) >> 6);
  impl.lineHeight = impl.ascent + int((-metrics.descender + 63) >> 6);
  return true;
}

bool CGlyphRasterizer::Render(char32_t codePoint, SGlyph* glyph) {
  *glyph = SGlyph{};
  Impl& impl = *m_impl;
  if (impl.face == nullptr) return false;
  if (codePoint == 0) return true;
  const FT_UInt index = FT_Get_Char_Index(impl.face, FT_ULong(codePoint));
  // Embedded bitmaps are refused because slanting needs an outline; both style changes must
  // precede rendering.
  if (FT_Load_Glyph(impl.face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = impl.face->glyph;
  if (impl.obliqueSynthetic) FT_GlyphSlot_Oblique(slot);
  if (impl.emboldenSynthetic) FT_GlyphSlot_Embolden(slot);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;

  const FT_Bitmap& bitmap = slot->bitmap;
  glyph->advance = int((slot->advance.x + 32) >> 6);
  glyph->left = slot->bitmap_left;
  // bitmap_top counts up from the baseline: with ascent 11 and bitmap_top 8 the bitmap starts 3
  // rows below the cell's top.
  glyph->top = impl.ascent - slot->bitmap_top;
  glyph->width = int(bitmap.width);
  glyph->height = int(bitmap.rows);
  glyph->coverage.resize(size_t(glyph->width) * size_t(glyph->height));
  for (int row = 0; row < glyph->height; ++row) {
    // The pitch can exceed the width, so rows are copied singly to keep coverage tightly packed.
    const unsigned char* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
    std::memcpy(glyph->coverage.data() + size_t(row) * size_t(glyph->width), source,
                size_t(glyph->width));
  }
  return true;
}

} // namespace vt::font
