/*
 * Drives a settings dialog as a cascade of dependent lists, working on its own copy of the
 * settings. Filling a list or picking an entry runs that list's handler, which writes the value
 * into the settings part in use and refills the lists that depend on it, so one change runs from
 * adapter and device down to multisample quality before the call returns. Each refill tries to
 * keep the value already in the settings and otherwise takes the first entry. The settings hold
 * pointers into the enumeration, so it must outlive the dialog and must not be rebuilt meanwhile.
 */
#include "app/DeviceSettingsDialog.h"

#include <algorithm>

namespace {

using SItems = std::vector<std::pair<int64_t, std::string>>;

std::string FormatName(EDeviceFormat format) { return FormatToString(format, true); }

std::string SizeText(int width, int height) {
  return std::to_string(width) + " by " + std::to_string(height);
}
// Packs a size into one list value, width in the low 16 bits and height above: 640 by 480 becomes
// 480 * 65536 + 640 = 31457920. OnResolution unpacks it the same way, so both must change
// together, and each side must stay below 65536.
int64_t SizeData(int width, int height) {
  return int64_t(width & 0xFFFF) | (int64_t(height & 0xFFFF) << 16);
}

// A rate of 0 stands for the display's default, not for a real frequency.
std::string RateText(int rate) { return rate == 0 ? "Default Rate" : std::to_string(rate) + " Hz"; }

// Only the exact pair counts: a type that conflicts with one depth format may still be offered
// with another.
bool Conflicts(const SDeviceCombo& combo, EDeviceFormat depth, int type) {
  return std::any_of(combo.depthStencilMultiSampleConflicts.begin(),
                     combo.depthStencilMultiSampleConflicts.end(),
                     [&](const auto& c) { return c.first == depth && c.second == type; });
}

} // namespace

// List values are positions in the adapter vector, while the adapter in use is found by ordinal,
// because ordinals can have gaps: with ordinals 0 and 2 kept, ordinal 2 is stored as position 1.
// The final refill sets off the whole cascade, so the dialog is filled when construction ends.
CDeviceSettingsDialog::CDeviceSettingsDialog(const CDeviceEnumeration& enumeration,
                                             const SDeviceSettings& settings)
    : m_enumeration(enumeration), m_settings(settings) {
  SItems adapters;
  for (size_t i = 0; i < enumeration.Adapters().size(); ++i)
    adapters.emplace_back(int64_t(i), enumeration.Adapters()[i]->description.substr(0, 511));
  const SAdapterInfo* inUse = m_settings.InUse().adapterInfo;
  int64_t stored = -1;
  for (size_t i = 0; inUse && i < enumeration.Adapters().size(); ++i)
    if (enumeration.Adapters()[i]->adapterOrdinal == inUse->adapterOrdinal) stored = int64_t(i);
  Refill(Adapter, adapters, stored);
}

// A list's slot is its position in kLists. An id not found there gets the first slot.
CDeviceSettingsDialog::SList& CDeviceSettingsDialog::Mutable(EList list) {
  for (size_t i = 0; i < std::size(kLists); ++i)
    if (kLists[i] == list) return m_lists[i];
  return m_lists[0];
}

const CDeviceSettingsDialog::SList& CDeviceSettingsDialog::List(EList list) const {
  // The cast only reuses the lookup. Mutable changes nothing itself, and the result is const
  // again.
  return const_cast<CDeviceSettingsDialog*>(this)->Mutable(list);
}

// The ampersand marks the shortcut letter after it, as in usual dialog captions. The letters are
// all different, and a new caption should keep that so.
const char* CDeviceSettingsDialog::Caption(EList list) {
  switch (list) {
  case Adapter: return "Display &Adapter:";
  case Device: return "Render &Device:";
  case AdapterFormat: return "Adapter F&ormat:";
  case Resolution: return "&Resolution:";
  case RefreshRate: return "R&efresh Rate:";
  case BackBufferFormat: return "&Back Buffer Format:";
  case DepthStencilFormat: return "De&pth/Stencil Buffer Format:";
  case MultisampleType: return "&Multisample Type:";
  case MultisampleQuality: return "Multisample &Quality:";
  case VertexProcessing: return "&Vertex Processing:";
  case PresentInterval: return "Present &Interval:";
  }
  return "";
}

