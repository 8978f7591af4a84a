#pragma once
// Shared by the font and narrator tests: the real drawing device on SDL's software renderer
// (dummy video driver), generated glyph sheets and pictures, and pixel probes of the frame.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "TestPictures.h"
#include "TestSupport.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/BmpFile.h"
#include "platform/image/Image.h"

namespace vt::test {

inline Rgba DevicePixelOf(const SImageRGBA& image, int x, int y) {
  const uint8_t* p = image.At(x, y);
  return {p[0], p[1], p[2], p[3]};
}

inline std::string ShowDeviceRgba(const Rgba& c) {
  return "(" + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " + std::to_string(c[2]) +
         ", " + std::to_string(c[3]) + ")";
}

// Colours within the software renderer's rounding.
inline ::testing::AssertionResult NearOnDevice(const Rgba& got, const Rgba& want,
                                               int tolerance = 2) {
  for (size_t i = 0; i < 4; ++i)
    if (std::abs(got[i] - want[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "got " << ShowDeviceRgba(got) << ", want " << ShowDeviceRgba(want);
  return ::testing::AssertionSuccess();
}

// Writes a frame under the test output folder (as BMP) for a person to look at.
inline void SaveFrameBmp(const SImageRGBA& image, const std::string& name) {
  WriteBmpFile(std::filesystem::path(VT_TEST_OUTPUT_DIR) / (name + ".bmp"), image);
}

inline Rgba RgbaOf(uint32_t argb) {
  return {int((argb >> 16) & 255), int((argb >> 8) & 255), int(argb & 255), int(argb >> 24)};
}

inline void Fill(SImageRGBA& image, int x0, int y0, int w, int h, uint32_t argb) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      uint8_t* p = image.At(x, y);
      p[0] = uint8_t(argb >> 16);
      p[1] = uint8_t(argb >> 8);
      p[2] = uint8_t(argb);
      p[3] = uint8_t(argb >> 24);
    }
}

// The colour glyph c is painted in: red = c, green = 255 - c, blue 0x80, opaque.
inline uint32_t GlyphColour(int c) {
  return 0xFF000080u | (uint32_t(c) << 16) | (uint32_t(255 - c) << 8);
}

// A 16 x 16 sheet of cells cell x cell, each cell wholly painted in its glyph colour.
inline SImageRGBA GlyphSheet(int cell) {
  SImageRGBA image;
  image.Resize(cell * 16, cell * 16);
  for (int c = 0; c < 256; ++c)
    Fill(image, (c % 16) * cell, (c / 16) * cell, cell, cell, GlyphColour(c));
  return image;
}

// The real device with a begun scene and a black game picture.
class DeviceFixture : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(CreateSoftwareDevice(m_device)) << m_device.LastError();
    ASSERT_TRUE(m_device.BeginScene());
    m_device.Clear(0xFF000000);
    m_sprite = std::make_unique<CSprite>(&m_device);
    m_sprite->Begin();
  }

  SImageRGBA Frame() {
    SImageRGBA image;
    EXPECT_TRUE(m_device.ReadGamePicture(image));
    return image;
  }

  std::unique_ptr<CDeviceTexture> Texture(const SImageRGBA& image) {
    auto texture = m_device.CreateTexture(image);
    if (texture) texture->SetFilter(ETextureFilter::Nearest);
    return texture;
  }

  CRenderDevice m_device;
  std::unique_ptr<CSprite> m_sprite;
};

} // namespace vt::test

#include "gui/Narrator.h"

namespace vt::test {

// The narrator read from the committed "popups.xml", on the real device, with a scripted
// clock that the test moves.
class NarratorFixture : public DeviceFixture {
protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    m_narrator = std::make_unique<CNarrator>();
    m_narrator->SetClock([this] { return m_now; });
    ASSERT_EQ(m_narrator->Load(DataPath("gui/narrator/popups.xml").string()), 1);
    ASSERT_EQ(m_narrator->InitDeviceObjects(&m_device), 0);
  }

  // One frame: update by dt seconds (the clock moves with it), clear, draw, read back.
  SImageRGBA Step(float dt = 0.0f) {
    m_now += uint32_t(dt * 1000.0f);
    m_narrator->UpdatePopups(m_sprite.get(), dt);
    m_device.Clear(0xFF000000);
    m_narrator->DrawPopups(m_sprite.get());
    return Frame();
  }

  uint32_t m_now = 100000;
  std::unique_ptr<CNarrator> m_narrator;
};

} // namespace vt::test
