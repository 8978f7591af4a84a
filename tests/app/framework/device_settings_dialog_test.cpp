// The device settings dialog over made-up machines: what each list offers in each window
// mode, how one choice cascades through the lists below it, and the window drawn headless
// and clicked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../editor/UiClicker.h"
#include "app/DeviceSettingsDialog.h"

namespace {

// Exercises the settings dialog first as a model, then as a drawn window. A machine is enumerated
// and both parts of its settings are filled, the dialog is built from the two, and ChooseWindowed
// and Select change the dialog's own copy while refilling the lists that depend on the choice. The
// tests read the outcome back through List and Settings. In each test the machine is declared
// before the dialog, so the enumeration outlives it.
SDisplayMode MonitorMode(int w, int h, int hz, EPixelFormat f = EPixelFormat::RGB888) {
  return SDisplayMode{w, h, hz, f};
}

// One display with a 1920 x 1080 desktop, an accelerated and the software renderer.
struct SEnumeratedMachine {
  // The enumeration is given the address of the info member, so an object of this type must stay
  // where it was built: a copy's enumeration would still point at the first object's info. The
  // depth flag is set before Enumerate because the combinations are built there.
  explicit SEnumeratedMachine(std::vector<SDisplayMode> modes, bool depth = false) {
    info = SDisplaySystemInfo{
        "test",
        {SDisplayInfo{"Monitor 1", MonitorMode(1920, 1080, 60), std::move(modes)}},
        {SRendererInfo{"opengl", true, true, true, 8192, 8192},
         SRendererInfo{"software", false, true, false, 0, 0}}};
    enumeration.usesDepthBuffer = depth;
    enumeration.SetSystem(&info);
    enumeration.Enumerate();
    FindWindowedMode(enumeration, 800, 600, false, false, settings);
    FindFixedFullscreenMode(enumeration, 800, 600, false, false, true, settings);
    // The full-screen search ran last and left the flag false; the dialog tests start from
    // windowed.
    settings.windowed = true;
  }
  SDisplaySystemInfo info;
  CDeviceEnumeration enumeration;
  SDeviceSettings settings;
};

// In 32 bits 800 x 600 has two rates, 60 and 75 Hz. In 16 bits there is only 1024 x 768, so
// choosing that format leaves no 800 x 600 mode.
const std::vector<SDisplayMode> kModes{MonitorMode(800, 600, 60), MonitorMode(800, 600, 75),
                                       MonitorMode(1024, 768, 60), MonitorMode(1920, 1080, 60),
                                       MonitorMode(1024, 768, 60, EPixelFormat::RGB565)};

using L = CDeviceSettingsDialog;
using Texts = std::vector<std::string>;

} // namespace

