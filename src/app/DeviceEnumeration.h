#pragma once
// Device enumeration and choice. Before the first device is made the framework lists every
// display ("adapter"), its display modes, the device types its renderers give, and every
// combination of display format, back-buffer format and window mode they accept, with the
// depth/stencil formats, multisample types, vertex processing kinds and present intervals
// of each; from that list it chooses one windowed and one full-screen setting.
//
// The list is built from a description of the machine (SDisplaySystemInfo: what SDL reports,
// or a made-up machine in tests), so enumeration and choice are pure functions of it.
// How the renderers map onto device types:
// - HAL: an accelerated renderer that can draw into textures;
// - REF: SDL's software renderer (slow but complete, as a reference device is);
// - SW: never present.
// A device type accepts a back-buffer format equal to the display format, or the same with
// an alpha channel (A8R8G8B8 on X8R8G8B8, A1R5G5B5 on X1R5G5B5). The renderer draws in the
// order it is told and keeps no depth buffer, so the depth/stencil formats it claims (D16,
// D24X8, D24S8) only keep the combination lists meaningful. Multisampling: none. Present
// intervals: IMMEDIATE, DEFAULT, and ONE where the renderer can wait for the display.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/DeviceFormats.h"
#include "platform/gfx/DisplaySystem.h"

enum EDeviceType : int {
  DEVTYPE_HAL = 1,
  DEVTYPE_REF = 2,
  DEVTYPE_SW = 3,
};

enum VertexProcessingType : int {
  SOFTWARE_VP = 0,
  MIXED_VP = 1,
  HARDWARE_VP = 2,
  PURE_HARDWARE_VP = 3,
};

// Device behaviour flags of each vertex processing kind: 0x20, 0x80, 0x40, 0x50; else 0.
uint32_t BehaviorFlagsOf(int vertexProcessing);

constexpr uint32_t PRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t PRESENT_INTERVAL_DEFAULT = 0;
constexpr uint32_t PRESENT_INTERVAL_ONE = 1;
constexpr uint32_t PRESENT_INTERVAL_TWO = 2;
constexpr uint32_t PRESENT_INTERVAL_THREE = 4;
constexpr uint32_t PRESENT_INTERVAL_FOUR = 8;

// What a device type can do.
struct SDeviceCaps {
  bool hardwareTransformAndLight = false;
  bool pureDevice = false;
  bool nullReference = false;    // a reference device that draws nothing (never true here)
  uint32_t presentIntervals = 0; // IMMEDIATE / ONE ... bits
  int maxTextureWidth = 0;
  int maxTextureHeight = 0;
  std::string rendererName; // the SDL render driver behind the type
};

struct SDisplayModeRecord {
  int width = 0;
  int height = 0;
  int refreshRate = 0;
  EDeviceFormat format = FMT_UNKNOWN;
  bool operator==(const SDisplayModeRecord&) const = default;
};

struct SDeviceCombo {
  int adapterOrdinal = 0;
  EDeviceType devType = DEVTYPE_HAL;
  EDeviceFormat adapterFormat = FMT_UNKNOWN;
  EDeviceFormat backBufferFormat = FMT_UNKNOWN;
  bool windowed = false;
  std::vector<EDeviceFormat> depthStencilFormats;
  std::vector<int> multiSampleTypes;
  std::vector<uint32_t> multiSampleQualities; // parallel to the types
  std::vector<std::pair<EDeviceFormat, int>> depthStencilMultiSampleConflicts;
  std::vector<VertexProcessingType> vertexProcessingTypes;
  std::vector<uint32_t> presentIntervals;
};

struct SDeviceInfo {
  int adapterOrdinal = 0;
  EDeviceType devType = DEVTYPE_HAL;
  SDeviceCaps caps;
  std::vector<std::unique_ptr<SDeviceCombo>> combos;
};

struct SAdapterInfo {
  int adapterOrdinal = 0;
  std::string description;                      // the display's name
  std::vector<SDisplayModeRecord> displayModes; // kept modes, sorted
  std::vector<std::unique_ptr<SDeviceInfo>> devices;
};

// One half of the settings: where and how the device runs in one window mode.
struct SDeviceSettingsPart {
  const SAdapterInfo* adapterInfo = nullptr;
  const SDeviceInfo* deviceInfo = nullptr;
  const SDeviceCombo* deviceCombo = nullptr;
  SDisplayModeRecord displayMode; // windowed: the desktop's
  EDeviceFormat depthStencilFormat = FMT_UNKNOWN;
  int multisampleType = 0;
  uint32_t multisampleQuality = 0;
  VertexProcessingType vertexProcessingType = SOFTWARE_VP;
  uint32_t presentInterval = PRESENT_INTERVAL_DEFAULT;
  int width = 0; // windowed part only: the device window's client size
  int height = 0;
};