// Replaces a list's entries, selects the stored value or else the first entry, then runs the
// list's handler. Callers must write whatever that handler reads before calling, since the lower
// lists are refilled before this returns.
void CDeviceSettingsDialog::Refill(EList id, const SItems& items, int64_t stored) {
  SList& list = Mutable(id);
  list.texts.clear();
  list.data.clear();
  list.selected = -1;
  for (const auto& [data, text] : items) {
    // Entries with equal text merge into the first one. The handlers rely on this: they add one
    // entry per combination or display mode, so one format or size can come up many times.
    if (std::find(list.texts.begin(), list.texts.end(), text) != list.texts.end()) continue;
    list.texts.push_back(text);
    list.data.push_back(data);
  }
  if (list.texts.empty()) {
    Changed(id); // an empty list still passes its value (0) on
    return;
  }
  const auto it = std::find(list.data.begin(), list.data.end(), stored);
  list.selected = it == list.data.end() ? 0 : int(it - list.data.begin());
  Changed(id);
}

void CDeviceSettingsDialog::Select(EList id, int index) {
  SList& list = Mutable(id);
  // Disabled lists refuse a user's choice here, while Refill still fills them.
  if (!list.enabled || index < 0 || index >= int(list.texts.size())) return;
  list.selected = index;
  Changed(id);
}

// The recursion ends because handlers refill only lists further down. Refresh rate, multisample
// quality, vertex processing and present interval refill nothing.
void CDeviceSettingsDialog::Changed(EList id) {
  switch (id) {
  case Adapter: OnAdapter(); break;
  case Device: OnDevice(); break;
  case AdapterFormat: OnAdapterFormat(); break;
  case Resolution: OnResolution(); break;
  case RefreshRate: OnRefreshRate(); break;
  case BackBufferFormat: OnBackBufferFormat(); break;
  case DepthStencilFormat: OnDepthStencil(); break;
  case MultisampleType: OnMultisampleType(); break;
  case MultisampleQuality: OnMultisampleQuality(); break;
  case VertexProcessing: OnVertexProcessing(); break;
  case PresentInterval: OnPresentInterval(); break;
  }
}

const SAdapterInfo* CDeviceSettingsDialog::SelectedAdapter() const {
  const SList& list = List(Adapter);
  return list.selected < 0 ? nullptr : m_enumeration.Adapters()[size_t(list.Selected())].get();
}

// The position is meaningful only for the adapter the Device list was last filled from, so after
// an adapter change that list must be refilled before this is called.
const SDeviceInfo* CDeviceSettingsDialog::SelectedDevice() const {
  const SAdapterInfo* adapter = SelectedAdapter();
  const SList& list = List(Device);
  return adapter && list.selected >= 0 ? adapter->devices[size_t(list.Selected())].get() : nullptr;
}

void CDeviceSettingsDialog::OnAdapter() {
  const SAdapterInfo* adapter = SelectedAdapter();
  m_settings.InUse().adapterInfo = adapter;
  SItems devices;
  int64_t stored = -1;
  for (size_t i = 0; adapter && i < adapter->devices.size(); ++i) {
    devices.emplace_back(int64_t(i), DeviceTypeName(adapter->devices[i]->devType));
    // Devices are matched by type, so a HAL choice survives a change of adapter if the new one has
    // a HAL device. The old device pointer is only read here; OnDevice then replaces it.
    if (m_settings.InUse().deviceInfo &&
        adapter->devices[i]->devType == m_settings.InUse().deviceInfo->devType)
      stored = int64_t(i);
  }
  Refill(Device, devices, stored);
}

