/*
 * Draws and measures text with a sheet of 16 by 16 glyph cells, one for each byte value, and an
 * optional table of glyph widths. The constructors take the sheet, count its pixels in the total
 * held by CTexture and then read the metrics. Measuring, wrapping and drawing work on code-page
 * bytes and share Advance and LineHeight, so measured and drawn positions agree. The UTF-8
 * functions encode their text and hand it to the byte versions. A font without a sheet stays
 * usable and shows nothing.
 */
#include "gui/BitmapFont.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "gui/Texture.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "platform/log/TerminalNotice.h"

namespace {

// One width byte for each of the 256 possible character codes.
constexpr size_t kTableSize = 256;
// What a font without its width table shows.
const char* const kCellWidths = "every glyph takes the cell's width";
// A glyph sheet is a small picture; anything bigger is not one.
constexpr size_t kMaxSheetBytes = size_t(vt::limits::kMaxPictureFileBytes);

// Read when a font is constructed: changing it affects fonts made later, while existing ones keep
// their own copy.
vt::font::ECodePage g_codePage = vt::font::ECodePage::Windows1250;

// What a font without its glyph sheet shows.
const char* const kWithoutSheet = "its text shows empty";

// WrapBytes treats the two differently when they overflow a line.
bool IsBreak(char c) { return c == ' ' || c == '_'; }

std::unique_ptr<CDeviceTexture> LoadSheet(CRenderDevice* device,
                                          const std::filesystem::path& picture) {
  // Without a device or a name there is no sheet and no message. The read and decode failures
  // further down do get reported.
  if (!device || picture.empty()) return nullptr;
  vt::fs::CReaderScope scope("the picture decoder");
  size_t size = 0;
  std::string reason;
  auto bytes = vt::fs::ReadWholeFileBuffer(picture, 0, kMaxSheetBytes, size, &reason);
  if (!bytes) {
    vt::log::TellUnreadableFile(picture.string(), vt::log::ReadFailure(reason, kWithoutSheet));
    return nullptr;
  }
  // A glyph sheet is one of the screens' pictures: it counts in their total.
  return device->CreateTextureFromMemory(
      reinterpret_cast<const uint8_t*>(bytes.get()), size, picture.string(),
      vt::limits::ScreenPictureWithin(CTexture::HeldPixels()), kWithoutSheet);
}

} // namespace

void CBitmapFont::SetCodePage(vt::font::ECodePage page) { g_codePage = page; }
vt::font::ECodePage CBitmapFont::GetCodePage() { return g_codePage; }

CBitmapFont::CBitmapFont(CRenderDevice* device, const std::filesystem::path& picture,
                         const std::filesystem::path& widthTable)
    : m_codePage(g_codePage) {
  TakeSheet(LoadSheet(device, picture), widthTable);
}

// Takes over a sheet that is already made, so the device is not needed.
CBitmapFont::CBitmapFont(CRenderDevice*, std::unique_ptr<CDeviceTexture> sheet,
                         const std::filesystem::path& widthTable)
    : m_codePage(g_codePage) {
  TakeSheet(std::move(sheet), widthTable);
}

// Gives back this font's share of the pixel total, which is 0 when it has no sheet.
CBitmapFont::~CBitmapFont() { CTexture::CountHeldPixels(-m_heldPixels); }

void CBitmapFont::TakeSheet(std::unique_ptr<CDeviceTexture> sheet,
                            const std::filesystem::path& widthTable) {
  m_texture = std::move(sheet);
  // The old share is taken off before the new one is added, so a sheet is counted once. A 256 by
  // 256 sheet counts as 65536. The cast widens before the multiplication, so the product is not
  // formed in int.
  CTexture::CountHeldPixels(-m_heldPixels);
  m_heldPixels = m_texture ? (long long)m_texture->Width() * m_texture->Height() : 0;
  CTexture::CountHeldPixels(m_heldPixels);
  // A font without a picture keeps its initial sizes and reads no table.
  if (m_texture) LoadMetrics(widthTable);
}

