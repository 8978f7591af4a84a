#pragma once
// Screenshots of a real-window test, read from the X server in this process (Xlib's
// XGetImage): no screenshot program to start, no picture file to write and decode again.

#include <string>

#include "platform/image/Image.h"

namespace vt::test {

// The pixels of a window on the display given (":N"), as the X server shows them now: the
// window's id as xdotool prints it (decimal, or hex with "0x"), or "root" for the whole
// screen. RGBA, alpha 255. Empty when it cannot be read: no such display, a window that is
// gone, not shown or not wholly on the screen (callers poll until they get a picture).
SImageRGBA GrabWindow(const std::string& display, const std::string& window);

} // namespace vt::test
