// The device's life cycle: creating and destroying the renderer and the game picture, and
// noticing a loss and resetting after it.
#include "platform/gfx/RenderDevice.h"

#include <SDL.h>

#include <cstring>
#include <string>

#include "platform/gfx/DisplaySystem.h"
#include "platform/log/Loging.h"

namespace {

// Returns the index of the SDL render driver with this name, or -1, which SDL_CreateRenderer takes
// as "choose one yourself".
int FindRenderDriver(const char* name) {
  const int count = SDL_GetNumRenderDrivers();
  for (int i = 0; i < count; ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name && std::strcmp(info.name, name) == 0)
      return i;
  }
  return -1;
}

} // namespace

CRenderDevice::CRenderDevice() = default;

CRenderDevice::~CRenderDevice() {
  // Must come before the list is cleared, because DestroyRenderer walks m_textures to release
  // their SDL textures.
  Shutdown();
  // Textures that outlive the device keep their pictures but can no longer draw.
  for (CDeviceTexture* texture : m_textures) texture->m_device = nullptr;
  m_textures.clear();
}

// Keeps the message for LastError, logs it, and returns false so that callers can fail in a single
// return statement.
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
  // Video is acquired once and held across Destroy and failed attempts; Shutdown gives it back.
  if (!m_videoAcquired) {
    std::string error;
    if (!AcquireVideo(&error)) return Fail("CRenderDevice::Create", "SDL video: " + error);
    m_videoAcquired = true;
  }
  if (!MakeWindow(params)) return false;
  // The renderer needs the window, and a newly made window stays hidden until the renderer exists.
  if (!CreateRenderer()) return false;
  ShowMadeWindow();
  // A failure here takes the renderer down again, so IsCreated is false and Create can be retried;
  // the window stays for that retry.
  if (!CreateBackBuffer() || !ApplyWindowMode() || !RestoreTextures()) {
    DestroyRenderer();
    return false;
  }
  // The watch holds a pointer to this device, so it is registered once and must be removed before
  // the device goes away; Destroy does that.
  if (!m_watching) {
    SDL_AddEventWatch(&CRenderDevice::EventWatch, this);
    m_watching = true;
  }
  // Reset events noted up to now concern an earlier renderer or its making, so the new device
  // starts without a loss.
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
  // Target textures are required because the game picture is itself a texture that is drawn into.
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
  // Reached when software was asked for, or when the accelerated attempt failed and the fallback
  // is allowed. m_renderer must be null on entry; Create and Reset ensure it.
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
  // The name is checked as well as the flag, so the software renderer is never reported as
  // accelerated.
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
  // SDL frees a renderer's textures along with it, so every texture is released and its pointer
  // cleared first; otherwise the pointers would dangle. The CDeviceTexture objects stay registered
  // for a later upload.
  for (CDeviceTexture* texture : m_textures) ReleaseSdlTexture(*texture);
  if (m_backBuffer) SDL_DestroyTexture(m_backBuffer);
  m_backBuffer = nullptr;
  if (m_stretchScratch) SDL_DestroyTexture(m_stretchScratch);
  m_stretchScratch = nullptr;
  m_scratchWidth = m_scratchHeight = 0;
  if (m_presentScratch) SDL_DestroyTexture(m_presentScratch);
  m_presentScratch = nullptr;
  m_presentScratchWidth = m_presentScratchHeight = 0;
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
  // Cleared after the watch is removed, so no later event can leave a loss behind for the next
  // Create.
  m_eventLoss = 0;
}

void CRenderDevice::Shutdown() {
  Destroy();
  if (m_window) SDL_DestroyWindow(m_window);
  m_window = nullptr;
  if (m_videoAcquired) ReleaseVideo();
  m_videoAcquired = false;
}

// A device whose renderer died still counts as created: Reset must bring it back, and Create
// refuses meanwhile.
bool CRenderDevice::IsCreated() const { return m_renderer != nullptr || m_rendererDead; }