int CBitmapFont::LoadMetrics(const std::filesystem::path& widthTable) {
  if (m_texture) {
    m_textureWidth = m_texture->Width();
    m_textureHeight = m_texture->Height();
    // 0.0625 is one sixteenth: a 256-pixel sheet has 16-pixel cells. The size stays fractional, so
    // 250 pixels give 15.625 and the cells do not drift across the sheet.
    m_cellWidth = float(m_textureWidth) * 0.0625f;
    m_cellHeight = float(m_textureHeight) * 0.0625f;
  }
  m_widthsLoaded = false;
  if (!widthTable.empty()) {
    vt::fs::CReaderScope scope("the font's width table reader");
    std::vector<char> bytes;
    const vt::limits::SFileBound bound{vt::limits::kMaxWidthTableBytes, "a font's width table"};
    std::string reason;
    const bool read = vt::fs::ReadWholeFile(widthTable, bytes, bound, &reason);
    // SetWidthTable sets m_widthsLoaded when there are enough bytes. A successful read with the
    // flag still off therefore means a short or empty table, which gets its own message below.
    if (read) SetWidthTable(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (!read)
      vt::log::TellUnreadableFile(widthTable.string(), vt::log::ReadFailure(reason, kCellWidths));
    else if (!m_widthsLoaded)
      vt::log::TellUnreadableFile(
          widthTable.string(),
          std::string(bytes.empty() ? "it is empty"
                                    : "it is cut short (" + std::to_string(bytes.size()) +
                                          " of its " + std::to_string(kTableSize) + " bytes)") +
              "; " + kCellWidths);
    // The check returns the number of glyphs that are too wide, so the widths are cut just when
    // there is one. The cell is truncated here as in CheckWidthTable, so both use the same limit.
    if (m_widthsLoaded && CheckWidthTable(m_widths.data(), m_widths.size(), m_textureWidth,
                                          widthTable.string()) > 0) {
      // A glyph wider than its cell would show a piece of the next glyph: it takes the cell.
      const uint8_t cell = uint8_t(std::clamp(int(m_cellWidth), 0, 255));
      for (uint8_t& width : m_widths) width = std::min(width, cell);
    }
    if (!m_widthsLoaded)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CBitmapFont::LoadMetrics",
             "width table \"%s\" %s where %zu bytes are needed; every glyph takes the cell's width",
             widthTable.string().c_str(),
             read             ? ("has " + std::to_string(bytes.size()) + " bytes").c_str()
             : reason.empty() ? "cannot be read"
                              : ("cannot be read (" + reason + ")").c_str(),
             kTableSize);
  }
  return 1;
}

// Returns how many glyphs are wider than the cell; a missing or short table or a sheet without
// width gives 0. It reports but changes nothing. With a 256-pixel sheet a width of 16 passes and
// 17 counts.
int CBitmapFont::CheckWidthTable(const uint8_t* widths, size_t size, int sheetWidth,
                                 const std::string& name) {
  if (widths == nullptr || size < kTableSize || sheetWidth <= 0) return 0;
  const int cell = int(float(sheetWidth) * 0.0625f);
  int wide = 0;
  std::string codes;
  for (size_t c = 0; c < kTableSize; ++c) {
    if (widths[c] <= cell) continue;
    // The count goes on past eight, but just the first eight are listed, followed by dots.
    if (++wide <= 8)
      codes +=
          (codes.empty() ? "" : ", ") + std::to_string(c) + " (" + std::to_string(widths[c]) + ")";
  }
  if (wide > 0)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CBitmapFont::LoadMetrics",
           "width table \"%s\": %d glyph(s) wider than the sheet's %d-pixel cell, code (width) "
           "%s%s; the table is damaged or belongs to another sheet, and those glyphs take the "
           "cell's width",
           name.c_str(), wide, cell, codes.c_str(), wide > 8 ? ", ..." : "");
  if (wide > 0)
    vt::log::TellUnreadableFile(
        name, "it is damaged: " + std::to_string(wide) + " glyph(s) wider than the sheet's " +
                  std::to_string(cell) + "-pixel cell; those glyphs take the cell's width");
  return wide;
}

