// Device enumeration and choice over made-up machines: a table of display descriptions and
// the settings chosen for each.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DeviceEnumeration.h"

namespace {

// Builds machines out of plain data, a list of displays with their modes and a list of renderers,
// and checks which device settings are picked for each. The tests follow one path: SetSystem takes
// the address of the machine's description, Enumerate turns it into adapters, devices and
// combinations, and a Find function searches those and fills one part of an SDeviceSettings. The
// description is held in a local declared before the enumeration, so it outlives it. Expected
// results are literal values, so a change in the order of the search shows up as a differing
// field.
SDisplayMode Mode(int w, int h, int hz, EPixelFormat f = EPixelFormat::RGB888) {
  return SDisplayMode{w, h, hz, f};
}

// The fields are positional. In the cases below a first bool of true leads to DEVTYPE_HAL and
// false to DEVTYPE_REF; the second is drawing into textures, which makes a renderer unusable when
// false.
SRendererInfo Accelerated() { return SRendererInfo{"opengl", true, true, true, 8192, 8192}; }
SRendererInfo Software() { return SRendererInfo{"software", false, true, false, 0, 0}; }

struct SMachine {
  std::vector<SDisplayInfo> displays;
  std::vector<SRendererInfo> renderers;
  // Returns a new object holding copies of both lists. Callers keep it in a named local because
  // SetSystem is given its address.
  SDisplaySystemInfo Info() const { return SDisplaySystemInfo{"test", displays, renderers}; }
};

// The desktop mode is given apart from the mode list and need not appear in it: "Old panel" below
// has a 16-bit desktop and a single 32-bit mode.
SDisplayInfo Display(const std::string& name, SDisplayMode desktop,
                     std::vector<SDisplayMode> modes) {
  return SDisplayInfo{name, desktop, std::move(modes)};
}

// When exists is false the other fields are not compared. The adapter format and the back buffer
// are separate because they can differ: the software renderer is expected to give X8R8G8B8 for the
// first and A8R8G8B8 for the second.
struct SExpectedPart {
  bool exists;
  int adapter;
  EDeviceType type;
  int width, height, refresh;
  EDeviceFormat adapterFormat, backBuffer;
};

// The two expectations are independent. With a 16-bit desktop and a 32-bit 800 x 600 mode, full
// screen may switch the display to 32 bits, while a window has to keep the desktop's R5G6B5.
struct SChoiceCase {
  const char* what;
  SMachine machine;
  SExpectedPart fullscreen; // the game's choice: 800 x 600, desktop fallback
  SExpectedPart windowed;
};

// Only the leading false matters; the remaining values just fill the fields, as ExpectPart is not
// reached for such a case.
const SExpectedPart kNone{false, 0, DEVTYPE_HAL, 0, 0, 0, FMT_UNKNOWN, FMT_UNKNOWN};

// The assertion guards the reads through deviceCombo below, which is null in a part that no search
// has filled. It leaves this helper only, so the caller carries on with its own checks.
void ExpectPart(const SDeviceSettingsPart& part, const SExpectedPart& want, const char* which) {
  SCOPED_TRACE(which);
  ASSERT_NE(part.deviceCombo, nullptr);
  EXPECT_EQ(part.adapterInfo->adapterOrdinal, want.adapter);
  EXPECT_EQ(part.deviceInfo->devType, want.type);
  EXPECT_EQ(part.displayMode.width, want.width);
  EXPECT_EQ(part.displayMode.height, want.height);
  EXPECT_EQ(part.displayMode.refreshRate, want.refresh);
  EXPECT_EQ(part.deviceCombo->adapterFormat, want.adapterFormat);
  EXPECT_EQ(part.deviceCombo->backBufferFormat, want.backBuffer);
}

} // namespace