void CDeviceSettingsDialog::OnDevice() {
  const SDeviceInfo* device = SelectedDevice();
  m_settings.InUse().deviceInfo = device;
  m_windowedPossible = m_fullscreenPossible = false;
  for (size_t i = 0; device && i < device->combos.size(); ++i)
    (device->combos[i]->windowed ? m_windowedPossible : m_fullscreenPossible) = true;
  // Keeps the window mode if the device allows it and otherwise switches to the other one: a
  // windowed request on a device with only full-screen combinations becomes full screen, and the
  // reverse. With no combinations at all the result is full screen.
  m_settings.windowed = m_settings.windowed && m_windowedPossible
                            ? true
                            : !m_fullscreenPossible && m_windowedPossible;
  OnWindowMode();
}

void CDeviceSettingsDialog::ChooseWindowed(bool windowed) {
  if (windowed ? !m_windowedPossible : !m_fullscreenPossible) return;
  m_settings.windowed = windowed;
  OnWindowMode();
}

// Records the adapter and device again because the window mode may just have changed, and with it
// the part in use. Without both, the cascade stops here.
void CDeviceSettingsDialog::OnWindowMode() {
  const SAdapterInfo* adapter = SelectedAdapter();
  const SDeviceInfo* device = SelectedDevice();
  if (!adapter || !device) return;
  SDeviceSettingsPart& part = m_settings.InUse();
  part.adapterInfo = adapter;
  part.deviceInfo = device;
  if (m_settings.windowed) {
    const SDisplayModeRecord& mode = part.displayMode;
    Mutable(AdapterFormat).enabled = Mutable(Resolution).enabled = Mutable(RefreshRate).enabled =
        false;
    // Adapter format comes last because its handler goes on to the back buffers and everything
    // below. The resolution and refresh rate handlers write nothing in windowed mode, so the
    // desktop mode referred to here stays intact. The stored size 0 matches nothing, which selects
    // the single entry.
    Refill(Resolution, {{SizeData(mode.width, mode.height), SizeText(mode.width, mode.height)}}, 0);
    Refill(RefreshRate, {{mode.refreshRate, RateText(mode.refreshRate)}}, mode.refreshRate);
    Refill(AdapterFormat, {{int64_t(mode.format), FormatName(mode.format)}}, int64_t(mode.format));
    return;
  }
  Mutable(AdapterFormat).enabled = Mutable(Resolution).enabled = Mutable(RefreshRate).enabled =
      true;
  SItems formats;
  for (const auto& combo : device->combos)
    formats.emplace_back(int64_t(combo->adapterFormat), FormatName(combo->adapterFormat));
  Refill(AdapterFormat, formats, int64_t(part.displayMode.format));
}

void CDeviceSettingsDialog::OnAdapterFormat() {
  const EDeviceFormat format = EDeviceFormat(List(AdapterFormat).Selected());
  const SAdapterInfo* adapter = SelectedAdapter();
  if (!m_settings.windowed && adapter) {
    SDeviceSettingsPart& part = m_settings.fullscreenPart;
    // Must be set before the resolution refill, since OnResolution filters refresh rates by this
    // format and OnBackBufferFormat finds the combination with it.
    part.displayMode.format = format;
    SItems sizes;
    for (const SDisplayModeRecord& mode : adapter->displayModes)
      if (mode.format == format && mode.width == kResolutionWidth &&
          mode.height == kResolutionHeight)
        sizes.emplace_back(SizeData(mode.width, mode.height), SizeText(mode.width, mode.height));
    Refill(Resolution, sizes, SizeData(part.displayMode.width, part.displayMode.height));
  }
  const SDeviceInfo* device = SelectedDevice();
  SItems backBuffers;
  for (size_t i = 0; device && i < device->combos.size(); ++i) {
    const SDeviceCombo& combo = *device->combos[i];
    if (combo.windowed == m_settings.windowed && combo.adapterFormat == format)
      backBuffers.emplace_back(int64_t(combo.backBufferFormat), FormatName(combo.backBufferFormat));
  }
  // Read before the refill, because OnBackBufferFormat clears the combination first.
  const SDeviceCombo* stored = m_settings.InUse().deviceCombo;
  Refill(BackBufferFormat, backBuffers, stored ? int64_t(stored->backBufferFormat) : -1);
}