void CBitmapFont::SetWidthTable(const uint8_t* bytes, size_t size) {
  m_widthsLoaded = false;
  // A short table is not used at all: every glyph then takes the cell width.
  if (!bytes || size < kTableSize) return;
  // Bytes past the 256th are ignored.
  std::copy(bytes, bytes + kTableSize, m_widths.begin());
  m_widthsLoaded = true;
}

// ---- metrics -------------------------------------------------------------------------------

float CBitmapFont::GlyphWidth(uint8_t code) const {
  // Widths from the table are taken as they are, including 0.
  if (m_widthsLoaded) return float(m_widths[code]);
  // Without a picture the cell is -1: measure nothing rather than a negative width.
  return std::max(m_cellWidth, 0.0f);
}

// Truncated per glyph after scaling: a width of 7 at scale 1.5 advances 10, not 10.5. BytesWidth
// adds up these same whole steps, so it matches where DrawBytes ends.
int CBitmapFont::Advance(uint8_t code, float scale) const { return int(GlyphWidth(code) * scale); }

int CBitmapFont::LineHeight(float scale) const {
  // The spacing is scaled together with the cell. A negative cell height, as a font without a
  // sheet has, counts as 0.
  return int((m_lineSpacing + std::max(m_cellHeight, 0.0f)) * scale);
}

SRectI CBitmapFont::GlyphSource(uint8_t code) const {
  SRectI r;
  // The low four bits of the code give the column and the high four the row. Code 65 with 16-pixel
  // cells is column 1, row 4, so its corner is (16, 64). With a width of 10 the source ends at x =
  // 25 and y = 79: it is one pixel short both ways, while Advance still moves by the full 10.
  r.left = int(float(code % 16) * m_cellWidth);
  r.top = int(float(code / 16) * m_cellHeight);
  r.right = r.left + int(GlyphWidth(code) - 1.0f);
  r.bottom = r.top + int(m_cellHeight - 1.0f);
  return r;
}

// ---- code-page bytes ---------------------------------------------------------------------

void CBitmapFont::DrawBytes(CSprite* sprite, std::string_view text, int first, int last, int x,
                            int y, ArgbColor color, float scale) const {
  if (!sprite) return;
  // first and last are inclusive and are clamped to the text, so a range outside it draws nothing.
  // An empty text makes last -1.
  first = std::max(first, 0);
  last = std::min(last, int(text.size()) - 1);
  for (int i = first; i <= last && m_texture; ++i) {
    const uint8_t c = uint8_t(text[size_t(i)]);
    const SRectI source = GlyphSource(c);
    // A zero-width glyph (table byte 0) has an empty source: it shows nothing.
    if (source.Width() > 0 && source.Height() > 0) {
      sprite->Flush();
      // Scaled first and then moved, so x and y are target pixels that the scale does not touch.
      sprite->SetTransform(SMatrix4::Scaling(scale, scale) *
                           SMatrix4::Translation(float(x), float(y)));
      sprite->Draw(m_texture.get(), &source, nullptr, nullptr, color);
    }
    // Runs for glyphs that were not drawn too, so a glyph with an empty source still keeps its
    // place.
    x += Advance(c, scale);
  }
  sprite->Flush();
  // The transform is left at identity, not at what it was before the call.
  sprite->SetTransform(SMatrix4::Identity());
}

int CBitmapFont::BytesWidth(std::string_view text, float scale) const {
  int width = 0;
  for (char c : text) width += Advance(uint8_t(c), scale);
  return width;
}

