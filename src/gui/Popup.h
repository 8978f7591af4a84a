#pragma once
// One piece of speech on screen: a balloon near its speaker or a subtitle in the narrator's
// subtitle area. The narrator (CNarrator) creates, drives and deletes popups.
//
// Text is held in the font's code page (encoded once by the narrator), wrapped into lines and
// the lines into pages that share the display time. Pages change on the elapsed time the
// host passes to Update, with a fade-out of the text and a fade-in of the next page; expiry
// runs on the popup clock (milliseconds, wrapping at 2^32).
//
// A balloon's picture is composed once at layout: the body from the kind's nine pictures
// (corners, tiled borders, the client fill) on the CPU, then the tail (BalloonTail.h). It is
// a managed texture, so a device reset keeps it; after the narrator's device objects are
// deleted the balloon is laid out again from its sized text area.
//
// Screen coordinates are pixels of the 800 x 600 game picture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/DeviceTexture.h"
#include "gui/ScreenSize.h"
#include "platform/gfx/GfxTypes.h"

class CBitmapFont;
class CRenderDevice;
class CSprite;
struct STailShape;

// One picture of a balloon kind, loaded from the popups folder.
struct SPopupPicture {
  int kind = 0;
  std::string file;
  std::unique_ptr<CDeviceTexture> texture;
  int width = 0;
  int height = 0;
};
using PopupPictureList = std::vector<SPopupPicture>;

// The roles of a kind's pictures by their place in its list.
enum EPopupPictureRole {
  PICTURE_BORDER_L = 0,
  PICTURE_BORDER_R = 1,
  PICTURE_BORDER_U = 2,
  PICTURE_BORDER_D = 3,
  PICTURE_CORNER_LU = 4,
  PICTURE_CORNER_RU = 5,
  PICTURE_CORNER_LD = 6,
  PICTURE_CORNER_RD = 7,
  PICTURE_TAIL = 8,
  BODY_PICTURE_COUNT = 8,
};

// Fade states of the text.
enum EPopupFade { FADE_STEADY = 0, FADE_OUT = 1, FADE_IN = 2 };

class CPopup {
public:
  CPopup();
  ~CPopup();
  CPopup(const CPopup&) = delete;
  CPopup& operator=(const CPopup&) = delete;

  // Text in the font's code page. The lines become the whole text as one line, one page.
  void Init(SPointF anchor, const std::string& text, ArgbColor textColor, ArgbColor backgroundColor,
            uint32_t startTime, uint32_t displayTime, float fadingTime, bool centred);

  // Wraps the text into lines in the rectangle and spreads them evenly over pages; the page
  // time is (display time / lines) x lines per page for more than one page, else 0.
  // Returns the number of lines.
  int WrapIntoPages(const std::string& text, const CBitmapFont* font, const SRectI& rect,
                    float scale);
  // The lines of a page joined; empty outside 0..page count - 1.
  std::string GetPageText(int page) const;

  // Sizes the text area of a new balloon (width x height, fitted to whole border tiles when
  // the kind has its eight body pictures), wraps the text and shrinks the area while every
  // page still fits: two tries take a vertical step off, the third trades a horizontal step
  // for a vertical one. Ends when a page no longer fits, the area would get narrower than the
  // widest glyph of the text, or it has no height left.
  void SizeTextArea(const std::string& text, int width, int height, int marginH, int marginV,
                    const PopupPictureList& pictures, const CBitmapFont* font, float scale);

  // Pages and fades by the elapsed seconds.
  void Update(float elapsed);
  // True when more than the display time has passed since the start (unsigned 32-bit).
  bool IsExpired(uint32_t now) const;

  // Builds the body picture from the pictures on the CPU and places the body above its anchor
  // (its tail column over the anchor, its bottom edge the tail height above it). False when
  // the list lacks a body picture or the picture cannot be made; the balloon is still placed.
  bool Layout(CRenderDevice* device, const PopupPictureList& pictures, int marginH, int marginV,
              ArgbColor clientColor);
  // Pushes the balloon onto the screen and, when that made it cover its anchor, off the anchor
  // (up, else sideways 55 px from it). True when it moved.
  bool ClampToScreen();
  // How far this balloon's right side overlaps the other's left (right - other.left + 2), or 0.
  int Overlap(const CPopup& other) const;
  void GetMoveLimits(int& minDx, int& maxDx, int& minDy, int& maxDy) const;
  // Moves the balloon, limited to the move limits when clamped. True when the whole move was made.
  bool Move(int dx, int dy, bool clamped);

