#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TestPictures.h"
#include "TestSupport.h"
#include "app/FrameRules.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/PngEncoder.h"

TEST(HoverLabel, StaysOnePixelInsideThePicture) {
  struct Row {
    float x, y, width, height, left, top;
  };
  const Row rows[] = {
      {400, 300, 100, 16, 350, 300}, // centred under the cursor
      {10, 300, 100, 16, 1, 300},    // left edge
      {795, 300, 100, 16, 699, 300}, // right edge: ends one pixel left of x = 800
      {400, 0, 100, 16, 350, 1},     // top
      {400, 590, 100, 16, 350, 583}, // bottom: font height plus one above 600
      {400, 584, 100, 16, 350, 583}, // exactly touching counts as over
      // wider than the picture: the left rule first, else the right one, whose left edge
      // then lies outside the picture (the label's end stays in sight)
      {100, 300, 1000, 16, 1, 300},
      {700, 300, 1000, 16, -201, 300},
  };
  for (const Row& row : rows) {
    const SLabelPlace place = PlaceHoverLabel(row.x, row.y, row.width, row.height);
    EXPECT_FLOAT_EQ(place.left, row.left) << row.x << "," << row.y;
    EXPECT_FLOAT_EQ(place.top, row.top) << row.x << "," << row.y;
  }
}

// The label drawn by the game's own font at a point near each edge and corner of the picture
// shows whole, kept off the picture's edges: its glyph rows are taller than the font's
// nominal size, and the whole row stays inside.
TEST(HoverLabel, ALabelNearAnyEdgeShowsWhole) {
  CRenderDevice device;
  ASSERT_TRUE(vt::test::CreateSoftwareDevice(device)) << device.LastError();
  CTextureFont font("DejaVu Sans", 14, FontBold, 238); // the sample game's label font
  ASSERT_TRUE(font.InitDeviceObjects(&device));
  ASSERT_TRUE(font.RestoreDeviceObjects());
  struct SInk {
    int left = 800, top = 600, right = -1, bottom = -1;
    long sum = 0;
  };
  const auto draw = [&](const std::string& text, int x, int y) {
    EXPECT_TRUE(device.BeginScene());
    device.Clear(0xFF000000);
    EXPECT_TRUE(DrawHoverLabelText(font, float(x), float(y), text));
    device.EndScene();
    SImageRGBA picture;
    EXPECT_TRUE(device.ReadGamePicture(picture));
    PngEncoder::WritePngFile(
        std::filesystem::path(VT_TEST_OUTPUT_DIR) / "app" /
            ("hover_label_" + std::to_string(x) + "_" + std::to_string(y) + ".png"),
        picture);
    SInk ink;
    for (int py = 0; py < picture.height; ++py)
      for (int px = 0; px < picture.width; ++px) {
        const int value = picture.At(px, py)[0];
        if (value == 0) continue;
        ink.sum += value;
        ink.left = std::min(ink.left, px);
        ink.right = std::max(ink.right, px);
        ink.top = std::min(ink.top, py);
        ink.bottom = std::max(ink.bottom, py);
      }
    return ink;
  };
  for (const std::string text : {"Ship's Wheel", "gulp, jetty"}) {
    const SInk free = draw(text, 400, 300);
    ASSERT_GT(free.sum, 0) << text;
    const struct {
      int x, y;
    } points[] = {{799, 300}, {0, 300}, {400, 0}, {400, 599}, {799, 599}, {0, 0}, {790, 580}};
    for (const auto& point : points) {
      const SInk ink = draw(text, point.x, point.y);
      const std::string where =
          text + " at " + std::to_string(point.x) + ", " + std::to_string(point.y);
      // The same glyphs (sampled a little differently at another place on the target).
      EXPECT_GT(ink.sum, free.sum * 85 / 100) << where;
      EXPECT_NEAR(ink.right - ink.left, free.right - free.left, 1) << where;
      EXPECT_NEAR(ink.bottom - ink.top, free.bottom - free.top, 1) << where;
      EXPECT_GE(ink.left, 1) << where;
      EXPECT_GE(ink.top, 1) << where;
      EXPECT_LE(ink.right, 798) << where;
      EXPECT_LE(ink.bottom, 598) << where;
    }
  }
}

// On a light picture (a cream chart, a map's parchment) the yellow label has a dark rim
// around its glyphs, so it can be read; the glyphs themselves stay yellow.
TEST(HoverLabel, ReadsOnALightPicture) {
  CRenderDevice device;
  ASSERT_TRUE(vt::test::CreateSoftwareDevice(device)) << device.LastError();
  CTextureFont font("DejaVu Sans", 14, FontBold, 238);
  ASSERT_TRUE(font.InitDeviceObjects(&device));
  ASSERT_TRUE(font.RestoreDeviceObjects());
  EXPECT_TRUE(device.BeginScene());
  device.Clear(0xFFF0E6CC); // cream
  EXPECT_TRUE(DrawHoverLabelText(font, 400.0f, 300.0f, "Lighthouse Steps"));
  device.EndScene();
  SImageRGBA picture;
  ASSERT_TRUE(device.ReadGamePicture(picture));
  PngEncoder::WritePngFile(
      std::filesystem::path(VT_TEST_OUTPUT_DIR) / "app" / "hover_label_on_cream.png", picture);
  int yellow = 0, dark = 0;
  for (int py = 290; py < 330; ++py)
    for (int px = 320; px < 480; ++px) {
      const uint8_t* p = picture.At(px, py);
      if (p[0] > 200 && p[1] > 200 && p[2] < 80) ++yellow;
      if (p[0] < 60 && p[1] < 60 && p[2] < 60) ++dark;
    }
  EXPECT_GT(yellow, 100) << "the glyphs are yellow";
  EXPECT_GT(dark, yellow / 2) << "a dark rim sets them off the cream";
}

TEST(LocationSteps, SplitsAFrameIntoBoundedSteps) {
  const std::vector<float> steps = LocationSteps(0.1f);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_FLOAT_EQ(steps[0], 0.042f);
  EXPECT_FLOAT_EQ(steps[1], 0.042f);
  EXPECT_NEAR(steps[2], 0.016f, 1e-6);
  EXPECT_TRUE(LocationSteps(0.0f).empty());
  EXPECT_TRUE(LocationSteps(-1.0f).empty());
  EXPECT_EQ(LocationSteps(0.042f).size(), 1u);
  EXPECT_EQ(LocationSteps(0.09f, 0.03f).size(), 3u);
  // A frame after a stall of minutes is bounded rather than replayed step by step.
  EXPECT_EQ(LocationSteps(600.0f).size(), 240u);
}