// Greedy wrap: characters are added until one overflows, then the line is cut and measuring starts
// again behind the cut. Returns the number of lines; fit gets how many of them the rectangle's
// height holds. Either output pointer may be null.
int CBitmapFont::WrapBytes(std::string_view text, const SRectI& rect, float scale, int* fit,
                           std::vector<std::string>* lines) const {
  if (lines) lines->clear();
  if (fit) *fit = 0;
  if (text.empty()) return 0;
  const int length = int(text.size());
  const int width = rect.Width();
  int lineStart = 0, lastBreak = 0, widthSum = 0, lineCount = 0;
  int i = 0;
  while (i < length) {
    widthSum += Advance(uint8_t(text[size_t(i)]), scale);
    int end = -1;
    if (widthSum > width) {
      // No break seen on this line: cut the word before the character that overflows.
      end = lastBreak == lineStart ? i - 1 : lastBreak;
      if (text[size_t(i)] == ' ')
        end = i - 1; // the next line begins with the blank
      else if (text[size_t(i)] == '_')
        end = i; // the underscore stays on this line
      // Every line takes at least one character, so a narrow rectangle cannot stall the wrap.
      end = std::max(end, lineStart);
    } else if (i == length - 1) {
      // The last character fits, so the rest of the text is the final line.
      end = i;
    } else {
      if (IsBreak(text[size_t(i)])) lastBreak = i;
      ++i;
      continue;
    }
    // end is inclusive, hence the + 1 in the length.
    if (lines) lines->emplace_back(text.substr(size_t(lineStart), size_t(end - lineStart + 1)));
    ++lineCount;
    widthSum = 0;
    lineStart = lastBreak = end + 1;
    // This may step back: the characters between the break and the overflow are measured again as
    // the start of the next line.
    i = end + 1;
  }
  if (fit) {
    const int lineHeight = LineHeight(scale);
    const int height = rect.Height();
    // The number of k in 1..lineCount with k * lineHeight <= height.
    if (height < 0)
      *fit = 0;
    else
      *fit = lineHeight <= 0 ? lineCount : std::min(lineCount, height / lineHeight);
  }
  return lineCount;
}

// Returns whether the whole wrapped text fits the height, which is separate from what gets drawn;
// an empty text gives false. With draw off it just measures, and the sprite may be null.
bool CBitmapFont::DrawBytesInRect(CSprite* sprite, std::string_view text, const SRectI& rect,
                                  ArgbColor color, float scale, bool centred, bool draw) const {
  if (draw) {
    if (!sprite) return false;
    sprite->Flush();
  }
  std::vector<std::string> lines;
  const int lineCount = WrapBytes(text, rect, scale, nullptr, &lines);
  if (lineCount == 0) return false;
  const int lineHeight = LineHeight(scale);
  const int height = rect.Height();
  if (draw) {
    // Draws whole lines and stops at the first that would cross the bottom edge, so nothing is cut
    // through.
    for (int k = 0; k < lineCount && (k + 1) * lineHeight <= height; ++k) {
      const std::string& line = lines[size_t(k)];
      if (line.empty()) continue;
      int x = rect.left;
      // A blank kept at the end of a wrapped line counts in its width, so it takes part in the
      // centring.
      if (centred) x += (rect.Width() - BytesWidth(line, scale)) / 2;
      DrawBytes(sprite, line, 0, int(line.size()) - 1, x, rect.top + k * lineHeight, color, scale);
    }
  }
  // The lines that were not drawn count too, so false tells the caller that text was left out.
  return (long long)lineCount * lineHeight <= height;
}

namespace {

// Source over, with the texel first multiplied by the colour.
void BlendTexel(uint8_t* to, const uint8_t* texel, const uint8_t tint[4]) {
  // The texel's alpha scaled by the colour's: 255 under a tint alpha of 128 gives 128.
  const int a = texel[3] * tint[3] / 255;
  if (a == 0) return;
  const int keep = 255 - a;
  const int outA = a + to[3] * keep / 255;
  for (int i = 0; i < 3; ++i) {
    const int source = texel[i] * tint[i] / 255;
    // Colours are kept straight (not premultiplied): weigh what lies below by its own alpha.
    const int below = to[i] * to[3] * keep / 255;
    to[i] = uint8_t(outA > 0 ? (source * a + below) / outA : 0);
  }
  // Written last because the loop above still needs the old alpha.
  to[3] = uint8_t(outA);
}

} // namespace

