#pragma once
// Where the game picture lies in a window, the one mapping that both the drawing (where the
// picture is put) and the input (which picture pixel the mouse is over) use: below a strip at
// the top of the window (the editor's menu; 0 for the game) and left of a panel at the right
// (the editor's sheet and dialogs; 0 for the game), the largest rectangle of the picture's
// shape that fits the rest of the window, centred, in whole pixels.

namespace vt::gfx {

struct SPictureLayout {
  int left = 0, top = 0, width = 0, height = 0; // the picture's rectangle in the window
  int pictureWidth = 0, pictureHeight = 0;      // the picture's own size
};

// A window or picture without area gives the picture at the strip's foot, unscaled.
SPictureLayout LayoutPicture(int windowWidth, int windowHeight, int stripHeight, int pictureWidth,
                             int pictureHeight, int sideWidth = 0);

// The picture pixel under a window pixel, rounded toward negative infinity (so a point left
// of or above the picture maps below 0); true when it lies inside the picture.
bool WindowToPicture(const SPictureLayout& layout, int windowX, int windowY, int& pictureX,
                     int& pictureY);

// The client size of a window that shows a picture whole: the picture's own size where that
// fits an area of `areaWidth` x `areaHeight` (a display's usable area less the window's
// frame), else the largest size of the picture's shape that fits (never below 1 x 1). An
// area without size gives the picture's own size.
void FitWindowToArea(int pictureWidth, int pictureHeight, int areaWidth, int areaHeight, int& width,
                     int& height);

} // namespace vt::gfx
