/*
 * Runs an application on one drawing device: startup, the per-frame pass, recovery from a lost
 * device, and changes of window mode or device. Create turns the machine description into an
 * enumeration, lets the searches fill m_Settings, and leaves InitializeDevice to derive
 * m_PresentParams and make the device from them. Later changes either reset that device or clean
 * it up and initialize it again; both ways run the derived class's scene slots in a fixed order.
 * m_bWindowed and m_Settings.windowed must agree whenever the parameters are built. Failures meet
 * in ShowErrorMessage, which shares one global flag with Create to limit fatal messages.
 */
#include "app/D3DApplication.h"

#include <cstdio>

#include "app/FrameCapture.h"
#include "foundation/AppTimer.h"
#include "platform/gfx/MessageBox.h"
#include "platform/log/Loging.h"

using namespace vt::framework;

CD3DApplication* g_pD3DApp = nullptr;
int g_nPauseState = 1;
bool g_bFatalShown = false;

namespace {

// Tells missing media from a device failure. InitializeDevice does not retry on the software
// device for these codes, since another device would not make the file appear.
bool IsMediaCode(HRESULT hr) { return hr == kErrMediaNotFound || hr == E_FILE_NOT_FOUND; }

// A failure of a reset or a mode switch is reported as a reset failure, unless it is the
// out-of-video-memory code.
HRESULT AsResetFailure(HRESULT hr) { return hr == kErrOutOfVideoMemory ? hr : kErrResetFailed; }

} // namespace

CD3DApplication::CD3DApplication() {
  g_pD3DApp = this;
  // This runs the base version of Pause even if a derived class overrides it, because the derived
  // part does not exist yet. m_bAnimating is already true from its initializer, so the timer
  // really is stopped.
  Pause(true); // the framework starts paused, the timer stopped
}

CD3DApplication::~CD3DApplication() {
  // The derived object is gone: no slot may run now. The device (and its window) die here.
  m_pDevice.reset();
  if (g_pD3DApp == this) g_pD3DApp = nullptr;
}

void CD3DApplication::SetDisplaySystemForTest(const SDisplaySystemInfo& system) {
  m_DisplaySystem = system;
  m_bHaveDisplaySystem = true;
  m_bDisplaySystemForTest = true;
}

// --- messages -------------------------------------------------------------------------------

std::string CD3DApplication::ErrorText(HRESULT hr) {
  switch (hr) {
  case kErrNoDisplaySystem:
    return "Could not initialize Direct3D. You may\nwant to check that the latest version of\n"
           "DirectX is correctly installed on your\nsystem.  Also make sure that this program\n"
           "was compiled with header files that match\nthe installed DirectX DLLs.";
  case kErrNoCompatibleDevices: return "Could not find any compatible Direct3D\ndevices.";
  case kErrNoWindowableDevices:
    return "This sample cannot run in a desktop\nwindow with the current display settings.\n"
           "Please change your desktop settings to a\n16- or 32-bit display mode and re-run this\nsample.";
  case kErrNoHardwareDevice: return "No hardware-accelerated Direct3D devices\nwere found.";
  case kErrHalNotCompatible:
    return "This sample requires functionality that is\nnot available on your Direct3D hardware\naccelerator.";
  case kErrNoWindowedHal:
    return "Your Direct3D hardware accelerator cannot\nrender into a window.\n"
           "Press F2 while the app is running to see a\nlist of available devices and modes.";
  case kErrNoDesktopHal:
    return "Your Direct3D hardware accelerator cannot\nrender into a window with the current\n"
           "desktop display settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
  case kErrNoHalThisMode:
    return "This sample requires functionality that is\nnot available on your Direct3D hardware\n"
           "accelerator with the current desktop display\nsettings.\n"
           "Press F2 while the app is running to see a\nlist of available devices and modes.";
  case kErrNonZeroRefCount:
    return "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
  case kErrMediaNotFound:
  case E_FILE_NOT_FOUND: return "Could not load required media.";
  case kErrResetFailed: return "Could not reset the Direct3D device.";
  case kErrNullRefDevice:
    return "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\n"
           "computer only has a reduced-functionality reference device\ninstalled.  Install the "
           "DirectX SDK to get the full\nreference device.\n";
  case E_OUTOFMEMORY: return "Not enough memory.";
  case kErrOutOfVideoMemory: return "Not enough video memory.";
  default: return "Generic application error. Enable\ndebug output for detailed information.";
  }
}

