// The window: its size and place on the display, windowed and full screen, where the game
// picture lands in it, and its state.
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <algorithm>

#include "platform/gfx/DisplaySystem.h"
#include "platform/gfx/PictureLayout.h"
#include "platform/log/Loging.h"

namespace {

// The room a window manager's frame takes around a window's client area: its left, top,
// right and bottom edges.
struct SFrameRoom {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return left + right; }
  int Height() const { return top + bottom; }
};

// A typical frame (a title bar and thin edges), for a window whose own frame is not known.
constexpr SFrameRoom kTypicalFrame{8, 40, 8, 8};

// Whether the render driver SDL tries first for a renderer with these flags is its OpenGL one
// (SDL_RENDER_DRIVER, when it names a driver, is tried first).
bool FirstRenderDriverIsOpenGl(Uint32 flags) {
  const char* forced = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  const int count = SDL_GetNumRenderDrivers();
  for (int i = 0; i < count; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) != 0 || !info.name) continue;
    if (forced && *forced && SDL_strcasecmp(forced, info.name) == 0)
      return SDL_strcasecmp(info.name, "opengl") == 0;
  }
  for (int i = 0; i < count; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && (info.flags & flags) == flags)
      return SDL_strcasecmp(info.name, "opengl") == 0;
  }
  return false;
}

// The display's usable area: the desktop without its panels and docks. False when unknown.
bool UsableArea(int display, SDL_Rect& area) {
  return SDL_GetDisplayUsableBounds(display, &area) == 0 && area.w > 0 && area.h > 0;
}

// The frame the window manager gave the window, or none (0) without a window manager; the
// typical frame where the system cannot tell.
SFrameRoom FrameOf(SDL_Window* window) {
  SFrameRoom room;
  if (window == nullptr ||
      SDL_GetWindowBordersSize(window, &room.top, &room.left, &room.bottom, &room.right) != 0)
    return kTypicalFrame;
  return room;
}

} // namespace

// Made once: a later Create keeps the window and only gives it the new title. On a real
// display the window is made hidden and shown once its renderer exists (ShowMadeWindow): SDL
// replaces a window by a new one when a render driver needs a window of another kind, and a
// shown window would flash on the screen, vanish and come back. It is made of the kind the
// first render driver SDL tries needs, so in the usual case nothing is replaced at all.
bool CRenderDevice::MakeWindow(const SRenderDeviceParams& params) {
  if (m_window) {
    SDL_SetWindowTitle(m_window, params.windowTitle.c_str());
    return true;
  }
  // Made at its final size, so that it is centred as it will be shown.
  const bool editor = m_pictureSide > 0;
  int width = params.backBufferWidth + m_pictureSide;
  int height = params.backBufferHeight + (editor ? m_pictureTop : 0);
  m_showPending = !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
  Uint32 flags = m_showPending ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (editor) {
    // The editor's window can be resized and fits the display's usable area: where the
    // picture at real size, its strip and its panel do not fit with the window's frame, it
    // starts maximised (the window manager fits it to the free area) and never larger than
    // that area (without a window manager nothing maximises it).
    flags |= SDL_WINDOW_RESIZABLE;
    SDL_Rect usable{};
    if (UsableArea(params.displayIndex, usable)) {
      if (width + kTypicalFrame.Width() > usable.w || height + kTypicalFrame.Height() > usable.h)
        flags |= SDL_WINDOW_MAXIMIZED;
      width = std::min(width, usable.w);
      height = std::min(height, usable.h);
    }
  }
  if (m_showPending && params.renderer == ERendererKind::Accelerated &&
      FirstRenderDriverIsOpenGl(SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE |
                                (params.vsync ? SDL_RENDERER_PRESENTVSYNC : 0)))
    m_window = SDL_CreateWindow(params.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags | SDL_WINDOW_OPENGL);
  // Without OpenGL on the display, a plain window (the software renderer draws into it).
  if (!m_window)
    m_window = SDL_CreateWindow(params.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!m_window) return Fail("CRenderDevice::Create", std::string("no window: ") + SDL_GetError());
  if (editor)
    SDL_SetWindowMinimumSize(m_window, m_pictureSide + 160, m_pictureTop + 120);
  else
    FitWindowToDisplay();
  return true;
}

