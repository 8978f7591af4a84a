/*
 * Works out the shape of a balloon's tail and composes body and tail into one picture. RenderTail
 * drives it: FrameFor sizes the frame, PlaceTail sets the base, control points and tip in that
 * frame, and BuildTailStrip turns them into vertices. These are split into two edges, which the
 * drawing function for the popup's kind uses. The popup's picture is replaced at the very end, so
 * a failure on the way leaves the old one in place.
 */
#include "gui/BalloonTail.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "gui/Popup.h"
#include "platform/gfx/Line.h"
#include "platform/gfx/Matrix.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"

// At t = 0.5 the weights are 0.25, 0.5 and 0.25: from (0, 0), (0, 10) and (10, 10) the result is
// (2.5, 7.5). The sum is done in double and rounded to float once. t is not clamped.
SPointF BezierPoint(SPointF p0, SPointF p1, SPointF p2, double t) {
  const double u = 1.0 - t;
  return SPointF{float(u * u * p0.x + 2.0 * u * t * p1.x + t * t * p2.x),
                 float(u * u * p0.y + 2.0 * u * t * p1.y + t * t * p2.y)};
}

void BuildTailStrip(SVertex2D* vertices, const STailShape& shape, int n) {
  // One point per edge would divide by zero; its step is 0, and its single pair is the tip anyway.
  const double step = n > 1 ? 1.0 / double(n - 1) : 0.0;
  for (int i = 0; i < 2 * n; ++i) {
    const double t = double(i / 2) * step;
    SPointF p;
    // The last pair is set to the tip directly, so that both edges end on exactly the same point
    // whatever rounding does to t. With n = 4, vertices 2 and 3 use t = 1/3, and 6 and 7 are the
    // tip.
    if (i >= 2 * n - 2)
      p = shape.tip;
    else if (i % 2 == 0)
      p = BezierPoint(shape.a, shape.c1, shape.tip, t);
    else
      p = BezierPoint(shape.b, shape.c2, shape.tip, t);
    vertices[i].x = p.x;
    vertices[i].y = p.y;
  }
}

// Testing each k once against three values gives ascending points without duplicates. n = 20 gives
// 1, 6 and 13; n = 3 gives 0 and 1, since 0.99 and 1.98 are cut to 0 and 1.
int ThoughtBubblePoints(int n, int out[3]) {
  int count = 0;
  for (int k = 0; k < n; ++k)
    if (k == 1 || k == int(float(n) * 0.33f) || k == int(float(n) * 0.66f)) out[count++] = k;
  return count;
}

float CPopup::PlaceTail(STailShape& shape, SPointF offset) const {
  const float w = float(rect.Width()), h = float(rect.Height()), q = w * (1.0f / 18.0f);
  // The anchor relative to the body's top-left corner; the shape is built there and moved
  // into the composing frame at the end.
  const SPointF t{anchor.x - float(rect.left), anchor.y - float(rect.top)};
  shape.vertical = float(rect.bottom + 35) <= anchor.y ||
                   (float(rect.left) <= anchor.x && anchor.x <= float(rect.right));
  if (shape.vertical) {
    // The base is q wide and lies a quarter of the width to one side of the anchor. With w = 180,
    // q = 10 and t.x = 100 it spans 135 to 145 for a nonzero side and 55 to 65 for side 0. It then
    // stays 20 pixels off the corners; the right limit is applied last and wins on a body too
    // narrow for both.
    float ax = side != 0 ? t.x + w * 0.25f - q : t.x - w * 0.25f;
    if (ax < 20.0f) ax = 20.0f;
    if (ax + q > w - 20.0f) ax = w - q - 20.0f;
    // The base starts 2 pixels inside the body, so that the tail overlaps it without a gap.
    shape.a = {ax, h - 2.0f};
    shape.b = {ax + q, h - 2.0f};
    // Control points straight below the base at the anchor's height make the curves leave the body
    // vertically and bend sideways into the tip.
    shape.c1 = {shape.a.x, t.y};
    // The edge on the tip's side is bent 5 pixels higher. With both control points at the tip's
    // height, the two curves would run into it along the same level and the tail would thin out to
    // a line.
    shape.c2 = {shape.b.x, t.y};
    (side != 0 ? shape.c1.y : shape.c2.y) -= 5.0f;
    // Just the distance along the tail's main direction counts. RenderTail takes it as the number
    // of points per edge.
    shape.length = std::fabs(t.y - (h - 2.0f));
  } else {
    // The base sits on the edge that faces the anchor.
    const float ax = anchor.x < float(rect.left) ? 2.0f : w - 2.0f;
    shape.a = {ax, h * 0.5f};
    shape.b = {ax, h * 0.5f + q};
    const float cx = ax + (t.x - ax) * 0.5f;
    shape.c1 = {cx, h * 0.6f};
    shape.c2 = {cx, h * 0.65f};
    shape.length = std::fabs(t.x - ax);
  }
  for (SPointF* p : {&shape.a, &shape.b, &shape.c1, &shape.c2}) {
    p->x += offset.x;
    p->y += offset.y;
  }
  shape.tip = {t.x + offset.x, t.y + offset.y};
  return shape.length;
}

