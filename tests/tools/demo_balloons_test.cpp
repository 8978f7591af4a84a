// The sample game's balloons read by the narrator itself from the committed "popups.xml", its
// balloon pictures and fonts, drawn on the real device. The frame is written under the test
// output folder as "demo_balloons.png" for a person to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../gui/ScreenTestKit.h"
#include "gui/Narrator.h"

using namespace vt::test;

namespace {

namespace stdfs = std::filesystem;
const stdfs::path kDemo = stdfs::path(VT_SOURCE_DIR) / "data" / "demo";

bool AnyPixel(const SImageRGBA& frame, int x0, int y0, int x1, int y1, const Rgba& colour,
              int tolerance) {
  for (int y = std::max(0, y0); y < std::min(frame.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(frame.width, x1); ++x)
      if (Near(PixelOf(frame, x, y), colour, tolerance)) return true;
  return false;
}

} // namespace

// Every kind of balloon from the committed balloon pictures and fonts: the cream inside of the
// balloon and the dark text show next to each anchor.
TEST(DemoScreens, BalloonsOfEveryKindDrawFromTheCommittedPicturesAndFonts) {
  CScreenRig rig;
  ASSERT_TRUE(rig.Start());
  CNarrator narrator;
  uint32_t now = 1000;
  narrator.SetClock([&] { return now; });
  ASSERT_EQ(narrator.Load((kDemo / "popups" / "popups.xml").string()), 1);
  ASSERT_EQ(narrator.InitDeviceObjects(rig.Device()), 0);
  const struct {
    int kind, x, y, side;
    const char* text;
  } lines[] = {{0, 200, 200, 1, "Gullhaven at last. But why is the lighthouse dark?"},
               {1, 600, 200, 0, "Dusty stairs and a heap of gull feathers."},
               {2, 200, 480, 1, "Hnnnng!"},
               {3, 600, 480, 0, "Zażółć gęślą jaźń"}};
  for (const auto& l : lines)
    ASSERT_GT(narrator.Say(l.kind, l.x, l.y, l.text, l.side, 5000), 0) << l.text;
  narrator.UpdatePopups(rig.Sprite(), 0.05f);
  rig.Clear();
  ASSERT_TRUE(narrator.DrawPopups(rig.Sprite()));
  const SImageRGBA frame = rig.Frame();
  SaveFrame(frame, "demo_balloons");
  const Rgba cream{255, 250, 235, 255}, ink{42, 36, 64, 255};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.text);
    EXPECT_TRUE(AnyPixel(frame, l.x - 260, l.y - 160, l.x + 260, l.y + 10, cream, 6));
    EXPECT_TRUE(AnyPixel(frame, l.x - 260, l.y - 160, l.x + 260, l.y + 10, ink, 30));
  }
}