TEST(DeviceSettingsDialog, WhatEachListOffersInEachWindowMode) {
  SEnumeratedMachine m(kModes);
  CDeviceSettingsDialog dialog(m.enumeration, m.settings);
  // One row holds the expected contents of a list in both window modes. Windowed, the resolution
  // and rate are those of the desktop and cannot be changed; in full screen only 800 x 600 is
  // offered, although the machine has larger modes.
  struct SRow {
    L::EList list;
    Texts windowed;
    bool windowedEnabled;
    Texts fullscreen;
    bool fullscreenEnabled;
  } rows[] = {
      {L::Adapter, {"Monitor 1"}, true, {"Monitor 1"}, true},
      {L::Device,
       {"D3DDEVTYPE_HAL", "D3DDEVTYPE_REF"},
       true,
       {"D3DDEVTYPE_HAL", "D3DDEVTYPE_REF"},
       true},
      {L::Resolution, {"1920 by 1080"}, false, {"800 by 600"}, true},
      {L::RefreshRate, {"60 Hz"}, false, {"60 Hz", "75 Hz"}, true},
      {L::DepthStencilFormat, {"(not used)"}, false, {"(not used)"}, false},
      {L::MultisampleType, {"D3DMULTISAMPLE_NONE"}, true, {"D3DMULTISAMPLE_NONE"}, true},
  };
  // Has to run before ChooseWindowed(false), which refills the lists for the second half of each
  // row.
  for (const SRow& row : rows) {
    EXPECT_EQ(dialog.List(row.list).texts, row.windowed) << L::Caption(row.list);
    EXPECT_EQ(dialog.List(row.list).enabled, row.windowedEnabled) << L::Caption(row.list);
  }
  EXPECT_TRUE(dialog.Windowed());
  EXPECT_EQ(dialog.List(L::AdapterFormat).texts, Texts{"D3DFMT_X8R8G8B8"});
  EXPECT_FALSE(dialog.List(L::AdapterFormat).enabled);
  dialog.ChooseWindowed(false);
  EXPECT_FALSE(dialog.Settings().windowed);
  for (const SRow& row : rows) {
    EXPECT_EQ(dialog.List(row.list).texts, row.fullscreen) << L::Caption(row.list);
    EXPECT_EQ(dialog.List(row.list).enabled, row.fullscreenEnabled) << L::Caption(row.list);
  }
  EXPECT_GE(dialog.List(L::AdapterFormat).texts.size(), 2u)
      << "both adapter formats of the combinations";
  // A list the user can open must have an entry selected; disabled ones are not held to this.
  for (L::EList id : L::kLists)
    if (dialog.List(id).enabled) EXPECT_GE(dialog.List(id).selected, 0) << L::Caption(id);
}

TEST(DeviceSettingsDialog, AChoiceCascadesIntoTheSettings) {
  SEnumeratedMachine m(kModes);
  CDeviceSettingsDialog dialog(m.enumeration, m.settings);
  dialog.ChooseWindowed(false);
  // Index 1 of "60 Hz" and "75 Hz". The resolution sits above the rate in the chain and so keeps
  // its 800.
  dialog.Select(L::RefreshRate, 1);
  EXPECT_EQ(dialog.Settings().fullscreenPart.displayMode.refreshRate, 75);
  EXPECT_EQ(dialog.Settings().fullscreenPart.displayMode.width, 800);
  // Choosing the reference device moves the whole chain onto it.
  dialog.Select(L::Device, 1);
  // InUse gives the full-screen part here, because the dialog was switched to full screen above.
  ASSERT_NE(dialog.Settings().InUse().deviceInfo, nullptr);
  EXPECT_EQ(dialog.Settings().InUse().deviceInfo->devType, DEVTYPE_REF);
  ASSERT_NE(dialog.Settings().InUse().deviceCombo, nullptr);
  EXPECT_EQ(dialog.Settings().InUse().deviceCombo->devType, DEVTYPE_REF);
  // Moving to another device must land on one of its full-screen combinations, not merely on any
  // combination of that device.
  EXPECT_FALSE(dialog.Settings().InUse().deviceCombo->windowed);
  // The caller's settings are a copy the dialog never touches.
  EXPECT_TRUE(m.settings.windowed);
  // A disabled list ignores clicks; a click past the end is ignored.
  dialog.ChooseWindowed(true);
  dialog.Select(L::Resolution, 0);
  dialog.Select(L::Device, 9);
  EXPECT_TRUE(dialog.Settings().windowed);
  EXPECT_EQ(dialog.Settings().windowedPart.displayMode.width, 1920);
}

TEST(DeviceSettingsDialog, AFormatWithout800x600LeavesResolutionAndRateEmpty) {
  SEnumeratedMachine m(kModes);
  CDeviceSettingsDialog dialog(m.enumeration, m.settings);
  dialog.ChooseWindowed(false);
  const Texts& formats = dialog.List(L::AdapterFormat).texts;
  const auto it = std::find(formats.begin(), formats.end(), "D3DFMT_R5G6B5");
  ASSERT_NE(it, formats.end());
  // The index is worked out before the call, as the choice may refill lists.
  dialog.Select(L::AdapterFormat, int(it - formats.begin()));
  EXPECT_TRUE(dialog.List(L::Resolution).texts.empty());
  EXPECT_EQ(dialog.List(L::Resolution).selected, -1);
  EXPECT_TRUE(dialog.List(L::RefreshRate).texts.empty());
  // The mode is cleared to zero; the 800 of the earlier choice must not linger beside empty lists.
  EXPECT_EQ(dialog.Settings().fullscreenPart.displayMode.width, 0);
}

