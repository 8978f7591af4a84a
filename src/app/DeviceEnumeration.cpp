/*
 * Builds a catalogue of adapters, devices and format combinations from the display system's
 * description, then picks settings from it. Enumerate walks the displays, collects the usable
 * modes and fills each device type with combinations; a combination lacking a needed choice, a
 * device without combinations or an adapter without devices is dropped. The free search functions
 * read the finished catalogue and, only on success, write one part of SDeviceSettings and its
 * windowed flag. Those parts point into the catalogue, so they are void after another Enumerate.
 * List order carries meaning, because defaults are taken from the front.
 */
#include "app/DeviceEnumeration.h"

#include <algorithm>
#include <cstring>

#include "foundation/FrameworkUtil.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

namespace {

// The order counts as a preference: a search that meets no ideal combination can end up keeping
// the first one it saw.
const EDeviceFormat kBackBufferFormats[] = {FMT_A8R8G8B8, FMT_X8R8G8B8, FMT_A2R10G10B10,
                                            FMT_R5G6B5,   FMT_A1R5G5B5, FMT_X1R5G5B5};
// FillDefaults takes the first survivor, so D16 wins when the minimums allow it. A stencil minimum
// of 8 bits leaves D24S8 as the one claimed format that fits.
const EDeviceFormat kDepthStencilFormats[] = {FMT_D16,   FMT_D15S1,   FMT_D24X8,
                                              FMT_D24S8, FMT_D24X4S4, FMT_D32};

// The pairs a device type accepts: back buffer = display format, or the same with alpha.
bool AcceptsFormats(EDeviceFormat adapterFormat, EDeviceFormat backBuffer) {
  if (adapterFormat == backBuffer) return true;
  return (adapterFormat == FMT_X8R8G8B8 && backBuffer == FMT_A8R8G8B8) ||
         (adapterFormat == FMT_X1R5G5B5 && backBuffer == FMT_A1R5G5B5);
}

// The depth/stencil formats the renderer claims (it keeps no depth buffer of its own).
bool ClaimsDepthStencil(EDeviceFormat format) {
  return format == FMT_D16 || format == FMT_D24X8 || format == FMT_D24S8;
}

bool PassesDeviceFilter(const SDeviceInfo& device, bool requireHAL, bool requireREF) {
  // Asking for both HAL and REF lets no device through; asking for neither lets all of them
  // through.
  return !(requireHAL && device.devType != DEVTYPE_HAL) &&
         !(requireREF && device.devType != DEVTYPE_REF);
}

// The defaults every choice takes: first depth/stencil format, first multisample type with
// quality 0, first vertex processing kind.
void FillDefaults(const CDeviceEnumeration& enumeration, const SDeviceCombo& combo,
                  SDeviceSettingsPart& part) {
  part.depthStencilFormat = enumeration.usesDepthBuffer && !combo.depthStencilFormats.empty()
                                ? combo.depthStencilFormats.front()
                                : FMT_UNKNOWN;
  part.multisampleType = combo.multiSampleTypes.empty() ? 0 : combo.multiSampleTypes.front();
  part.multisampleQuality = 0;
  part.vertexProcessingType =
      combo.vertexProcessingTypes.empty() ? SOFTWARE_VP : combo.vertexProcessingTypes.front();
}

// Display mode of a full-screen choice: among the adapter's modes in the combination's
// format, an exact match of the target ends the search; one of the target's width is taken
// and the search goes on; any other only while nothing is taken.
SDisplayModeRecord ChooseDisplayMode(const SAdapterInfo& adapter, EDeviceFormat format,
                                     const SDisplayModeRecord& target) {
  // For a target of 1920x1080 at 60 Hz and the modes 800x600 at 60, 1920x1080 at 50 and 1920x1200
  // at 60, each is taken in turn and the last one is returned: width alone decides, not height.
  // Without a mode of that width, the first one in the format is kept.
  SDisplayModeRecord chosen;
  bool taken = false;
  for (const SDisplayModeRecord& mode : adapter.displayModes) {
    if (mode.format != format) continue;
    if (mode.width == target.width && mode.height == target.height &&
        mode.refreshRate == target.refreshRate) {
      return mode;
    }
    if (mode.width == target.width || !taken) {
      chosen = mode;
      taken = true;
    }
  }
  // With no mode in the wanted format the target itself is returned, so the caller gets a size in
  // any case.
  return taken ? chosen : target;
}

void WriteFullscreenPart(const CDeviceEnumeration& enumeration, const SAdapterInfo& adapter,
                         const SDeviceInfo& device, const SDeviceCombo& combo,
                         const SDisplayModeRecord& mode, SDeviceSettings& settings) {
  SDeviceSettingsPart& part = settings.fullscreenPart;
  // Cleared first, so nothing from an earlier choice survives. The three pointers set next are
  // borrowed from the catalogue, not owned.
  part = SDeviceSettingsPart{};
  part.adapterInfo = &adapter;
  part.deviceInfo = &device;
  part.deviceCombo = &combo;
  part.displayMode = mode;
  FillDefaults(enumeration, combo, part);
  part.presentInterval = PRESENT_INTERVAL_DEFAULT;
  settings.windowed = false;
}

} // namespace

