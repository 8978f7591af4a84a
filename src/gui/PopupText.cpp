// Drawing a popup: its picture and its current page's text, composed once per page on the
// CPU into pictures so that a frame costs a sprite or two per popup, not one per glyph.

#include <algorithm>
#include <vector>

#include "gui/BitmapFont.h"
#include "gui/Popup.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

namespace {

constexpr int kShadowShift = 2; // a subtitle's shadow lies 2 px left and 2 px down

struct SPlacedLine {
  const std::string* text;
  int x, y; // relative to the text area's top-left corner
};

} // namespace

// Kind 4 holds its text straight in rect. For the other kinds textRect counts from the popup's
// corner, so rect's left and top are added: with rect.left 100 and textRect.left 12 the text
// starts at 112.
SRectI CPopup::ScreenTextArea() const {
  if (kind == 4) return rect;
  return SRectI{textRect.left + rect.left, textRect.top + rect.top, textRect.right + rect.left,
                textRect.bottom + rect.top};
}

// Draws the page letter by letter, for when no page picture could be made. BuildPagePictures
// repeats this placement, so a change to the rows or the centring must be made in both.
void CPopup::DrawLines(CSprite* sprite, const CBitmapFont* font, float scale, const SRectI& area,
                       int dx, int dy, ArgbColor color) const {
  const int lineHeight = font->LineHeight(scale);
  const size_t first = size_t(m_currentPage) * size_t(m_linesPerPage);
  for (int k = 0; k < m_linesPerPage; ++k) {
    const size_t index = first + size_t(k);
    if (index >= m_lines.size() || (k + 1) * lineHeight > area.Height()) break;
    const std::string& line = m_lines[index];
    // An empty line still uses up its row, since k counts on.
    if (line.empty()) continue;
    int x = area.left;
    if (m_centred) x += (area.Width() - font->BytesWidth(line, scale)) / 2;
    font->DrawBytes(sprite, line, 0, int(line.size()) - 1, x + dx, area.top + k * lineHeight + dy,
                    color, scale);
  }
}

bool CPopup::BuildPagePictures(CRenderDevice* device, const CBitmapFont* font, float scale) {
  ForgetPictures();
  // What the pictures are made from is noted before any return, so Render does not try a failed
  // build again until one of these changes.
  m_composedPage = m_currentPage;
  m_composedFont = font;
  m_composedScale = scale;
  m_composedOver = m_picture.get();
  if (!device || !font) return m_composedOk = false;
  // The lines of the page as they are drawn: the same places DrawLines gives them.
  const SRectI area = ScreenTextArea();
  const int lineHeight = font->LineHeight(scale);
  std::vector<SPlacedLine> lines;
  // The picture spans at least the area and grows for wider lines. A centred line of 120 px in an
  // area of 100 starts at -10, so the picture runs from -10 to 110.
  int minX = 0, maxX = std::max(area.Width(), 0);
  const size_t first = size_t(m_currentPage) * size_t(m_linesPerPage);
  for (int k = 0; k < m_linesPerPage; ++k) {
    const size_t index = first + size_t(k);
    if (index >= m_lines.size() || (k + 1) * lineHeight > area.Height()) break;
    const std::string& line = m_lines[index];
    if (line.empty()) continue;
    const int width = font->BytesWidth(line, scale);
    const int x = m_centred ? (area.Width() - width) / 2 : 0;
    lines.push_back({&line, x, k * lineHeight});
    minX = std::min(minX, x);
    maxX = std::max(maxX, x + width);
  }
  const bool subtitle = kind == 4;
  if (subtitle) minX -= kShadowShift;
  // The height ends at the last line that has text; a subtitle gets 2 px more below, as it got on
  // the left, or its shadow would be cut.
  const int height =
      (lines.empty() ? 0 : lines.back().y + lineHeight) + (subtitle ? kShadowShift : 0);
  m_pageTextOrigin = SPointF{float(minX), 0.0f};
  // A page without text counts as composed with no picture, which keeps Render from falling back
  // to DrawLines.
  if (lines.empty() || maxX <= minX || height <= 0) return m_composedOk = true; // nothing to show
  SImageRGBA text;
  text.Resize(maxX - minX, height);
  // Each line's shadow goes in before its own letters, so the letters lie on top.
  for (const SPlacedLine& line : lines) {
    if (subtitle)
      font->ComposeBytes(text, *line.text, line.x - minX - kShadowShift, line.y + kShadowShift,
                         m_baseBackgroundColor, scale);
    font->ComposeBytes(text, *line.text, line.x - minX, line.y, m_baseTextColor, scale);
  }
  m_pageText = device->CreateTexture(text);
  // A steady balloon shows its picture with the text in it.
  const SImageRGBA* body = m_picture ? m_picture->CpuCopy() : nullptr;
  if (!subtitle && body) {
    SImageRGBA steady = *body;
    // The picture is drawn m_pictureOffset up and left of rect, so inside it the text lies that
    // much further in: textRect.left 12 and offset 8 give column 20.
    const int x0 = textRect.left + int(m_pictureOffset.x),
              y0 = textRect.top + int(m_pictureOffset.y);
    for (const SPlacedLine& line : lines)
      font->ComposeBytes(steady, *line.text, x0 + line.x, y0 + line.y, m_baseTextColor, scale);
    m_steadyPicture = device->CreateTexture(std::move(steady));
  }
  // Only the text picture decides success; without a steady picture Render draws the body and the
  // text as two sprites.
  return m_composedOk = m_pageText != nullptr;
}

