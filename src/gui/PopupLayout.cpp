// A balloon's body, composed on the CPU from its kind's pictures, and its place on screen:
// above the speaker, pushed onto the screen and off the speaker, moved within limits.

#include <algorithm>
#include <cstring>

#include "gui/Popup.h"
#include "platform/gfx/RenderDevice.h"

namespace {

// Copies a w x h block of 4-byte pixels.
void CopyBlock(const SImageRGBA& from, int fromX, int fromY, SImageRGBA& to, int toX, int toY,
               int w, int h) {
  // Clips pixel by pixel against both pictures: a pixel outside either is skipped and the rest
  // keep their places. Pixels are replaced with their alpha, not blended, so what is copied later
  // wins.
  for (int y = 0; y < h; ++y) {
    const int sy = fromY + y, dy = toY + y;
    if (sy < 0 || sy >= from.height || dy < 0 || dy >= to.height) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = fromX + x, dx = toX + x;
      if (sx < 0 || sx >= from.width || dx < 0 || dx >= to.width) continue;
      std::memcpy(to.At(dx, dy), from.At(sx, sy), 4);
    }
  }
}

// Null when there is no texture or no CPU copy of it; callers then leave that piece out and still
// compose the others.
const SImageRGBA* PixelsOf(const SPopupPicture& picture) {
  return picture.texture ? picture.texture->CpuCopy() : nullptr;
}

// The size a corner really took in the body, which sets where the borders start and end. It stays
// 0 x 0 for a corner without pixels, so the borders then run to the body's edge.
struct SCornerSize {
  int w = 0, h = 0;
};

// One corner: the part of its picture that lies in the balloon's corner.
SCornerSize CopyCorner(const SPopupPicture& picture, int role, int bodyW, int bodyH,
                       SImageRGBA& body) {
  const SImageRGBA* from = PixelsOf(picture);
  if (!from) return {};
  // At most half the body each way, so opposite corners cannot overlap. A corner 32 wide in a body
  // 50 wide is cut to 25.
  const int cw = std::min(from->width, bodyW / 2), ch = std::min(from->height, bodyH / 2);
  const bool right = role == PICTURE_CORNER_RU || role == PICTURE_CORNER_RD;
  const bool lower = role == PICTURE_CORNER_LD || role == PICTURE_CORNER_RD;
  // A cut corner keeps its outer edge: in that example a right-hand corner is read from column 7
  // and lands at column 25.
  const int sx = right ? from->width - cw : 0, sy = lower ? from->height - ch : 0;
  const int dx = right ? bodyW - cw : 0, dy = lower ? bodyH - ch : 0;
  CopyBlock(*from, sx, sy, body, dx, dy, cw, ch);
  return {cw, ch};
}

// Tiles a border along a run (ends inclusive): whole tiles, then one partial tile.
void TileRun(const SImageRGBA& from, int tileW, int tileH, bool vertical, int fixed, int start,
             int end, SImageRGBA& body) {
  const int runLength = end - start + 1;
  const int tileLength = vertical ? tileH : tileW;
  // A tile length of 0 would never advance the loop below.
  if (runLength <= 0 || tileLength <= 0) return;
  // A run from 10 to 59 with tiles of 20 is copied at 10, 30 and 50, with lengths 20, 20 and 10.
  for (int at = start; at <= end; at += tileLength) {
    const int length = std::min(tileLength, end - at + 1);
    if (vertical)
      CopyBlock(from, 0, 0, body, fixed, at, tileW, length);
    else
      CopyBlock(from, 0, 0, body, at, fixed, length, tileH);
  }
}

// The right and bottom edges are inclusive, hence the <= tests. The colour is unpacked into R, G,
// B, A bytes, the order of the image's pixels.
void FillClient(const SRectI& text, ArgbColor color, SImageRGBA& body) {
  const uint8_t rgba[4] = {ArgbRed(color), ArgbGreen(color), ArgbBlue(color), ArgbAlpha(color)};
  for (int y = std::max(text.top, 0); y <= text.bottom && y < body.height; ++y)
    for (int x = std::max(text.left, 0); x <= text.right && x < body.width; ++x)
      std::memcpy(body.At(x, y), rgba, 4);
}

} // namespace