uint32_t BehaviorFlagsOf(int vertexProcessing) {
  // The pure kind is the hardware value 0x40 with 0x10 added. A kind outside the four gives 0.
  switch (vertexProcessing) {
  case SOFTWARE_VP: return 0x20;
  case MIXED_VP: return 0x80;
  case HARDWARE_VP: return 0x40;
  case PURE_HARDWARE_VP: return 0x50;
  default: return 0;
  }
}

const std::vector<EDeviceFormat>& CDeviceEnumeration::AllowedAdapterFormats() {
  // Enumerate goes through this list in its outer loop, so combinations come out in this order and
  // X8R8G8B8 is met first.
  static const std::vector<EDeviceFormat> formats = {FMT_X8R8G8B8, FMT_X1R5G5B5, FMT_R5G6B5,
                                                     FMT_A2R10G10B10};
  return formats;
}

bool CDeviceEnumeration::CompareDisplayModes(const SDisplayModeRecord& a,
                                             const SDisplayModeRecord& b) {
  // A strict ordering, as std::sort requires. With the refresh rate compared last, the modes of
  // one size and format stand together from the lowest rate to the highest.
  if (a.width != b.width) return a.width < b.width;
  if (a.height != b.height) return a.height < b.height;
  if (a.format != b.format) return a.format < b.format;
  return a.refreshRate < b.refreshRate;
}

bool CDeviceEnumeration::DesktopMode(int adapterOrdinal, SDisplayModeRecord& out) const {
  // On false, out is left untouched, so a caller that ignores the result keeps the record it
  // passed in.
  if (!m_system || adapterOrdinal < 0 || adapterOrdinal >= int(m_system->displays.size()))
    return false;
  const SDisplayMode& d = m_system->displays[size_t(adapterOrdinal)].desktop;
  out = SDisplayModeRecord{d.width, d.height, d.refreshRate, FromPixelFormat(d.format)};
  return true;
}

int32_t CDeviceEnumeration::Enumerate() {
  // Frees the whole previous catalogue, and with it whatever earlier settings point to. New
  // settings must be chosen after each call.
  m_adapters.clear();
  if (!m_system) return E_FAIL;
  for (size_t ordinal = 0; ordinal < m_system->displays.size(); ++ordinal) {
    const SDisplayInfo& display = m_system->displays[ordinal];
    auto adapter = std::make_unique<SAdapterInfo>();
    // The ordinal is the display's index, not the position in m_adapters. If display 0 is dropped
    // for want of a device, the first entry has ordinal 1.
    adapter->adapterOrdinal = int(ordinal);
    adapter->description = display.name;
    std::vector<EDeviceFormat> adapterFormats;
    for (EDeviceFormat allowed : AllowedAdapterFormats()) {
      for (const SDisplayMode& mode : display.modes) {
        const SDisplayModeRecord record{mode.width, mode.height, mode.refreshRate,
                                        FromPixelFormat(mode.format)};
        // A format counts only once a mode passes all these minimums. Windowed combinations are
        // built from the same list, so a desktop format without a large enough mode gets none of
        // them either.
        if (record.format != allowed || record.width < int(minFullscreenWidth) ||
            record.height < int(minFullscreenHeight) ||
            ColorChannelBits(record.format) < int(minColorChannelBits))
          continue;
        // The display system may list a mode twice (e.g. with and without alpha): keep one.
        if (std::find(adapter->displayModes.begin(), adapter->displayModes.end(), record) ==
            adapter->displayModes.end())
          adapter->displayModes.push_back(record);
        if (std::find(adapterFormats.begin(), adapterFormats.end(), allowed) ==
            adapterFormats.end())
          adapterFormats.push_back(allowed);
      }
    }
    std::sort(adapter->displayModes.begin(), adapter->displayModes.end(), CompareDisplayModes);
    EnumerateDevices(*adapter, adapterFormats);
    if (!adapter->devices.empty()) m_adapters.push_back(std::move(adapter));
  }
  return S_OK;
}