void CDeviceSettingsDialog::OnResolution() {
  if (m_settings.windowed) return;
  SDisplayModeRecord& mode = m_settings.fullscreenPart.displayMode;
  const int64_t size = List(Resolution).Selected();
  mode.width = int(size & 0xFFFF);
  mode.height = int((size >> 16) & 0xFFFF);
  SItems rates;
  const SAdapterInfo* adapter = SelectedAdapter();
  for (size_t i = 0; adapter && i < adapter->displayModes.size(); ++i) {
    const SDisplayModeRecord& m = adapter->displayModes[i];
    // An empty resolution list arrives as size 0, and the last test then keeps any mode from
    // matching, which leaves the rate at 0. Otherwise, with 60 and 75 listed and 120 stored, the
    // refill falls back to the first, 60.
    if (m.width == mode.width && m.height == mode.height && m.format == mode.format && size != 0)
      rates.emplace_back(m.refreshRate, RateText(m.refreshRate));
  }
  Refill(RefreshRate, rates, mode.refreshRate);
}

void CDeviceSettingsDialog::OnRefreshRate() {
  if (!m_settings.windowed)
    m_settings.fullscreenPart.displayMode.refreshRate = int(List(RefreshRate).Selected());
}

// Within a device, window mode, adapter format and back-buffer format together pick the
// combination. It stays null if the list is empty, and the lists built from it below then come out
// empty too.
void CDeviceSettingsDialog::OnBackBufferFormat() {
  const SDeviceInfo* device = SelectedDevice();
  SDeviceSettingsPart& part = m_settings.InUse();
  const SList& list = List(BackBufferFormat);
  part.deviceCombo = nullptr;
  for (size_t i = 0; device && list.selected >= 0 && i < device->combos.size(); ++i) {
    const SDeviceCombo& combo = *device->combos[i];
    if (combo.windowed == m_settings.windowed && combo.adapterFormat == part.displayMode.format &&
        int64_t(combo.backBufferFormat) == list.Selected())
      part.deviceCombo = &combo;
  }
  const SDeviceCombo* combo = part.deviceCombo;
  if (!m_enumeration.usesDepthBuffer) {
    // Refilled even when unused, because this call is what leads on to the multisample lists.
    Refill(DepthStencilFormat, {{0, "(not used)"}}, 0);
    Mutable(DepthStencilFormat).enabled = false;
  } else {
    Mutable(DepthStencilFormat).enabled = true;
    SItems formats;
    for (size_t i = 0; combo && i < combo->depthStencilFormats.size(); ++i)
      formats.emplace_back(int64_t(combo->depthStencilFormats[i]),
                           FormatName(combo->depthStencilFormats[i]));
    Refill(DepthStencilFormat, formats, int64_t(part.depthStencilFormat));
  }
  SItems kinds;
  for (size_t i = 0; combo && i < combo->vertexProcessingTypes.size(); ++i)
    kinds.emplace_back(combo->vertexProcessingTypes[i],
                       VertexProcessingName(combo->vertexProcessingTypes[i]));
  Refill(VertexProcessing, kinds, part.vertexProcessingType);
  SItems intervals;
  for (size_t i = 0; combo && i < combo->presentIntervals.size(); ++i)
    intervals.emplace_back(int64_t(combo->presentIntervals[i]),
                           PresentIntervalName(combo->presentIntervals[i]));
  // Widening the unsigned value keeps IMMEDIATE positive, 0x80000000 becoming 2147483648, so it
  // equals the stored list data and converts back unchanged.
  Refill(PresentInterval, intervals, int64_t(part.presentInterval));
}

// Without a depth buffer the stored format is left alone but still filters the types. If the
// current type conflicts with a newly chosen format, it drops out of the list and the first
// remaining one is selected.
void CDeviceSettingsDialog::OnDepthStencil() {
  SDeviceSettingsPart& part = m_settings.InUse();
  if (m_enumeration.usesDepthBuffer)
    part.depthStencilFormat = EDeviceFormat(List(DepthStencilFormat).Selected());
  const SDeviceCombo* combo = part.deviceCombo;
  SItems types;
  for (size_t i = 0; combo && i < combo->multiSampleTypes.size(); ++i)
    if (!Conflicts(*combo, part.depthStencilFormat, combo->multiSampleTypes[i]))
      types.emplace_back(combo->multiSampleTypes[i],
                         MultisampleTypeToString(combo->multiSampleTypes[i]));
  Refill(MultisampleType, types, part.multisampleType);
}

