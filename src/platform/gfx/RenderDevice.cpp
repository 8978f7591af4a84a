#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gfx/DisplaySystem.h"
#include "platform/gfx/PictureLayout.h"
#include "platform/image/ImageDecoder.h"
#include "platform/log/Loging.h"

namespace {

SDL_ScaleMode ToScaleMode(ETextureFilter filter) {
  return filter == ETextureFilter::Linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
}

int FindRenderDriver(const char* name) {
  const int count = SDL_GetNumRenderDrivers();
  for (int i = 0; i < count; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0)
      return i;
  }
  return -1;
}

// Converts RGBA bytes to the renderer's native ARGB8888 words, so blits take SDL's fast
// same-format path. Texels below the alpha-test reference become fully transparent.
// Returns whether every word is opaque.
bool ToArgbWords(const SImageRGBA& image, uint8_t alphaReference, std::vector<uint32_t>& out) {
  const size_t count = size_t(image.width) * size_t(image.height);
  out.resize(count);
  const uint8_t* src = image.pixels.data();
  uint32_t alphas = 0xFF000000u;
  for (size_t i = 0; i < count; ++i, src += 4) {
    const uint8_t a = src[3];
    out[i] =
        (alphaReference > 1 && a < alphaReference)
            ? 0u
            : (uint32_t(a) << 24) | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
    alphas &= out[i];
  }
  return count > 0 && (alphas & 0xFF000000u) == 0xFF000000u;
}

// Every change of a texture's pixels gets a new number, never used before by any texture, so
// a texture made where a freed one was is never taken for it.
uint64_t g_textureVersions = 0;

uint64_t FloatBits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The pixel a coordinate falls in as the software renderer takes it (the fraction cut off);
// values no picture reaches are held to a billion.
int WholePixel(float value) {
  if (!(value == value)) return 0;
  if (value > 1e9f) return 1000000000;
  if (value < -1e9f) return -1000000000;
  return int(value);
}

SDL_Color ToSdlColor(ArgbColor c) {
  return SDL_Color{ArgbRed(c), ArgbGreen(c), ArgbBlue(c), ArgbAlpha(c)};
}

// The room a window manager's frame takes around a window's client area: its left, top,
// right and bottom edges.
struct SFrameRoom {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return left + right; }
  int Height() const { return top + bottom; }
};

// A typical frame (a title bar and thin edges), for a window whose own frame is not known.
constexpr SFrameRoom kTypicalFrame{8, 40, 8, 8};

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

CRenderDevice::CRenderDevice() = default;

CRenderDevice::~CRenderDevice() {
  Shutdown();
  // Textures that outlive the device keep their pictures but can no longer draw.
  for (CDeviceTexture* texture : m_textures) texture->m_device = nullptr;
  m_textures.clear();
}

bool CRenderDevice::Fail(const char* function, const std::string& message) {
  m_lastError = message;
  CLoging::GetInstance()->Log(nullptr, ERROR_LOG_LEVEL, __FILE__, function, "%s", message.c_str());
  return false;
}

// --- life cycle ---------------------------------------------------------------------------

bool CRenderDevice::Create(const SRenderDeviceParams& params) {
  if (IsCreated()) return Fail("CRenderDevice::Create", "the device already exists");
  if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0)
    return Fail("CRenderDevice::Create", "the back buffer needs a size");
  m_params = params;
  if (!m_videoAcquired) {
    std::string error;
    if (!AcquireVideo(&error)) return Fail("CRenderDevice::Create", "SDL video: " + error);
    m_videoAcquired = true;
  }
  if (!m_window) {
    // Made at its final size, so that it is centred as it will be shown.
    const bool editor = m_pictureSide > 0;
    int width = params.backBufferWidth + m_pictureSide;
    int height = params.backBufferHeight + (editor ? m_pictureTop : 0);
    Uint32 flags = SDL_WINDOW_SHOWN;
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
    m_window = SDL_CreateWindow(params.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!m_window)
      return Fail("CRenderDevice::Create", std::string("no window: ") + SDL_GetError());
    if (editor)
      SDL_SetWindowMinimumSize(m_window, m_pictureSide + 160, m_pictureTop + 120);
    else
      FitWindowToDisplay();
  } else {
    SDL_SetWindowTitle(m_window, params.windowTitle.c_str());
  }
  if (!CreateRenderer()) return false;
  if (!CreateBackBuffer() || !ApplyWindowMode() || !RestoreTextures()) {
    DestroyRenderer();
    return false;
  }
  if (!m_watching) {
    SDL_AddEventWatch(&CRenderDevice::EventWatch, this);
    m_watching = true;
  }
  m_eventLoss = 0;
  m_lost = false;
  m_injectedHold = false;
  m_rendererDead = false;
  EndFrame();
  m_havePresented = false;
  return true;
}

