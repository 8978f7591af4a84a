// A popup's text: lines, pages, the shrinking of a balloon's text area, fades, expiry and
// drawing. The body and its placement are in PopupLayout.cpp, the tail in BalloonTail.cpp.

#include "gui/Popup.h"

#include <algorithm>

#include "gui/BitmapFont.h"

namespace {

constexpr int kDefaultSizeStep = 20;
// Far more than any real balloon needs; only a guard for data that would shrink for ever.
constexpr int kMaxShrinkTries = 4096;

int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

ArgbColor WithAlpha(ArgbColor color, int alpha) {
  return (color & 0x00FFFFFFu) | (ArgbColor(std::clamp(alpha, 0, 255)) << 24);
}

// The widest advance among the text's characters.
int WidestAdvance(const CBitmapFont* font, const std::string& text, float scale) {
  int widest = 0;
  if (font)
    for (char c : text) widest = std::max(widest, font->Advance(uint8_t(c), scale));
  return widest;
}

} // namespace

CPopup::CPopup() = default;
CPopup::~CPopup() = default;

void CPopup::Init(SPointF anchorPoint, const std::string& text, ArgbColor textColor,
                  ArgbColor backgroundColor, uint32_t start, uint32_t display, float fadingTime,
                  bool centred) {
  m_text = text;
  m_lines.assign(1, text);
  m_pageTime = 0;
  m_pageCount = 1;
  m_currentPage = 0;
  m_linesPerPage = 1;
  m_baseTextColor = m_textColor = textColor;
  m_baseBackgroundColor = m_backgroundColor = backgroundColor;
  anchor = anchorPoint;
  startTime = start;
  displayTime = display;
  m_fadingTime = fadingTime;
  m_centred = centred;
}

int CPopup::WrapIntoPages(const std::string& text, const CBitmapFont* font, const SRectI& area,
                          float scale) {
  m_lines.clear();
  int fit = 0;
  const int lineCount = font ? font->WrapBytes(text, area, scale, &fit, &m_lines) : 0;
  m_pageCount = fit > 0 ? CeilDiv(lineCount, fit) : 1;
  m_pageCount = std::max(m_pageCount, 1);
  // The lines are spread evenly: 7 lines with room for 3 give pages of 3, 3 and 1.
  m_linesPerPage = CeilDiv(lineCount, m_pageCount);
  m_currentPage = 0;
  m_pageTime = 0;
  if (m_pageCount > 1) m_pageTime = (displayTime / uint32_t(lineCount)) * uint32_t(m_linesPerPage);
  return lineCount;
}

std::string CPopup::GetPageText(int page) const {
  std::string text;
  if (page < 0 || page >= m_pageCount) return text;
  const size_t first = size_t(page) * size_t(m_linesPerPage);
  for (size_t i = first; i < m_lines.size() && i < first + size_t(m_linesPerPage); ++i)
    text += m_lines[i];
  return text;
}