void CDeviceSettingsDialog::OnMultisampleType() {
  SDeviceSettingsPart& part = m_settings.InUse();
  part.multisampleType = int(List(MultisampleType).Selected());
  const SDeviceCombo* combo = part.deviceCombo;
  uint32_t count = 0;
  for (size_t i = 0; combo && i < combo->multiSampleTypes.size(); ++i)
    if (combo->multiSampleTypes[i] == part.multisampleType &&
        i < combo->multiSampleQualities.size())
      count = combo->multiSampleQualities[i];
  SItems qualities;
  // The stored number is a count of levels, so 3 offers 0, 1 and 2. At most 64 entries are listed,
  // whatever the count.
  for (uint32_t q = 0; q < count && q < 64; ++q) qualities.emplace_back(q, std::to_string(q));
  Refill(MultisampleQuality, qualities, part.multisampleQuality);
}

void CDeviceSettingsDialog::OnMultisampleQuality() {
  m_settings.InUse().multisampleQuality = uint32_t(List(MultisampleQuality).Selected());
}

void CDeviceSettingsDialog::OnVertexProcessing() {
  // An empty list gives 0, which is SOFTWARE_VP.
  m_settings.InUse().vertexProcessingType = VertexProcessingType(List(VertexProcessing).Selected());
}

void CDeviceSettingsDialog::OnPresentInterval() {
  // An empty list gives 0, which is PRESENT_INTERVAL_DEFAULT.
  m_settings.InUse().presentInterval = uint32_t(List(PresentInterval).Selected());
}

std::string CDeviceSettingsDialog::DeviceTypeName(int type) {
  switch (type) {
  case DEVTYPE_HAL: return "D3DDEVTYPE_HAL";
  case DEVTYPE_REF: return "D3DDEVTYPE_REF";
  case DEVTYPE_SW: return "D3DDEVTYPE_SW";
  }
  return "Unknown devType";
}

// Types 2 to 16 carry their sample count in the name, so 4 gives "D3DMULTISAMPLE_4_SAMPLES".
std::string CDeviceSettingsDialog::MultisampleTypeToString(int type) {
  if (type == 0) return "D3DMULTISAMPLE_NONE";
  if (type == 1) return "D3DMULTISAMPLE_NONMASKABLE";
  if (type >= 2 && type <= 16) return "D3DMULTISAMPLE_" + std::to_string(type) + "_SAMPLES";
  return "Unknown Multisample Type";
}

std::string CDeviceSettingsDialog::VertexProcessingName(int kind) {
  switch (kind) {
  case SOFTWARE_VP: return "SOFTWARE_VP";
  case MIXED_VP: return "MIXED_VP";
  case HARDWARE_VP: return "HARDWARE_VP";
  case PURE_HARDWARE_VP: return "PURE_HARDWARE_VP";
  }
  return "Unknown VertexProcessingType";
}

// Names single values, not sets of bits: 3, which is ONE and TWO together, is unknown. These texts
// are also list entries, so several unknown values would merge into one.
std::string CDeviceSettingsDialog::PresentIntervalName(uint32_t interval) {
  switch (interval) {
  case PRESENT_INTERVAL_IMMEDIATE: return "D3DPRESENT_INTERVAL_IMMEDIATE";
  case PRESENT_INTERVAL_DEFAULT: return "D3DPRESENT_INTERVAL_DEFAULT";
  case PRESENT_INTERVAL_ONE: return "D3DPRESENT_INTERVAL_ONE";
  case PRESENT_INTERVAL_TWO: return "D3DPRESENT_INTERVAL_TWO";
  case PRESENT_INTERVAL_THREE: return "D3DPRESENT_INTERVAL_THREE";
  case PRESENT_INTERVAL_FOUR: return "D3DPRESENT_INTERVAL_FOUR";
  }
  return "Unknown PresentInterval";
}
