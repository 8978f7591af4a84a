#pragma once
// The "Direct3D Settings" dialog's model (`CDeviceSettingsDialog`): adapter, device type,
// window mode, display mode and device options chosen from the device enumeration, on a copy
// of the settings that the caller applies after OK. No widgets: DrawDeviceSettingsDialog
// draws it.
//
// Every list works as the dialog's drop-down lists do: a refill empties it, adds the items
// (a text already listed is skipped), and selects the item equal to the value the edited
// settings hold for the current window mode, else the first; a selection, whether the
// user's or a refill's, runs that list's change rule, so one choice cascades down through
// the lists below it. An empty list has no selection and gives 0. Full-screen resolutions
// are only 800 x 600.

#include <cstdint>
#include <string>
#include <vector>

#include "app/DeviceEnumeration.h"
#include "platform/gfx/GfxTypes.h"

class CDeviceSettingsDialog {
public:
  // The lists, by their control ids.
  enum EList : int {
    Adapter = 1002,
    Device = 1000,
    AdapterFormat = 1003,
    Resolution = 1004,
    RefreshRate = 1006,
    BackBufferFormat = 1007,
    DepthStencilFormat = 1008,
    MultisampleType = 1005,
    MultisampleQuality = 1011,
    VertexProcessing = 1009,
    PresentInterval = 1010,
  };
  static constexpr EList kLists[] = {Adapter,
                                     Device,
                                     AdapterFormat,
                                     Resolution,
                                     RefreshRate,
                                     BackBufferFormat,
                                     DepthStencilFormat,
                                     MultisampleType,
                                     MultisampleQuality,
                                     VertexProcessing,
                                     PresentInterval};
  static constexpr int kResolutionWidth = kGamePictureWidth;
  static constexpr int kResolutionHeight = kGamePictureHeight;

  struct SList {
    std::vector<std::string> texts;
    std::vector<int64_t> data; // parallel to texts
    int selected = -1;
    bool enabled = true;
    int64_t Selected() const { return selected >= 0 ? data[size_t(selected)] : 0; }
  };

  // Fills the adapters and selects the adapter in use (else the first), which cascades.
  CDeviceSettingsDialog(const CDeviceEnumeration& enumeration, const SDeviceSettings& settings);

  const SList& List(EList list) const;
  // The caption of a list ("Display &Adapter:") and its label without the '&'.
  static const char* Caption(EList list);
  // A user's choice in a list (ignored outside it).
  void Select(EList list, int index);
  // "&Windowed" (true) or "&Fullscreen" (false); ignored when that mode is not possible.
  void ChooseWindowed(bool windowed);
  bool WindowedPossible() const { return m_windowedPossible; }
  bool FullscreenPossible() const { return m_fullscreenPossible; }
  bool Windowed() const { return m_settings.windowed; }

  // The edited copy, read back after OK.
  const SDeviceSettings& Settings() const { return m_settings; }

  static std::string DeviceTypeName(int type);
  static std::string MultisampleTypeToString(int type);
  static std::string VertexProcessingName(int kind);
  static std::string PresentIntervalName(uint32_t interval);

private:
  SList& Mutable(EList list);
  void Refill(EList list, const std::vector<std::pair<int64_t, std::string>>& items,
              int64_t stored);
  void Changed(EList list);
  void OnAdapter();
  void OnDevice();
  void OnWindowMode();
  void OnAdapterFormat();
  void OnResolution();
  void OnRefreshRate();
  void OnBackBufferFormat();
  void OnDepthStencil();
  void OnMultisampleType();
  void OnMultisampleQuality();
  void OnVertexProcessing();
  void OnPresentInterval();
  const SAdapterInfo* SelectedAdapter() const;
  const SDeviceInfo* SelectedDevice() const;

  const CDeviceEnumeration& m_enumeration;
  SDeviceSettings m_settings;
  SList m_lists[sizeof kLists / sizeof kLists[0]];
  bool m_windowedPossible = false;
  bool m_fullscreenPossible = false;
};

// The dialog's window: OK (true in *result) or Cancel (false) end it; returns true when it
// ended this frame.
bool DrawDeviceSettingsDialog(CDeviceSettingsDialog& dialog, bool* ok);