HRESULT CD3DApplication::ShowErrorMessage(HRESULT hr, ErrorKind kind) {
  // The code comes back unchanged on every path, so a caller can show and return in one statement.
  // After a fatal message, later calls open no box and request no second close.
  if (g_bFatalShown) return hr; // one fatal message per run, and nothing after it
  SMessageBoxRequest box;
  box.title = m_pszTitle;
  box.text = ErrorText(hr);
  box.icon = EMessageBoxIcon::Warning;
  if (kind == ErrorFatal) {
    // Set before the box opens, so that an error raised meanwhile finds the flag and returns
    // quietly.
    g_bFatalShown = true;
    box.text += "\n\nThis sample will now exit.";
    box.icon = EMessageBoxIcon::Error;
  } else if (kind == ErrorSwitchedToReference) {
    box.text +=
        "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\n"
        "Direct3D feature set, but runs very slowly.";
  }
  ShowMessageBox(box);
  if (kind == ErrorFatal) RequestClose();
  return hr;
}

void CD3DApplication::RequestClose() {
  m_bCloseRequested = true;
  CRenderDevice::PostQuitEvent();
}

// --- start ----------------------------------------------------------------------------------

namespace {

// Holds SDL video from the description of the display system to the device's creation, so
// that it is started once, not once for each.
struct SVideoHold {
  bool held = AcquireVideo();
  SVideoHold() = default;
  SVideoHold(const SVideoHold&) = delete;
  SVideoHold& operator=(const SVideoHold&) = delete;
  ~SVideoHold() {
    if (held) ReleaseVideo();
  }
};

} // namespace

HRESULT CD3DApplication::Create() {
  // The first local is destroyed last, so the hold covers every return below and ends only after
  // InitializeDevice has had its turn.
  const SVideoHold video;
  // The display system stands where the Direct3D object stood.
  if (!m_bDisplaySystemForTest) {
    std::string error;
    m_bHaveDisplaySystem = QueryDisplaySystem(m_DisplaySystem, &error);
    if (!m_bHaveDisplaySystem)
      CLoging::GetInstance()->Log(nullptr, ERROR_LOG_LEVEL, __FILE__, "CD3DApplication::Create",
                                  "No display system: %s", error.c_str());
  }
  if (!m_bHaveDisplaySystem || m_DisplaySystem.renderers.empty()) {
    // Put together by hand instead of through ShowErrorMessage, so no close is requested here: the
    // caller learns of the failure from the returned code.
    if (!g_bFatalShown) {
      g_bFatalShown = true;
      SMessageBoxRequest box;
      box.title = m_pszTitle;
      box.text = ErrorText(kErrNoDisplaySystem);
      box.text += "\n\nThis sample will now exit.";
      box.icon = EMessageBoxIcon::Error;
      ShowMessageBox(box);
    }
    return kErrNoDisplaySystem;
  }
  // The enumeration works through this address, and DesktopMode reads it again after a device
  // loss, so m_DisplaySystem has to stay in place as long as m_Enumeration is used.
  m_Enumeration.SetSystem(&m_DisplaySystem);
  // Called from inside Enumerate for each vertex processing kind of a combination. A failed
  // ConfirmDevice strikes out that kind alone, and a combination left with no kind is dropped.
  m_Enumeration.SetConfirmDeviceCallback(
      [](const SDeviceCaps& caps, VertexProcessingType kind, EDeviceFormat backBuffer) {
        return g_pD3DApp &&
               Succeeded(g_pD3DApp->ConfirmDevice(caps, BehaviorFlagsOf(kind), backBuffer));
      });
  HRESULT hr = m_Enumeration.Enumerate();
  if (Failed(hr)) return ShowErrorMessage(hr, ErrorFatal);
  // Enumerate succeeds even when it finds no adapter; that case surfaces here as
  // kErrNoCompatibleDevices.
  hr = ChooseInitialSettings();
  if (Succeeded(hr)) {
    AppTimer(TimerStart);
    hr = OneTimeSceneInit();
  }
  if (Succeeded(hr)) hr = InitializeDevice();
  if (Failed(hr)) return ShowErrorMessage(hr, ErrorFatal);
  Pause(false);
  return S_OK;
}

