#pragma once
// What the machine offers for drawing, as SDL reports it: the displays with their modes and
// desktop mode, and the render drivers. Device enumeration and choice work over this
// description, so they can also be fed a made-up machine.

#include <string>
#include <vector>

#include "platform/gfx/GfxTypes.h"

struct SDisplayMode {
  int width = 0;
  int height = 0;
  int refreshRate = 0; // Hz; 0 when unknown
  EPixelFormat format = EPixelFormat::Unknown;
};

struct SDisplayInfo {
  std::string name;
  SDisplayMode desktop;
  std::vector<SDisplayMode> modes; // as SDL lists them
};

struct SRendererInfo {
  std::string name;
  bool accelerated = false;
  bool targetTextures = false;
  bool vsync = false; // can synchronise with the display
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;
};

struct SDisplaySystemInfo {
  std::string videoDriver; // "x11", "wayland", "dummy", ...
  std::vector<SDisplayInfo> displays;
  std::vector<SRendererInfo> renderers; // the ones that can work with this video driver
};

// True for SDL's video drivers that show nothing (dummy, offscreen, and evdev: the dummy
// driver with evdev input), by name, ignoring case as SDL does.
bool IsHeadlessDriver(const char* driver);

// Starts SDL video (reference counted; each successful Acquire needs one Release).
bool AcquireVideo(std::string* error = nullptr);
void ReleaseVideo();

// Describes the displays and renderers. Starts and stops SDL video itself when nobody holds
// it. Under the dummy and offscreen drivers only the software renderer is listed, since no
// accelerated one can be created there; SDL_RENDER_DRIVER, when set, keeps only that driver.
bool QueryDisplaySystem(SDisplaySystemInfo& out, std::string* error = nullptr);
