/*
 * Answers questions about a pixel format from fixed switch tables: its channel widths, its display
 * name, and which device format stands for a display system format. The functions share no state
 * and do not call one another, so they can be used in any order. A value that a table does not
 * list is no error: it yields 0, FMT_UNKNOWN or a fallback text, and the caller has to test for
 * that.
 */
#include "app/DeviceFormats.h"

#include <cstring>

// Mixed widths count as their narrowest channel: R5G6B5 gives 5 despite its six green bits, and
// R3G3B2 gives 2.
int ColorChannelBits(EDeviceFormat format) {
  switch (format) {
  case FMT_R8G8B8:
  case FMT_A8R8G8B8:
  case FMT_X8R8G8B8: return 8;
  case FMT_R5G6B5:
  case FMT_X1R5G5B5:
  case FMT_A1R5G5B5: return 5;
  case FMT_A4R4G4B4:
  case FMT_X4R4G4B4: return 4;
  case FMT_R3G3B2:
  case FMT_A8R3G3B2: return 2;
  case FMT_A2B10G10R10:
  case FMT_A2R10G10B10: return 10;
  default: return 0;
  }
}

// X bits are padding, so X8R8G8B8 and X4R4G4B4 fall through to 0.
int AlphaChannelBits(EDeviceFormat format) {
  switch (format) {
  case FMT_A8R8G8B8:
  case FMT_A8R3G3B2: return 8;
  case FMT_A1R5G5B5: return 1;
  case FMT_A4R4G4B4: return 4;
  case FMT_A2B10G10R10:
  case FMT_A2R10G10B10: return 2;
  default: return 0;
  }
}

// D15S1 gives 15, not 16, because its last bit is stencil.
int DepthBits(EDeviceFormat format) {
  switch (format) {
  case FMT_D16: return 16;
  case FMT_D15S1: return 15;
  case FMT_D24X8:
  case FMT_D24S8:
  case FMT_D24X4S4: return 24;
  case FMT_D32: return 32;
  default: return 0;
  }
}

int StencilBits(EDeviceFormat format) {
  switch (format) {
  case FMT_D15S1: return 1;
  case FMT_D24S8: return 8;
  case FMT_D24X4S4: return 4;
  default: return 0;
  }
}

const char* FormatToString(EDeviceFormat format, bool withPrefix) {
  const char* name = nullptr;
  switch (format) {
  case FMT_UNKNOWN: name = "D3DFMT_UNKNOWN"; break;
  case FMT_R8G8B8: name = "D3DFMT_R8G8B8"; break;
  case FMT_A8R8G8B8: name = "D3DFMT_A8R8G8B8"; break;
  case FMT_X8R8G8B8: name = "D3DFMT_X8R8G8B8"; break;
  case FMT_R5G6B5: name = "D3DFMT_R5G6B5"; break;
  case FMT_X1R5G5B5: name = "D3DFMT_X1R5G5B5"; break;
  case FMT_A1R5G5B5: name = "D3DFMT_A1R5G5B5"; break;
  case FMT_A4R4G4B4: name = "D3DFMT_A4R4G4B4"; break;
  case FMT_R3G3B2: name = "D3DFMT_R3G3B2"; break;
  case FMT_A8: name = "D3DFMT_A8"; break;
  case FMT_A8R3G3B2: name = "D3DFMT_A8R3G3B2"; break;
  case FMT_X4R4G4B4: name = "D3DFMT_X4R4G4B4"; break;
  case FMT_A2B10G10R10: name = "D3DFMT_A2B10G10R10"; break;
  case FMT_A8B8G8R8: name = "D3DFMT_A8B8G8R8"; break;
  case FMT_X8B8G8R8: name = "D3DFMT_X8B8G8R8"; break;
  case FMT_G16R16: name = "D3DFMT_G16R16"; break;
  case FMT_A2R10G10B10: name = "D3DFMT_A2R10G10B10"; break;
  case FMT_A16B16G16R16: name = "D3DFMT_A16B16G16R16"; break;
  case FMT_A8P8: name = "D3DFMT_A8P8"; break;
  case FMT_P8: name = "D3DFMT_P8"; break;
  case FMT_L8: name = "D3DFMT_L8"; break;
  case FMT_A8L8: name = "D3DFMT_A8L8"; break;
  case FMT_A4L4: name = "D3DFMT_A4L4"; break;
  case FMT_D32: name = "D3DFMT_D32"; break;
  case FMT_D15S1: name = "D3DFMT_D15S1"; break;
  case FMT_D24S8: name = "D3DFMT_D24S8"; break;
  case FMT_D24X8: name = "D3DFMT_D24X8"; break;
  case FMT_D24X4S4: name = "D3DFMT_D24X4S4"; break;
  case FMT_D16: name = "D3DFMT_D16"; break;
  case FMT_L16: name = "D3DFMT_L16"; break;
  }
  // This test has to come before the pointer arithmetic below, which needs a real string.
  if (!name) return "Unknown format";
  // Skipping the 7 prefix characters points into the same literal, so nothing is allocated and the
  // pointer stays valid for the whole run. Each name above must therefore start with that prefix.
  return withPrefix ? name : name + std::strlen("D3DFMT_");
}

EDeviceFormat FromPixelFormat(EPixelFormat format) {
  switch (format) {
  case EPixelFormat::RGB888:
  case EPixelFormat::ARGB8888: return FMT_X8R8G8B8;
  case EPixelFormat::RGB565: return FMT_R5G6B5;
  case EPixelFormat::RGB555: return FMT_X1R5G5B5;
  case EPixelFormat::ARGB2101010: return FMT_A2R10G10B10;
  case EPixelFormat::Unknown: break;
  }
  return FMT_UNKNOWN;
}