HRESULT CD3DApplication::ConfirmDevice(const SDeviceCaps&, uint32_t, EDeviceFormat) { return S_OK; }

bool CD3DApplication::FindWindowedMode(bool requireHAL, bool requireREF) {
  // The global qualifier is needed, because inside the class the member of the same name hides the
  // free function.
  return ::FindWindowedMode(m_Enumeration, m_nStartWidth, m_nStartHeight, requireHAL, requireREF,
                            m_Settings);
}

bool CD3DApplication::FindFullscreenMode(bool requireHAL, bool requireREF) {
  if (m_bFixedFullscreen)
    return FindFixedFullscreenMode(m_Enumeration, m_nStartWidth, m_nStartHeight, requireHAL,
                                   requireREF, true, m_Settings);
  return ::FindFullscreenMode(m_Enumeration, requireHAL, requireREF, m_Settings);
}

HRESULT CD3DApplication::ChooseInitialSettings() {
  // Both searches write m_Settings.windowed, so their order matters: the full-screen one sets
  // false, then the windowed one sets true if it succeeds. A window therefore wins unless
  // m_bPreferFullscreen turns it back. Running both also fills both parts, which ToggleFullscreen
  // needs later.
  const bool fullscreen = FindFullscreenMode(false, false);
  const bool windowed = FindWindowedMode(false, false);
  if (m_bPreferFullscreen && fullscreen) m_Settings.windowed = false;
  if (!windowed) {
    if (!fullscreen) return kErrNoCompatibleDevices;
    m_Settings.windowed = false;
  }
  return S_OK;
}

void CD3DApplication::BuildPresentParams() {
  // The parameters are built in a local and stored whole, so no field keeps a value from the
  // previous mode. Both m_Settings.windowed and m_bWindowed are read here, and a caller must have
  // set them alike.
  const SDeviceSettingsPart& part = m_Settings.InUse();
  SPresentParams p;
  p.windowed = m_Settings.windowed;
  p.backBufferCount = 1;
  p.multisampleType = part.multisampleType;
  p.multisampleQuality = part.multisampleQuality;
  p.swapEffect = 1;
  p.enableAutoDepthStencil = m_Enumeration.usesDepthBuffer;
  if (p.enableAutoDepthStencil) {
    p.flags = 2;
    p.autoDepthStencilFormat = part.depthStencilFormat;
  }
  p.backBufferFormat = part.deviceCombo ? part.deviceCombo->backBufferFormat : FMT_UNKNOWN;
  p.presentInterval = part.presentInterval;
  // The game picture keeps its size in both modes; full screen shows it on the chosen mode,
  // scaled and letterboxed when the mode is larger.
  p.backBufferWidth = m_nStartWidth;
  p.backBufferHeight = m_nStartHeight;
  p.fullscreenRefreshRate = m_bWindowed ? 0 : part.displayMode.refreshRate;
  m_PresentParams = p;
}

SRenderDeviceParams CD3DApplication::DeviceParams() const {
  // Draws on two sources: window mode, picture size and interval come from m_PresentParams, so
  // BuildPresentParams must have run, while the full-screen size and rate come from the
  // full-screen part even for a window.
  const SDeviceSettingsPart& part = m_Settings.InUse();
  SRenderDeviceParams params;
  params.windowed = m_PresentParams.windowed;
  params.backBufferWidth = m_PresentParams.backBufferWidth;
  params.backBufferHeight = m_PresentParams.backBufferHeight;
  params.displayIndex = part.adapterInfo ? part.adapterInfo->adapterOrdinal : 0;
  params.fullscreenWidth = m_Settings.fullscreenPart.displayMode.width;
  params.fullscreenHeight = m_Settings.fullscreenPart.displayMode.height;
  params.fullscreenRefreshRate = m_Settings.fullscreenPart.displayMode.refreshRate;
  params.renderer = part.deviceInfo && part.deviceInfo->devType == DEVTYPE_HAL
                        ? ERendererKind::Accelerated
                        : ERendererKind::Software;
  params.allowSoftwareFallback = false; // the framework falls back itself, with its warning
  // Every interval except IMMEDIATE turns vsync on. The full-screen searches choose DEFAULT and so
  // get vsync; the windowed search takes the first listed interval, IMMEDIATE, and does not.
  params.vsync = m_PresentParams.presentInterval != PRESENT_INTERVAL_IMMEDIATE;
  params.windowTitle = m_pszTitle;
  return params;
}