TEST(DeviceChoice, TableOfMachines) {
  const SDisplayMode desktop1080 = Mode(1920, 1080, 60);
  const std::vector<SChoiceCase> cases = {
      {"800 x 600 at 85, 60 and 75 Hz: the lowest rate, HAL, same formats",
       {{Display(
            "Panel", desktop1080,
            {Mode(1920, 1080, 60), Mode(800, 600, 85), Mode(800, 600, 60), Mode(800, 600, 75)})},
        {Accelerated(), Software()}},
       {true, 0, DEVTYPE_HAL, 800, 600, 60, FMT_X8R8G8B8, FMT_X8R8G8B8},
       {true, 0, DEVTYPE_HAL, 1920, 1080, 60, FMT_X8R8G8B8, FMT_X8R8G8B8}},
      {"no 800 x 600 mode: the desktop mode, letterboxed",
       {{Display("Panel", desktop1080,
                 {Mode(1920, 1080, 60), Mode(1280, 720, 60), Mode(1024, 768, 60)})},
        {Accelerated(), Software()}},
       {true, 0, DEVTYPE_HAL, 1920, 1080, 60, FMT_X8R8G8B8, FMT_X8R8G8B8},
       {true, 0, DEVTYPE_HAL, 1920, 1080, 60, FMT_X8R8G8B8, FMT_X8R8G8B8}},
      {"800 x 600 only in 16 bits: not the game's mode, the desktop instead",
       {{Display("Old", desktop1080,
                 {Mode(1920, 1080, 60), Mode(800, 600, 60, EPixelFormat::RGB565)})},
        {Accelerated()}},
       {true, 0, DEVTYPE_HAL, 1920, 1080, 60, FMT_X8R8G8B8, FMT_X8R8G8B8},
       {true, 0, DEVTYPE_HAL, 1920, 1080, 60, FMT_X8R8G8B8, FMT_X8R8G8B8}},
      {"software renderer only (headless): the reference device everywhere",
       {{Display("Dummy", Mode(1024, 768, 0), {Mode(1024, 768, 0), Mode(800, 600, 0)})},
        {Software()}},
       {true, 0, DEVTYPE_REF, 800, 600, 0, FMT_X8R8G8B8, FMT_A8R8G8B8},
       {true, 0, DEVTYPE_REF, 1024, 768, 0, FMT_X8R8G8B8, FMT_A8R8G8B8}},
      {"16-bit desktop: windowed only on 16-bit combinations",
       {{Display(
            "Panel", Mode(1024, 768, 60, EPixelFormat::RGB565),
            {Mode(1024, 768, 60, EPixelFormat::RGB565), Mode(800, 600, 60), Mode(1024, 768, 60)})},
        {Accelerated()}},
       {true, 0, DEVTYPE_HAL, 800, 600, 60, FMT_X8R8G8B8, FMT_X8R8G8B8},
       {true, 0, DEVTYPE_HAL, 1024, 768, 60, FMT_R5G6B5, FMT_R5G6B5}},
      {"first display too small: dropped, the second keeps ordinal 1",
       {{Display("Tiny", Mode(320, 240, 60), {Mode(320, 240, 60)}),
         Display("Big", Mode(1280, 1024, 75), {Mode(1280, 1024, 75), Mode(800, 600, 75)})},
        {Accelerated()}},
       {true, 1, DEVTYPE_HAL, 800, 600, 75, FMT_X8R8G8B8, FMT_X8R8G8B8},
       // The windowed search uses the first display's desktop (320 x 240 in 32 bits).
       {true, 1, DEVTYPE_HAL, 320, 240, 60, FMT_X8R8G8B8, FMT_X8R8G8B8}},
      {"no renderer that draws into textures: nothing usable",
       {{Display("Panel", desktop1080, {Mode(1920, 1080, 60), Mode(800, 600, 60)})},
        {SRendererInfo{"direct", true, false, false, 0, 0}}},
       kNone,
       kNone},
  };
  for (const SChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SDisplaySystemInfo info = c.machine.Info();
    CDeviceEnumeration enumeration;
    // Has to be set before Enumerate, which builds the combinations; the D16 depth format expected
    // further down depends on it.
    enumeration.usesDepthBuffer = true;
    enumeration.SetSystem(&info);
    // Zero comes back even for the machine with no usable renderer. That nothing was found shows
    // only in the false results of the searches.
    ASSERT_EQ(enumeration.Enumerate(), 0);
    SDeviceSettings settings;
    // The last argument lets the desktop mode stand in when 800 x 600 is absent; the next test
    // passes false there and gets no result.
    const bool full = FindFixedFullscreenMode(enumeration, 800, 600, false, false, true, settings);
    ASSERT_EQ(full, c.fullscreen.exists);
    if (full) {
      ExpectPart(settings.fullscreenPart, c.fullscreen, "full screen");
      // A successful search sets the windowed flag itself: false here, true after the windowed
      // search. With both run on one object, the later one decides the mode in use.
      EXPECT_FALSE(settings.windowed);
      EXPECT_EQ(settings.fullscreenPart.presentInterval, PRESENT_INTERVAL_DEFAULT);
      EXPECT_EQ(settings.fullscreenPart.depthStencilFormat, FMT_D16);
    }
    // Uses the same settings object, since each search fills its own part.
    const bool windowed = FindWindowedMode(enumeration, 800, 600, false, false, settings);
    ASSERT_EQ(windowed, c.windowed.exists);
    if (windowed) {
      ExpectPart(settings.windowedPart, c.windowed, "windowed");
      EXPECT_TRUE(settings.windowed);
      // The part's own width and height are the size asked for, while its displayMode describes
      // the desktop. On the first machine that is an 800 x 600 window over a 1920 x 1080 mode.
      EXPECT_EQ(settings.windowedPart.width, 800);
      EXPECT_EQ(settings.windowedPart.height, 600);
    }
  }
}