bool CDeviceEnumeration::DeviceTypeAvailable(EDeviceType type, SDeviceCaps& caps) const {
  // HAL is the first accelerated renderer and REF the unaccelerated one named software, both only
  // if they can draw to textures. No renderer matches DEVTYPE_SW, so that type drops out. Needs
  // m_system set, which Enumerate has checked.
  for (const SRendererInfo& r : m_system->renderers) {
    if (!r.targetTextures) continue;
    const bool matches = (type == DEVTYPE_HAL && r.accelerated) ||
                         (type == DEVTYPE_REF && !r.accelerated && r.name == "software");
    if (!matches) continue;
    caps = SDeviceCaps{};
    caps.rendererName = r.name;
    caps.hardwareTransformAndLight = r.accelerated;
    caps.pureDevice = r.accelerated;
    caps.presentIntervals = PRESENT_INTERVAL_IMMEDIATE | (r.vsync ? PRESENT_INTERVAL_ONE : 0);
    caps.maxTextureWidth = r.maxTextureWidth;
    caps.maxTextureHeight = r.maxTextureHeight;
    return true;
  }
  return false;
}

void CDeviceEnumeration::EnumerateDevices(SAdapterInfo& adapter,
                                          const std::vector<EDeviceFormat>& formats) {
  // HAL comes first, so a search that stops at an ideal match need not look at the slower types.
  for (EDeviceType type : {DEVTYPE_HAL, DEVTYPE_SW, DEVTYPE_REF}) {
    SDeviceCaps caps;
    if (!DeviceTypeAvailable(type, caps)) continue; // no caps: the type is dropped
    auto device = std::make_unique<SDeviceInfo>();
    device->adapterOrdinal = adapter.adapterOrdinal;
    device->devType = type;
    device->caps = caps;
    EnumerateDeviceCombos(*device, formats);
    if (!device->combos.empty()) adapter.devices.push_back(std::move(device));
  }
}

void CDeviceEnumeration::EnumerateDeviceCombos(SDeviceInfo& device,
                                               const std::vector<EDeviceFormat>& formats) {
  for (EDeviceFormat adapterFormat : formats) {
    for (EDeviceFormat backBuffer : kBackBufferFormats) {
      // A minimum of 1 alpha bit drops X8R8G8B8 as a back buffer but keeps A8R8G8B8. With no
      // minimum, an X8R8G8B8 display format yields up to four combinations: two back buffers, each
      // full screen and windowed.
      if (AlphaChannelBits(backBuffer) < int(minAlphaChannelBits)) continue;
      for (bool windowed : {false, true}) {
        if ((!windowed && requiresWindowed) || (windowed && requiresFullscreen)) continue;
        if (!AcceptsFormats(adapterFormat, backBuffer)) continue;
        auto combo = std::make_unique<SDeviceCombo>();
        combo->adapterOrdinal = device.adapterOrdinal;
        combo->devType = device.devType;
        combo->adapterFormat = adapterFormat;
        combo->backBufferFormat = backBuffer;
        combo->windowed = windowed;
        // The unfinished combination is owned by the local pointer, so each continue from here on
        // also frees it.
        if (usesDepthBuffer) {
          BuildDepthStencilFormats(*combo);
          if (combo->depthStencilFormats.empty()) continue;
        }
        BuildMultisampleTypes(*combo);
        if (combo->multiSampleTypes.empty()) continue;
        BuildVertexProcessingTypes(device, *combo);
        if (combo->vertexProcessingTypes.empty()) continue;
        BuildPresentIntervals(device, *combo);
        device.combos.push_back(std::move(combo));
      }
    }
  }
}

void CDeviceEnumeration::BuildDepthStencilFormats(SDeviceCombo& combo) const {
  for (EDeviceFormat format : kDepthStencilFormats)
    if (DepthBits(format) >= int(minDepthBits) && StencilBits(format) >= int(minStencilBits) &&
        ClaimsDepthStencil(format))
      combo.depthStencilFormats.push_back(format);
}

void CDeviceEnumeration::BuildMultisampleTypes(SDeviceCombo& combo) const {
  // No multisampling: type 0 with one quality level. Nothing conflicts with it.
  combo.multiSampleTypes.push_back(0);
  // Kept in step with multiSampleTypes: one quality level for the one type, which makes 0 the only
  // valid quality.
  combo.multiSampleQualities.push_back(1);
}