HRESULT CD3DApplication::InitializeDevice() {
  m_bWindowed = m_Settings.windowed;
  AdjustWindowForMode();
  BuildPresentParams();
  const SDeviceSettingsPart& part = m_Settings.InUse();
  if (!part.deviceInfo) return kErrNoCompatibleDevices;
  if (part.deviceInfo->caps.nullReference) ShowErrorMessage(kErrNullRefDevice, ErrorWarning);
  const bool wasHal = part.deviceInfo->devType == DEVTYPE_HAL;
  const uint32_t behavior = BehaviorFlagsOf(part.vertexProcessingType);
  HRESULT hr = S_OK;
  // CleanupDevice destroys the device but keeps this object, so a later pass creates into the same
  // one.
  if (!m_pDevice) m_pDevice = std::make_unique<CRenderDevice>();
  if (!m_pDevice->Create(DeviceParams())) {
    hr = E_FAIL;
  } else {
    m_DeviceCaps = part.deviceInfo->caps;
    m_dwBehaviorFlags = behavior;
    m_szDeviceText = DeviceDescription(part);
    ReadBackBufferDesc();
    ApplyCursorRules();
    InstallFrameCapture();
    hr = InitDeviceObjects();
    // m_bObjectsCreated is still false, so CleanupDevice would skip the delete. It is called by
    // hand to drop whatever a half-finished init has made.
    if (Failed(hr)) {
      DeleteDeviceObjects();
      CleanupDevice();
    } else {
      m_bObjectsCreated = true;
      hr = RestoreDeviceObjects();
      // One stage later, m_bObjectsRestored is false and the invalidate is done by hand, while
      // m_bObjectsCreated is true and CleanupDevice does the delete.
      if (Failed(hr)) {
        InvalidateDeviceObjects();
        CleanupDevice();
      } else {
        m_bObjectsRestored = true;
        return S_OK;
      }
    }
  }
  // Tried only when a HAL device failed for a reason other than media. The search demands a REF
  // device and sets m_Settings.windowed, so in the second pass wasHal is false and the recursion
  // ends: HAL fails, REF is tried, and a REF failure is returned.
  if (!IsMediaCode(hr) && wasHal && FindWindowedMode(false, true)) {
    // Once: fall back to the reference (software) device, windowed, with the warning.
    m_bWindowed = true;
    AdjustWindowForMode();
    ShowErrorMessage(hr, ErrorSwitchedToReference);
    return InitializeDevice();
  }
  return hr;
}

void CD3DApplication::ReadBackBufferDesc() {
  // The format is the one asked for, but the size is what the device really has, so this must
  // follow a successful Create or Reset.
  m_BackBufferDesc.format = m_PresentParams.backBufferFormat;
  m_BackBufferDesc.width = m_pDevice ? m_pDevice->BackBufferWidth() : 0;
  m_BackBufferDesc.height = m_pDevice ? m_pDevice->BackBufferHeight() : 0;
}

// The device cursor comes from the window's class cursor, which the game's windows do not
// register: building it fails and the system cursor stays, as it always has. Only the
// confinement of the cursor to the window in full screen has an effect.
void CD3DApplication::ApplyCursorRules() {
  if (m_bClipCursorFullscreen && m_pDevice) m_pDevice->SetCursorConfined(!m_bWindowed);
}

// --- frames ---------------------------------------------------------------------------------

bool CD3DApplication::PresentFrame() { return m_pDevice && m_pDevice->Present(); }