TEST(DeviceSettingsDialog, DepthFormatsAndConflictingMultisampleTypes) {
  SEnumeratedMachine m(kModes, true);
  // A combination that offers 2 samples except with D24S8.
  for (const auto& adapter : m.enumeration.Adapters())
    for (const auto& device : adapter->devices)
      for (const auto& combo : device->combos) {
        // The combinations are altered after the enumeration but before the dialog is built, so
        // its lists are filled from these values. Types and qualities run in parallel: type 2 has
        // 3 quality levels, which the last check sees as "0", "1" and "2".
        combo->multiSampleTypes = {0, 2};
        combo->multiSampleQualities = {1, 3};
        combo->depthStencilMultiSampleConflicts = {{FMT_D24S8, 2}};
      }
  CDeviceSettingsDialog dialog(m.enumeration, m.settings);
  const Texts& depths = dialog.List(L::DepthStencilFormat).texts;
  EXPECT_TRUE(dialog.List(L::DepthStencilFormat).enabled);
  ASSERT_FALSE(depths.empty());
  for (int i = 0; i < int(depths.size()); ++i) {
    dialog.Select(L::DepthStencilFormat, i);
    const Texts& types = dialog.List(L::MultisampleType).texts;
    const bool two =
        std::find(types.begin(), types.end(), "D3DMULTISAMPLE_2_SAMPLES") != types.end();
    EXPECT_EQ(two, depths[size_t(i)] != "D3DFMT_D24S8") << depths[size_t(i)];
    // Without the 2-sample type the list has no index 1 to select.
    if (!two) continue;
    dialog.Select(L::MultisampleType, 1);
    EXPECT_EQ(dialog.List(L::MultisampleQuality).texts, (Texts{"0", "1", "2"}));
  }
}

TEST(DeviceSettingsDialog, NamesOfTheListsEntries) {
  // 16 samples is the highest named type; 17 already falls through to the unknown text.
  EXPECT_EQ(L::MultisampleTypeToString(16), "D3DMULTISAMPLE_16_SAMPLES");
  EXPECT_EQ(L::MultisampleTypeToString(17), "Unknown Multisample Type");
  EXPECT_EQ(L::DeviceTypeName(7), "Unknown devType");
  EXPECT_EQ(L::VertexProcessingName(9), "Unknown VertexProcessingType");
  EXPECT_EQ(L::PresentIntervalName(PRESENT_INTERVAL_IMMEDIATE), "D3DPRESENT_INTERVAL_IMMEDIATE");
  // Direct3D's intervals above the default are single bits, so 3 matches none of them.
  EXPECT_EQ(L::PresentIntervalName(3), "Unknown PresentInterval");
}

TEST(DeviceSettingsDialog, TheWindowSwitchesToFullScreenAndEndsWithOk) {
  SEnumeratedMachine m(kModes);
  CDeviceSettingsDialog dialog(m.enumeration, m.settings);
  vt::test::editor::CUiClicker u;
  bool ended = false, ok = false;
  // The drawing call stands on the left of the || so that it runs on each frame; the other way
  // round, drawing would stop once the dialog had ended. The flag stays true even if later frames
  // return false.
  auto draw = [&] { ended = DrawDeviceSettingsDialog(dialog, &ok) || ended; };
  u.Frames(2, draw);
  u.Save("device_settings_windowed.png");
  ASSERT_TRUE(u.Click("Fullscreen", draw));
  EXPECT_FALSE(dialog.Windowed());
  // One more frame, so that the saved picture shows the lists as refilled by the click.
  u.Frames(1, draw);
  u.Save("device_settings_fullscreen.png");
  ASSERT_TRUE(u.Click("OK", draw));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(ok);
}