bool CPopup::Layout(CRenderDevice* device, const PopupPictureList& pictures, int marginH,
                    int marginV, ArgbColor clientColor) {
  m_picture.reset();
  m_pictureOffset = SPointF{};
  // The margins are added to textRect in place, so laying out again needs ForgetLayout first to
  // restore the sized area; otherwise the text would shift by the margins once more.
  textRect = SRectI{textRect.left + marginH, textRect.top + marginV, textRect.right + marginH,
                    textRect.bottom + marginV};
  // textRect.right is the last text column, hence the + 1. A text area of 0 to 99 with a margin of
  // 10 becomes 10 to 109, and the body is 120 wide.
  const int bodyW = textRect.right + 1 + marginH, bodyH = textRect.bottom + 1 + marginV;
  rect = SRectI{0, 0, bodyW, bodyH};
  // The tail column and the room for the tail below the body.
  const int tailX = side != 0 ? int(float(bodyW) * 0.25f) : int(float(bodyW) * 0.75f);
  // A third of the body's height, but at least 35: a body 150 high gives 49, one 100 high gives
  // 35.
  const int tailH = float(bodyH) * 0.33f > 35.0f ? int(float(bodyH) * 0.33f) : 35;
  // Relies on rect still starting at 0, 0, so that the distance moved is the final position. With
  // the anchor at x 400, a body 200 wide and side 0, tailX is 150 and the left edge lands at 250.
  const auto place = [&] {
    Move(int(anchor.x - float(tailX)), int(anchor.y - float(tailH + bodyH)), false);
  };
  m_clientColor = clientColor;
  if (pictures.size() < BODY_PICTURE_COUNT || !device || bodyW <= 0 || bodyH <= 0) {
    place();
    return false;
  }
  SImageRGBA body;
  // Corners and borders are placed by bodyW and bodyH, so the rows added for the tail stay below
  // them.
  body.Resize(bodyW + 1, bodyH + tailH + 1);
  SCornerSize corner[4];
  // Corners come first because the border runs are measured from the sizes they return.
  for (int role = PICTURE_CORNER_LU; role <= PICTURE_CORNER_RD; ++role)
    corner[role - PICTURE_CORNER_LU] = CopyCorner(pictures[size_t(role)], role, bodyW, bodyH, body);
  const SCornerSize& lu = corner[0];
  const SCornerSize& ru = corner[1];
  const SCornerSize& ld = corner[2];
  const SCornerSize& rd = corner[3];
  const int topSpan = std::max(bodyW - lu.w - ru.w, 0), leftSpan = std::max(bodyH - lu.h - ld.h, 0);
  for (int role = PICTURE_BORDER_L; role <= PICTURE_BORDER_D; ++role) {
    const SImageRGBA* from = PixelsOf(pictures[size_t(role)]);
    if (!from) continue;
    const bool sideBorder = role == PICTURE_BORDER_L || role == PICTURE_BORDER_R;
    // Along its run a tile is limited to the span between the corners, across it to half the body.
    const int tileW =
        sideBorder ? std::min(from->width, bodyW / 2) : std::min(from->width, topSpan);
    const int tileH =
        sideBorder ? std::min(from->height, leftSpan) : std::min(from->height, bodyH / 2);
    if (tileW <= 0 || tileH <= 0) continue;
    switch (role) {
    case PICTURE_BORDER_L:
      TileRun(*from, tileW, tileH, true, 0, lu.h, bodyH - ld.h - 1, body);
      break;
    case PICTURE_BORDER_R:
      TileRun(*from, tileW, tileH, true, bodyW - tileW, ru.h, bodyH - rd.h - 1, body);
      break;
    case PICTURE_BORDER_U:
      TileRun(*from, tileW, tileH, false, 0, lu.w, bodyW - ru.w - 1, body);
      break;
    default:
      TileRun(*from, tileW, tileH, false, bodyH - tileH, ld.w, bodyW - rd.w - 1, body);
      break;
    }
  }
  // Filled after the borders, so the client colour replaces any border pixels that reach into the
  // text area.
  FillClient(textRect, clientColor, body);
  m_picture = device->CreateTexture(std::move(body));
  place();
  return m_picture != nullptr;
}