void CRenderDevice::ShowMadeWindow() {
  if (!m_showPending || !m_window) return;
  m_showPending = false;
  SDL_ShowWindow(m_window);
}

void CRenderDevice::FitWindowToDisplay() {
  m_windowedWidth = m_windowedHeight = 0;
  SDL_Rect usable{};
  if (!m_window || !UsableArea(m_params.displayIndex, usable)) return;
  const SFrameRoom frame = FrameOf(m_window);
  // A window manager tells the frame only once it has framed the window, a moment after it
  // shows: until then (or for good, without a window manager) it is asked again each frame.
  m_framePending = frame.Width() == 0 && frame.Height() == 0;
  int width = 0, height = 0;
  vt::gfx::FitWindowToArea(m_params.backBufferWidth, m_params.backBufferHeight,
                           usable.w - frame.Width(), usable.h - frame.Height(), width, height);
  if (width == m_params.backBufferWidth && height == m_params.backBufferHeight) return;
  m_windowedWidth = width;
  m_windowedHeight = height;
  SDL_SetWindowSize(m_window, width, height);
  // Centred in the usable area, frame included.
  SDL_SetWindowPosition(m_window, usable.x + frame.left + (usable.w - frame.Width() - width) / 2,
                        usable.y + frame.top + (usable.h - frame.Height() - height) / 2);
  CLoging::GetInstance()->Log(
      nullptr, INFO_LOG_LEVEL, __FILE__, "CRenderDevice::FitWindowToDisplay",
      "The window shows the %dx%d picture at %dx%d: the display's usable area is %dx%d",
      m_params.backBufferWidth, m_params.backBufferHeight, width, height, usable.w, usable.h);
}

void CRenderDevice::FitWindowOnceFramed() {
  // Long enough for any window manager to have framed the window; then no more asking.
  constexpr int kFramesToWait = 600;
  if (!m_framePending || !m_window) return;
  if (++m_framesWaited > kFramesToWait) {
    m_framePending = false;
    return;
  }
  if (!m_params.windowed || m_pictureSide > 0) return;
  const SFrameRoom frame = FrameOf(m_window);
  if (frame.Width() == 0 && frame.Height() == 0) return;
  FitWindowToDisplay();
}

void CRenderDevice::WindowedSize(int& width, int& height) const {
  const bool fitted = m_windowedWidth > 0 && m_windowedHeight > 0;
  width = fitted ? m_windowedWidth : m_params.backBufferWidth;
  height = fitted ? m_windowedHeight : m_params.backBufferHeight;
}

// Windowed: a window of the game picture's size, or smaller where the display's usable area
// is (WindowedSize). Full screen: the display's mode of the asked size when it has one, else
// the desktop mode (Present letterboxes the picture).
bool CRenderDevice::ApplyWindowMode() {
  if (!m_window) return false;
  if (m_params.windowed) {
    if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
      SDL_SetWindowFullscreen(m_window, 0);
    // The editor's window keeps the size it was made with or the author gave it (leaving full
    // screen gives back the windowed size).
    if (m_pictureSide > 0) return true;
    int width = 0, height = 0;
    WindowedSize(width, height);
    SDL_SetWindowSize(m_window, width, height);
    return true;
  }
  Uint32 mode = SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (m_params.fullscreenWidth > 0 && m_params.fullscreenHeight > 0) {
    SDL_DisplayMode want{0, m_params.fullscreenWidth, m_params.fullscreenHeight,
                         m_params.fullscreenRefreshRate, nullptr};
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(m_params.displayIndex, &want, &closest) && closest.w == want.w &&
        closest.h == want.h && SDL_SetWindowDisplayMode(m_window, &closest) == 0)
      mode = SDL_WINDOW_FULLSCREEN;
  }
  if (SDL_SetWindowFullscreen(m_window, mode) != 0) {
    if (mode == SDL_WINDOW_FULLSCREEN_DESKTOP ||
        SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
      return Fail("CRenderDevice::ApplyWindowMode",
                  std::string("full screen refused: ") + SDL_GetError());
  }
  return true;
}

