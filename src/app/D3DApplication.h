#pragma once
// The application framework under the game's top object: it owns the drawing device, the
// window mode, device loss and reset, the switch between windowed and full-screen
// presentation, the frame timing and the framework's error messages. The application form
// derives from it and overrides the scene slots (OneTimeSceneInit ... FinalCleanup).
//
// The frame loop is driven from outside: the application's idle handler calls RenderFrame
// once per pass while m_bActive is set. There is exactly one instance (g_pD3DApp).
//
// On this platform "the Direct3D object" is the display system SDL describes, the device is
// a CRenderDevice (one SDL window, its renderer and the 800 x 600 game picture), and the
// framework's own window class, message loop and window procedure do not exist: the device
// makes the one window, and the application's loop pumps the events.
//
// Device states: none -> created (InitDeviceObjects, then RestoreDeviceObjects) -> lost
// (Present reported the loss; frames are skipped) -> reset (InvalidateDeviceObjects, the
// device's Reset, RestoreDeviceObjects) -> created. CleanupDevice invalidates, deletes and
// releases. m_bObjectsCreated and m_bObjectsRestored make every Invalidate follow a Restore
// and every Delete follow an Init exactly once.

#include <cstdint>
#include <memory>
#include <string>

#include "app/DeviceEnumeration.h"
#include "foundation/FrameworkUtil.h"
#include "platform/gfx/DisplaySystem.h"
#include "platform/gfx/RenderDevice.h"

// The framework's result codes and the device's.
namespace vt::framework {
inline constexpr HRESULT kErrNoDisplaySystem = static_cast<HRESULT>(0x82000001u);
inline constexpr HRESULT kErrNoCompatibleDevices = static_cast<HRESULT>(0x82000003u);
inline constexpr HRESULT kErrNoWindowableDevices = static_cast<HRESULT>(0x82000004u);
inline constexpr HRESULT kErrNoHardwareDevice = static_cast<HRESULT>(0x82000005u);
inline constexpr HRESULT kErrHalNotCompatible = static_cast<HRESULT>(0x82000006u);
inline constexpr HRESULT kErrNoWindowedHal = static_cast<HRESULT>(0x82000007u);
inline constexpr HRESULT kErrNoDesktopHal = static_cast<HRESULT>(0x82000008u);
inline constexpr HRESULT kErrNoHalThisMode = static_cast<HRESULT>(0x82000009u);
inline constexpr HRESULT kErrNonZeroRefCount = static_cast<HRESULT>(0x8200000Au);
inline constexpr HRESULT kErrMediaNotFound = static_cast<HRESULT>(0x8200000Bu);
inline constexpr HRESULT kErrResetFailed = static_cast<HRESULT>(0x8200000Cu);
inline constexpr HRESULT kErrNullRefDevice = static_cast<HRESULT>(0x8200000Du);
inline constexpr HRESULT kErrOutOfVideoMemory = static_cast<HRESULT>(0x8876017Cu);
inline constexpr HRESULT kErrDeviceLost = static_cast<HRESULT>(0x88760868u);
inline constexpr HRESULT kErrDeviceNotReset = static_cast<HRESULT>(0x88760869u);
// A switch to full screen when no full-screen setting exists: refused without a message.
inline constexpr HRESULT kErrNoFullscreenSetting = static_cast<HRESULT>(0x8200000Eu);
} // namespace vt::framework

enum ErrorKind : int {
  ErrorWarning = 0,
  ErrorFatal = 1,
  ErrorSwitchedToReference = 2,
};

// The present parameters built from the setting in use.
struct SPresentParams {
  bool windowed = true;
  int backBufferWidth = 0;
  int backBufferHeight = 0;
  EDeviceFormat backBufferFormat = FMT_UNKNOWN;
  int backBufferCount = 1;
  int multisampleType = 0;
  uint32_t multisampleQuality = 0;
  int swapEffect = 1; // discard
  bool enableAutoDepthStencil = false;
  EDeviceFormat autoDepthStencilFormat = FMT_UNKNOWN;
  uint32_t flags = 0; // 2: discard the depth/stencil buffer
  int fullscreenRefreshRate = 0;
  uint32_t presentInterval = PRESENT_INTERVAL_DEFAULT;
};

struct SBackBufferDesc {
  EDeviceFormat format = FMT_UNKNOWN;
  int width = 0;
  int height = 0;
};

class CD3DApplication;
extern CD3DApplication* g_pD3DApp; // the one instance
extern int g_nPauseState;          // 0 running, 1 paused
extern bool g_bFatalShown;         // a fatal message has been shown

class CD3DApplication {
public:
  using HRESULT = vt::framework::HRESULT;

  CD3DApplication();
  virtual ~CD3DApplication();
  CD3DApplication(const CD3DApplication&) = delete;
  CD3DApplication& operator=(const CD3DApplication&) = delete;