HRESULT CD3DApplication::RenderFrame() {
  // S_OK from this method does not mean that a frame was shown: the wait for a lost device and the
  // pass with no elapsed time return it too.
  if (!GetDevice()) return E_FAIL;
  if (m_bDeviceLost) {
    const EDeviceState state = m_pDevice->TestCooperativeLevel();
    if (state == EDeviceState::Lost) return S_OK; // no frame
    if (state == EDeviceState::NotReset) {
      // The desktop mode may have changed during the loss, so it is read afresh for a windowed
      // reset. Only the format is patched into m_PresentParams; the picture keeps its size.
      if (m_bWindowed) {
        SDisplayModeRecord desktop;
        const SDeviceSettingsPart& part = m_Settings.windowedPart;
        if (m_Enumeration.DesktopMode(part.adapterInfo ? part.adapterInfo->adapterOrdinal : 0,
                                      desktop)) {
          m_Settings.windowedPart.displayMode = desktop;
          m_PresentParams.backBufferFormat = desktop.format;
        }
      }
      // m_bDeviceLost stays set even if the reset succeeds. The next pass asks the device again
      // and clears the flag once it reports neither Lost nor NotReset.
      return ResetAfterLoss(); // no frame this pass
    }
    m_bDeviceLost = false;
  }
  // A reset whose objects did not come back: try again rather than draw with them half made.
  if (m_bObjectsCreated && !m_bObjectsRestored) return ResetAfterLoss();
  const float t = AppTimer(TimerAppTime);
  const float dt = AppTimer(TimerElapsed);
  // With no time elapsed an animated scene has nothing to move, so the pass ends without drawing.
  // A single step while not animating is let through even at zero.
  if (dt == 0.0f && m_bAnimating) return S_OK;
  if (m_bAnimating || m_bStepOnce) {
    m_fAppTime = t;
    m_fElapsed = dt;
    const HRESULT hr = FrameMove();
    if (Failed(hr)) return hr;
    // Cleared only after FrameMove has succeeded, so a failed step stays pending.
    m_bStepOnce = false;
  }
  const HRESULT hr = Render();
  if (Failed(hr)) return hr;
  UpdateStats();
  // A failed present alone does not count as a loss. If the device still reports Ok, the frame is
  // dropped and the next pass goes on as usual.
  if (!PresentFrame() && m_pDevice->TestCooperativeLevel() != EDeviceState::Ok)
    m_bDeviceLost = true;
  return S_OK;
}

void CD3DApplication::UpdateStats() {
  const float now = AppTimer(TimerAbsolute);
  ++m_statsFrames;
  // The rate is averaged over a little more than a second: 90 frames in 1.5 seconds give 90 / 1.5
  // = 60.00. Until then only the frame count changes and the old text stays.
  if (now - m_statsLastTime <= 1.0f) return;
  m_fFrameRate = float(m_statsFrames) / (now - m_statsLastTime);
  m_statsLastTime = now;
  m_statsFrames = 0;
  SDisplayModeRecord mode = m_Settings.InUse().displayMode;
  std::string format;
  if (m_BackBufferDesc.format == mode.format) {
    format = FormatToString(m_BackBufferDesc.format, false);
  } else {
    format = std::string("backbuf ") + FormatToString(m_BackBufferDesc.format, false) +
             ", adapter " + FormatToString(mode.format, false);
    if (format.size() > 99) format.resize(99);
  }
  std::string depth;
  if (m_Enumeration.usesDepthBuffer)
    depth = std::string(" (") + FormatToString(m_Settings.InUse().depthStencilFormat, false) + ")";
  std::string multisample;
  const int type = m_Settings.InUse().multisampleType;
  if (type == 1)
    multisample = " (Nonmaskable Multisample)";
  else if (type >= 2 && type <= 16)
    multisample = " (" + std::to_string(type) + "x Multisample)";
  // Room for 89 characters and the terminator. A longer line is cut by snprintf, so the
  // multisample part at the end goes first.
  char text[90];
  std::snprintf(text, sizeof(text), "%.02f fps (%dx%d), %s%s%s", double(m_fFrameRate),
                m_BackBufferDesc.width, m_BackBufferDesc.height, format.c_str(), depth.c_str(),
                multisample.c_str());
  m_szFrameText = text;
}

void CD3DApplication::Pause(bool pause) {
  // One false call resumes after any number of true calls, so a method that pauses and resumes
  // also ends a pause its caller had begun.
  g_nPauseState = pause ? 1 : 0; // pauses do not nest
  m_bActive = g_nPauseState == 0;
  if (pause && m_bAnimating) AppTimer(TimerStop);
  if (g_nPauseState == 0 && m_bAnimating) {
    AppTimer(TimerReset);
    AppTimer(TimerStart);
  }
}

// --- reset and mode switches ------------------------------------------------------------------

