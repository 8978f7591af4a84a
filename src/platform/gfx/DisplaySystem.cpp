/*
 * Asks SDL about displays, modes and render drivers and copies the answers into plain structs that
 * outlive SDL video. QueryDisplaySystem holds its own video reference from AcquireVideo to
 * ReleaseVideo, so video keeps running afterwards if someone else holds it and stops otherwise.
 */
#include "platform/gfx/DisplaySystem.h"

#include <SDL.h>

#include <cstring>

namespace {

// Successful AcquireVideo calls not yet released. SDL keeps a count of its own; this one makes a
// surplus ReleaseVideo do nothing instead of dropping a reference taken from SDL directly.
int g_videoReferences = 0;

EPixelFormat FromSdlFormat(Uint32 format) {
  switch (format) {
  case SDL_PIXELFORMAT_RGB888: return EPixelFormat::RGB888;
  case SDL_PIXELFORMAT_ARGB8888: return EPixelFormat::ARGB8888;
  case SDL_PIXELFORMAT_RGB565: return EPixelFormat::RGB565;
  case SDL_PIXELFORMAT_RGB555: return EPixelFormat::RGB555;
  case SDL_PIXELFORMAT_ARGB2101010: return EPixelFormat::ARGB2101010;
  // A mode in another format is still listed, only with its format unknown.
  default: return EPixelFormat::Unknown;
  }
}

SDisplayMode FromSdlMode(const SDL_DisplayMode& mode) {
  return SDisplayMode{mode.w, mode.h, mode.refresh_rate, FromSdlFormat(mode.format)};
}

void ListRenderers(const char* videoDriver, std::vector<SRendererInfo>& out) {
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const int count = SDL_GetNumRenderDrivers();
  for (int i = 0; i < count; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name) continue;
    const bool software = std::strcmp(info.name, "software") == 0;
    // Without a real display no accelerated renderer can be made.
    if (IsHeadlessDriver(videoDriver) && !software) continue;
    // An unset or empty hint keeps the drivers that got this far. Forcing an accelerated driver
    // under a headless one leaves the list empty: the test above drops that driver and this one
    // drops software.
    if (forced && *forced && SDL_strcasecmp(forced, info.name) != 0) continue;
    SRendererInfo r;
    r.name = info.name;
    r.accelerated = !software && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    r.targetTextures = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    r.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    r.maxTextureWidth = info.max_texture_width;
    r.maxTextureHeight = info.max_texture_height;
    out.push_back(r);
  }
}

} // namespace

// "evdev" is SDL's dummy video driver that reads its input from evdev: it shows nothing
// either. SDL matches the names it is asked for ignoring case, and so does this.
bool IsHeadlessDriver(const char* driver) {
  return driver &&
         (SDL_strcasecmp(driver, "dummy") == 0 || SDL_strcasecmp(driver, "offscreen") == 0 ||
          SDL_strcasecmp(driver, "evdev") == 0);
}

bool AcquireVideo(std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  ++g_videoReferences;
  return true;
}

void ReleaseVideo() {
  if (g_videoReferences <= 0) return;
  --g_videoReferences;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool QueryDisplaySystem(SDisplaySystemInfo& out, std::string* error) {
  out = SDisplaySystemInfo{};
  // The description is already reset here, so a failed start leaves it empty rather than stale.
  if (!AcquireVideo(error)) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  out.videoDriver = driver ? driver : "";
  const int displays = SDL_GetNumVideoDisplays();
  for (int d = 0; d < displays; ++d) {
    SDisplayInfo info;
    const char* name = SDL_GetDisplayName(d);
    info.name = name ? name : ("Display " + std::to_string(d));
    SDL_DisplayMode mode;
    // One variable serves each query and is read only after a success. A failed desktop query
    // leaves zeros and an unknown format; a failed mode below is left out of the list.
    if (SDL_GetDesktopDisplayMode(d, &mode) == 0) info.desktop = FromSdlMode(mode);
    const int modes = SDL_GetNumDisplayModes(d);
    for (int m = 0; m < modes; ++m)
      if (SDL_GetDisplayMode(d, m, &mode) == 0) info.modes.push_back(FromSdlMode(mode));
    out.displays.push_back(std::move(info));
  }
  // Must come before ReleaseVideo, while the driver name obtained from SDL is still current.
  ListRenderers(driver, out.renderers);
  ReleaseVideo();
  return true;
}