TEST(DeviceChoice, ExactModeRequiredWithoutTheDesktopFallback) {
  SMachine m{{Display("Panel", Mode(1920, 1080, 60), {Mode(1920, 1080, 60)})}, {Accelerated()}};
  const SDisplaySystemInfo info = m.Info();
  CDeviceEnumeration enumeration;
  enumeration.SetSystem(&info);
  enumeration.Enumerate();
  SDeviceSettings settings;
  EXPECT_FALSE(FindFixedFullscreenMode(enumeration, 800, 600, false, false, false, settings));
  EXPECT_EQ(settings.fullscreenPart.deviceCombo, nullptr) << "nothing written";
  // A fresh SDeviceSettings starts as windowed, so true here means the failed search left the flag
  // alone.
  EXPECT_TRUE(settings.windowed);
}

TEST(DeviceChoice, EnumerationFiltersAndOrders) {
  // Six modes go in and four come out: 639 x 480 is one pixel too narrow and one format is
  // unknown. The desktop mode is already in the list and must not appear twice.
  SMachine m{{Display("Panel", Mode(1024, 768, 60),
                      {Mode(1024, 768, 75), Mode(640, 480, 60), Mode(639, 480, 60),
                       Mode(1024, 768, 60), Mode(800, 600, 60, EPixelFormat::RGB565),
                       Mode(800, 600, 60, EPixelFormat::Unknown)})},
             {Accelerated(), Software()}};
  const SDisplaySystemInfo info = m.Info();
  CDeviceEnumeration enumeration;
  enumeration.SetSystem(&info);
  ASSERT_EQ(enumeration.Enumerate(), 0);
  ASSERT_EQ(enumeration.Adapters().size(), 1u);
  // Refers to a record owned by the enumeration, so it must not be used after another Enumerate,
  // which rebuilds the list.
  const SAdapterInfo& adapter = *enumeration.Adapters()[0];
  // Below 640 x 480 and unknown formats are gone; sorted by width, height, format, rate.
  std::vector<SDisplayModeRecord> want = {{640, 480, 60, FMT_X8R8G8B8},
                                          {800, 600, 60, FMT_R5G6B5},
                                          {1024, 768, 60, FMT_X8R8G8B8},
                                          {1024, 768, 75, FMT_X8R8G8B8}};
  EXPECT_EQ(adapter.displayModes, want);
  // HAL first, then REF; SW never.
  ASSERT_EQ(adapter.devices.size(), 2u);
  EXPECT_EQ(adapter.devices[0]->devType, DEVTYPE_HAL);
  EXPECT_EQ(adapter.devices[1]->devType, DEVTYPE_REF);
  for (const auto& device : adapter.devices) {
    for (const auto& combo : device->combos) {
      for (uint32_t interval : combo->presentIntervals) {
        // A windowed combination must not offer to wait for two, three or four refreshes;
        // full-screen ones are not restricted here.
        if (combo->windowed) {
          EXPECT_NE(interval, PRESENT_INTERVAL_TWO);
          EXPECT_NE(interval, PRESENT_INTERVAL_THREE);
          EXPECT_NE(interval, PRESENT_INTERVAL_FOUR);
        }
      }
      // Immediate comes first in the list, yet the searches pick PRESENT_INTERVAL_DEFAULT, so the
      // choice is not simply the first entry.
      EXPECT_EQ(combo->presentIntervals.front(), PRESENT_INTERVAL_IMMEDIATE);
      EXPECT_EQ(combo->multiSampleTypes, std::vector<int>{0});
    }
  }
  // HAL: pure hardware first; REF: software only.
  EXPECT_EQ(adapter.devices[0]->combos[0]->vertexProcessingTypes.front(), PURE_HARDWARE_VP);
  EXPECT_EQ(adapter.devices[1]->combos[0]->vertexProcessingTypes,
            std::vector<VertexProcessingType>{SOFTWARE_VP});
}

