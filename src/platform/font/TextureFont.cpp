/*
 * Measures and draws text as textured quads cut from one glyph sheet. InitDeviceObjects only
 * records the device and marks the sheet as pending; the first measurement, draw or query goes
 * through EnsureSheet to BuildSheet, which fills the texture, glyph rectangles, scale and margin.
 * Measuring and drawing both encode the text to the code page and walk its bytes with the same
 * advance, so their widths agree. Drawing also needs RestoreDeviceObjects to have run, and
 * collects vertices in a batch that Flush sends to the device.
 */
#include "platform/font/TextureFont.h"

#include <algorithm>
#include <cmath>

#include "platform/font/GlyphAtlas.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/log/Loging.h"

namespace {

constexpr size_t kBatchVertices = 300; // 50 characters of six vertices
// Vertices arrive in sixes, so the first size above 294 is 300: the batch goes out right after its
// 50th character.
constexpr size_t kFlushAbove = kBatchVertices - 6;
constexpr size_t kFaceNameMax = 79;

} // namespace

uint8_t TextureFontCharSet(const std::string* languageCharset) {
  if (languageCharset == nullptr || *languageCharset == "Russian")
    return vt::font::kCyrillicCharSet;
  return vt::font::kEastEuropeCharSet;
}

CTextureFont::CTextureFont(const char* face, int height, uint32_t styleFlags, uint8_t charSet)
    : m_faceName(face != nullptr ? std::string(face).substr(0, kFaceNameMax) : std::string()),
      m_height(height), m_styleFlags(styleFlags), m_charSet(charSet),
      m_codePage(vt::font::CodePageForCharSet(charSet)) {}

CTextureFont::~CTextureFont() {
  InvalidateDeviceObjects();
  DeleteDeviceObjects();
}

bool CTextureFont::InitDeviceObjects(CRenderDevice* device) {
  if (device == nullptr) return false;
  // After a failed build neither condition holds, so calling this again with the same device makes
  // a new attempt.
  if (device == m_device && (m_texture || m_sheetPending)) return true; // once per device
  DeleteDeviceObjects();
  // The face and its sheet wait for the first text (or PrepareSheet).
  m_device = device;
  m_sheetPending = true;
  return true;
}

// True means that no build is outstanding, not that a texture exists, so measuring and drawing
// test m_texture as well.
bool CTextureFont::EnsureSheet() const { return !m_sheetPending || BuildSheet(); }

bool CTextureFont::BuildSheet() const {
  // Cleared before the attempt, so a font that cannot be built is not tried again for every text.
  m_sheetPending = false;
  CRenderDevice* device = m_device;
  if (device == nullptr) return false;
  vt::font::SGlyphAtlasRequest request;
  request.family = m_faceName;
  request.heightPoints = m_height;
  request.bold = m_styleFlags & FontBold;
  request.italic = m_styleFlags & FontItalic;
  request.codePage = m_codePage;
  const SRenderCaps& caps = device->Caps();
  // With both sides known the smaller one limits the sheet. Otherwise the larger picks whichever
  // is known, 4096 and 0 giving 4096, or leaves 0 for no limit.
  if (caps.maxTextureWidth > 0 && caps.maxTextureHeight > 0)
    request.maxTextureSize = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
  else
    request.maxTextureSize = std::max(caps.maxTextureWidth, caps.maxTextureHeight);
  if (m_sheetLimit > 0)
    request.maxTextureSize =
        request.maxTextureSize > 0 ? std::min(request.maxTextureSize, m_sheetLimit) : m_sheetLimit;

  vt::font::SGlyphAtlas atlas;
  if (!vt::font::BuildGlyphAtlas(request, &atlas)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CTextureFont::InitDeviceObjects",
           "Could not render the glyphs of font \"%s\" at %d points", m_faceName.c_str(), m_height);
    return false;
  }
  const int width = atlas.width;
  const int height = atlas.height;
  std::unique_ptr<CDeviceTexture> texture = device->CreateTexture(std::move(atlas.image));
  if (!texture) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CTextureFont::InitDeviceObjects",
           "Could not make the %d x %d glyph texture of font \"%s\"", width, height,
           m_faceName.c_str());
    return false;
  }
  texture->SetFilter(ETextureFilter::Nearest);
  m_texture = std::move(texture);
  m_textureWidth = width;
  m_textureHeight = height;
  m_textScale = atlas.textScale;
  m_spacing = atlas.spacing;
  m_glyphs = atlas.glyphs;
  m_familyUsed = atlas.family;
  return true;
}

bool CTextureFont::RestoreDeviceObjects() {
  // A pending sheet is enough, so restoring does not force the build.
  if (!m_texture && !m_sheetPending) return false;
  m_vertices.clear();
  m_vertices.reserve(kBatchVertices);
  m_restored = true;
  return true;
}

bool CTextureFont::InvalidateDeviceObjects() {
  m_restored = false;
  m_vertices.clear();
  m_vertices.shrink_to_fit();
  return true;
}

bool CTextureFont::DeleteDeviceObjects() {
  // With the flag cleared and the device gone, a later query builds nothing until
  // InitDeviceObjects runs again.
  m_sheetPending = false;
  m_texture.reset();
  m_device = nullptr;
  m_textureWidth = m_textureHeight = 0;
  m_restored = false;
  return true;
}

const std::array<float, 4>& CTextureFont::Glyph(uint8_t code) const {
  EnsureSheet();
  static const std::array<float, 4> none{};
  return code < 32 ? none : m_glyphs[size_t(code - 32)];
}