void CBitmapFont::ComposeBytes(SImageRGBA& into, std::string_view text, int x, int y,
                               ArgbColor color, float scale) const {
  // Works on the sheet's copy in memory and writes into an image, without a sprite. When there is
  // no such copy, the image stays unchanged.
  const SImageRGBA* sheet = m_texture ? m_texture->CpuCopy() : nullptr;
  if (!sheet || scale <= 0.0f) return;
  const uint8_t tint[4] = {ArgbRed(color), ArgbGreen(color), ArgbBlue(color), ArgbAlpha(color)};
  for (char ch : text) {
    const uint8_t c = uint8_t(ch);
    const SRectI source = GlyphSource(c);
    // The target size is rounded while the advance is truncated, so neighbouring glyphs can differ
    // by a pixel from an exact layout.
    const int width = int(std::lround(float(source.Width()) * scale));
    const int height = int(std::lround(float(source.Height()) * scale));
    for (int j = 0; j < height && source.Width() > 0 && source.Height() > 0; ++j) {
      const int ty = y + j;
      // Clipped pixel by pixel, so text may hang over any edge of the image and the rest still
      // appears.
      if (ty < 0 || ty >= into.height) continue;
      // Nearest-texel sampling: at scale 2, target rows 0 and 1 both read source row 0. The
      // minimum keeps rounding from reaching into the glyph below.
      const int sy = source.top + std::min(source.Height() - 1, int(float(j) / scale));
      for (int i = 0; i < width; ++i) {
        const int tx = x + i;
        if (tx < 0 || tx >= into.width) continue;
        const int sx = source.left + std::min(source.Width() - 1, int(float(i) / scale));
        if (sx < 0 || sy < 0 || sx >= sheet->width || sy >= sheet->height) continue;
        BlendTexel(into.At(tx, ty), sheet->At(sx, sy), tint);
      }
    }
    // The same step as in DrawBytes, so composed text has the same spacing as drawn text.
    x += Advance(c, scale);
  }
}

// ---- UTF-8 -------------------------------------------------------------------------------

std::string CBitmapFont::Encode(std::string_view utf8) const {
  // Uses the code page stored at construction, not the current global one, so encoding and
  // decoding in one font match.
  return vt::font::EncodeToCodePage(utf8, m_codePage);
}

std::string CBitmapFont::Decode(std::string_view bytes) const {
  return vt::font::DecodeFromCodePage(bytes, m_codePage);
}

void CBitmapFont::DrawString(CSprite* sprite, std::string_view utf8, int first, int last, int x,
                             int y, ArgbColor color, float scale) const {
  const std::string bytes = Encode(utf8);
  // first and last count encoded bytes, not UTF-8 bytes. A negative last means up to the end of
  // the text.
  if (last < 0) last = int(bytes.size()) - 1;
  DrawBytes(sprite, bytes, first, last, x, y, color, scale);
}

int CBitmapFont::GetStringWidth(std::string_view utf8, float scale) const {
  return BytesWidth(Encode(utf8), scale);
}

int CBitmapFont::WrapText(std::string_view utf8, const SRectI& rect, float scale, int* fit,
                          std::vector<std::string>* lines) const {
  const int count = WrapBytes(Encode(utf8), rect, scale, fit, lines);
  // The lines come back as code-page bytes and are turned into UTF-8 for the caller. The wrap
  // itself is done before that, because widths are looked up by code-page byte.
  if (lines)
    for (std::string& line : *lines) line = Decode(line);
  return count;
}

bool CBitmapFont::DrawTextInRect(CSprite* sprite, std::string_view utf8, const SRectI& rect,
                                 ArgbColor color, float scale, bool centred, bool draw) const {
  return DrawBytesInRect(sprite, Encode(utf8), rect, color, scale, centred, draw);
}

bool CBitmapFont::TextFitsInRect(std::string_view utf8, const SRectI& rect, float scale) const {
  // With draw off the sprite is not touched, so null is allowed and the colour does not matter.
  // Empty text gives false here as well.
  return DrawTextInRect(nullptr, utf8, rect, 0, scale, false, false);
}
