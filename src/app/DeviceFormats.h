#pragma once
// The pixel formats the device records speak in. The numbers are the classic surface-format
// codes, so the channel tables, the format names in the statistics text and the settings
// dialog read as they always have; the display system's own formats map onto them.

#include <cstdint>

#include "platform/gfx/GfxTypes.h"

enum EDeviceFormat : uint32_t {
  FMT_UNKNOWN = 0,
  FMT_R8G8B8 = 20,
  FMT_A8R8G8B8 = 21,
  FMT_X8R8G8B8 = 22,
  FMT_R5G6B5 = 23,
  FMT_X1R5G5B5 = 24,
  FMT_A1R5G5B5 = 25,
  FMT_A4R4G4B4 = 26,
  FMT_R3G3B2 = 27,
  FMT_A8 = 28,
  FMT_A8R3G3B2 = 29,
  FMT_X4R4G4B4 = 30,
  FMT_A2B10G10R10 = 31,
  FMT_A8B8G8R8 = 32,
  FMT_X8B8G8R8 = 33,
  FMT_G16R16 = 34,
  FMT_A2R10G10B10 = 35,
  FMT_A16B16G16R16 = 36,
  FMT_A8P8 = 40,
  FMT_P8 = 41,
  FMT_L8 = 50,
  FMT_A8L8 = 51,
  FMT_A4L4 = 52,
  FMT_D32 = 71,
  FMT_D15S1 = 73,
  FMT_D24S8 = 75,
  FMT_D24X8 = 77,
  FMT_D24X4S4 = 79,
  FMT_D16 = 80,
  FMT_L16 = 81,
};

// Bits per colour channel, alpha bits, depth bits and stencil bits of a format (0 for
// formats without that part).
int ColorChannelBits(EDeviceFormat format);
int AlphaChannelBits(EDeviceFormat format);
int DepthBits(EDeviceFormat format);
int StencilBits(EDeviceFormat format);

// The format's name, e.g. "D3DFMT_X8R8G8B8", or without the "D3DFMT_" prefix "X8R8G8B8";
// "Unknown format" for a value that has no name here.
const char* FormatToString(EDeviceFormat format, bool withPrefix);

// A display mode's format as the device records name it: 32-bit displays are X8R8G8B8
// (a display's alpha byte means nothing), 16- and 15-bit ones R5G6B5 and X1R5G5B5, 10-bit
// ones A2R10G10B10; anything else FMT_UNKNOWN.
EDeviceFormat FromPixelFormat(EPixelFormat format);