HRESULT CD3DApplication::ResetDevice() {
  if (!GetDevice()) return E_FAIL;
  // The flag drops before the call, so a reset that fails and is tried again does not invalidate
  // the same objects twice.
  if (m_bObjectsRestored) {
    m_bObjectsRestored = false;
    InvalidateDeviceObjects();
  }
  if (!m_pDevice->Reset(DeviceParams()))
    return m_pDevice->TestCooperativeLevel() == EDeviceState::Lost ? kErrDeviceLost : E_FAIL;
  ReadBackBufferDesc();
  ApplyCursorRules();
  HRESULT hr = RestoreDeviceObjects();
  // Releases whatever was half restored. The flag stays false, which is how RenderFrame notices
  // the unfinished reset and tries again.
  if (Failed(hr)) {
    InvalidateDeviceObjects();
    return hr;
  }
  m_bObjectsRestored = true;
  if (!m_bAnimating) {
    m_bStepOnce = true; // one frame is drawn while paused
    AppTimer(TimerStart);
    AppTimer(TimerStop);
  }
  return S_OK;
}

// The reset after a loss. One that keeps failing would leave a frozen picture for ever: after
// a few failures in a row the game ends with the reset failure's message. A device lost
// again meanwhile is no failure: the loss is waited out as before.
HRESULT CD3DApplication::ResetAfterLoss() {
  // At the limit the device is no longer touched. With three attempts, the first two failures
  // return their own codes, the third shows the fatal message, and later calls return
  // kErrResetFailed at once. A success sets the count to 0, while a renewed loss leaves it alone:
  // fail, lost, fail counts as 2.
  if (m_nFailedResets >= kResetAttempts) return kErrResetFailed;
  const HRESULT hr = ResetDevice();
  if (Succeeded(hr)) m_nFailedResets = 0;
  if (Succeeded(hr) || hr == kErrDeviceLost) return hr;
  CLoging::GetInstance()->Log(nullptr, ERROR_LOG_LEVEL, __FILE__, "CD3DApplication::ResetAfterLoss",
                              "The reset after a lost device failed (0x%08X), try %d of %d",
                              unsigned(hr), m_nFailedResets + 1, kResetAttempts);
  if (++m_nFailedResets >= kResetAttempts) return ShowErrorMessage(AsResetFailure(hr), ErrorFatal);
  return hr;
}

HRESULT CD3DApplication::HandleSizeChange() {
  // ToggleFullscreen sets m_bIgnoreSize while it changes the window, so a size event caused by the
  // switch does not start another reset inside it.
  if (m_bIgnoreSize || !GetDevice()) return S_OK;
  if (!m_bWindowed) return S_OK; // full screen keeps the mode's picture
  int width = 0, height = 0, windowed = 0, windowedHeight = 0;
  m_pDevice->WindowSize(width, height);
  m_pDevice->WindowedSize(windowed, windowedHeight);
  if (width == windowed && height == windowedHeight) return S_OK;
  Pause(true);
  // The window no longer has its size (the picture's, or what the display has room for):
  // put it back.
  HRESULT hr = ResetDevice();
  if (Failed(hr)) {
    hr = AsResetFailure(hr);
    ShowErrorMessage(hr, ErrorFatal);
    Pause(false);
    return hr;
  }
  Pause(false);
  return hr;
}

HRESULT CD3DApplication::AdjustWindowForMode() { return S_OK; }

HRESULT CD3DApplication::ReturnToWindowedAfterFailure(HRESULT hr) {
  m_bWindowed = true;
  m_Settings.windowed = true;
  // The flags alone would leave the window itself full screen behind the error message.
  if (m_pDevice) m_pDevice->LeaveFullScreen();
  AdjustWindowForMode();
  return ShowErrorMessage(hr, ErrorFatal);
}