bool CRenderDevice::CreateBackBuffer() {
  if (m_backBuffer) SDL_DestroyTexture(m_backBuffer);
  m_backBuffer = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                   m_params.backBufferWidth, m_params.backBufferHeight);
  if (!m_backBuffer)
    return Fail("CRenderDevice::CreateBackBuffer",
                std::string("no game picture target: ") + SDL_GetError());
  // The finished picture replaces what is in the window, whatever its alpha, instead of blending
  // with it.
  SDL_SetTextureBlendMode(m_backBuffer, SDL_BLENDMODE_NONE);
  SDL_SetTextureScaleMode(m_backBuffer, SDL_ScaleModeLinear);
  ForgetShownFrame(); // a new picture: it catches up with nothing
  m_target = nullptr;
  // A new target's contents are undefined, so it is cleared to opaque black before anything is
  // drawn or read.
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  return true;
}

// --- loss and reset -------------------------------------------------------------------------

int CRenderDevice::EventWatch(void* userData, SDL_Event* e) {
  // SDL may run a watch on whichever thread adds the event, so this only sets atomic flags;
  // NoteLoss does the real work later on the device's side.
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
  // A device reset (2) outranks a targets reset (1): a pending 2 is not lowered, since the
  // renderer would then not be re-created.
  if (e->type == SDL_RENDER_DEVICE_RESET)
    device->m_eventLoss = 2;
  else if (e->type == SDL_RENDER_TARGETS_RESET && device->m_eventLoss.load() < 1)
    device->m_eventLoss = 1;
  return 1;
}

void CRenderDevice::NoteLoss() {
  // Taking and clearing the flag in one step handles an event once and keeps one that arrives
  // afterwards for the next call.
  const int fromEvent = m_eventLoss.exchange(0);
  if (fromEvent == 2 && !m_rendererDead && m_renderer) {
    // SDL says the renderer is gone: nothing made with it may be used again.
    DestroyRenderer();
    // Keeps IsCreated true with m_renderer null, and tells Reset to make a renderer first.
    m_rendererDead = true;
  }
  const bool minimisedFullScreen = m_window && !m_params.windowed && IsMinimized();
  // Returning here leaves m_lost as it was: the end of the cause does not end the loss, only
  // Reset, Create or Destroy does.
  if (fromEvent == 0 && !minimisedFullScreen && !m_injectedHold) return;
  // Counts and logs a loss once, however often it is polled while it lasts.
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

// Reports Lost while a cause persists, then NotReset until Reset succeeds. For example, InjectLoss
// gives Lost, EndInjectedLoss changes that to NotReset, and a successful Reset gives Ok.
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
  // Takes the same path as a real device reset: NoteLoss below sees the 2 and destroys the
  // renderer at once.
  if (rendererDies) m_eventLoss = 2;
  NoteLoss();
}

// m_lost stays set, so the device now asks for a Reset instead of drawing again.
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
  // This call also takes in a pending reset event, so m_rendererDead is up to date when it is
  // tested below.
  if (TestCooperativeLevel() == EDeviceState::Lost)
    return Fail("CRenderDevice::Reset", "the device is still lost");
  const ERendererKind kind = m_params.renderer;
  const bool fallback = m_params.allowSoftwareFallback;
  m_params = params;
  m_params.renderer = kind; // a reset never changes the renderer
  m_params.allowSoftwareFallback = fallback;
  // The flag is cleared only after success; if no renderer can be made, the device still counts as
  // created and Reset can be tried again.
  if (m_rendererDead) {
    if (!CreateRenderer()) return false;
    m_rendererDead = false;
  }
  m_inScene = false;
  // Vsync is switched on the living renderer; if SDL refuses, the caps keep telling what is really
  // in force.
  if (m_params.vsync != m_caps.vsync && SDL_RenderSetVSync(m_renderer, m_params.vsync ? 1 : 0) == 0)
    m_caps.vsync = m_params.vsync;
  EndFrame();
  m_havePresented = false;
  if (!ApplyWindowMode() || !CreateBackBuffer() || !RestoreTextures()) {
    // Set even when Reset was called only for new parameters, so that a half-applied change draws
    // nothing and reports NotReset until a later Reset succeeds.
    m_lost = true;
    return false;
  }
  m_lost = false;
  return true;
}

bool CRenderDevice::CanDraw() const {
  // Testing m_eventLoss as well stops drawing as soon as the event arrives, before NoteLoss has
  // turned it into m_lost.
  return m_renderer && m_backBuffer && !m_lost && !m_injectedHold && m_eventLoss.load() == 0;
}
