// The one mapping of the game picture into a window, which the drawing and the input share:
// letterboxed, below the editor's menu strip, rounded toward negative infinity.

#include <gtest/gtest.h>

#include "platform/gfx/PictureLayout.h"

using vt::gfx::LayoutPicture;
using vt::gfx::WindowToPicture;

TEST(PictureLayout, WindowPixelsMapToPicturePixels) {
  struct Case {
    int x, y, windowWidth, windowHeight, strip, pictureX, pictureY;
    bool inside;
  };
  const Case cases[] = {
      {0, 0, 800, 600, 0, 0, 0, true},
      {799, 599, 800, 600, 0, 799, 599, true},
      {240, 0, 1920, 1080, 0, 0, 0, true},
      {1679, 1079, 1920, 1080, 0, 799, 599, true},
      {960, 540, 1920, 1080, 0, 400, 300, true},
      {0, 0, 1920, 1080, 0, -134, 0, false},
      {0, 32, 1280, 1024, 0, 0, 0, true},         // bars
      {1279, 991, 1280, 1024, 0, 799, 599, true}, // bars
      {100, 10, 800, 620, 20, 100, -10, false},   // on the menu strip: above the picture
      {100, 20, 800, 620, 20, 100, 0, true},
      {799, 619, 800, 620, 20, 799, 599, true},
      {400, 320, 1000, 640, 40, 300, 280,
       true},                              // a resized window with a strip: 800 x 600 at 100,40
      {100, 200, 0, 0, 0, 100, 200, true}, // no window size: unchanged
  };
  for (const Case& c : cases) {
    int x = 0, y = 0;
    const auto layout = LayoutPicture(c.windowWidth, c.windowHeight, c.strip, 800, 600);
    EXPECT_EQ(WindowToPicture(layout, c.x, c.y, x, y), c.inside)
        << c.x << "," << c.y << " in " << c.windowWidth;
    EXPECT_EQ(x, c.pictureX) << c.x << "," << c.y << " in " << c.windowWidth;
    EXPECT_EQ(y, c.pictureY) << c.x << "," << c.y << " in " << c.windowWidth;
  }
}

TEST(PictureLayout, ThePictureIsTheLargestOfItsShapeBelowTheStrip) {
  const auto layout = LayoutPicture(1000, 640, 40, 800, 600);
  EXPECT_EQ(layout.left, 100);
  EXPECT_EQ(layout.top, 40);
  EXPECT_EQ(layout.width, 800);
  EXPECT_EQ(layout.height, 600);
  const auto wide = LayoutPicture(1920, 1100, 20, 800, 600);
  EXPECT_EQ(wide.height, 1080);
  EXPECT_EQ(wide.width, 1440);
  EXPECT_EQ(wide.left, 240);
  EXPECT_EQ(wide.top, 20);
}

// The game's window on a display: the picture's own size where it fits the usable area with
// the window's frame, else scaled down to fit, keeping its 4:3 shape.
TEST(PictureLayout, TheWindowFitsTheUsableArea) {
  struct Row {
    int areaWidth, areaHeight; // the usable area less the frame
    int width, height;
  };
  const Row rows[] = {
      {1024 - 16, 768 - 48, 800, 600}, // room to spare
      {800, 600, 800, 600},            // exactly: a display of the picture's size, no frame
      {800, 600 - 28, 762, 572},       // an 800 x 600 screen with a title bar: shorter
      {800 - 16, 600 - 48, 736, 552},  // and a frame all round
      {700, 1000, 700, 525},           // narrow: the width decides
      {0, 0, 800, 600},                // no area known
      {1, 1, 1, 1},                    // never nothing
  };
  for (const Row& row : rows) {
    int width = 0, height = 0;
    vt::gfx::FitWindowToArea(800, 600, row.areaWidth, row.areaHeight, width, height);
    EXPECT_EQ(width, row.width) << row.areaWidth << " x " << row.areaHeight;
    EXPECT_EQ(height, row.height) << row.areaWidth << " x " << row.areaHeight;
  }
}