bool CRenderDevice::CreateRenderer() {
  const bool wantAccelerated = m_params.renderer == ERendererKind::Accelerated;
  Uint32 flags = SDL_RENDERER_TARGETTEXTURE | (m_params.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  if (wantAccelerated) {
    m_renderer = SDL_CreateRenderer(m_window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (!m_renderer) {
      if (!m_params.allowSoftwareFallback)
        return Fail("CRenderDevice::CreateRenderer",
                    std::string("no accelerated renderer: ") + SDL_GetError());
      CLoging::GetInstance()->Log(
          nullptr, WARN_LOG_LEVEL, __FILE__, "CRenderDevice::CreateRenderer",
          "No accelerated renderer (%s); using the software renderer", SDL_GetError());
    }
  }
  if (!m_renderer) {
    // Named explicitly: with index -1 SDL would try the accelerated drivers first.
    m_renderer = SDL_CreateRenderer(m_window, FindRenderDriver("software"), flags);
  }
  if (!m_renderer)
    return Fail("CRenderDevice::CreateRenderer", std::string("no renderer: ") + SDL_GetError());
  SDL_RendererInfo info;
  SDL_GetRendererInfo(m_renderer, &info);
  m_caps = SRenderCaps{};
  m_caps.rendererName = info.name ? info.name : "";
  m_caps.accelerated =
      (info.flags & SDL_RENDERER_ACCELERATED) != 0 && m_caps.rendererName != "software";
  m_caps.targetTextures = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
  m_caps.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
  m_caps.maxTextureWidth = info.max_texture_width;
  m_caps.maxTextureHeight = info.max_texture_height;
  if (!m_caps.targetTextures) {
    DestroyRenderer();
    return Fail("CRenderDevice::CreateRenderer", "the renderer cannot draw into textures");
  }
  CLoging::GetInstance()->Log(nullptr, INFO_LOG_LEVEL, __FILE__, "CRenderDevice::CreateRenderer",
                              "Renderer \"%s\" (%s)", m_caps.rendererName.c_str(),
                              m_caps.accelerated ? "accelerated" : "software");
  return true;
}

void CRenderDevice::DestroyRenderer() {
  EndFrame(); // nothing held back can be drawn without the renderer
  m_havePresented = false;
  ForgetShownFrame();
  for (CDeviceTexture* texture : m_textures) ReleaseSdlTexture(*texture);
  if (m_backBuffer) SDL_DestroyTexture(m_backBuffer);
  m_backBuffer = nullptr;
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  m_renderer = nullptr;
  m_target = nullptr;
  m_inScene = false;
}

void CRenderDevice::Destroy() {
  DestroyRenderer();
  if (m_watching) {
    SDL_DelEventWatch(&CRenderDevice::EventWatch, this);
    m_watching = false;
  }
  m_lost = false;
  m_injectedHold = false;
  m_rendererDead = false;
  m_eventLoss = 0;
}

void CRenderDevice::Shutdown() {
  Destroy();
  if (m_window) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  if (m_videoAcquired) ReleaseVideo();
  m_videoAcquired = false;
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

bool CRenderDevice::IsCreated() const { return m_renderer != nullptr || m_rendererDead; }

bool CRenderDevice::CreateBackBuffer() {
  if (m_backBuffer) SDL_DestroyTexture(m_backBuffer);
  m_backBuffer = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   m_params.backBufferWidth, m_params.backBufferHeight);
  if (!m_backBuffer)
    return Fail("CRenderDevice::CreateBackBuffer",
                std::string("no game picture target: ") + SDL_GetError());
  SDL_SetTextureBlendMode(m_backBuffer, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(m_backBuffer, SDL_ScaleModeLinear);
  ForgetShownFrame(); // a new picture: it catches up with nothing
  m_target = nullptr;
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  return true;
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

// --- textures -------------------------------------------------------------------------------

void CRenderDevice::Register(CDeviceTexture* texture) { m_textures.push_back(texture); }

void CRenderDevice::Unregister(CDeviceTexture* texture) {
  CatchUpBefore(*texture);
  if (m_target == texture) SetRenderTarget(nullptr);
  ReleaseSdlTexture(*texture);
  m_textures.erase(std::remove(m_textures.begin(), m_textures.end(), texture), m_textures.end());
}

void CRenderDevice::ReleaseSdlTexture(CDeviceTexture& texture) {
  CatchUpBefore(texture);
  // The draws held back may use it, and so may the overlay's picture: the frame is drawn.
  if (texture.m_sdl) GoLive();
  if (texture.m_sdl && m_renderer) SDL_DestroyTexture(texture.m_sdl);
  texture.m_sdl = nullptr;
}

bool CRenderDevice::Upload(CDeviceTexture& texture) {
  // The draws held back may use it, and so may the overlay's picture: the frame is drawn.
  GoLive();
  TouchTexture(texture);
  if (!m_renderer) return true; // uploaded when the device is made again
  const bool target = texture.m_pool == ETexturePool::RenderTarget;
  if (texture.m_sdl && target) return true;
  if (!texture.m_sdl) {
    texture.m_sdl = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888,
                                      target ? SDL_TEXTUREACCESS_TARGET : SDL_TEXTUREACCESS_STATIC,
                                      texture.m_width, texture.m_height);
    if (!texture.m_sdl)
      return Fail("CRenderDevice::Upload", std::string("no texture: ") + SDL_GetError());
    SDL_SetTextureBlendMode(texture.m_sdl, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.m_sdl, ToScaleMode(texture.m_filter));
    texture.m_drawnNearest = texture.m_filter != ETextureFilter::Linear;
    texture.m_drawnCovering = false;
  }
  if (target) {
    SDL_SetRenderTarget(m_renderer, texture.m_sdl);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 0);
    SDL_RenderClear(m_renderer);
    SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
    return true;
  }
  static thread_local std::vector<uint32_t> words;
  texture.m_opaque = ToArgbWords(texture.m_cpu, m_alphaReference, words);
  if (SDL_UpdateTexture(texture.m_sdl, nullptr, words.data(), texture.m_width * 4) != 0)
    return Fail("CRenderDevice::Upload", std::string("texture upload failed: ") + SDL_GetError());
  return true;
}

bool CRenderDevice::RestoreTextures() {
  bool ok = true;
  for (CDeviceTexture* texture : m_textures) {
    ReleaseSdlTexture(*texture);
    ok = Upload(*texture) && ok;
  }
  return ok;
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateTexture(const SImageRGBA& image) {
  SImageRGBA copy = image;
  return CreateTexture(std::move(copy));
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateTexture(SImageRGBA&& image) {
  if (image.Empty() || image.pixels.size() != size_t(image.width) * size_t(image.height) * 4) {
    Fail("CRenderDevice::CreateTexture", "empty or malformed picture");
    return nullptr;
  }
  if ((m_caps.maxTextureWidth > 0 && image.width > m_caps.maxTextureWidth) ||
      (m_caps.maxTextureHeight > 0 && image.height > m_caps.maxTextureHeight)) {
    Fail("CRenderDevice::CreateTexture", "picture " + std::to_string(image.width) + " x " +
                                             std::to_string(image.height) +
                                             " is larger than the renderer allows");
    return nullptr;
  }
  std::unique_ptr<CDeviceTexture> texture(
      new CDeviceTexture(this, ETexturePool::Managed, image.width, image.height));
  texture->m_cpu = std::move(image);
  Register(texture.get());
  if (!m_rendererDead && !m_lost && !Upload(*texture)) return nullptr;
  return texture;
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateBlankTexture(int width, int height,
                                                                  ArgbColor fill) {
  if (!ImageDecoder::SizeAllowed(width, height)) {
    Fail("CRenderDevice::CreateBlankTexture", "texture size not allowed");
    return nullptr;
  }
  SImageRGBA image;
  image.ResizeForOverwrite(width, height);
  const uint8_t texel[4] = {ArgbRed(fill), ArgbGreen(fill), ArgbBlue(fill), ArgbAlpha(fill)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) std::memcpy(&image.pixels[i], texel, 4);
  return CreateTexture(std::move(image));
}

std::unique_ptr<CDeviceTexture>
CRenderDevice::CreateTextureFromMemory(const uint8_t* data, size_t size, const std::string& name,
                                       const vt::limits::SPictureLimit& limit) {
  SImageRGBA image;
  std::string error;
  if (!ImageDecoder::Decode(data, size, image, &error, limit)) {
    Fail("CRenderDevice::CreateTextureFromMemory",
         "Could not decode picture \"" + name + "\": " + error);
    return nullptr;
  }
  if (!error.empty())
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, __FILE__,
                                "CRenderDevice::CreateTextureFromMemory", "Picture \"%s\": %s",
                                name.c_str(), error.c_str());
  return CreateTexture(std::move(image));
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateRenderTarget(int width, int height) {
  if (!ImageDecoder::SizeAllowed(width, height)) {
    Fail("CRenderDevice::CreateRenderTarget", "render target size not allowed");
    return nullptr;
  }
  std::unique_ptr<CDeviceTexture> texture(
      new CDeviceTexture(this, ETexturePool::RenderTarget, width, height));
  Register(texture.get());
  if (!m_rendererDead && !m_lost && !Upload(*texture)) return nullptr;
  return texture;
}

// --- loss and reset -------------------------------------------------------------------------

int CRenderDevice::EventWatch(void* userData, SDL_Event* e) {
  auto* device = static_cast<CRenderDevice*>(userData);
  if (e->type == SDL_WINDOWEVENT && device->m_window &&
      e->window.windowID == SDL_GetWindowID(device->m_window)) {
    switch (e->window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_DISPLAY_CHANGED: device->m_redrawRequested = true; break;
    default: break;
    }
  }
  if (e->type == SDL_RENDER_DEVICE_RESET || e->type == SDL_RENDER_TARGETS_RESET)
    device->m_redrawRequested = true;
  if (e->type == SDL_RENDER_DEVICE_RESET)
    device->m_eventLoss = 2;
  else if (e->type == SDL_RENDER_TARGETS_RESET && device->m_eventLoss.load() < 1)
    device->m_eventLoss = 1;
  return 1;
}

void CRenderDevice::NoteLoss() {
  const int fromEvent = m_eventLoss.exchange(0);
  if (fromEvent == 2 && !m_rendererDead && m_renderer) {
    // SDL says the renderer is gone: nothing made with it may be used again.
    DestroyRenderer();
    m_rendererDead = true;
  }
  const bool minimisedFullScreen = m_window && !m_params.windowed && IsMinimized();
  if (fromEvent == 0 && !minimisedFullScreen && !m_injectedHold) return;
  if (!m_lost) {
    m_lost = true;
    ++m_lossCount;
    CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, __FILE__, "CRenderDevice::NoteLoss",
                                "The drawing device is lost (%s)",
                                fromEvent == 2   ? "renderer reset"
                                : fromEvent == 1 ? "render targets reset"
                                : m_injectedHold ? "injected"
                                                 : "minimised in full screen");
  }
}

EDeviceState CRenderDevice::TestCooperativeLevel() {
  if (!IsCreated()) return EDeviceState::Lost;
  NoteLoss();
  if (m_injectedHold) return EDeviceState::Lost;
  if (!m_params.windowed && IsMinimized()) return EDeviceState::Lost;
  return m_lost ? EDeviceState::NotReset : EDeviceState::Ok;
}

void CRenderDevice::InjectLoss(bool rendererDies) {
  if (!IsCreated()) return;
  m_injectedHold = true;
  if (rendererDies) m_eventLoss = 2;
  NoteLoss();
}

void CRenderDevice::EndInjectedLoss() { m_injectedHold = false; }

void CRenderDevice::PushRenderResetEvent(bool deviceReset) {
  SDL_Event event{};
  event.type = deviceReset ? SDL_RENDER_DEVICE_RESET : SDL_RENDER_TARGETS_RESET;
  SDL_PushEvent(&event);
}

bool CRenderDevice::Reset(const SRenderDeviceParams& params) {
  if (!IsCreated()) return Fail("CRenderDevice::Reset", "no device to reset");
  if (params.backBufferWidth <= 0 || params.backBufferHeight <= 0)
    return Fail("CRenderDevice::Reset", "the back buffer needs a size");
  if (TestCooperativeLevel() == EDeviceState::Lost)
    return Fail("CRenderDevice::Reset", "the device is still lost");
  const ERendererKind kind = m_params.renderer;
  const bool fallback = m_params.allowSoftwareFallback;
  m_params = params;
  m_params.renderer = kind; // a reset never changes the renderer
  m_params.allowSoftwareFallback = fallback;
  if (m_rendererDead) {
    if (!CreateRenderer()) return false;
    m_rendererDead = false;
  }
  m_inScene = false;
  if (m_params.vsync != m_caps.vsync && SDL_RenderSetVSync(m_renderer, m_params.vsync ? 1 : 0) == 0)
    m_caps.vsync = m_params.vsync;
  EndFrame();
  m_havePresented = false;
  if (!ApplyWindowMode() || !CreateBackBuffer() || !RestoreTextures()) {
    m_lost = true;
    return false;
  }
  m_lost = false;
  return true;
}

bool CRenderDevice::CanDraw() const {
  return m_renderer && m_backBuffer && !m_lost && !m_injectedHold && m_eventLoss.load() == 0;
}

// --- frame ----------------------------------------------------------------------------------

bool CRenderDevice::BeginScene() {
  NoteLoss();
  if (!CanDraw()) return false;
  m_inScene = true;
  return true;
}

void CRenderDevice::EndScene() { m_inScene = false; }

SRectI CRenderDevice::GameViewport() const {
  int w = 0, h = 0;
  WindowSize(w, h);
  const int bw = m_params.backBufferWidth, bh = m_params.backBufferHeight;
  if (w <= 0 || h <= 0 || bw <= 0 || bh <= 0) return SRectI{0, 0, bw, bh};
  const vt::gfx::SPictureLayout layout =
      vt::gfx::LayoutPicture(w, h, m_pictureTop, bw, bh, m_pictureSide);
  return SRectI{layout.left, layout.top, layout.left + layout.width, layout.top + layout.height};
}

bool CRenderDevice::Present() {
  FitWindowOnceFramed();
  NoteLoss();
  if (!CanDraw()) {
    EndFrame();
    return false;
  }
  if (m_overlaySignature)
    Sign(m_overlaySignature());
  else if (m_overlay)
    m_redrawRequested = true; // an overlay that cannot tell its changes
  if (m_skipUnchanged && !m_frameLive && m_havePresented && m_signature == m_presentedSignature &&
      !m_redrawRequested.exchange(false)) {
    ++m_skippedFrames;
    EndFrame();
    return true;
  }
  m_redrawRequested = false;
  if (m_skipUnchanged && !m_frameLive && m_target == nullptr && PresentHeld()) return true;
  GoLive();
  ShowGamePicture();
  FinishPresent();
  return true;
}

// What every present that reached the window notes: the frame shown and its signature.
void CRenderDevice::FinishPresent() {
  ++m_presentedFrames;
  m_presentedSignature = m_signature;
  m_havePresented = true;
  EndFrame();
  NoteLoss();
}

void CRenderDevice::ShowGamePicture() {
  const SRectI view = GameViewport();
  const SDL_Rect dst{view.left, view.top, view.Width(), view.Height()};
  SDL_SetRenderTarget(m_renderer, nullptr);
  int windowW = 0, windowH = 0;
  WindowSize(windowW, windowH);
  if (view.left > 0 || view.top > 0 || view.Width() < windowW || view.Height() < windowH) {
    // Black bars around a letterboxed picture; a picture covering the window needs none.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
  }
  // At its own size the picture is copied pixel for pixel: sampling the nearest texel gives
  // exactly that, at a quarter of the filtering's reads.
  const bool nearest =
      view.Width() == m_params.backBufferWidth && view.Height() == m_params.backBufferHeight;
  SDL_SetTextureScaleMode(m_backBuffer, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopy(m_renderer, m_backBuffer, nullptr, &dst);
  if (m_overlay) m_overlay();
  SDL_RenderPresent(m_renderer);
  SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
}

bool CRenderDevice::ChangedPart(size_t from, SRectI& part) const {
  const size_t count = m_held.size() - from;
  if (count != m_shown.size()) return false;
  const float width = float(m_params.backBufferWidth), height = float(m_params.backBufferHeight);
  float left = width, top = height, right = 0.0f, bottom = 0.0f;
  const auto bounds = [](const SHeldDraw& d, const std::vector<uint8_t>& vertexBytes,
                         float box[4]) {
    switch (d.kind) {
    case SHeldDraw::EKind::Clear: return false;
    case SHeldDraw::EKind::Fill:
    case SHeldDraw::EKind::Copy:
      if (d.extended) return false;
      box[0] = std::min(d.dst[0], d.dst[0] + d.dst[2]);
      box[1] = std::min(d.dst[1], d.dst[1] + d.dst[3]);
      box[2] = std::max(d.dst[0], d.dst[0] + d.dst[2]);
      box[3] = std::max(d.dst[1], d.dst[1] + d.dst[3]);
      return true;
    case SHeldDraw::EKind::Geometry: {
      const auto* v = reinterpret_cast<const SDL_Vertex*>(vertexBytes.data()) + d.firstVertex;
      if (d.vertexCount == 0) return false;
      box[0] = box[2] = v[0].position.x;
      box[1] = box[3] = v[0].position.y;
      for (uint32_t i = 1; i < d.vertexCount; ++i) {
        box[0] = std::min(box[0], v[i].position.x);
        box[1] = std::min(box[1], v[i].position.y);
        box[2] = std::max(box[2], v[i].position.x);
        box[3] = std::max(box[3], v[i].position.y);
      }
      return true;
    }
    }
    return false;
  };
  for (size_t i = 0; i < count; ++i) {
    const SHeldDraw& now = m_held[from + i];
    const SHeldDraw& before = m_shown[i];
    bool same =
        now.kind == before.kind && now.texture == before.texture && now.version == before.version &&
        now.color == before.color && now.flip == before.flip && now.extended == before.extended &&
        now.angle == before.angle && std::memcmp(now.src, before.src, sizeof now.src) == 0 &&
        std::memcmp(now.dst, before.dst, sizeof now.dst) == 0 &&
        std::memcmp(now.pivot, before.pivot, sizeof now.pivot) == 0 &&
        now.vertexCount == before.vertexCount && now.indexCount == before.indexCount;
    if (same && now.kind == SHeldDraw::EKind::Geometry) {
      same = std::memcmp(m_heldVertices.data() + size_t(now.firstVertex) * sizeof(SDL_Vertex),
                         m_shownVertices.data() + size_t(before.firstVertex) * sizeof(SDL_Vertex),
                         size_t(now.vertexCount) * sizeof(SDL_Vertex)) == 0 &&
             (now.indexCount == 0 || std::memcmp(m_heldIndices.data() + now.firstIndex,
                                                 m_shownIndices.data() + before.firstIndex,
                                                 size_t(now.indexCount) * sizeof(int)) == 0);
    }
    if (same) continue;
    float a[4], b[4];
    if (!bounds(now, m_heldVertices, a) || !bounds(before, m_shownVertices, b)) return false;
    left = std::min({left, a[0], b[0]});
    top = std::min({top, a[1], b[1]});
    right = std::max({right, a[2], b[2]});
    bottom = std::max({bottom, a[3], b[3]});
  }
  if (right <= left || bottom <= top) {
    part = SRectI{0, 0, 0, 0}; // nothing changed (a redraw the window asked for)
    return true;
  }
  // A pixel beyond each edge: a fraction of a pixel and filtering reach no further.
  part.left = std::max(0, int(std::floor(left)) - 1);
  part.top = std::max(0, int(std::floor(top)) - 1);
  part.right = std::min(m_params.backBufferWidth, int(std::ceil(right)) + 1);
  part.bottom = std::min(m_params.backBufferHeight, int(std::ceil(bottom)) + 1);
  // Most of the picture: drawing all of it costs no more.
  return double(part.Width()) * double(part.Height()) < 0.6 * double(width) * double(height);
}

// A held frame that covers the picture is drawn by what changed since the last frame:
// the changed part of the game picture (accelerated), or straight into a window that shows the
// picture at its own size (software), else all of it into the game picture. False (nothing
// done) for a frame that does not cover the picture.
bool CRenderDevice::PresentHeld() {
  const size_t from = CoveringDraw(m_held);
  if (from == m_held.size()) return false;
  if (!m_caps.accelerated && WindowIsPicture()) {
    SDL_SetRenderTarget(m_renderer, nullptr);
    for (size_t i = from; i < m_held.size(); ++i) RunDraw(m_held[i], m_heldVertices, m_heldIndices);
    if (m_overlay) m_overlay();
    SDL_RenderPresent(m_renderer);
    SDL_SetRenderTarget(m_renderer, m_backBuffer);
    // The game picture catches up with these draws only when something needs it.
    m_pictureBehind = true;
    m_pictureHoldsShown = false;
  } else {
    if (m_pictureBehind) ForgetShownFrame(); // drawn straight before: this one is drawn whole
    SRectI part{};
    const bool partial = m_caps.accelerated && m_pictureHoldsShown && ChangedPart(from, part);
    if (!partial || part.Width() > 0) {
      SDL_SetRenderTarget(m_renderer, m_backBuffer);
      if (partial) {
        const SDL_Rect clip{part.left, part.top, part.Width(), part.Height()};
        SDL_RenderSetClipRect(m_renderer, &clip);
      }
      m_clipped = partial;
      for (size_t i = from; i < m_held.size(); ++i)
        RunDraw(m_held[i], m_heldVertices, m_heldIndices);
      m_clipped = false;
      if (partial) SDL_RenderSetClipRect(m_renderer, nullptr);
    }
    ShowGamePicture();
    m_pictureBehind = false;
    m_pictureHoldsShown = true;
  }
  m_shown.swap(m_held);
  m_shown.erase(m_shown.begin(), m_shown.begin() + std::ptrdiff_t(from));
  m_shownVertices.swap(m_heldVertices);
  m_shownIndices.swap(m_heldIndices);
  FinishPresent();
  return true;
}

// --- unchanged frames -------------------------------------------------------------------------

void CRenderDevice::SetSkipUnchangedFrames(bool skip) {
  if (!skip) GoLive();
  m_skipUnchanged = skip;
  m_redrawRequested = true;
}

void CRenderDevice::Sign(uint64_t value) {
  // A 64-bit mix (splitmix-style) of the running signature and the value.
  uint64_t h =
      m_signature ^ (value + 0x9E3779B97F4A7C15ull + (m_signature << 6) + (m_signature >> 2));
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  m_signature = h;
}

void CRenderDevice::SignDraw(const SHeldDraw& d, const void* vertices, size_t vertexBytes,
                             const int* indices, size_t indexCount) {
  if (!m_skipUnchanged) return;
  Sign(uint64_t(d.kind) | (uint64_t(d.flip) << 8) | (uint64_t(d.extended) << 16) |
       (uint64_t(d.color) << 32));
  Sign(reinterpret_cast<uintptr_t>(d.texture));
  Sign(d.texture ? d.texture->m_version : 0);
  // The current target: the game picture or a render target, by its identity and version.
  Sign(m_target ? m_target->m_version : 0);
  Sign((uint64_t(uint32_t(d.src[0])) << 32) | uint32_t(d.src[1]));
  Sign((uint64_t(uint32_t(d.src[2])) << 32) | uint32_t(d.src[3]));
  if (d.extended) {
    Sign((FloatBits(d.dst[0]) << 32) | FloatBits(d.dst[1]));
    Sign((FloatBits(d.dst[2]) << 32) | FloatBits(d.dst[3]));
  } else {
    // A plain copy or fill lands on whole pixels (the software renderer cuts the fraction
    // off the same way): a move within a pixel changes nothing that is drawn.
    Sign((uint64_t(uint32_t(WholePixel(d.dst[0]))) << 32) | uint32_t(WholePixel(d.dst[1])));
    Sign((uint64_t(uint32_t(WholePixel(d.dst[2]))) << 32) | uint32_t(WholePixel(d.dst[3])));
  }
  if (d.extended) {
    uint64_t angle = 0;
    std::memcpy(&angle, &d.angle, sizeof angle);
    Sign(angle);
    Sign((FloatBits(d.pivot[0]) << 32) | FloatBits(d.pivot[1]));
  }
  // Vertices and indices: 8 bytes at a time.
  const auto* bytes = static_cast<const uint8_t*>(vertices);
  size_t i = 0;
  for (; i + 8 <= vertexBytes; i += 8) {
    uint64_t word = 0;
    std::memcpy(&word, bytes + i, 8);
    Sign(word);
  }
  for (; i < vertexBytes; ++i) Sign(bytes[i]);
  for (size_t k = 0; k < indexCount; ++k) Sign(uint64_t(uint32_t(indices[k])));
}

void CRenderDevice::GoLive() {
  if (m_frameLive) return;
  m_frameLive = true;
  // Draws that cover the picture start it afresh; any others build on the last frame, which
  // the game picture must hold first.
  const size_t from = CoveringDraw(m_held);
  if (from == m_held.size()) CatchUpGamePicture();
  ForgetShownFrame(); // the game picture now takes draws no list holds
  if (m_held.empty()) return;
  if (m_renderer && m_backBuffer && CanDraw()) {
    SDL_SetRenderTarget(m_renderer, m_backBuffer);
    for (size_t i = from == m_held.size() ? 0 : from; i < m_held.size(); ++i)
      RunDraw(m_held[i], m_heldVertices, m_heldIndices);
    SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
  }
  m_held.clear();
  m_heldVertices.clear();
  m_heldIndices.clear();
}

void CRenderDevice::GoLiveIfHeld(const CDeviceTexture& texture) {
  if (m_held.empty()) return;
  for (const SHeldDraw& draw : m_held)
    if (draw.texture == &texture) {
      GoLive();
      return;
    }
}

size_t CRenderDevice::CoveringDraw(const std::vector<SHeldDraw>& draws) const {
  const float width = float(m_params.backBufferWidth), height = float(m_params.backBufferHeight);
  for (size_t i = draws.size(); i-- > 0;) {
    const SHeldDraw& d = draws[i];
    if (d.kind == SHeldDraw::EKind::Clear) return i;
    // A held copy of an opaque picture at full alpha is drawn without blending (SetCopyBlend):
    // it replaces every pixel it lands on.
    if (d.kind != SHeldDraw::EKind::Copy || d.extended || !d.texture || !d.texture->m_opaque ||
        d.texture->m_pool != ETexturePool::Managed || ArgbAlpha(d.color) != 255)
      continue;
    if (d.dst[0] <= 0.0f && d.dst[1] <= 0.0f && d.dst[0] + d.dst[2] >= width &&
        d.dst[1] + d.dst[3] >= height)
      return i;
  }
  return draws.size();
}

bool CRenderDevice::WindowIsPicture() const {
  int windowW = 0, windowH = 0;
  WindowSize(windowW, windowH);
  const SRectI view = GameViewport();
  return view.left == 0 && view.top == 0 && view.Width() == windowW && view.Height() == windowH &&
         windowW == m_params.backBufferWidth && windowH == m_params.backBufferHeight;
}

void CRenderDevice::CatchUpGamePicture() {
  if (!m_pictureBehind) return;
  if (m_renderer && m_backBuffer && CanDraw()) {
    SDL_SetRenderTarget(m_renderer, m_backBuffer);
    for (const SHeldDraw& draw : m_shown) RunDraw(draw, m_shownVertices, m_shownIndices);
    SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
  }
  ForgetShownFrame();
}

void CRenderDevice::CatchUpBefore(const CDeviceTexture& texture) {
  for (const SHeldDraw& draw : m_shown)
    if (draw.texture == &texture) {
      CatchUpGamePicture();
      ForgetShownFrame(); // never compared with again: the texture changes or goes
      return;
    }
}

void CRenderDevice::ForgetShownFrame() {
  m_pictureBehind = false;
  m_pictureHoldsShown = false;
  m_shown.clear();
  m_shownVertices.clear();
  m_shownIndices.clear();
}

void CRenderDevice::EndFrame() {
  m_held.clear();
  m_heldVertices.clear();
  m_heldIndices.clear();
  m_frameLive = false;
  m_signature = 0;
}

// An opaque picture drawn at full alpha covers what is under it whatever the blending: with
// skipping on (a window a person sees) it is copied without reading the target, which the
// software rasterisers of OpenGL do at half the cost.
void CRenderDevice::SetCopyBlend(CDeviceTexture& texture, ArgbColor modulate) {
  const bool cover = m_skipUnchanged && texture.m_opaque && ArgbAlpha(modulate) == 255 &&
                     texture.m_pool == ETexturePool::Managed;
  if (cover == texture.m_drawnCovering) return;
  texture.m_drawnCovering = cover;
  SDL_SetTextureBlendMode(texture.m_sdl, cover ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// A held copy at the picture's own size onto whole pixels samples each texel at its centre:
// the nearest texel is then exactly what filtering gives, for a quarter of the reads.
void CRenderDevice::SetCopyFilter(CDeviceTexture& texture, const SHeldDraw& d) {
  const bool whole = !d.extended && d.dst[2] == float(d.src[2]) && d.dst[3] == float(d.src[3]) &&
                     d.dst[0] == std::floor(d.dst[0]) && d.dst[1] == std::floor(d.dst[1]);
  const bool nearest = whole || texture.m_filter != ETextureFilter::Linear;
  if (nearest == texture.m_drawnNearest) return;
  texture.m_drawnNearest = nearest;
  SDL_SetTextureScaleMode(texture.m_sdl, nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
}

void CRenderDevice::UseOwnFilter(CDeviceTexture& texture) {
  const bool nearest = texture.m_filter != ETextureFilter::Linear;
  if (nearest == texture.m_drawnNearest) return;
  texture.m_drawnNearest = nearest;
  SDL_SetTextureScaleMode(texture.m_sdl, ToScaleMode(texture.m_filter));
}

void CRenderDevice::TouchTexture(CDeviceTexture& texture) {
  texture.m_version = ++g_textureVersions;
}

void CRenderDevice::RunDraw(const SHeldDraw& d, const std::vector<uint8_t>& vertexBytes,
                            const std::vector<int>& indices) {
  switch (d.kind) {
  case SHeldDraw::EKind::Clear:
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, ArgbRed(d.color), ArgbGreen(d.color), ArgbBlue(d.color),
                           ArgbAlpha(d.color));
    // A clear ignores the clip rectangle; a fill without blending sets the same pixels in it.
    if (m_clipped)
      SDL_RenderFillRect(m_renderer, nullptr);
    else
      SDL_RenderClear(m_renderer);
    break;
  case SHeldDraw::EKind::Fill: {
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, ArgbRed(d.color), ArgbGreen(d.color), ArgbBlue(d.color),
                           ArgbAlpha(d.color));
    const SDL_FRect r{d.dst[0], d.dst[1], d.dst[2], d.dst[3]};
    SDL_RenderFillRectF(m_renderer, &r);
    break;
  }
  case SHeldDraw::EKind::Copy: {
    SDL_Texture* sdl = d.texture ? d.texture->m_sdl : nullptr;
    if (!sdl) break;
    // The software renderer's geometry path changes a texture's modulation: set it every time.
    SDL_SetTextureColorMod(sdl, ArgbRed(d.color), ArgbGreen(d.color), ArgbBlue(d.color));
    SDL_SetTextureAlphaMod(sdl, ArgbAlpha(d.color));
    SetCopyBlend(*d.texture, d.color);
    SetCopyFilter(*d.texture, d);
    const SDL_Rect src{d.src[0], d.src[1], d.src[2], d.src[3]};
    const SDL_FRect dst{d.dst[0], d.dst[1], d.dst[2], d.dst[3]};
    if (!d.extended) {
      SDL_RenderCopyF(m_renderer, sdl, &src, &dst);
    } else {
      const SDL_FPoint pivot{d.pivot[0], d.pivot[1]};
      SDL_RenderCopyExF(m_renderer, sdl, &src, &dst, d.angle, &pivot, SDL_RendererFlip(d.flip));
    }
    break;
  }
  case SHeldDraw::EKind::Geometry: {
    SDL_Texture* sdl = d.texture ? d.texture->m_sdl : nullptr;
    if (d.texture && !sdl) break;
    if (sdl) {
      SDL_SetTextureColorMod(sdl, 255, 255, 255);
      SDL_SetTextureAlphaMod(sdl, 255);
      SetCopyBlend(*d.texture, 0); // the vertices' alphas blend
      UseOwnFilter(*d.texture);
    }
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    const auto* vertices = reinterpret_cast<const SDL_Vertex*>(vertexBytes.data()) + d.firstVertex;
    SDL_RenderGeometry(m_renderer, sdl, vertices, int(d.vertexCount),
                       d.indexCount ? indices.data() + d.firstIndex : nullptr, int(d.indexCount));
    break;
  }
  }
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

// --- targets and drawing ----------------------------------------------------------------------

bool CRenderDevice::SetRenderTarget(CDeviceTexture* target) {
  if (target && (target->m_pool != ETexturePool::RenderTarget || target->m_device != this))
    return Fail("CRenderDevice::SetRenderTarget", "not a render target of this device");
  if (target) {
    // What is drawn into a render target counts only through the target's version: the draws
    // run as issued from here on, and the frame is presented.
    GoLive();
    TouchTexture(*target);
  }
  m_target = target;
  if (!CanDraw()) return target == nullptr;
  if (target && !target->m_sdl) return false;
  return SDL_SetRenderTarget(m_renderer, target ? target->m_sdl : m_backBuffer) == 0;
}

bool CRenderDevice::HoldDraw(const SHeldDraw& draw) {
  SignDraw(draw, nullptr, 0, nullptr, 0);
  if (m_target) TouchTexture(*m_target);
  if (!Holding()) return false;
  m_held.push_back(draw);
  m_held.back().version = draw.texture ? draw.texture->m_version : 0;
  return true;
}

void CRenderDevice::Clear(ArgbColor color) {
  if (!CanDraw()) return;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Clear;
  draw.color = color;
  if (!HoldDraw(draw)) RunDraw(draw, m_heldVertices, m_heldIndices);
}

void CRenderDevice::FillRect(const SRectF& rect, ArgbColor color) {
  if (!CanDraw()) return;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Fill;
  draw.color = color;
  draw.dst[0] = rect.x, draw.dst[1] = rect.y, draw.dst[2] = rect.w, draw.dst[3] = rect.h;
  if (!HoldDraw(draw)) RunDraw(draw, m_heldVertices, m_heldIndices);
}

bool CRenderDevice::CopyTexture(CDeviceTexture& texture, const STextureCopy& copy) {
  if (!CanDraw() || !texture.m_sdl || texture.m_device != this) return false;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Copy;
  draw.texture = &texture;
  draw.src[2] = texture.m_width;
  draw.src[3] = texture.m_height;
  if (copy.source) {
    // Only the part of the source rectangle inside the picture can be drawn.
    const int left = std::max(copy.source->left, 0), top = std::max(copy.source->top, 0);
    const int right = std::min(copy.source->right, texture.m_width);
    const int bottom = std::min(copy.source->bottom, texture.m_height);
    if (right <= left || bottom <= top) return true;
    draw.src[0] = left, draw.src[1] = top, draw.src[2] = right - left, draw.src[3] = bottom - top;
  }
  draw.color = copy.modulate;
  draw.dst[0] = copy.destination.x, draw.dst[1] = copy.destination.y;
  draw.dst[2] = copy.destination.w, draw.dst[3] = copy.destination.h;
  draw.extended = copy.flipHorizontal || copy.flipVertical || copy.angleDegrees != 0.0;
  if (draw.extended) {
    draw.flip = (copy.flipHorizontal ? SDL_FLIP_HORIZONTAL : 0) |
                (copy.flipVertical ? SDL_FLIP_VERTICAL : 0);
    draw.angle = copy.angleDegrees;
    draw.pivot[0] = copy.pivot.x, draw.pivot[1] = copy.pivot.y;
  }
  if (HoldDraw(draw)) return true;
  // The software renderer's geometry path changes a texture's modulation: set it every time.
  SDL_SetTextureColorMod(texture.m_sdl, ArgbRed(copy.modulate), ArgbGreen(copy.modulate),
                         ArgbBlue(copy.modulate));
  SDL_SetTextureAlphaMod(texture.m_sdl, ArgbAlpha(copy.modulate));
  SetCopyBlend(texture, copy.modulate);
  UseOwnFilter(texture);
  const SDL_Rect src{draw.src[0], draw.src[1], draw.src[2], draw.src[3]};
  const SDL_FRect dst{draw.dst[0], draw.dst[1], draw.dst[2], draw.dst[3]};
  if (!draw.extended) return SDL_RenderCopyF(m_renderer, texture.m_sdl, &src, &dst) == 0;
  const SDL_FPoint pivot{draw.pivot[0], draw.pivot[1]};
  return SDL_RenderCopyExF(m_renderer, texture.m_sdl, &src, &dst, draw.angle, &pivot,
                           SDL_RendererFlip(draw.flip)) == 0;
}

bool CRenderDevice::DrawPrimitive(EPrimitiveType type, const SVertex2D* vertices, int count,
                                  CDeviceTexture* texture) {
  if (!CanDraw() || !vertices || count < 3) return CanDraw() && count < 3;
  if (texture && (!texture->m_sdl || texture->m_device != this)) return false;
  static thread_local std::vector<SDL_Vertex> sdlVertices;
  static thread_local std::vector<int> indices;
  sdlVertices.resize(size_t(count));
  for (int i = 0; i < count; ++i) {
    const SVertex2D& v = vertices[i];
    sdlVertices[size_t(i)] =
        SDL_Vertex{SDL_FPoint{v.x, v.y}, ToSdlColor(v.color), SDL_FPoint{v.u, v.v}};
  }
  const int* indexData = nullptr;
  int indexCount = 0;
  if (type == EPrimitiveType::TriangleStrip) {
    indices.clear();
    for (int i = 2; i < count; ++i) {
      indices.push_back(i - 2);
      indices.push_back(i - 1);
      indices.push_back(i);
    }
    indexData = indices.data();
    indexCount = int(indices.size());
  } else {
    count -= count % 3;
  }
  const int vertexCount = type == EPrimitiveType::TriangleStrip ? int(sdlVertices.size()) : count;
  SHeldDraw draw;
  draw.kind = SHeldDraw::EKind::Geometry;
  draw.texture = texture;
  draw.vertexCount = uint32_t(vertexCount);
  draw.indexCount = uint32_t(indexCount);
  SignDraw(draw, sdlVertices.data(), size_t(vertexCount) * sizeof(SDL_Vertex), indexData,
           size_t(indexCount));
  if (m_target) TouchTexture(*m_target);
  if (Holding()) {
    draw.firstVertex = uint32_t(m_heldVertices.size() / sizeof(SDL_Vertex));
    draw.firstIndex = uint32_t(m_heldIndices.size());
    const auto* bytes = reinterpret_cast<const uint8_t*>(sdlVertices.data());
    m_heldVertices.insert(m_heldVertices.end(), bytes,
                          bytes + size_t(vertexCount) * sizeof(SDL_Vertex));
    if (indexData) m_heldIndices.insert(m_heldIndices.end(), indexData, indexData + indexCount);
    m_held.push_back(draw);
    m_held.back().version = texture ? texture->m_version : 0;
    return true;
  }
  SDL_Texture* sdlTexture = texture ? texture->m_sdl : nullptr;
  if (sdlTexture) {
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
    SetCopyBlend(*texture, 0); // the vertices' alphas blend
    UseOwnFilter(*texture);
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  return SDL_RenderGeometry(m_renderer, sdlTexture, sdlVertices.data(), vertexCount, indexData,
                            indexCount) == 0;
}

void CRenderDevice::SetAlphaTestReference(uint8_t reference) {
  if (reference == m_alphaReference) return;
  m_alphaReference = reference;
  // Textures uploaded under the old reference are uploaded again, so the state holds for
  // every picture whenever it is set (device objects are made before the states are).
  for (CDeviceTexture* texture : m_textures)
    if (texture->m_pool == ETexturePool::Managed && texture->m_sdl) Upload(*texture);
}

// --- read-back --------------------------------------------------------------------------------

bool CRenderDevice::ReadGamePicture(SImageRGBA& out) {
  NoteLoss();
  if (!CanDraw()) return false;
  GoLive();
  SImageRGBA image;
  image.ResizeForOverwrite(m_params.backBufferWidth, m_params.backBufferHeight);
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                      image.pixels.data(), image.width * 4);
  SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
  if (rc != 0)
    return Fail("CRenderDevice::ReadGamePicture",
                std::string("read-back failed: ") + SDL_GetError());
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  out = std::move(image);
  return true;
}

bool CRenderDevice::ReadRenderTarget(CDeviceTexture& target, SImageRGBA& out) {
  NoteLoss();
  if (!CanDraw() || target.m_pool != ETexturePool::RenderTarget || !target.m_sdl ||
      target.m_device != this)
    return false;
  GoLive();
  SImageRGBA image;
  image.ResizeForOverwrite(target.m_width, target.m_height);
  SDL_SetRenderTarget(m_renderer, target.m_sdl);
  const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                      image.pixels.data(), image.width * 4);
  SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
  if (rc != 0)
    return Fail("CRenderDevice::ReadRenderTarget",
                std::string("read-back failed: ") + SDL_GetError());
  out = std::move(image);
  return true;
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
  if (show)
    SDL_ShowWindow(m_window);
  else
    SDL_HideWindow(m_window);
}