void CPopup::SizeTextArea(const std::string& text, int width, int height, int marginH, int marginV,
                          const PopupPictureList& pictures, const CBitmapFont* font, float scale) {
  SRectI area{0, 0, width, height};
  int stepX = kDefaultSizeStep, stepY = kDefaultSizeStep;
  if (pictures.size() >= BODY_PICTURE_COUNT) {
    const int w2 = pictures[PICTURE_BORDER_U].width, h0 = pictures[PICTURE_BORDER_L].height;
    const int w4 = pictures[PICTURE_CORNER_LU].width, h4 = pictures[PICTURE_CORNER_LU].height;
    const int w5 = pictures[PICTURE_CORNER_RU].width, h6 = pictures[PICTURE_CORNER_LD].height;
    // Whole border tiles between the corners; a tile of no size cannot be fitted to.
    if (w2 > 0 && h0 > 0) {
      area.right = ((width + 2 * marginH - w4 - w5 + 1) / w2) * w2 + w4 + w5 - 2 * marginH - 1;
      area.bottom = ((height + 2 * marginV - h4 - h6 + 1) / h0) * h0 + h4 + h6 - 2 * marginV - 1;
      stepX = w2;
      stepY = h0;
    }
  }
  const SRectI fitted = area;
  WrapIntoPages(text, font, area, scale);
  const int pages = m_pageCount;
  // Shrink while every page still fits the trial area.
  const int narrowest = std::max(WidestAdvance(font, text, scale), 1);
  SRectI trial = area;
  trial.bottom -= stepY;
  for (int tries = 1; tries <= kMaxShrinkTries; ++tries) {
    if (trial.Width() < narrowest || trial.Height() <= 0) break;
    bool allFit = true;
    for (int page = 0; page < pages && allFit; ++page)
      allFit =
          font && font->DrawBytesInRect(nullptr, GetPageText(page), trial, 0, scale, false, false);
    if (!allFit) break;
    area = trial;
    if (tries % 3 == 0) {
      trial.right -= stepX;
      trial.bottom += stepY;
    } else {
      trial.bottom -= stepY;
    }
  }
  textRect = area;
  if (area.right != fitted.right || area.bottom != fitted.bottom || area.left != fitted.left ||
      area.top != fitted.top)
    WrapIntoPages(text, font, area, scale);
  m_sizedTextRect = textRect;
}

void CPopup::ForgetPictures() {
  m_pageText.reset();
  m_steadyPicture.reset();
  m_composedPage = -1;
  m_composedFont = nullptr;
  m_composedOver = nullptr;
}

void CPopup::ForgetLayout() {
  ForgetPictures();
  m_picture.reset();
  m_pictureOffset = SPointF{};
  textRect = m_sizedTextRect;
  rect = SRectI{};
}

// ---- time ----------------------------------------------------------------------------------

void CPopup::FadeColours(int step, bool fadingIn) {
  // The alpha scales with the base alpha and never wraps: a semi-transparent text fades from
  // its own alpha, not through an opaque flash. For an opaque colour this is 255 - step out
  // and step + 1 in.
  const auto faded = [&](ArgbColor base) {
    const int alpha = ArgbAlpha(base);
    const int value =
        fadingIn ? std::min(alpha, (step + 1) * alpha / 255) : alpha - step * alpha / 255;
    return WithAlpha(base, value);
  };
  m_textColor = faded(m_baseTextColor);
  m_backgroundColor = faded(m_baseBackgroundColor);
}

void CPopup::Update(float elapsed) {
  m_fadeClock += elapsed;
  const double pageEnd = double(m_pageTime) - double(m_fadingTime) * 1000.0;
  // A page whose fade-out runs already goes on fading: restarting it every frame would keep a
  // page shorter than the fade on screen for ever.
  if (m_pageTime > 0 && double(m_fadeClock) * 1000.0 >= pageEnd && m_currentPage < m_pageCount &&
      m_fadeState != FADE_OUT) {
    m_fadeState = FADE_OUT;
    m_fadeClock = 0.0f;
  }
  if (m_fadeState == FADE_STEADY) return;
  // Without a fading time the page changes at once (no division by a zero fade).
  const int step = m_fadingTime > 0.0f ? int(m_fadeClock / (m_fadingTime * (1.0f / 255.0f))) : 255;
  if (m_fadeState == FADE_IN) {
    if (m_fadeClock < m_fadingTime) {
      FadeColours(step, true);
    } else {
      m_fadeState = FADE_STEADY;
      m_textColor = m_baseTextColor;
      m_backgroundColor = m_baseBackgroundColor;
    }
  } else if (m_fadeClock < m_fadingTime) {
    FadeColours(step, false);
  } else {
    ++m_currentPage;
    m_fadeClock = 0.0f;
    if (m_fadingTime > 0.0f) {
      m_fadeState = FADE_IN;
      FadeColours(0, true);
    } else {
      // Nothing to fade in: the next page shows whole in the frame it comes.
      m_fadeState = FADE_STEADY;
      m_textColor = m_baseTextColor;
      m_backgroundColor = m_baseBackgroundColor;
    }
  }
}

bool CPopup::IsExpired(uint32_t now) const { return uint32_t(now - startTime) > displayTime; }
