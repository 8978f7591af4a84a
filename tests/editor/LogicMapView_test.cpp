// The logic map's channels as grey pictures, drawn scrolled, and made again after a reset.

#include "LocationEditorFixture.h"
#include "platform/image/PngEncoder.h"

using namespace vt::test::editor;

TEST(LogicMapView, EachChannelIsTheGreyOfItsByte) {
  // One pixel: blue 10, green 120, red 255, fourth byte 7 (bytes in that order).
  const std::vector<uint8_t> pixels = {10, 120, 255, 7, 1, 2, 3, 4};
  CLogicMapView view;
  view.SetMap(pixels, 2, 1);
  ASSERT_EQ(view.ChannelCount(), 4);
  const int want[4] = {10, 120, 255, 7};
  for (int channel = 0; channel < 4; ++channel) {
    const uint8_t* p = view.Picture(channel).At(0, 0);
    EXPECT_EQ(p[0], want[channel]);
    EXPECT_EQ(p[1], want[channel]);
    EXPECT_EQ(p[2], want[channel]);
    EXPECT_EQ(p[3], 255);
    EXPECT_EQ(view.Picture(channel).At(1, 0)[0], channel + 1);
  }
  EXPECT_EQ(view.Select(4), -1);
  EXPECT_EQ(view.Select(2), 2);
  view.SetMap({1, 2, 3}, 2, 1); // too few pixels for the size
  EXPECT_EQ(view.ChannelCount(), 0);
  EXPECT_EQ(view.Select(0), -1);
  EXPECT_FALSE(view.Draw(0, 0));
}

TEST(LogicMapView, DrawsScrolledWithTheLocationAndAgainAfterADeviceReset) {
  CSceneEnv env;
  // 1200 x 600, green 120 left of 400, 50 from there.
  std::vector<uint8_t> pixels(size_t(1200) * 600 * 4, 0);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 1200; ++x)
      pixels[(size_t(y) * 1200 + size_t(x)) * 4 + 1] = x < 400 ? 120 : 50;
  CLogicMapView view;
  view.SetDevice(env.device.get(), env.sprite.get());
  view.SetMap(pixels, 1200, 600);
  view.Select(1);
  for (bool reset : {false, true}) {
    if (reset) view.ReleaseTextures();
    ASSERT_TRUE(env.device->BeginScene());
    env.device->Clear(0xFF000000);
    EXPECT_TRUE(view.Draw(300, 0));
    env.device->EndScene();
    const SImageRGBA frame = env.Frame();
    if (!reset)
      PngEncoder::WritePngFile(env.scratch.Path().parent_path() / "editor_scaling_channel.png",
                               frame);
    EXPECT_TRUE(Near(PixelOf(frame, 95, 300), {120, 120, 120, 255})) << "location x 395";
    EXPECT_TRUE(Near(PixelOf(frame, 105, 300), {50, 50, 50, 255})) << "location x 405";
  }
}