HRESULT CD3DApplication::ToggleFullscreen() {
  if (!GetDevice()) return E_FAIL; // nothing to switch; no message
  const bool toFullscreen = m_bWindowed;
  const SDeviceSettingsPart& target =
      toFullscreen ? m_Settings.fullscreenPart : m_Settings.windowedPart;
  if (!target.deviceCombo) {
    // No setting for that mode: refuse without touching the mode or closing the game.
    CLoging::GetInstance()->Log(
        nullptr, WARN_LOG_LEVEL, __FILE__, "CD3DApplication::ToggleFullscreen",
        "No %s setting exists: the window mode stays", toFullscreen ? "full-screen" : "windowed");
    return kErrNoFullscreenSetting;
  }
  const SDeviceSettingsPart& current = m_Settings.InUse();
  // Copied as plain numbers, because the comparison comes after the mode flags have changed. -1
  // stands for no adapter and matches no display index.
  const int oldAdapter = current.adapterInfo ? current.adapterInfo->adapterOrdinal : -1;
  const int oldType = current.deviceInfo ? int(current.deviceInfo->devType) : -1;
  Pause(true);
  m_bIgnoreSize = true;
  m_bWindowed = !m_bWindowed;
  m_Settings.windowed = m_bWindowed;
  AdjustWindowForMode();
  HRESULT hr = S_OK;
  const SDeviceSettingsPart& now = m_Settings.InUse();
  // The same adapter and device type allow a reset, which keeps the created objects and only
  // invalidates and restores them. Adapter 0 with HAL in both modes goes this way; HAL in one mode
  // and REF in the other needs the full cleanup and initialization.
  if (now.adapterInfo && now.adapterInfo->adapterOrdinal == oldAdapter &&
      int(now.deviceInfo->devType) == oldType) {
    BuildPresentParams();
    hr = ResetDevice();
  } else {
    CleanupDevice();
    hr = InitializeDevice();
  }
  if (Failed(hr)) {
    hr = AsResetFailure(hr);
    m_bIgnoreSize = false;
    // Read after the attempt, since the software fallback in InitializeDevice may already have
    // made the game windowed.
    if (!m_bWindowed) return ReturnToWindowedAfterFailure(hr);
    return ShowErrorMessage(hr, ErrorFatal); // the framework stays paused
  }
  m_bIgnoreSize = false;
  Pause(false);
  return S_OK;
}

HRESULT CD3DApplication::ForceWindowed() {
  if (m_bWindowed) return S_OK;
  // On success this has set m_Settings.windowed, which InitializeDevice goes by. On failure
  // nothing has been changed yet.
  if (!FindWindowedMode(false, false)) return E_FAIL;
  m_bWindowed = true;
  Pause(true);
  CleanupDevice();
  const HRESULT hr = InitializeDevice();
  if (Failed(hr)) return ShowErrorMessage(hr, ErrorFatal);
  Pause(false);
  return S_OK;
}

HRESULT CD3DApplication::SelectNewDevice() {
  // The dialog runs only from a window. If ToggleFullscreen has already shown a fatal message, the
  // one here is suppressed; if it merely refused for want of a setting, this is the message that
  // appears.
  if (!m_bWindowed && Failed(ToggleFullscreen())) {
    ShowErrorMessage(kErrResetFailed, ErrorFatal);
    return E_FAIL;
  }
  // The dialog edits a copy, so a cancel leaves m_Settings alone. The game then stays windowed,
  // even if it was full screen before.
  SDeviceSettings chosen = m_Settings;
  if (!RunSettingsDialog(chosen)) return S_OK;
  m_Settings = chosen;
  m_bWindowed = m_Settings.windowed;
  CleanupDevice();
  HRESULT hr = InitializeDevice();
  if (Failed(hr)) {
    hr = AsResetFailure(hr);
    if (!m_bWindowed) return ReturnToWindowedAfterFailure(hr);
    return ShowErrorMessage(hr, ErrorFatal);
  }
  // InitializeDevice does not ask for the single frame that ResetDevice asks for, so a game that
  // is not animating gets it here.
  if (!m_bAnimating) {
    m_bStepOnce = true;
    AppTimer(TimerStart);
    AppTimer(TimerStop);
  }
  return S_OK;
}

void CD3DApplication::CleanupDevice() {
  if (!GetDevice()) return;
  // The slots run in the reverse order of init and restore. Each flag drops before its slot is
  // called, so a repeated cleanup does not run it again.
  if (m_bObjectsRestored) {
    m_bObjectsRestored = false;
    InvalidateDeviceObjects();
  }
  if (m_bObjectsCreated) {
    m_bObjectsCreated = false;
    DeleteDeviceObjects();
  }
  // Counted after the slots have released their textures and before Destroy, so what remains was
  // not given back.
  const int live = m_pDevice->LiveTextureCount();
  m_pDevice->Destroy();
  m_bDeviceLost = false;
  if (live > 0) {
    CLoging::GetInstance()->Log(nullptr, ERROR_LOG_LEVEL, __FILE__,
                                "CD3DApplication::CleanupDevice",
                                "%d texture(s) still alive when the device was released", live);
    ShowErrorMessage(kErrNonZeroRefCount, ErrorFatal);
  }
}