TEST(DeviceChoice, ConfirmCallbackCanRefuseVertexProcessingKinds) {
  SMachine m{{Display("Panel", Mode(800, 600, 60), {Mode(800, 600, 60)})}, {Accelerated()}};
  const SDisplaySystemInfo info = m.Info();
  CDeviceEnumeration enumeration;
  enumeration.SetSystem(&info);
  // Enumerate consults the callback while it builds the combinations, so it must be set
  // beforehand. With the pure hardware kind refused, HARDWARE_VP is the best one left and the
  // search takes it.
  enumeration.SetConfirmDeviceCallback([](const SDeviceCaps&, VertexProcessingType kind,
                                          EDeviceFormat) { return kind != PURE_HARDWARE_VP; });
  enumeration.Enumerate();
  SDeviceSettings settings;
  ASSERT_TRUE(FindWindowedMode(enumeration, 800, 600, false, false, settings));
  EXPECT_EQ(settings.windowedPart.vertexProcessingType, HARDWARE_VP);
  EXPECT_EQ(DeviceDescription(settings.windowedPart), "HAL (hw vp): Panel");
  // Refusing everything leaves no combination, and the adapter is dropped.
  enumeration.SetConfirmDeviceCallback(
      [](const SDeviceCaps&, VertexProcessingType, EDeviceFormat) { return false; });
  // Running it again discards the adapters of the first run. The settings found above refer to
  // those records and are not read after this.
  enumeration.Enumerate();
  EXPECT_TRUE(enumeration.Adapters().empty());
}

TEST(DeviceChoice, RequireFiltersAndTheGeneralFullScreenChoice) {
  SMachine m{{Display("Panel", Mode(1280, 1024, 60),
                      {Mode(1280, 1024, 60), Mode(1280, 1024, 75), Mode(800, 600, 60)})},
             {Accelerated(), Software()}};
  const SDisplaySystemInfo info = m.Info();
  CDeviceEnumeration enumeration;
  enumeration.SetSystem(&info);
  enumeration.Enumerate();
  SDeviceSettings settings;
  // The last argument limits the search to the reference device, although a HAL device is present.
  // The 640 x 480 window needs no display mode of that size.
  ASSERT_TRUE(FindWindowedMode(enumeration, 640, 480, false, true, settings));
  EXPECT_EQ(settings.windowedPart.deviceInfo->devType, DEVTYPE_REF);
  // The monitor's name is left out for the reference device, unlike the HAL text in the test
  // before.
  EXPECT_EQ(DeviceDescription(settings.windowedPart), "REF (sw vp)");
  // Writes the full-screen part of the same object. With both filters off, HAL wins again over the
  // reference device.
  ASSERT_TRUE(FindFullscreenMode(enumeration, false, false, settings));
  EXPECT_EQ(settings.fullscreenPart.deviceInfo->devType, DEVTYPE_HAL);
  // The desktop mode itself, refresh rate included.
  EXPECT_EQ(settings.fullscreenPart.displayMode,
            (SDisplayModeRecord{1280, 1024, 60, FMT_X8R8G8B8}));
  EXPECT_FALSE(settings.windowed);
}