void CDeviceEnumeration::BuildVertexProcessingTypes(const SDeviceInfo& device,
                                                    SDeviceCombo& combo) const {
  std::vector<VertexProcessingType> candidates;
  // The fastest kind is listed first, because FillDefaults takes the front. An accelerated
  // renderer offers pure hardware, hardware, mixed if wanted, then software; any other offers
  // software alone. Without a callback every candidate is accepted.
  if (device.caps.hardwareTransformAndLight) {
    if (device.caps.pureDevice) candidates.push_back(PURE_HARDWARE_VP);
    candidates.push_back(HARDWARE_VP);
    if (usesMixedVP) candidates.push_back(MIXED_VP);
  }
  candidates.push_back(SOFTWARE_VP);
  for (VertexProcessingType kind : candidates)
    if (!m_confirm || m_confirm(device.caps, kind, combo.backBufferFormat))
      combo.vertexProcessingTypes.push_back(kind);
}

void CDeviceEnumeration::BuildPresentIntervals(const SDeviceInfo& device,
                                               SDeviceCombo& combo) const {
  const uint32_t order[] = {PRESENT_INTERVAL_IMMEDIATE, PRESENT_INTERVAL_DEFAULT,
                            PRESENT_INTERVAL_ONE,       PRESENT_INTERVAL_TWO,
                            PRESENT_INTERVAL_THREE,     PRESENT_INTERVAL_FOUR};
  for (uint32_t interval : order) {
    // DEFAULT is accepted without asking the caps. The caps name IMMEDIATE and, with vsync, ONE,
    // so a vsync renderer gets IMMEDIATE, DEFAULT, ONE and another gets the first two.
    if (interval == PRESENT_INTERVAL_DEFAULT) {
      combo.presentIntervals.push_back(interval);
      continue;
    }
    if (combo.windowed && (interval == PRESENT_INTERVAL_TWO || interval == PRESENT_INTERVAL_THREE ||
                           interval == PRESENT_INTERVAL_FOUR))
      continue;
    if (device.caps.presentIntervals & interval) combo.presentIntervals.push_back(interval);
  }
}

// --- choice ---------------------------------------------------------------------------------

bool FindWindowedMode(const CDeviceEnumeration& enumeration, int clientWidth, int clientHeight,
                      bool requireHAL, bool requireREF, SDeviceSettings& settings) {
  SDisplayModeRecord desktop;
  // Only the desktop of display 0 is consulted, and its format is required of the combinations on
  // every adapter.
  if (!enumeration.DesktopMode(0, desktop)) return false;
  const SAdapterInfo* bestAdapter = nullptr;
  const SDeviceInfo* bestDevice = nullptr;
  const SDeviceCombo* best = nullptr;
  for (const auto& adapter : enumeration.Adapters()) {
    for (const auto& device : adapter->devices) {
      if (!PassesDeviceFilter(*device, requireHAL, requireREF)) continue;
      for (const auto& combo : device->combos) {
        if (!combo->windowed || combo->adapterFormat != desktop.format) continue;
        const bool hal = combo->devType == DEVTYPE_HAL;
        const bool sameFormats = combo->backBufferFormat == combo->adapterFormat;
        // On an X8R8G8B8 desktop, a HAL device first offers the A8R8G8B8 back buffer, which is
        // taken because nothing is held yet; X8R8G8B8 then equals the display format, replaces it
        // and ends the search. With REF alone no later entry may replace the first, so A8R8G8B8
        // stays.
        if (!best || (hal && sameFormats) || (hal && best->devType != DEVTYPE_HAL)) {
          bestAdapter = adapter.get();
          bestDevice = device.get();
          best = combo.get();
          if (hal && sameFormats) goto found;
        }
      }
    }
  }
found:
  if (!best) return false;
  SDeviceSettingsPart& part = settings.windowedPart;
  // Written only now that a match is certain, so a failed search leaves the caller's settings as
  // they were.
  part = SDeviceSettingsPart{};
  part.adapterInfo = bestAdapter;
  part.deviceInfo = bestDevice;
  part.deviceCombo = best;
  part.displayMode = desktop;
  part.width = clientWidth;
  part.height = clientHeight;
  FillDefaults(enumeration, *best, part);
  part.presentInterval =
      best->presentIntervals.empty() ? PRESENT_INTERVAL_DEFAULT : best->presentIntervals.front();
  settings.windowed = true;
  return true;
}

