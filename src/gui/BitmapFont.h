#pragma once
// Text drawn from a bitmap glyph sheet: a picture of 16 x 16 equal cells, character code c
// (one byte of the game's 8-bit code page) in column c % 16, row c / 16, plus an optional
// table of 256 advance widths (a ".dat" file of raw bytes). The same class measures text,
// wraps it into lines that fit a width (a blank or an underscore breaks a line) and draws
// lines inside a rectangle, left-aligned or centred.
//
// Text. The game's strings are UTF-8; the sheet is indexed by code-page bytes (Windows-1250,
// or Windows-1251 when "LanguageCharset" is "Russian"). The operations with the game's names
// (DrawString, GetStringWidth, WrapText, DrawTextInRect, TextFitsInRect) take and give UTF-8
// and convert at the call; a character the code page lacks shows as '?'. Encode once and
// use the *Bytes operations where the same text is laid out again and again (the narrator).
// Indices and line lengths count characters, which are bytes once encoded.
//
// Metrics, at scale s:
//   advance of c  = (int)(width[c] * s) with a table, else (int)(cell width * s), truncated;
//   line height   = (int)((4 + cell height) * s), truncated.
// A font whose picture did not load has no texture, sizes of -1 and draws nothing; it
// measures every character as 0 wide and lines as (int)(4 * s) high.
//
// Drawing goes through the sprite the caller has begun; each glyph is one sprite draw with
// the transform scale(s) then translate(x, y). The sheet is a managed texture: it survives
// a device reset.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/font/CodePages.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/GfxTypes.h"

class CRenderDevice;
class CSprite;

class CBitmapFont {
public:
  // The code page every font made afterwards maps UTF-8 text through. The program sets it
  // once at start-up from "LanguageCharset"; until then Windows-1250.
  static void SetCodePage(vt::font::ECodePage page);
  static vt::font::ECodePage GetCodePage();

  // Loads the glyph picture (a PNG read from disk, found ignoring case) and, when the picture
  // loaded, the width table (empty path: none). A missing device or a picture that does not
  // load leaves a font without texture; nothing is logged (the owner knows the file).
  CBitmapFont(CRenderDevice* device, const std::filesystem::path& picture,
              const std::filesystem::path& widthTable = {});
  // A font over a picture already decoded (tests, generated sheets). Null: no texture.
  CBitmapFont(CRenderDevice* device, std::unique_ptr<CDeviceTexture> sheet,
              const std::filesystem::path& widthTable = {});
  ~CBitmapFont();
  CBitmapFont(const CBitmapFont&) = delete;
  CBitmapFont& operator=(const CBitmapFont&) = delete;

  // Takes the sheet's size and cells, then reads the width table: the widths count only when
  // at least 256 bytes were read (bytes after the first 256 are ignored). Always 1.
  int LoadMetrics(const std::filesystem::path& widthTable);
  // The same from bytes in memory (the fuzz target, tests).
  void SetWidthTable(const uint8_t* bytes, size_t size);
  // Warns (naming the table) of every glyph wider than a cell of a sheet `sheetWidth` pixels
  // wide, which only a damaged table, or one made for another sheet, has. Returns how many
  // there are; a table shorter than 256 bytes or no sheet: 0.
  static int CheckWidthTable(const uint8_t* widths, size_t size, int sheetWidth,
                             const std::string& name);

  // ---- code-page bytes -----------------------------------------------------------------
  // Draws text[first..last] (inclusive; clipped to the text) with its top-left at (x, y).
  // A null sprite does nothing; otherwise the sprite's transform is identity afterwards.
  void DrawBytes(CSprite* sprite, std::string_view text, int first, int last, int x, int y,
                 ArgbColor color, float scale) const;
  int BytesWidth(std::string_view text, float scale) const;
  // Breaks text into lines whose advances sum to at most the rectangle's width; a line ending
  // at a break keeps the blank or underscore. Every line holds at least one character, so a
  // rectangle narrower than a glyph gives one character per line. fit (may be null): how
  // many lines fit the rectangle's height. lines (may be null) is emptied and filled.
  // Returns the number of lines (0 for empty text).
  int WrapBytes(std::string_view text, const SRectI& rect, float scale, int* fit,
                std::vector<std::string>* lines) const;
  // Wraps and, when draw is set, draws the lines that fit the height (centred: each line
  // offset by (width - line width) / 2, truncated toward 0). True when every line fits the
  // height; false for empty text, or when drawing is asked with a null sprite.
  bool DrawBytesInRect(CSprite* sprite, std::string_view text, const SRectI& rect, ArgbColor color,
                       float scale, bool centred, bool draw) const;

  // Composes glyphs on the CPU, for text drawn again and again as one picture: copies
  // text[0..] into the picture with its top-left at (x, y), each texel multiplied by the colour
  // and blended over what the picture holds (source over), clipped to the picture. At scale 1
  // the glyphs are exactly those DrawBytes draws; scaled glyphs take the nearest texel.
  void ComposeBytes(SImageRGBA& into, std::string_view text, int x, int y, ArgbColor color,
                    float scale) const;

  // ---- UTF-8 (the game's names) ----------------------------------------------------------
  std::string Encode(std::string_view utf8) const;
  std::string Decode(std::string_view bytes) const;
  // Characters first..last of the text (last -1: to the end).
  void DrawString(CSprite* sprite, std::string_view utf8, int first, int last, int x, int y,
                  ArgbColor color, float scale) const;
  int GetStringWidth(std::string_view utf8, float scale) const;
  // Lines are given back in UTF-8.
  int WrapText(std::string_view utf8, const SRectI& rect, float scale, int* fit,
               std::vector<std::string>* lines) const;
  bool DrawTextInRect(CSprite* sprite, std::string_view utf8, const SRectI& rect, ArgbColor color,
                      float scale, bool centred, bool draw = true) const;
  bool TextFitsInRect(std::string_view utf8, const SRectI& rect, float scale) const;

  // ---- metrics -------------------------------------------------------------------------
  int Advance(uint8_t code, float scale) const;
  int LineHeight(float scale) const;
  // The source rectangle of a glyph in the sheet (right and bottom exclusive): one pixel
  // narrower than its width and one pixel shorter than its cell.
  SRectI GlyphSource(uint8_t code) const;
  bool HasTexture() const { return m_texture != nullptr; }
  bool WidthsLoaded() const { return m_widthsLoaded; }
  int TextureWidth() const { return m_textureWidth; }
  int TextureHeight() const { return m_textureHeight; }
  float CellWidth() const { return m_cellWidth; }
  float CellHeight() const { return m_cellHeight; }
  CDeviceTexture* Texture() const { return m_texture.get(); }
  vt::font::ECodePage CodePage() const { return m_codePage; }

private:
  float GlyphWidth(uint8_t code) const;
  void TakeSheet(std::unique_ptr<CDeviceTexture> sheet, const std::filesystem::path& widthTable);

  std::unique_ptr<CDeviceTexture> m_texture;
  long long m_heldPixels = 0; // the sheet's share of the screens' total (CTexture::HeldPixels)
  int m_textureWidth = -1;
  int m_textureHeight = -1;
  float m_cellWidth = -1.0f;
  float m_cellHeight = -1.0f;
  float m_lineSpacing = 4.0f;
  std::array<uint8_t, 256> m_widths{};
  bool m_widthsLoaded = false;
  vt::font::ECodePage m_codePage;
};