namespace {

struct SComposeFrame {
  int width = 0, height = 0;
  SPointF bodyOffset; // the body's top-left corner in the frame
};

// A frame that holds the body picture and reaches the anchor.
SComposeFrame FrameFor(const CPopup& popup, const CDeviceTexture& body) {
  // The frame is the union of the body picture and the anchor's pixel, hence the + 1. A 200 by 80
  // body at (100, 50) with the anchor at (60, 200) gives a frame of 240 by 151 and a body offset
  // of (40, 0).
  const int x = int(popup.anchor.x), y = int(popup.anchor.y);
  const int left = std::min(popup.rect.left, x), top = std::min(popup.rect.top, y);
  const int right = std::max(popup.rect.left + body.Width(), x + 1);
  const int bottom = std::max(popup.rect.top + body.Height(), y + 1);
  return {right - left, bottom - top,
          SPointF{float(popup.rect.left - left), float(popup.rect.top - top)}};
}

// What the three drawing functions share. It holds references to RenderTail's locals and
// arguments, so it must not outlive that call.
struct STailContext {
  CRenderDevice* device;
  CSprite* sprite;
  const PopupPictureList& pictures;
  const CPopup& popup;
  const STailShape& shape;
  SPointF offset;
  std::vector<SPointF> left, right; // the two edges of the strip
  ArgbColor border;
};

void DrawPicture(CSprite* sprite, const SPopupPicture& picture, float x, float y, bool mirrored) {
  if (!picture.texture) return;
  // Scaling by -1 puts the picture at -width to 0, and the added width moves it back: 30 pixels
  // wide at x = 100, it is shifted by 130 and again covers 100 to 130.
  sprite->SetTransform(mirrored ? SMatrix4::Scaling(-1.0f, 1.0f) *
                                      SMatrix4::Translation(x + float(picture.width), y)
                                : SMatrix4::Translation(x, y));
  sprite->Draw(picture.texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  sprite->SetTransform(SMatrix4::Identity());
}

void DrawOutline(CRenderDevice* device, const SPointF* points, int count, ArgbColor color) {
  CLine line(device);
  line.SetAntialias(true);
  line.SetWidth(2.0f);
  line.Begin();
  line.Draw(points, count, color);
  line.End();
}

void DrawSpeechTail(STailContext& c, std::vector<SVertex2D>& strip) {
  const int n = int(c.left.size());
  // A single pair is the tip twice and has no area. The outlines go over the fill, one per edge,
  // which leaves the base open toward the body.
  if (n < 2) return;
  c.device->DrawPrimitive(EPrimitiveType::TriangleStrip, strip.data(), 2 * n);
  DrawOutline(c.device, c.left.data(), n, c.border);
  DrawOutline(c.device, c.right.data(), n, c.border);
}

void DrawThoughtTail(STailContext& c) {
  const SPopupPicture& bubble = c.pictures[PICTURE_TAIL];
  int points[3];
  const int count = ThoughtBubblePoints(int(c.left.size()), points);
  for (int i = 0; i < count; ++i) {
    const int k = points[i];
    const int lx = int(std::ceil(c.left[size_t(k)].x)), rx = int(std::ceil(c.right[size_t(k)].x));
    // The middle of the two edges, taken at the height of the right one. Edges at 100 and 110 give
    // 105, and a bubble 16 wide then starts at 97.
    const int cx = lx + (rx - lx) / 2, cy = int(c.right[size_t(k)].y);
    DrawPicture(c.sprite, bubble, float(cx - bubble.width / 2), float(cy - bubble.height / 2),
                false);
  }
}

void DrawScreamTail(STailContext& c) {
  const PopupPictureList& p = c.pictures;
  const CPopup& popup = c.popup;
  const int w8 = p[PICTURE_TAIL].width, h8 = p[PICTURE_TAIL].height;
  const bool right = popup.side != 0;
  const int tx =
      std::clamp(right ? int(c.shape.tip.x) : int(c.shape.tip.x) - 1 - w8, 0, kScreenWidth - 1);
  const int ty = std::clamp(int(c.shape.tip.y) - 1 - h8, 0, kScreenHeight - 1);
  const float ox = c.offset.x, oy = c.offset.y, ftx = float(tx), fty = float(ty);
  const int bodyW = popup.rect.Width(), bodyH = popup.rect.Height();
  SPointF s0, s1, s2, s3;
  if (float(popup.rect.bottom + 35) <= popup.anchor.y) {
    // From the bottom border tile above the spike picture's near end.
    const int w3 = p[PICTURE_BORDER_D].width;
    // Walks along the bottom border in tile steps and stops at the last tile start whose next one
    // would reach the limit. With a corner of 20, tiles of 16, no offset and a limit of 100 it
    // stops at 84, so the spike's base spans 84 to 100. A tile of width 0 must end the loop, or it
    // would never finish.
    int x0 = p[PICTURE_CORNER_LD].width;
    const int limit = right ? tx + 35 : tx + 12;
    while (w3 > 0 && float(x0 + w3) + ox < float(limit)) x0 += w3;
    const float y = float(popup.TextBottom() + 1) + oy;
    s0 = {float(x0) + ox, y};
    s2 = {float(x0 + w3) + ox, y};
    // The far end is 12 pixels wide and lies on the top edge of the tail picture, near its right
    // side or its left by the popup's side.
    s1 = right ? SPointF{ftx + float(w8 - 13), fty} : SPointF{ftx + 1.0f, fty};
    s3 = {s1.x + 12.0f, fty};
  } else if (float(popup.rect.left) > popup.anchor.x) {
    const int h0 = p[PICTURE_BORDER_L].height;
    // Finds the lower end of the last whole border tile above the bottom corner. With corners of
    // 20, tiles of 16 and a body 100 high, y0 goes 20, 36, 52, 68, and the base spans 52 to 68.
    int y0 = p[PICTURE_CORNER_LU].height;
    while (h0 > 0 && y0 + h0 <= bodyH - p[PICTURE_CORNER_LD].height) y0 += h0;
    s0 = {ox + 11.0f, float(y0) + oy};
    s2 = {ox + 11.0f, float(y0 - h0) + oy};
    // ftx is not added because it is 0 here: an anchor left of the body is itself the frame's left
    // edge.
    s1 = {float(w8 - 1), fty};
    s3 = {float(w8 - 13), fty};
  } else if (float(popup.rect.right) < popup.anchor.x) {
    const int h1 = p[PICTURE_BORDER_R].height, h0 = p[PICTURE_BORDER_L].height;
    int y1 = p[PICTURE_CORNER_RU].height;
    while (h1 > 0 && y1 + h1 <= bodyH - p[PICTURE_CORNER_RD].height) y1 += h1;
    s0 = {float(bodyW - 11) + ox, float(y1) + oy};
    s2 = {float(bodyW - 11) + ox, float(y1 - h0) + oy};
    s1 = {ftx + 1.0f, fty};
    s3 = {ftx + 13.0f, fty};
  } else {
    // A tail of one point has no second pair: the spike then ends at the tip's pair.
    const size_t second = c.left.size() > 1 ? 1 : 0;
    // Reached when the anchor lies within the body's width but not at least 35 pixels below it.
    // The base then comes from the curved tail's first pair.
    s0 = c.left[0];
    s2 = {c.left[0].x, c.left[0].y - float(p[PICTURE_BORDER_L].height)};
    s1 = {c.left[second].x, fty};
    s3 = {c.right[second].x, fty};
  }
  const ArgbColor fill = popup.ClientColor();
  // The order zigzags between the sides s0-s1 and s2-s3, as a triangle strip needs. Swapping the
  // last two would fold the shape over itself.
  const SVertex2D spike[4] = {
      {s0.x, s0.y, fill}, {s1.x, s1.y, fill}, {s2.x, s2.y, fill}, {s3.x, s3.y, fill}};
  c.device->DrawPrimitive(EPrimitiveType::TriangleStrip, spike, 4);
  const SPointF first[2] = {s0, s1}, second[2] = {s2, s3};
  DrawOutline(c.device, first, 2, c.border);
  DrawOutline(c.device, second, 2, c.border);
  // Drawn last, so that the picture covers the spike's end.
  DrawPicture(c.sprite, p[PICTURE_TAIL], ftx, fty, right);
}

} // namespace

bool CPopup::RenderTail(CRenderDevice* device, CSprite* sprite, const PopupPictureList& pictures,
                        ArgbColor borderColor) {
  if (!needsLayout || !m_picture || !device || !sprite) return false;
  const SComposeFrame frame = FrameFor(*this, *m_picture);
  STailShape shape;
  // One point per pixel of length, up to the limit: a length of 12.7 gives 12 points and 300 gives
  // 20.
  const int n = std::min(kMaxTailPoints, int(PlaceTail(shape, frame.bodyOffset)));
  // A tail shorter than a pixel has no points: the balloon keeps its body alone.
  if (n < 1) return false;
  std::vector<SVertex2D> strip(size_t(2 * n));
  BuildTailStrip(strip.data(), shape, n);
  STailContext context{device,           sprite, pictures, *this,      shape,
                       frame.bodyOffset, {},     {},       borderColor};
  // Even vertices belong to the curve from a and odd ones to the curve from b.
  for (int i = 0; i < 2 * n; ++i) {
    strip[size_t(i)].color = m_clientColor;
    (i % 2 == 0 ? context.left : context.right).push_back({strip[size_t(i)].x, strip[size_t(i)].y});
  }
  std::unique_ptr<CDeviceTexture> target = device->CreateRenderTarget(frame.width, frame.height);
  if (!target) return false;
  // Kept so that the caller's target comes back on both paths, even when setting the new one
  // fails.
  CDeviceTexture* previous = device->RenderTarget();
  if (!device->SetRenderTarget(target.get())) {
    device->SetRenderTarget(previous);
    return false;
  }
  const SMatrix4 savedTransform = sprite->GetTransform();
  // Alpha 0 leaves what body and tail do not cover transparent.
  device->Clear(0x00FFFFFF);
  sprite->SetTransform(SMatrix4::Translation(frame.bodyOffset.x, frame.bodyOffset.y));
  sprite->Draw(m_picture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
  sprite->SetTransform(SMatrix4::Identity());
  // The list may be shorter than the tail's index, so its size is tested first. Without that
  // picture, kinds 1 and 2 still get a composed picture, with the body alone.
  const bool tailPicture = pictures.size() > PICTURE_TAIL && pictures[PICTURE_TAIL].texture;
  if (kind == 0)
    DrawSpeechTail(context, strip);
  else if (kind == 1 && tailPicture)
    DrawThoughtTail(context);
  else if (kind == 2 && tailPicture)
    DrawScreamTail(context);
  device->SetRenderTarget(previous);
  sprite->SetTransform(savedTransform);
  SImageRGBA composed;
  if (!device->ReadRenderTarget(*target, composed)) return false;
  std::unique_ptr<CDeviceTexture> picture = device->CreateTexture(std::move(composed));
  if (!picture) return false;
  // The offset goes along because the body no longer has to start at the picture's top-left
  // corner.
  SetPicture(std::move(picture), frame.bodyOffset);
  return true;
}