// The space's cell stands for every row because all cells are equally tall. A rectangle covering
// 20 atlas pixels at text scale 0.5 gives 40 on screen.
float CTextureFont::RowHeight() const {
  const auto& space = m_glyphs[0];
  return (space[3] - space[1]) * float(m_textureHeight) / m_textScale;
}

// The code must be 32 or more, or the index wraps; callers skip lower codes first.
float CTextureFont::GlyphWidth(uint8_t code) const {
  const auto& g = m_glyphs[size_t(code - 32)];
  return (g[2] - g[0]) * float(m_textureWidth) / m_textScale;
}

// Margins are atlas pixels; on screen they grow with the text scale like the glyphs do, so
// measuring and drawing agree whatever the scale.
float CTextureFont::ScreenSpacing() const { return float(m_spacing) / m_textScale; }

float CTextureFont::FirstRowWidth(const std::string& bytes) const {
  float width = 0.0f;
  for (char c : bytes) {
    const uint8_t code = uint8_t(c);
    if (code == '\n') break;
    if (code < 32) continue;
    // The rectangle includes a margin on both sides, which is not part of the advance: width 14
    // with margin 3 advances 8.
    width += GlyphWidth(code) - 2.0f * ScreenSpacing();
  }
  return width;
}

bool CTextureFont::GetTextExtent(const char* text, STextExtent* size) const {
  if (text == nullptr || size == nullptr || !EnsureSheet() || !m_texture) return false;
  const std::string bytes = vt::font::EncodeToCodePage(text, m_codePage);
  const float rowHeight = RowHeight();
  float rowWidth = 0.0f;
  float widest = 0.0f;
  int rows = 1;
  for (char c : bytes) {
    const uint8_t code = uint8_t(c);
    if (code == '\n') {
      rowWidth = 0.0f;
      // A trailing '\n' counts as one more row, so "A\n" is two rows high.
      ++rows;
      continue;
    }
    if (code < 32) continue;
    rowWidth += GlyphWidth(code) - 2.0f * ScreenSpacing();
    widest = std::max(widest, rowWidth);
  }
  size->cx = int(widest);
  size->cy = int(rowHeight * float(rows));
  return true;
}

void CTextureFont::Flush() {
  if (m_vertices.empty()) return;
  m_device->DrawPrimitive(EPrimitiveType::TriangleList, m_vertices.data(), int(m_vertices.size()),
                          m_texture.get());
  m_lastBatches.push_back(int(m_vertices.size()));
  m_vertices.clear();
}

bool CTextureFont::DrawText(float x, float y, ArgbColor colour, const char* text, uint32_t flags) {
  // Cleared before the checks, so a refused call leaves no counts from an earlier one.
  m_lastBatches.clear();
  if (m_device == nullptr || !EnsureSheet() || !m_texture || !m_restored || text == nullptr)
    return false;
  const std::string bytes = vt::font::EncodeToCodePage(text, m_codePage);

  // Only this call's filtering changes; the sheet goes back to point sampling afterwards.
  m_texture->SetFilter((flags & TextFiltered) ? ETextureFilter::Linear : ETextureFilter::Nearest);
  const CDeviceTexture* target = m_device->RenderTarget();
  const float viewWidth = float(target ? target->Width() : m_device->BackBufferWidth());
  const float viewHeight = float(target ? target->Height() : m_device->BackBufferHeight());
  // Centring replaces the x passed in and uses the first row only; later rows start at that same
  // x. A 100-pixel row in a 640-pixel view starts at 270.
  if (flags & TextCenterX) x = (viewWidth - FirstRowWidth(bytes)) / 2.0f;
  // Centres the height of a single row, however many the text has.
  if (flags & TextCenterY) y = (viewHeight - RowHeight()) / 2.0f;

  const float spacing = ScreenSpacing();
  // Moves left by one margin so that the character's cell, not its margin, begins at x. lineStart
  // is taken afterwards, so later rows line up with the first.
  x -= spacing;
  const float lineStart = x;
  const float rowHeight = RowHeight();
  for (char c : bytes) {
    const uint8_t code = uint8_t(c);
    if (code == '\n') {
      x = lineStart;
      y += rowHeight;
      continue;
    }
    if (code < 32) continue;
    const auto& g = m_glyphs[size_t(code - 32)];
    const float w = (g[2] - g[0]) * float(m_textureWidth) / m_textScale;
    const float h = (g[3] - g[1]) * float(m_textureHeight) / m_textScale;
    if (code != ' ') {
      const SVertex2D topLeft{x, y, colour, g[0], g[1]};
      const SVertex2D topRight{x + w, y, colour, g[2], g[1]};
      const SVertex2D bottomLeft{x, y + h, colour, g[0], g[3]};
      const SVertex2D bottomRight{x + w, y + h, colour, g[2], g[3]};
      // Two triangles share the diagonal from top left to bottom right, both wound clockwise on
      // screen.
      m_vertices.insert(m_vertices.end(),
                        {bottomLeft, topLeft, bottomRight, topRight, bottomRight, topLeft});
      // 120 visible characters go out as batches of 300, 300 and 120 vertices.
      if (m_vertices.size() > kFlushAbove) Flush();
    }
    // Steps by the advance without margins, so neighbouring quads overlap there and overhanging
    // strokes keep their room.
    x += w - 2.0f * spacing;
  }
  // Sends the remainder while this call's filter is still set.
  Flush();
  m_texture->SetFilter(ETextureFilter::Nearest);
  return true;
}
