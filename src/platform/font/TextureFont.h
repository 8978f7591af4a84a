#pragma once
// Text drawn from a glyph sheet: when the device objects are made, character codes 32..255
// of the font's 8-bit code page are rendered once into a texture; drawing then puts one
// textured quad per character, in batches of 50 characters per draw call. No glyph is
// rendered while drawing.
//
// Texts are UTF-8; each is mapped to the font's code page (Windows-1251 for the Cyrillic
// character set 204, Windows-1250 otherwise) and characters the code page lacks show as
// '?'. Positions are game-picture pixels of the current render target.
//
// Calling order: construct, InitDeviceObjects, RestoreDeviceObjects, draws,
// (InvalidateDeviceObjects, RestoreDeviceObjects)*, InvalidateDeviceObjects,
// DeleteDeviceObjects, destroy. The sheet is a managed texture and survives device resets.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/font/CodePages.h"
#include "platform/gfx/GfxTypes.h"

class CRenderDevice;
class CDeviceTexture;

// Style flags.
inline constexpr uint32_t FontBold = 1;
inline constexpr uint32_t FontItalic = 2;
inline constexpr uint32_t FontDepthTest = 4; // kept for callers; there is no depth buffer

// DrawText flags.
inline constexpr uint32_t TextCenterX = 1;
inline constexpr uint32_t TextCenterY = 2;
inline constexpr uint32_t TextFiltered = 8;

struct STextExtent {
  int cx = 0;
  int cy = 0;
};

// The font character set from the "LanguageCharset" setting: exactly "Russian", or no
// setting at all (null), gives 204 (Cyrillic); any other value 238 (Eastern European).
uint8_t TextureFontCharSet(const std::string* languageCharset);

class CTextureFont {
public:
  // face: family name (at most 79 bytes are kept); height: size in points (a negative size
  // is used as its magnitude); styleFlags: FontBold | FontItalic; charSet: 204 or 238.
  // No device work.
  CTextureFont(const char* face, int height, uint32_t styleFlags, uint8_t charSet);
  ~CTextureFont();
  CTextureFont(const CTextureFont&) = delete;
  CTextureFont& operator=(const CTextureFont&) = delete;

  // Takes the device the glyph sheet will be made for (once per device); the sheet itself is
  // made when first needed (see EnsureSheet). False without a device.
  bool InitDeviceObjects(CRenderDevice* device);
  // Makes the vertex batch used by DrawText. False without a sheet.
  bool RestoreDeviceObjects();
  // Drops the vertex batch (before a device reset).
  bool InvalidateDeviceObjects();
  // Releases the sheet and forgets the device.
  bool DeleteDeviceObjects();

  // Width of the widest row and height of all rows of a text, in pixels; rows end at '\n';
  // codes below 32 take no room. An empty text is one row high. False for a null text or
  // size, or before InitDeviceObjects.
  bool GetTextExtent(const char* text, STextExtent* size) const;

  // Draws a text with its first row's top-left at (x, y), each glyph's coverage times the
  // colour (0xAARRGGBB). '\n' starts a new row at x; codes below 32 draw nothing and do not
  // advance; a space only advances. False, drawing nothing, before the device objects are
  // made (or after they are invalidated).
  bool DrawText(float x, float y, ArgbColor colour, const char* text, uint32_t flags = 0);

  // Renders and uploads the glyph sheet now, if it is not made yet; false, with a log line,
  // when it cannot be made. Otherwise the first text measured or drawn makes it.
  bool PrepareSheet() { return EnsureSheet(); }

  // Caps the sheet's side below what the renderer allows (0: the renderer's limit only), as a
  // small-texture renderer would; read by the next InitDeviceObjects.
  void SetSheetLimit(int pixels) { m_sheetLimit = pixels; }

  // --- for the statistics line, tests and tools ---------------------------------------------
  const std::string& FaceName() const { return m_faceName; }
  const std::string& FamilyUsed() const { return EnsureSheet(), m_familyUsed; }
  int Height() const { return m_height; }
  uint32_t StyleFlags() const { return m_styleFlags; }
  uint8_t CharSet() const { return m_charSet; }
  vt::font::ECodePage CodePage() const { return m_codePage; }
  int TextureWidth() const { return EnsureSheet(), m_textureWidth; }
  int TextureHeight() const { return EnsureSheet(), m_textureHeight; }
  float TextScale() const { return EnsureSheet(), m_textScale; }
  int Spacing() const { return EnsureSheet(), m_spacing; }
  // Texture rectangle (left, top, right, bottom in 0..1) of a code 32..255.
  const std::array<float, 4>& Glyph(uint8_t code) const;
  CDeviceTexture* Texture() const { return EnsureSheet(), m_texture.get(); }
  // Vertex counts of the draw calls the last DrawText made.
  const std::vector<int>& LastBatches() const { return m_lastBatches; }

private:
  // The sheet is rendered and uploaded when a text is first measured or drawn (or a figure of
  // it asked for, or PrepareSheet called), not by InitDeviceObjects: a start whose first
  // frames draw no text pays nothing for it, not even the font's look-up. False, with a log
  // line, when it cannot be made.
  bool EnsureSheet() const;
  bool BuildSheet() const;
  float RowHeight() const;
  float GlyphWidth(uint8_t code) const; // screen pixels, margins included
  float ScreenSpacing() const;
  float FirstRowWidth(const std::string& bytes) const;
  void Flush();

  std::string m_faceName;
  mutable std::string m_familyUsed;
  int m_height = 0;
  uint32_t m_styleFlags = 0;
  uint8_t m_charSet = 0;
  vt::font::ECodePage m_codePage = vt::font::ECodePage::Windows1250;

  int m_sheetLimit = 0;
  CRenderDevice* m_device = nullptr;   // not owned
  mutable bool m_sheetPending = false; // InitDeviceObjects ran; the sheet is still to make
  mutable std::unique_ptr<CDeviceTexture> m_texture;
  mutable int m_textureWidth = 0;
  mutable int m_textureHeight = 0;
  mutable float m_textScale = 1.0f;
  mutable int m_spacing = 0;
  mutable std::array<std::array<float, 4>, 224> m_glyphs{};

  bool m_restored = false;
  std::vector<SVertex2D> m_vertices; // the batch being filled; capacity for 50 characters
  std::vector<int> m_lastBatches;
};