SRectI CRenderDevice::GameViewport() const {
  int w = 0, h = 0;
  WindowSize(w, h);
  const int bw = m_params.backBufferWidth, bh = m_params.backBufferHeight;
  if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return SRectI{0, 0, bw, bh};
  const vt::gfx::SPictureLayout layout =
      vt::gfx::LayoutPicture(w, h, m_pictureTop, bw, bh, m_pictureSide);
  return SRectI{layout.left, layout.top, layout.left + layout.width, layout.top + layout.height};
}

int CRenderDevice::RefreshRate() const {
  SDL_DisplayMode mode{};
  const int display = m_window ? SDL_GetWindowDisplayIndex(m_window) : 0;
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

bool CRenderDevice::HasRealDisplay() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) {
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return !IsHeadlessDriver(hint);
  }
  return !IsHeadlessDriver(SDL_GetCurrentVideoDriver());
}

// --- window ---------------------------------------------------------------------------------

void CRenderDevice::SetWindowTitle(const std::string& title) {
  m_params.windowTitle = title;
  if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

bool CRenderDevice::IsMinimized() const {
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_MINIMIZED) != 0;
}

bool CRenderDevice::HasInputFocus() const {
  return m_window && (SDL_GetWindowFlags(m_window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void CRenderDevice::WindowSize(int& width, int& height) const {
  width = height = 0;
  // Not the renderer's output size: while a target is set (the game picture, between frames)
  // that is the target's size, whatever the window's.
  if (m_window) SDL_GetWindowSizeInPixels(m_window, &width, &height);
}

bool CRenderDevice::WindowToGame(int windowX, int windowY, int& gameX, int& gameY) const {
  const SRectI view = GameViewport();
  if (view.Width() <= 0 || view.Height() <= 0) return false;
  // Mouse positions come in window points; the drawable may be larger on high-density screens.
  int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
  if (m_window) SDL_GetWindowSize(m_window, &pointsW, &pointsH);
  WindowSize(pixelsW, pixelsH);
  long long px = windowX, py = windowY;
  if (pointsW > 0 && pointsH > 0 && pixelsW > 0 && pixelsH > 0) {
    px = px * pixelsW / pointsW;
    py = py * pixelsH / pointsH;
  }
  const vt::gfx::SPictureLayout layout{view.left,
                                       view.top,
                                       view.Width(),
                                       view.Height(),
                                       m_params.backBufferWidth,
                                       m_params.backBufferHeight};
  return vt::gfx::WindowToPicture(layout, int(px), int(py), gameX, gameY);
}

bool CRenderDevice::IsWindowFullScreen() const {
  return m_window && (SDL_GetWindowFlags(m_window) &
                      (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

void CRenderDevice::LeaveFullScreen() {
  m_params.windowed = true;
  ApplyWindowMode();
}

void CRenderDevice::SetCursorConfined(bool confined) {
  if (m_window) SDL_SetWindowGrab(m_window, confined ? SDL_TRUE : SDL_FALSE);
}

void CRenderDevice::PostQuitEvent() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

void CRenderDevice::MinimizeWindow() {
  if (m_window) SDL_MinimizeWindow(m_window);
}

void CRenderDevice::RestoreWindow() {
  if (m_window) SDL_RestoreWindow(m_window);
}

void CRenderDevice::ShowWindow(bool show) {
  if (!m_window) return;
  m_showPending = false;
  if (show)
    SDL_ShowWindow(m_window);
  else
    SDL_HideWindow(m_window);
}
