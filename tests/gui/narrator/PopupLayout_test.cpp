// A balloon's geometry as tables: the text area fitted to whole tiles, pushing onto the
// screen and off the speaker, move limits, the one-sided overlap, the tail's shape and
// points. Numbers come from the balloon rules, not from running the code.

#include <gtest/gtest.h>

#include <cmath>

#include "GuiTestDevice.h"
#include "gui/BalloonTail.h"
#include "gui/BitmapFont.h"
#include "gui/Popup.h"
#include "scene/NarratorServices.h"

using namespace vt::test;

namespace {

std::unique_ptr<CPopup> BalloonAt(SRectI rect, SPointF anchor, int side) {
  auto popup = std::make_unique<CPopup>();
  popup->rect = rect;
  popup->anchor = anchor;
  popup->side = side;
  popup->kind = 0;
  return popup;
}

bool Same(const SRectI& a, const SRectI& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

// W = 200, mH = 10, w4 = w5 = 16, w2 = 20: the right edge is 191 and the body built around it
// 212 = 9 x 20 + 32 pixels wide.
TEST(PopupLayout, TextAreaFitsWholeBorderTiles) {
  CRenderDevice device;
  ASSERT_TRUE(CreateSoftwareDevice(device));
  PopupPictureList pictures(8);
  const int sizes[8][2] = {{6, 20},  {6, 20},  {20, 6},  {20, 6},
                           {16, 16}, {16, 16}, {16, 16}, {16, 16}};
  for (int i = 0; i < 8; ++i) {
    pictures[size_t(i)].width = sizes[i][0];
    pictures[size_t(i)].height = sizes[i][1];
    pictures[size_t(i)].texture =
        device.CreateTexture(SolidImage(sizes[i][0], sizes[i][1], 0xFF000000u | uint32_t(i * 30)));
  }
  // A font that measures nothing (no picture): the text never limits the shrinking by width.
  CBitmapFont font(&device, std::unique_ptr<CDeviceTexture>());
  CPopup popup;
  popup.Init({400, 400}, "x", 0xFF000000, 0xFF000000, 0, 1000, 0.0f, false);
  // Height 10: nothing to shrink (the line height is 4, the first trial has no height left).
  popup.SizeTextArea("x", 200, 20, 10, 10, pictures, &font, 1.0f);
  EXPECT_EQ(popup.textRect.right, 191);
  EXPECT_EQ(popup.textRect.bottom, ((20 + 20 - 16 - 16 + 1) / 20) * 20 + 32 - 20 - 1);
  ASSERT_TRUE(popup.Layout(&device, pictures, 10, 10, 0xFFFFFFFF));
  EXPECT_EQ(popup.rect.Width(), 212);
}

TEST(PopupLayout, ClampPushesOntoTheScreenAndOffTheSpeaker) {
  struct SCase {
    const char* what;
    SRectI rect;
    SPointF anchor;
    int side;
    bool moved;
    SRectI after;
    int sideAfter;
  };
  const SCase cases[] = {
      {"on screen: unchanged", {100, 100, 300, 200}, {150, 300}, 0, false, {100, 100, 300, 200}, 0},
      {"right edge at 830 moves left 31",
       {630, 100, 830, 200},
       {700, 300},
       1,
       true,
       {599, 100, 799, 200},
       1},
      {"top above the screen moves down",
       {100, -20, 300, 80},
       {200, 200},
       0,
       true,
       {100, 0, 300, 100},
       0},
      // Pushed down over its anchor: it moves up so its bottom edge is on the anchor's row.
      {"covering the anchor with room above moves up",
       {100, 610, 300, 700},
       {200, 500},
       0,
       true,
       {100, 410, 300, 500},
       0},
      // No room above: to the right, its left edge 55 px right of the anchor.
      {"no room above, side 1 moves right",
       {100, -10, 300, 90},
       {200, 40},
       1,
       true,
       {255, 0, 455, 100},
       1},
      {"side 0 moves left", {300, -10, 500, 90}, {400, 40}, 0, true, {145, 0, 345, 100}, 0},
      // Right would pass 799: left instead, and the side becomes 0.
      {"side 1 at the right edge turns left",
       {600, -10, 800, 90},
       {700, 40},
       1,
       true,
       {445, 0, 645, 100},
       0},
      {"side 0 at the left edge turns right",
       {-5, -10, 195, 90},
       {50, 40},
       0,
       true,
       {105, 0, 305, 100},
       1},
      {"no room either side stays over the anchor",
       {-5, -10, 795, 90},
       {400, 40},
       0,
       false,
       {0, 0, 800, 100},
       0},
  };
  for (const SCase& c : cases) {
    auto popup = BalloonAt(c.rect, c.anchor, c.side);
    EXPECT_EQ(popup->ClampToScreen(), c.moved) << c.what;
    EXPECT_TRUE(Same(popup->rect, c.after))
        << c.what << ": " << popup->rect.left << ", " << popup->rect.top << ", "
        << popup->rect.right << ", " << popup->rect.bottom;
    EXPECT_EQ(popup->side, c.sideAfter) << c.what;
  }
}

TEST(PopupLayout, MovesStayWithinTheirLimits) {
  // Side 0, left 12: a move of -30 is limited to -12 and reports it.
  auto popup = BalloonAt({12, 100, 212, 200}, {160, 260}, 0);
  EXPECT_FALSE(popup->Move(-30, 0, true));
  EXPECT_EQ(popup->rect.left, 0);
  int minDx, maxDx, minDy, maxDy;
  popup->GetMoveLimits(minDx, maxDx, minDy, maxDy);
  EXPECT_EQ(minDx, 0);
  EXPECT_EQ(maxDx, int(160 - 200.0f / 19.0f - 0)); // the left edge stays q left of the anchor
  EXPECT_EQ(minDy, -100);
  EXPECT_EQ(maxDy, 260 - 200 - 10); // the bottom stays 10 px above the anchor
  EXPECT_TRUE(popup->Move(5, 20, true));
  EXPECT_FALSE(popup->Move(0, 100, true));
  EXPECT_EQ(popup->rect.bottom, 250);
  auto right = BalloonAt({100, 100, 300, 200}, {150, 400}, 1);
  right->GetMoveLimits(minDx, maxDx, minDy, maxDy);
  // The anchor would allow (int)(150 + q - 300) = -139; the screen's left edge allows -100.
  EXPECT_EQ(minDx, -100);
  EXPECT_EQ(maxDx, 499);
  EXPECT_TRUE(right->Move(-200, 0, false)); // unclamped moves are whole
  EXPECT_EQ(right->rect.left, -100);
  // Side 0 with its left edge already right of the anchor: a move right is not turned into a
  // move left (off the screen); it does not happen.
  auto close = BalloonAt({0, 100, 124, 134}, {0, 200}, 0);
  EXPECT_FALSE(close->Move(30, 0, true));
  EXPECT_EQ(close->rect.left, 0);
  EXPECT_EQ(right->rect.left, -100);
}

TEST(PopupLayout, OverlapCountsOnlyThisBalloonsRightSide) {
  const auto a = BalloonAt({0, 0, 150, 100}, {}, 0);
  const auto b = BalloonAt({100, 0, 200, 100}, {}, 0);
  const auto far = BalloonAt({300, 0, 400, 100}, {}, 0);
  EXPECT_EQ(b->Overlap(*a), 0); // they intersect, but only on b's left
  EXPECT_EQ(a->Overlap(*b), 150 - 100 + 2);
  EXPECT_EQ(a->Overlap(*far), 0);
}

TEST(BalloonTail, PlacesVerticalAndSidewaysTails) {
  // 200 x 100, anchor 60 px below the bottom at 3/4 of the width, side 0: vertical.
  auto below = BalloonAt({100, 100, 300, 200}, {250, 260}, 0);
  STailShape shape;
  EXPECT_FLOAT_EQ(below->PlaceTail(shape, {0, 0}), 62.0f);
  EXPECT_TRUE(shape.vertical);
  EXPECT_FLOAT_EQ(shape.tip.x, 150.0f);
  EXPECT_FLOAT_EQ(shape.a.x, 100.0f);
  EXPECT_NEAR(shape.b.x, 100.0f + 200.0f / 18.0f, 1e-4);
  EXPECT_FLOAT_EQ(shape.a.y, 98.0f);
  EXPECT_FLOAT_EQ(shape.c2.y, 160.0f - 5.0f); // side 0: the second curve's control is 5 px higher
  EXPECT_EQ(std::min(kMaxTailPoints, int(shape.length)), 20);
  // 20 px below the bottom and 10 px left of the left edge, side 1: sideways from the left edge.
  auto beside = BalloonAt({100, 100, 300, 200}, {90, 220}, 1);
  beside->PlaceTail(shape, {10, 0});
  EXPECT_FALSE(shape.vertical);
  EXPECT_FLOAT_EQ(shape.a.x, 12.0f);
  EXPECT_FLOAT_EQ(shape.a.y, 50.0f);
  EXPECT_FLOAT_EQ(shape.tip.x, 0.0f);
  EXPECT_FLOAT_EQ(shape.length, 12.0f);
  // The base never leaves the body: an anchor far to the left still starts 20 px in.
  auto farLeft = BalloonAt({300, 100, 500, 200}, {10, 400}, 1);
  farLeft->PlaceTail(shape, {290, 0});
  EXPECT_TRUE(shape.vertical);
  EXPECT_FLOAT_EQ(shape.a.x, 290.0f + 20.0f);
}

TEST(BalloonTail, StripZigzagsAndEndsAtTheTip) {
  STailShape shape;
  shape.a = {0, 0};
  shape.b = {10, 0};
  shape.c1 = {0, 50};
  shape.c2 = {10, 50};
  shape.tip = {5, 100};
  SVertex2D strip[40];
  BuildTailStrip(strip, shape, 20);
  EXPECT_FLOAT_EQ(strip[0].x, 0.0f);
  EXPECT_FLOAT_EQ(strip[1].x, 10.0f);
  EXPECT_FLOAT_EQ(strip[38].x, strip[39].x);
  EXPECT_FLOAT_EQ(strip[39].y, 100.0f);
  // Vertex 2j uses t = j / 19.
  const SPointF mid = BezierPoint(shape.a, shape.c1, shape.tip, 10.0 / 19.0);
  EXPECT_FLOAT_EQ(strip[20].y, mid.y);
  SVertex2D one[2];
  BuildTailStrip(one, shape, 1);
  EXPECT_FLOAT_EQ(one[0].y, 100.0f);
  EXPECT_FLOAT_EQ(one[1].y, 100.0f);
  int points[3];
  ASSERT_EQ(ThoughtBubblePoints(20, points), 3);
  EXPECT_EQ(points[0], 1);
  EXPECT_EQ(points[1], 6);
  EXPECT_EQ(points[2], 13);
  ASSERT_EQ(ThoughtBubblePoints(3, points), 2);
  EXPECT_EQ(points[0], 0);
  EXPECT_EQ(points[1], 1);
}

// A scream tail of a single point has no second pair of points to end its spike at: it ends
// at the tip instead of reading past the tail's vertices.
TEST(BalloonTail, AScreamTailOfOnePointStaysWithinItsPoints) {
  CRenderDevice device;
  ASSERT_TRUE(CreateSoftwareDevice(device));
  CSprite sprite(&device);
  PopupPictureList pictures(9);
  for (int i = 0; i < 9; ++i) {
    pictures[size_t(i)].texture =
        device.CreateTexture(SolidImage(12, 12, 0xFF000000u | uint32_t(i * 25)));
    pictures[size_t(i)].width = pictures[size_t(i)].height = 12;
  }
  CBitmapFont font(&device, std::unique_ptr<CDeviceTexture>());
  CPopup popup;
  popup.Init({400, 300}, "x", 0xFF000000, 0xFF000000, 0, 1000, 0.0f, false);
  popup.kind = POPUP_SCREAM;
  popup.SizeTextArea("x", 60, 30, 4, 4, pictures, &font, 1.0f);
  ASSERT_TRUE(popup.Layout(&device, pictures, 4, 4, 0xFFFFFFFF));
  // The anchor 1.5 px above the body's bottom edge, inside its width: a tail of length 1.5.
  popup.anchor = {float(popup.rect.left + 20), float(popup.rect.bottom) - 0.5f};
  STailShape shape;
  ASSERT_EQ(int(popup.PlaceTail(shape, {0, 0})), 1);
  popup.needsLayout = true;
  EXPECT_TRUE(popup.RenderTail(&device, &sprite, pictures, 0xFF000000));
  EXPECT_NE(popup.Picture(), nullptr);
}
