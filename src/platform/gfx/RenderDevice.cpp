#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <algorithm>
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
void ToArgbWords(const SImageRGBA& image, uint8_t alphaReference, std::vector<uint32_t>& out) {
  const size_t count = size_t(image.width) * size_t(image.height);
  out.resize(count);
  const uint8_t* src = image.pixels.data();
  for (size_t i = 0; i < count; ++i, src += 4) {
    const uint8_t a = src[3];
    out[i] = (alphaReference > 1 && a < alphaReference)
                 ? 0u
                 : (uint32_t(a) << 24) | (uint32_t(src[0]) << 16) | (uint32_t(src[1]) << 8) | src[2];
  }
}

SDL_Color ToSdlColor(ArgbColor c) {
  return SDL_Color{ArgbRed(c), ArgbGreen(c), ArgbBlue(c), ArgbAlpha(c)};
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
  CLoging::GetInstance()->Log(nullptr, ERROR_LOG_LEVEL, __FILE__, function, "%s",
                              message.c_str());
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
      if (SDL_GetDisplayUsableBounds(params.displayIndex, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        constexpr int kFrameWidth = 16, kFrameHeight = 48; // room for a window manager's frame
        if (width + kFrameWidth > usable.w || height + kFrameHeight > usable.h) flags |= SDL_WINDOW_MAXIMIZED;
        width = std::min(width, usable.w);
        height = std::min(height, usable.h);
      }
    }
    m_window = SDL_CreateWindow(params.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                width, height, flags);
    if (!m_window)
      return Fail("CRenderDevice::Create", std::string("no window: ") + SDL_GetError());
    if (editor) SDL_SetWindowMinimumSize(m_window, m_pictureSide + 160, m_pictureTop + 120);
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
      CLoging::GetInstance()->Log(nullptr, WARN_LOG_LEVEL, __FILE__,
                                  "CRenderDevice::CreateRenderer",
                                  "No accelerated renderer (%s); using the software renderer",
                                  SDL_GetError());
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
  m_caps.accelerated = (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
                       m_caps.rendererName != "software";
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
  m_target = nullptr;
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  return true;
}

// Windowed: a window of the game picture's size. Full screen: the display's mode of the asked
// size when it has one, else the desktop mode (Present letterboxes the picture).
bool CRenderDevice::ApplyWindowMode() {
  if (!m_window) return false;
  if (m_params.windowed) {
    if (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
      SDL_SetWindowFullscreen(m_window, 0);
    // The editor's window keeps the size it was made with or the author gave it (leaving full
    // screen gives back the windowed size).
    if (m_pictureSide > 0) return true;
    SDL_SetWindowSize(m_window, m_params.backBufferWidth, m_params.backBufferHeight);
    return true;
  }
  Uint32 mode = SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (m_params.fullscreenWidth > 0 && m_params.fullscreenHeight > 0) {
    SDL_DisplayMode want{0, m_params.fullscreenWidth, m_params.fullscreenHeight,
                         m_params.fullscreenRefreshRate, nullptr};
    SDL_DisplayMode closest;
    if (SDL_GetClosestDisplayMode(m_params.displayIndex, &want, &closest) &&
        closest.w == want.w && closest.h == want.h && SDL_SetWindowDisplayMode(m_window, &closest) == 0)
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
  if (m_target == texture) SetRenderTarget(nullptr);
  ReleaseSdlTexture(*texture);
  m_textures.erase(std::remove(m_textures.begin(), m_textures.end(), texture), m_textures.end());
}

void CRenderDevice::ReleaseSdlTexture(CDeviceTexture& texture) {
  if (texture.m_sdl && m_renderer) SDL_DestroyTexture(texture.m_sdl);
  texture.m_sdl = nullptr;
}

bool CRenderDevice::Upload(CDeviceTexture& texture) {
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
  ToArgbWords(texture.m_cpu, m_alphaReference, words);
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

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateBlankTexture(int width, int height, ArgbColor fill) {
  if (!ImageDecoder::SizeAllowed(width, height)) {
    Fail("CRenderDevice::CreateBlankTexture", "texture size not allowed");
    return nullptr;
  }
  SImageRGBA image;
  image.Resize(width, height);
  const uint8_t texel[4] = {ArgbRed(fill), ArgbGreen(fill), ArgbBlue(fill), ArgbAlpha(fill)};
  for (size_t i = 0; i < image.pixels.size(); i += 4) std::memcpy(&image.pixels[i], texel, 4);
  return CreateTexture(std::move(image));
}

std::unique_ptr<CDeviceTexture> CRenderDevice::CreateTextureFromMemory(const uint8_t* data, size_t size,
                                                                 const std::string& name) {
  SImageRGBA image;
  std::string error;
  if (!ImageDecoder::Decode(data, size, image, &error)) {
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
  std::unique_ptr<CDeviceTexture> texture(new CDeviceTexture(this, ETexturePool::RenderTarget, width, height));
  Register(texture.get());
  if (!m_rendererDead && !m_lost && !Upload(*texture)) return nullptr;
  return texture;
}

// --- loss and reset -------------------------------------------------------------------------

int CRenderDevice::EventWatch(void* userData, SDL_Event* e) {
  auto* device = static_cast<CRenderDevice*>(userData);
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
  const vt::gfx::SPictureLayout layout = vt::gfx::LayoutPicture(w, h, m_pictureTop, bw, bh, m_pictureSide);
  return SRectI{layout.left, layout.top, layout.left + layout.width, layout.top + layout.height};
}

bool CRenderDevice::Present() {
  NoteLoss();
  if (!CanDraw()) return false;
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
  SDL_RenderCopy(m_renderer, m_backBuffer, nullptr, &dst);
  if (m_overlay) m_overlay();
  SDL_RenderPresent(m_renderer);
  SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
  NoteLoss();
  return true;
}

// --- targets and drawing ----------------------------------------------------------------------

bool CRenderDevice::SetRenderTarget(CDeviceTexture* target) {
  if (target && (target->m_pool != ETexturePool::RenderTarget || target->m_device != this))
    return Fail("CRenderDevice::SetRenderTarget", "not a render target of this device");
  m_target = target;
  if (!CanDraw()) return target == nullptr;
  if (target && !target->m_sdl) return false;
  return SDL_SetRenderTarget(m_renderer, target ? target->m_sdl : m_backBuffer) == 0;
}

void CRenderDevice::Clear(ArgbColor color) {
  if (!CanDraw()) return;
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, ArgbRed(color), ArgbGreen(color), ArgbBlue(color),
                         ArgbAlpha(color));
  SDL_RenderClear(m_renderer);
}

void CRenderDevice::FillRect(const SRectF& rect, ArgbColor color) {
  if (!CanDraw()) return;
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(m_renderer, ArgbRed(color), ArgbGreen(color), ArgbBlue(color),
                         ArgbAlpha(color));
  const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
  SDL_RenderFillRectF(m_renderer, &r);
}

bool CRenderDevice::CopyTexture(CDeviceTexture& texture, const STextureCopy& copy) {
  if (!CanDraw() || !texture.m_sdl || texture.m_device != this) return false;
  SDL_Rect src{0, 0, texture.m_width, texture.m_height};
  if (copy.source) {
    // Only the part of the source rectangle inside the picture can be drawn.
    const int left = std::max(copy.source->left, 0), top = std::max(copy.source->top, 0);
    const int right = std::min(copy.source->right, texture.m_width);
    const int bottom = std::min(copy.source->bottom, texture.m_height);
    if (right <= left || bottom <= top) return true;
    src = SDL_Rect{left, top, right - left, bottom - top};
  }
  // The software renderer's geometry path changes a texture's modulation: set it every time.
  SDL_SetTextureColorMod(texture.m_sdl, ArgbRed(copy.modulate), ArgbGreen(copy.modulate),
                         ArgbBlue(copy.modulate));
  SDL_SetTextureAlphaMod(texture.m_sdl, ArgbAlpha(copy.modulate));
  const SDL_FRect dst{copy.destination.x, copy.destination.y, copy.destination.w,
                      copy.destination.h};
  if (!copy.flipHorizontal && !copy.flipVertical && copy.angleDegrees == 0.0)
    return SDL_RenderCopyF(m_renderer, texture.m_sdl, &src, &dst) == 0;
  const int flip = (copy.flipHorizontal ? SDL_FLIP_HORIZONTAL : 0) |
                   (copy.flipVertical ? SDL_FLIP_VERTICAL : 0);
  const SDL_FPoint pivot{copy.pivot.x, copy.pivot.y};
  return SDL_RenderCopyExF(m_renderer, texture.m_sdl, &src, &dst, copy.angleDegrees, &pivot,
                           SDL_RendererFlip(flip)) == 0;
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
    sdlVertices[size_t(i)] = SDL_Vertex{SDL_FPoint{v.x, v.y}, ToSdlColor(v.color), SDL_FPoint{v.u, v.v}};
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
  SDL_Texture* sdlTexture = texture ? texture->m_sdl : nullptr;
  if (sdlTexture) {
    SDL_SetTextureColorMod(sdlTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdlTexture, 255);
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  const int vertexCount = type == EPrimitiveType::TriangleStrip ? int(sdlVertices.size()) : count;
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
  SImageRGBA image;
  image.Resize(m_params.backBufferWidth, m_params.backBufferHeight);
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                      image.pixels.data(), image.width * 4);
  SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
  if (rc != 0)
    return Fail("CRenderDevice::ReadGamePicture", std::string("read-back failed: ") + SDL_GetError());
  for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
  out = std::move(image);
  return true;
}

bool CRenderDevice::ReadRenderTarget(CDeviceTexture& target, SImageRGBA& out) {
  NoteLoss();
  if (!CanDraw() || target.m_pool != ETexturePool::RenderTarget || !target.m_sdl ||
      target.m_device != this)
    return false;
  SImageRGBA image;
  image.Resize(target.m_width, target.m_height);
  SDL_SetRenderTarget(m_renderer, target.m_sdl);
  const int rc = SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                      image.pixels.data(), image.width * 4);
  SDL_SetRenderTarget(m_renderer, m_target && m_target->m_sdl ? m_target->m_sdl : m_backBuffer);
  if (rc != 0)
    return Fail("CRenderDevice::ReadRenderTarget", std::string("read-back failed: ") + SDL_GetError());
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
  const vt::gfx::SPictureLayout layout{view.left, view.top, view.Width(), view.Height(),
                                       m_params.backBufferWidth, m_params.backBufferHeight};
  return vt::gfx::WindowToPicture(layout, int(px), int(py), gameX, gameY);
}

bool CRenderDevice::IsWindowFullScreen() const {
  return m_window && (SDL_GetWindowFlags(m_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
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