bool FindFullscreenMode(const CDeviceEnumeration& enumeration, bool requireHAL, bool requireREF,
                        SDeviceSettings& settings) {
  const SAdapterInfo* bestAdapter = nullptr;
  const SDeviceInfo* bestDevice = nullptr;
  const SDeviceCombo* best = nullptr;
  SDisplayModeRecord bestDesktop;
  for (const auto& adapter : enumeration.Adapters()) {
    SDisplayModeRecord desktop;
    // Each adapter is measured against its own desktop, unlike in the windowed search.
    enumeration.DesktopMode(adapter->adapterOrdinal, desktop);
    for (const auto& device : adapter->devices) {
      if (!PassesDeviceFilter(*device, requireHAL, requireREF)) continue;
      for (const auto& combo : device->combos) {
        if (combo->windowed) continue;
        const bool hal = combo->devType == DEVTYPE_HAL;
        const bool matchesDesktop = combo->adapterFormat == desktop.format;
        const bool ends = hal && matchesDesktop && combo->backBufferFormat == combo->adapterFormat;
        // A HAL device on a second adapter replaces a REF choice from the first, even if its
        // format is not the desktop's. A REF candidate gets in only while nothing is held.
        if (!best || (bestDevice->devType != DEVTYPE_HAL && hal) ||
            (hal && best->adapterFormat != desktop.format && matchesDesktop) || ends) {
          bestAdapter = adapter.get();
          bestDevice = device.get();
          best = combo.get();
          // Kept together with the adapter, because the display mode is chosen after the loops,
          // when the walk may have moved on to another desktop.
          bestDesktop = desktop;
          if (ends) goto found;
        }
      }
    }
  }
found:
  if (!best) return false;
  WriteFullscreenPart(enumeration, *bestAdapter, *bestDevice, *best,
                      ChooseDisplayMode(*bestAdapter, best->adapterFormat, bestDesktop), settings);
  return true;
}

bool FindFixedFullscreenMode(const CDeviceEnumeration& enumeration, int width, int height,
                             bool requireHAL, bool requireREF, bool desktopFallback,
                             SDeviceSettings& settings) {
  const SAdapterInfo* bestAdapter = nullptr;
  const SDeviceInfo* bestDevice = nullptr;
  const SDeviceCombo* best = nullptr;
  SDisplayModeRecord bestMode;
  for (const auto& adapter : enumeration.Adapters()) {
    for (const auto& device : adapter->devices) {
      if (!PassesDeviceFilter(*device, requireHAL, requireREF)) continue;
      for (const SDisplayModeRecord& mode : adapter->displayModes) {
        // The refresh rate is not compared. The modes are sorted, so with 800x600 at 60 and 75 Hz
        // the 60 Hz one is tried first, and an ideal HAL combination ends the search there.
        if (mode.width != width || mode.height != height || mode.format != FMT_X8R8G8B8) continue;
        for (const auto& combo : device->combos) {
          if (combo->windowed) continue;
          const bool hal = combo->devType == DEVTYPE_HAL;
          const bool ends = hal && combo->adapterFormat == FMT_X8R8G8B8 &&
                            combo->backBufferFormat == combo->adapterFormat;
          if (!best || (bestDevice->devType != DEVTYPE_HAL && hal) ||
              (hal && best->adapterFormat != FMT_X8R8G8B8 &&
               combo->adapterFormat == FMT_X8R8G8B8) ||
              ends) {
            bestAdapter = adapter.get();
            bestDevice = device.get();
            best = combo.get();
            bestMode = mode;
            if (ends) goto found;
          }
        }
      }
    }
  }
found:
  // Reached when no adapter has this exact mode with a fitting device. Without the fallback the
  // result is false and the settings stay untouched.
  if (!best)
    return desktopFallback && FindFullscreenMode(enumeration, requireHAL, requireREF, settings);
  WriteFullscreenPart(enumeration, *bestAdapter, *bestDevice, *best,
                      ChooseDisplayMode(*bestAdapter, best->adapterFormat, bestMode), settings);
  return true;
}

std::string DeviceDescription(const SDeviceSettingsPart& part) {
  if (!part.deviceInfo) return "";
  const bool hal = part.deviceInfo->devType == DEVTYPE_HAL;
  std::string text = hal ? "HAL" : part.deviceInfo->devType == DEVTYPE_REF ? "REF" : "SW";
  // Gives, for example, HAL (pure hw vp) followed by the adapter's name, or REF (sw vp) with no
  // name. A kind outside the four adds nothing.
  switch (part.vertexProcessingType) {
  case PURE_HARDWARE_VP: text += hal ? " (pure hw vp)" : " (simulated pure hw vp)"; break;
  case HARDWARE_VP: text += hal ? " (hw vp)" : " (simulated hw vp)"; break;
  case MIXED_VP: text += hal ? " (mixed vp)" : " (simulated mixed vp)"; break;
  case SOFTWARE_VP: text += " (sw vp)"; break;
  }
  if (hal && part.adapterInfo) text += ": " + part.adapterInfo->description;
  // Limits the text to 89 characters, cutting the end of a long adapter name.
  if (text.size() > 89) text.resize(89);
  return text;
}