bool CPopup::ClampToScreen() {
  int dx = 0, dy = 0;
  if (rect.left < 0) dx = -rect.left;
  if (rect.right >= kScreenWidth) dx = kScreenWidth - 1 - rect.right;
  if (rect.top < 0) dy = -rect.top;
  if (rect.bottom >= kScreenHeight) dy = kScreenHeight - 1 - rect.bottom;
  if (dx == 0 && dy == 0) return false;
  Move(dx, dy, false);
  // Counts as covering when the anchor is within the body's width and less than 35 px below its
  // bottom edge, or higher.
  const bool coversAnchor = float(rect.bottom + 35) > anchor.y && float(rect.left) <= anchor.x &&
                            anchor.x <= float(rect.right);
  if (!coversAnchor) return true;
  // Lifts the bottom edge to the anchor's height: bottom 300 and anchor 280 give -20. Taken only
  // if the top stays on the screen.
  const int up = int(anchor.y - float(rect.bottom));
  if (up < 0 && rect.top + up >= 0) {
    Move(0, up, false);
    return true;
  }
  // The near edge ends up 55 px from the anchor, and a direction counts only when the whole
  // balloon fits on the screen there.
  const int toRight = int(anchor.x - float(rect.left) + 55.0f);
  const int toLeft = int(anchor.x - float(rect.right) - 55.0f);
  const bool canRight = toRight > 0 && rect.right + toRight < kScreenWidth;
  const bool canLeft = toLeft < 0 && rect.left + toLeft >= 0;
  // The balloon's own side is tried first. Falling back to the other flips side as well, because
  // GetMoveLimits chooses its limits by it.
  if (side != 0) {
    if (canRight) return Move(toRight, 0, false), true;
    if (canLeft) return Move(toLeft, 0, false), side = 0, true;
  } else {
    if (canLeft) return Move(toLeft, 0, false), true;
    if (canRight) return Move(toRight, 0, false), side = 1, true;
  }
  return false;
}

// Not symmetric: this balloon is taken as the left one, and its right corners are tested against
// the other, then the other's left corners against it. With right 300 and the other's left 280 the
// result is 22, and moving the other right by that puts its left edge at 302. An overlap gives at
// least 2, so 0 is unambiguous.
int CPopup::Overlap(const CPopup& other) const {
  const SRectI& a = rect;
  const SRectI& b = other.rect;
  const auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
  const bool overlaps = (within(a.right, b.left, b.right) && within(a.top, b.top, b.bottom)) ||
                        (within(a.right, b.left, b.right) && within(a.bottom, b.top, b.bottom)) ||
                        (within(b.left, a.left, a.right) && within(b.top, a.top, a.bottom)) ||
                        (within(b.left, a.left, a.right) && within(b.bottom, a.top, a.bottom));
  return overlaps ? a.right - b.left + 2 : 0;
}

void CPopup::GetMoveLimits(int& minDx, int& maxDx, int& minDy, int& maxDy) const {
  // Keeps the body reaching past its anchor by a nineteenth of its width. At width 190 and side 0,
  // the left edge may go no further right than 10 px left of the anchor; with another side, the
  // right edge stays 10 px to its right.
  const float q = float(rect.Width()) * (1.0f / 19.0f);
  if (side != 0) {
    minDx = int(anchor.x + q - float(rect.right));
    maxDx = kScreenWidth - 1 - rect.right;
  } else {
    minDx = -rect.left;
    maxDx = int(anchor.x - q - float(rect.left));
  }
  // Whatever the side, the balloon stays on the screen: a side-1 balloon moved left, or a
  // side-0 one moved right, would otherwise leave it.
  minDx = std::max(minDx, -rect.left);
  maxDx = std::min(maxDx, kScreenWidth - 1 - rect.right);
  minDy = -rect.top;
  // Leaves 10 px between the bottom edge and the anchor; a balloon already closer gets 0, so it
  // cannot go down.
  maxDy = std::max(int(anchor.y - float(rect.bottom) - 10.0f), 0);
}

// Shifts rect alone; textRect is relative to the body and needs no change.
bool CPopup::Move(int dx, int dy, bool clamped) {
  const int requestedDx = dx, requestedDy = dy;
  bool whole = true;
  if (clamped) {
    int minDx, maxDx, minDy, maxDy;
    GetMoveLimits(minDx, maxDx, minDy, maxDy);
    // A request of -5 with minDx -3 moves -3; with minDx 20 it first becomes 20 and the sign test
    // below makes it 0. Both report false.
    if (dx < 0 && dx < minDx) dx = minDx, whole = false;
    if (dx > 0 && dx > maxDx) dx = maxDx, whole = false;
    if (dy < 0 && dy < minDy) dy = minDy, whole = false;
    if (dy > 0 && dy > maxDy) dy = maxDy, whole = false;
    // Limits that lie on the other side (a balloon already closer to its anchor than the
    // limit wants) stop the move rather than turn it round, which could push the balloon off
    // the screen.
    if ((dx > 0) != (requestedDx > 0) || (dx < 0) != (requestedDx < 0)) dx = 0;
    if ((dy > 0) != (requestedDy > 0) || (dy < 0) != (requestedDy < 0)) dy = 0;
  }
  rect.left += dx;
  rect.right += dx;
  rect.top += dy;
  rect.bottom += dy;
  return whole;
}