void CPopup::DrawPicture(CSprite* sprite, CDeviceTexture* picture, float x, float y,
                         ArgbColor color) const {
  // Flushing on both sides keeps the translation to this one picture: earlier sprites go out
  // before it is set, and this one before identity returns.
  sprite->Flush();
  sprite->SetTransform(SMatrix4::Translation(x, y));
  sprite->Draw(picture, nullptr, nullptr, nullptr, color);
  sprite->Flush();
  sprite->SetTransform(SMatrix4::Identity());
}

void CPopup::Render(CSprite* sprite, const CBitmapFont* font, float scale, ArgbColor balloonColor) {
  if (!sprite || displayTime == 0 || m_currentPage >= m_pageCount) return;
  if (font && (m_composedPage != m_currentPage || m_composedFont != font ||
               m_composedScale != scale || m_composedOver != m_picture.get()))
    BuildPagePictures(sprite->Device(), font, scale);
  // The text picture holds the base colours; the fade changes only their alpha.
  const int baseAlpha = ArgbAlpha(m_baseTextColor);
  // The base alpha is already in the picture, so only the ratio is applied: text alpha 100 over
  // base 200 gives 127. A base of 0 gives 0 and avoids a division by zero.
  const int alpha = baseAlpha > 0 ? std::min(255, ArgbAlpha(m_textColor) * 255 / baseAlpha) : 0;
  const ArgbColor fade = (ArgbColor(alpha) << 24) | 0x00FFFFFFu;
  const SRectI area = ScreenTextArea();
  const float textX = float(area.left) + m_pageTextOrigin.x,
              textY = float(area.top) + m_pageTextOrigin.y;
  if (kind != 4) {
    const float pictureX = float(rect.left) - m_pictureOffset.x,
                pictureY = float(rect.top) - m_pictureOffset.y;
    // One sprite while the text stands, when that looks the same as text drawn over the picture.
    const bool steady = m_fadeState == FADE_STEADY && m_textColor == m_baseTextColor &&
                        balloonColor == 0xFFFFFFFF && ArgbAlpha(m_clientColor) == 255;
    if (steady && m_steadyPicture && font) {
      DrawPicture(sprite, m_steadyPicture.get(), pictureX, pictureY, balloonColor);
      return;
    }
    if (m_picture) DrawPicture(sprite, m_picture.get(), pictureX, pictureY, balloonColor);
    if (!font) return;
    if (m_pageText)
      DrawPicture(sprite, m_pageText.get(), textX, textY, fade);
    else if (!m_composedOk)
      DrawLines(sprite, font, scale, area, 0, 0, m_textColor);
    return;
  }
  if (!font) return;
  if (m_pageText) {
    DrawPicture(sprite, m_pageText.get(), textX, textY, fade);
  } else if (!m_composedOk) {
    // The shadow of the whole page goes first so that the text covers it. These colours are the
    // current ones, so no extra fade is applied.
    DrawLines(sprite, font, scale, area, -kShadowShift, kShadowShift, m_backgroundColor);
    DrawLines(sprite, font, scale, area, 0, 0, m_textColor);
  }
}
