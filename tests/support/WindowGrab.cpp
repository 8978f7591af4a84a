#include "WindowGrab.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace vt::test {
namespace {

struct SCloseDisplay {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
struct SDestroyImage {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using CConnection = std::unique_ptr<Display, SCloseDisplay>;
using CXImage = std::unique_ptr<XImage, SDestroyImage>;

// The grab's connection while its error trap is set, the first error the server reported on
// it, and the handler the trap replaced (it still gets the errors of other connections, such
// as the one SDL holds in a test that draws in a window of its own).
Display* g_trappedDisplay = nullptr;
int g_trappedError = 0;
XErrorHandler g_otherHandler = nullptr;

int NoteError(Display* display, XErrorEvent* event) {
  if (display != g_trappedDisplay) return g_otherHandler ? g_otherHandler(display, event) : 0;
  if (g_trappedError == 0) g_trappedError = event->error_code;
  return 0;
}

// Xlib's default error handler ends the process, and a window that goes or is hidden while it
// is read gives BadWindow or BadMatch: that would end the whole test program instead of
// giving a test an empty picture to poll again. The handler is the process's, so the trap is
// set only around one grab's requests, and the handler before it comes back after them.
class CErrorTrap {
public:
  explicit CErrorTrap(Display* display) : m_display(display) {
    g_trappedDisplay = display;
    g_trappedError = 0;
    m_previous = XSetErrorHandler(NoteError);
    g_otherHandler = m_previous;
  }
  ~CErrorTrap() {
    // The errors of the last requests arrive while the trap still holds them.
    XSync(m_display, False);
    XSetErrorHandler(m_previous);
    g_trappedDisplay = nullptr;
    g_otherHandler = nullptr;
  }
  CErrorTrap(const CErrorTrap&) = delete;
  CErrorTrap& operator=(const CErrorTrap&) = delete;

  bool Failed() const {
    XSync(m_display, False);
    return g_trappedError != 0;
  }

private:
  Display* m_display;
  XErrorHandler m_previous = nullptr;
};

// The window named as xdotool prints it, or the screen's root window for "root"; 0 when the
// name is none.
Window WindowNamed(Display* display, const std::string& name) {
  if (name == "root") return DefaultRootWindow(display);
  if (name.empty()) return 0;
  char* end = nullptr;
  const unsigned long id = std::strtoul(name.c_str(), &end, 0);
  return *end == '\0' ? Window(id) : 0;
}

// Where a colour's bits lie in a pixel value (its mask in the window's visual).
struct SChannel {
  int shift = 0;
  int bits = 0;
};

SChannel ChannelOf(unsigned long mask) {
  SChannel channel;
  if (mask == 0) return channel;
  for (; !(mask & 1); mask >>= 1) ++channel.shift;
  for (; mask & 1; mask >>= 1) ++channel.bits;
  return channel;
}

// The channel of a pixel value, scaled to 8 bits.
uint8_t Level(unsigned long pixel, const SChannel& channel) {
  const unsigned long most = (1UL << channel.bits) - 1;
  return uint8_t((((pixel >> channel.shift) & most) * 255 + most / 2) / most);
}

// The byte of a 32-bit pixel that holds the channel whole, in the image's byte order; -1 when
// the channel is not one whole byte of such a pixel.
int ByteOf(const XImage& image, const SChannel& channel) {
  if (image.bits_per_pixel != 32 || channel.bits != 8 || channel.shift % 8 != 0) return -1;
  return image.byte_order == LSBFirst ? channel.shift / 8 : 3 - channel.shift / 8;
}

// The common case (a 24-bit visual in 32-bit pixels): each channel is copied as a byte. This
// loop runs for every pixel of every screenshot, and the test code is built unoptimised.
void CopyBytes(const XImage& image, const int (&at)[3], SImageRGBA& out) {
  for (int y = 0; y < image.height; ++y) {
    const auto* in =
        reinterpret_cast<const uint8_t*>(image.data) + size_t(y) * size_t(image.bytes_per_line);
    uint8_t* to = out.At(0, y);
    for (int x = 0; x < image.width; ++x, in += 4, to += 4) {
      to[0] = in[at[0]];
      to[1] = in[at[1]];
      to[2] = in[at[2]];
      to[3] = 255;
    }
  }
}

// Any other depth: each pixel value read by Xlib, its channels taken by their masks.
void CopyPixels(XImage& image, const SChannel (&channels)[3], SImageRGBA& out) {
  for (int y = 0; y < image.height; ++y) {
    uint8_t* to = out.At(0, y);
    for (int x = 0; x < image.width; ++x, to += 4) {
      const unsigned long pixel = XGetPixel(&image, x, y);
      for (int c = 0; c < 3; ++c) to[c] = Level(pixel, channels[c]);
      to[3] = 255;
    }
  }
}

SImageRGBA ToRgba(XImage& image) {
  const SChannel channels[3] = {ChannelOf(image.red_mask), ChannelOf(image.green_mask),
                                ChannelOf(image.blue_mask)};
  for (const SChannel& channel : channels)
    if (channel.bits == 0) return {}; // no visual to say what the bits are
  SImageRGBA out;
  out.ResizeForOverwrite(image.width, image.height);
  const int at[3] = {ByteOf(image, channels[0]), ByteOf(image, channels[1]),
                     ByteOf(image, channels[2])};
  if (at[0] >= 0 && at[1] >= 0 && at[2] >= 0)
    CopyBytes(image, at, out);
  else
    CopyPixels(image, channels, out);
  return out;
}

} // namespace

// A connection of its own for each grab: a test's X server, and the display number it had,
// lives only as long as its fixture, so a kept connection could outlive its server (and a
// lost connection ends the process in Xlib). Opening one on the local socket costs little
// next to reading the picture.
SImageRGBA GrabWindow(const std::string& display, const std::string& window) {
  const CConnection connection(XOpenDisplay(display.c_str()));
  if (!connection) return {};
  const Window id = WindowNamed(connection.get(), window);
  if (id == 0) return {};
  const CErrorTrap trap(connection.get());
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(connection.get(), id, &attributes) ||
      attributes.map_state != IsViewable)
    return {};
  const CXImage image(XGetImage(connection.get(), id, 0, 0, unsigned(attributes.width),
                                unsigned(attributes.height), AllPlanes, ZPixmap));
  if (!image || trap.Failed()) return {};
  return ToRgba(*image);
}

} // namespace vt::test