TEST(DeviceChoice, FormatTablesAndNames) {
  EXPECT_EQ(ColorChannelBits(FMT_X8R8G8B8), 8);
  EXPECT_EQ(ColorChannelBits(FMT_R5G6B5), 5);
  EXPECT_EQ(ColorChannelBits(FMT_A2R10G10B10), 10);
  EXPECT_EQ(AlphaChannelBits(FMT_A1R5G5B5), 1);
  // The X bits are unused padding, so they do not count as alpha.
  EXPECT_EQ(AlphaChannelBits(FMT_X8R8G8B8), 0);
  EXPECT_EQ(DepthBits(FMT_D15S1), 15);
  EXPECT_EQ(StencilBits(FMT_D24X4S4), 4);
  // The flag chooses between the name with its D3DFMT_ prefix and the bare one. A value outside
  // the enum still gives a text, not null.
  EXPECT_STREQ(FormatToString(FMT_X8R8G8B8, true), "D3DFMT_X8R8G8B8");
  EXPECT_STREQ(FormatToString(FMT_D24S8, false), "D24S8");
  EXPECT_STREQ(FormatToString(EDeviceFormat(9999), false), "Unknown format");
  // The alpha of a display's pixel format is dropped: a desktop has none to show.
  EXPECT_EQ(FromPixelFormat(EPixelFormat::ARGB8888), FMT_X8R8G8B8);
  EXPECT_EQ(FromPixelFormat(EPixelFormat::Unknown), FMT_UNKNOWN);
  // Two bits are set for this kind, 0x40 and 0x10. A number that is no known kind gives no flags
  // at all.
  EXPECT_EQ(BehaviorFlagsOf(PURE_HARDWARE_VP), 0x50u);
  EXPECT_EQ(BehaviorFlagsOf(7), 0u);
}

TEST(DeviceChoice, TheGeneralFullScreenChoiceComparesEachAdaptersOwnDesktop) {
  // The first adapter's desktop is 16-bit, its only mode 32-bit: it takes a 32-bit combination
  // that does not match its own desktop (nothing else is taken yet). The second adapter's
  // 32-bit combinations match its own desktop: each is judged against the desktop of the
  // adapter examined, and the one whose back buffer is its adapter format ends the search.
  SMachine m{
      {Display("Old panel", Mode(1024, 768, 60, EPixelFormat::RGB565),
               {Mode(1024, 768, 60, EPixelFormat::RGB888)}),
       Display("New panel", Mode(1920, 1080, 60), {Mode(1920, 1080, 60), Mode(800, 600, 60)})},
      {Accelerated()}};
  const SDisplaySystemInfo info = m.Info();
  CDeviceEnumeration enumeration;
  enumeration.SetSystem(&info);
  enumeration.Enumerate();
  SDeviceSettings settings;
  // The first adapter already offers a usable 1024 x 768 mode, so the expected ordinal 1 proves
  // that the search did not stop there.
  ASSERT_TRUE(FindFullscreenMode(enumeration, false, false, settings));
  ExpectPart(settings.fullscreenPart,
             {true, 1, DEVTYPE_HAL, 1920, 1080, 60, FMT_X8R8G8B8, FMT_X8R8G8B8}, "full screen");
}