  // --- the slots ---------------------------------------------------------------------------
  virtual HRESULT ChooseInitialSettings();
  virtual HRESULT InitializeDevice();
  virtual HRESULT HandleSizeChange();
  virtual HRESULT RenderFrame();
  virtual HRESULT AdjustWindowForMode();
  virtual void UpdateStats();
  virtual HRESULT ConfirmDevice(const SDeviceCaps& caps, uint32_t behaviorFlags,
                                EDeviceFormat backBuffer);
  virtual HRESULT OneTimeSceneInit() { return vt::framework::S_OK; }
  virtual HRESULT InitDeviceObjects() { return vt::framework::S_OK; }
  virtual HRESULT RestoreDeviceObjects() { return vt::framework::S_OK; }
  virtual HRESULT FrameMove() { return vt::framework::S_OK; }
  virtual HRESULT Render() { return vt::framework::S_OK; }
  virtual HRESULT InvalidateDeviceObjects() { return vt::framework::S_OK; }
  virtual HRESULT DeleteDeviceObjects() { return vt::framework::S_OK; }
  virtual HRESULT FinalCleanup() { return vt::framework::S_OK; }
  // Describes the machine, enumerates, chooses, starts the timer, runs OneTimeSceneInit and
  // makes the device; ends running (Pause(false)). A failure shows the fatal message.
  virtual HRESULT Create();
  virtual void Pause(bool pause);

  // --- operations --------------------------------------------------------------------------
  HRESULT ResetDevice();
  HRESULT ToggleFullscreen();
  HRESULT ForceWindowed();
  HRESULT SelectNewDevice();
  void CleanupDevice();
  HRESULT ShowErrorMessage(HRESULT hr, ErrorKind kind);

  // The general full-screen and windowed searches over m_Enumeration, writing m_Settings
  // (the window's client size is m_nStartWidth x m_nStartHeight).
  bool FindWindowedMode(bool requireHAL, bool requireREF);
  bool FindFullscreenMode(bool requireHAL, bool requireREF);
  void BuildPresentParams();

  // The text of a result code, as the message box shows it (without the exit line).
  static std::string ErrorText(HRESULT hr);

  // --- state -------------------------------------------------------------------------------
  CRenderDevice* GetDevice() const {
    return m_pDevice && m_pDevice->IsCreated() ? m_pDevice.get() : nullptr;
  }
  const SDeviceSettings& GetSettings() const { return m_Settings; }
  bool IsCloseRequested() const { return m_bCloseRequested; }

  // Test and tool hooks: the machine description to use instead of asking SDL, and the
  // device to use (made by the framework when none is given).
  void SetDisplaySystemForTest(const SDisplaySystemInfo& system);

  CDeviceEnumeration m_Enumeration;
  SDeviceSettings m_Settings;
  bool m_bWindowed = true;
  bool m_bActive = false;
  bool m_bDeviceLost = false;
  bool m_bMinimized = false;
  bool m_bMaximized = false;
  bool m_bIgnoreSize = false;
  bool m_bObjectsCreated = false;
  bool m_bObjectsRestored = false;
  bool m_bAnimating = true;
  bool m_bStepOnce = false;
  SPresentParams m_PresentParams;
  SDeviceCaps m_DeviceCaps;
  SBackBufferDesc m_BackBufferDesc;
  uint32_t m_dwBehaviorFlags = 0;
  float m_fAppTime = 0.0f;
  float m_fElapsed = 0.0f;
  float m_fFrameRate = 0.0f;
  std::string m_szDeviceText;
  std::string m_szFrameText;
  std::string m_pszTitle = "D3D9 Application";
  int m_nStartWidth = kGamePictureWidth;
  int m_nStartHeight = kGamePictureHeight;
  bool m_bDeviceCursorFullscreen = false;
  bool m_bClipCursorFullscreen = true;
  bool m_bPreferFullscreen = false;
  // The game's full-screen choice: exactly this mode, else the desktop mode letterboxed.
  bool m_bFixedFullscreen = false;

protected:
  // Asks the application to close after a fatal message (the form routes it to its frame or
  // focus window). Default: note the request and post a quit event.
  virtual void RequestClose();
  // Runs the device settings dialog on a copy of the settings; true for OK. Default: cancel.
  virtual bool RunSettingsDialog(SDeviceSettings& /*settings*/) { return false; }
  // Presents the frame; false when the device reported the loss.
  virtual bool PresentFrame();

  std::unique_ptr<CRenderDevice> m_pDevice;
  SDisplaySystemInfo m_DisplaySystem; // "the Direct3D object"
  bool m_bHaveDisplaySystem = false;
  bool m_bDisplaySystemForTest = false;
  bool m_bCloseRequested = false;

private:
  SRenderDeviceParams DeviceParams() const;
  HRESULT ReturnToWindowedAfterFailure(HRESULT hr);
  HRESULT ResetAfterLoss();
  void ReadBackBufferDesc();
  void ApplyCursorRules();
  static constexpr int kResetAttempts = 3;
  int m_nFailedResets = 0; // failed resets after a loss, in a row
  int m_statsFrames = 0;
  float m_statsLastTime = 0.0f;
};
