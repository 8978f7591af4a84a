/*
 * Computes where a fixed-shape picture sits inside a window and maps window pixels back to picture
 * pixels. LayoutPicture makes the rectangle, and WindowToPicture inverts it from that same
 * structure, so drawing and mouse input agree as long as both use one layout. FitWindowToArea
 * works the other way round, choosing a window size for a picture. Products are formed in 64 bits
 * before dividing, and nothing here keeps state.
 */
#include "platform/gfx/PictureLayout.h"

#include <algorithm>

namespace vt::gfx {

namespace {

// Floor division for a positive divisor.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

SPictureLayout LayoutPicture(int windowWidth, int windowHeight, int stripHeight, int pictureWidth,
                             int pictureHeight, int sideWidth) {
  SPictureLayout layout;
  layout.pictureWidth = pictureWidth;
  layout.pictureHeight = pictureHeight;
  const int strip = std::max(0, stripHeight);
  const long long w = (long long)windowWidth - std::max(0, sideWidth),
                  h = (long long)windowHeight - strip;
  if (w <= 0 || h <= 0 || pictureWidth <= 0 || pictureHeight <= 0) {
    layout.top = strip;
    layout.width = pictureWidth;
    layout.height = pictureHeight;
    return layout;
  }
  // Tries the full width first and falls back to the full height. An 800 x 600 picture in a 1000 x
  // 600 window would need height 750, so it becomes 800 x 600 with left = 100.
  long long vw = w, vh = w * pictureHeight / pictureWidth;
  if (vh > h) {
    vh = h;
    vw = h * pictureWidth / pictureHeight;
  }
  layout.width = int(vw);
  layout.height = int(vh);
  layout.left = int((w - vw) / 2);
  layout.top = strip + int((h - vh) / 2);
  return layout;
}

bool WindowToPicture(const SPictureLayout& layout, int windowX, int windowY, int& pictureX,
                     int& pictureY) {
  if (layout.width <= 0 || layout.height <= 0) {
    pictureX = windowX - layout.left;
    pictureY = windowY - layout.top;
  } else {
    // Floor division matters just left of the picture: at half a picture pixel outside, plain
    // division would give 0 and count as inside, while this gives -1.
    pictureX =
        int(FloorDiv((long long)(windowX - layout.left) * layout.pictureWidth, layout.width));
    pictureY =
        int(FloorDiv((long long)(windowY - layout.top) * layout.pictureHeight, layout.height));
  }
  return pictureX >= 0 && pictureY >= 0 && pictureX < layout.pictureWidth &&
         pictureY < layout.pictureHeight;
}

void FitWindowToArea(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, int& width,
                     int& height) {
  width = pictureWidth;
  height = pictureHeight;
  if (pictureWidth <= 0 || pictureHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) return;
  // A picture that fits is never enlarged.
  if (pictureWidth <= areaWidth && pictureHeight <= areaHeight) return;
  // Whole pixels of the picture's shape: the width the area allows, else the height.
  long long w = areaWidth, h = (long long)areaWidth * pictureHeight / pictureWidth;
  if (h > areaHeight) {
    h = areaHeight;
    w = (long long)areaHeight * pictureWidth / pictureHeight;
  }
  // A very flat picture can round to nothing: 1000 x 1 in a 500 x 500 area gives height 0, raised
  // to 1 here.
  width = int(std::max(1LL, w));
  height = int(std::max(1LL, h));
}

} // namespace vt::gfx