struct SDeviceSettings {
  bool windowed = true; // which part is in use
  SDeviceSettingsPart windowedPart;
  SDeviceSettingsPart fullscreenPart;
  SDeviceSettingsPart& InUse() { return windowed ? windowedPart : fullscreenPart; }
  const SDeviceSettingsPart& InUse() const { return windowed ? windowedPart : fullscreenPart; }
};

class CDeviceEnumeration {
public:
  // May refuse a vertex processing kind for a device type and back-buffer format.
  using ConfirmDeviceCallback = std::function<bool(
      const SDeviceCaps& caps, VertexProcessingType kind, EDeviceFormat backBuffer)>;

  // Requirements, with their defaults.
  unsigned minFullscreenWidth = 640;
  unsigned minFullscreenHeight = 480;
  unsigned minColorChannelBits = 5;
  unsigned minAlphaChannelBits = 0;
  unsigned minDepthBits = 15;
  unsigned minStencilBits = 0;
  bool usesDepthBuffer = false;
  bool usesMixedVP = false;
  bool requiresWindowed = false;
  bool requiresFullscreen = false;

  // The machine to enumerate ("the Direct3D object"); nothing is listed without one.
  void SetSystem(const SDisplaySystemInfo* system) { m_system = system; }
  void SetConfirmDeviceCallback(ConfirmDeviceCallback callback) { m_confirm = std::move(callback); }

  // Lists the adapters, device types and combinations. E_FAIL without a machine. An adapter
  // whose devices have no combination is dropped (ordinals may then have gaps).
  int32_t Enumerate();

  const std::vector<std::unique_ptr<SAdapterInfo>>& Adapters() const { return m_adapters; }
  // The desktop mode of a display, whether or not its adapter was kept.
  bool DesktopMode(int adapterOrdinal, SDisplayModeRecord& out) const;

  // The adapter formats looked at, in this order.
  static const std::vector<EDeviceFormat>& AllowedAdapterFormats();
  // Sort order of display modes: width, height, format, refresh rate, all ascending.
  static bool CompareDisplayModes(const SDisplayModeRecord& a, const SDisplayModeRecord& b);

private:
  bool DeviceTypeAvailable(EDeviceType type, SDeviceCaps& caps) const;
  void EnumerateDevices(SAdapterInfo& adapter, const std::vector<EDeviceFormat>& formats);
  void EnumerateDeviceCombos(SDeviceInfo& device, const std::vector<EDeviceFormat>& formats);
  void BuildDepthStencilFormats(SDeviceCombo& combo) const;
  void BuildMultisampleTypes(SDeviceCombo& combo) const;
  void BuildVertexProcessingTypes(const SDeviceInfo& device, SDeviceCombo& combo) const;
  void BuildPresentIntervals(const SDeviceInfo& device, SDeviceCombo& combo) const;

  const SDisplaySystemInfo* m_system = nullptr;
  ConfirmDeviceCallback m_confirm;
  std::vector<std::unique_ptr<SAdapterInfo>> m_adapters;
};

// --- the choice, as pure functions of an enumeration ----------------------------------------

// The windowed setting: the first windowed combination whose adapter format is the desktop
// format of adapter 0, a HAL one with back buffer = adapter format preferred. clientWidth and
// clientHeight are the device window's client size. Writes the windowed part and sets the
// windowed flag; false (nothing written) when none qualifies.
bool FindWindowedMode(const CDeviceEnumeration& enumeration, int clientWidth, int clientHeight,
                      bool requireHAL, bool requireREF, SDeviceSettings& settings);

// The general full-screen setting: each adapter's desktop mode on the best combination.
bool FindFullscreenMode(const CDeviceEnumeration& enumeration, bool requireHAL, bool requireREF,
                        SDeviceSettings& settings);

// The game's full-screen setting: a display mode of exactly width x height in X8R8G8B8 (the
// lowest refresh rate listed), a HAL device preferred. When no display has that mode and
// desktopFallback is set, the general choice above is taken instead: the desktop mode, on
// which the picture is scaled and letterboxed, so full screen is never refused.
bool FindFixedFullscreenMode(const CDeviceEnumeration& enumeration, int width, int height,
                             bool requireHAL, bool requireREF, bool desktopFallback,
                             SDeviceSettings& settings);

// "HAL (pure hw vp): <adapter>" and the like, at most 89 characters.
std::string DeviceDescription(const SDeviceSettingsPart& part);