  // The tail's base, control points and tip in the composing frame whose origin lies
  // bodyOffset up and left of the body's top-left corner; returns the tail's length.
  float PlaceTail(STailShape& shape, SPointF bodyOffset) const;
  // Adds the tail and makes the balloon's final picture (BalloonTail.cpp).
  bool RenderTail(CRenderDevice* device, CSprite* sprite, const PopupPictureList& pictures,
                  ArgbColor borderColor);

  // Draws the picture (balloons) and the current page's lines; a subtitle's lines are drawn
  // twice, first as a shadow moved by (-2, +2) in the background colour.
  //
  // The page's text is composed once per page into a picture in its colours (a subtitle's with
  // its shadow) and drawn as one sprite whose alpha follows the fade. A steady balloon is one
  // sprite: its picture with the page's text composed in. Glyph by glyph drawing is left for
  // a picture that cannot be made.
  void Render(CSprite* sprite, const CBitmapFont* font, float scale, ArgbColor balloonColor);

  // Drops the pictures and restores the sized text area so the balloon can be laid out again.
  void ForgetLayout();
  // Drops the composed text pictures (their font is going away).
  void ForgetPictures();

  // ---- fields the narrator reads and writes ---------------------------------------------
  int id = 0;
  int kind = 0;
  int side = 0;
  bool needsLayout = false;
  // The id of the popup shown together with this one (the balloon and the subtitle of one
  // line when both displays are on); 0 for none. Removing one removes both.
  int partnerId = 0;
  SPointF anchor;
  SRectI rect;
  SRectI textRect;
  uint32_t displayTime = 0;
  uint32_t startTime = 0;

  // ---- read-only state (tests) ---------------------------------------------------------
  CDeviceTexture* Picture() const { return m_picture.get(); }
  const std::vector<std::string>& Lines() const { return m_lines; }
  int PageCount() const { return m_pageCount; }
  int CurrentPage() const { return m_currentPage; }
  int LinesPerPage() const { return m_linesPerPage; }
  uint32_t PageTime() const { return m_pageTime; }
  int FadeState() const { return m_fadeState; }
  ArgbColor TextColor() const { return m_textColor; }
  ArgbColor BackgroundColor() const { return m_backgroundColor; }
  ArgbColor ClientColor() const { return m_clientColor; }
  const std::string& Text() const { return m_text; }
  // The body's text bottom after layout, relative to the body (the scream spike starts there).
  int TextBottom() const { return textRect.bottom; }
  // Where the picture's top-left corner lies relative to the body's (0, 0 for the body
  // alone; up and left when the tail reaches beyond the body).
  SPointF PictureOffset() const { return m_pictureOffset; }
  void SetPicture(std::unique_ptr<CDeviceTexture> picture, SPointF offset) {
    m_picture = std::move(picture);
    m_pictureOffset = offset;
  }

private:
  void DrawLines(CSprite* sprite, const CBitmapFont* font, float scale, const SRectI& area, int dx,
                 int dy, ArgbColor color) const;
  // The text area on screen (a balloon's text rectangle moved by its body, a subtitle's area).
  SRectI ScreenTextArea() const;
  bool BuildPagePictures(CRenderDevice* device, const CBitmapFont* font, float scale);
  void DrawPicture(CSprite* sprite, CDeviceTexture* picture, float x, float y,
                   ArgbColor color) const;
  void FadeColours(int step, bool fadingIn);

  std::unique_ptr<CDeviceTexture> m_picture;
  SPointF m_pictureOffset;
  std::string m_text;
  std::vector<std::string> m_lines;
  uint32_t m_pageTime = 0;
  int m_pageCount = 1;
  int m_currentPage = 0;
  int m_linesPerPage = 1;
  float m_fadingTime = 0.0f;
  int m_fadeState = FADE_STEADY;
  ArgbColor m_textColor = 0xFFFFFFFF;
  ArgbColor m_backgroundColor = 0xFFFFFFFF;
  float m_fadeClock = 0.0f;
  ArgbColor m_baseTextColor = 0;
  ArgbColor m_baseBackgroundColor = 0;
  ArgbColor m_clientColor = 0xFFFFFFFF;
  bool m_centred = false;
  SRectI m_sizedTextRect; // the text area as sized, before layout offset it by the margins
  // The current page composed: its text (with a subtitle's shadow) in base colours, placed
  // at the text area's corner plus the origin, and for a balloon the picture with it.
  std::unique_ptr<CDeviceTexture> m_pageText;
  SPointF m_pageTextOrigin;
  std::unique_ptr<CDeviceTexture> m_steadyPicture;
  int m_composedPage = -1;
  bool m_composedOk = false;
  const CBitmapFont* m_composedFont = nullptr;
  float m_composedScale = 0.0f;
  const CDeviceTexture* m_composedOver = nullptr; // the balloon picture it was composed on
};
