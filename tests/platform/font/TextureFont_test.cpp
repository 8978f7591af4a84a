// The texture font drawn by the real drawing device (SDL's software renderer on the dummy
// video driver) and checked by pixel in the game picture.

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "TestPictures.h"
#include "TestSupport.h"
#include "platform/font/TextureFont.h"
#include "platform/font/GlyphAtlas.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/DeviceTexture.h"

namespace {

// Gives each test its own software device with a scene open on a black picture. Fonts are locals
// of the test body, so they are gone before TearDown ends the scene and before the device they
// point to is destroyed.
class TextureFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(vt::test::CreateSoftwareDevice(m_device)) << m_device.LastError();
    ASSERT_TRUE(m_device.BeginScene());
    // Opaque black, so any colour above zero read back later was drawn by the test.
    m_device.Clear(0xFF000000);
  }
  void TearDown() override { m_device.EndScene(); }

  // A font made and ready to draw.
  void Ready(CTextureFont& font) {
    // The order matters: a font with device objects that are not yet restored refuses to draw. A
    // failed ASSERT leaves only this helper, not the calling test.
    ASSERT_TRUE(font.InitDeviceObjects(&m_device));
    ASSERT_TRUE(font.RestoreDeviceObjects());
  }

  // Reads the picture back while the scene is still open, so a test can draw, look and draw again.
  // EXPECT is used because ASSERT cannot return from a function with a result.
  SImageRGBA Picture() {
    SImageRGBA picture;
    EXPECT_TRUE(m_device.ReadGamePicture(picture));
    return picture;
  }

  // Sum of all colour channels in a rectangle of the picture.
  static long Ink(const SImageRGBA& picture, int left, int top, int right, int bottom) {
    long sum = 0;
    // The rectangle is clamped to the picture, and right and bottom are exclusive, so callers may
    // add a pixel or two of slack at an edge.
    for (int y = std::max(0, top); y < std::min(bottom, picture.height); ++y)
      for (int x = std::max(0, left); x < std::min(right, picture.width); ++x) {
        const uint8_t* p = picture.At(x, y);
        // Alpha is left out, as the opaque background would count as ink. A white pixel adds 765.
        sum += p[0] + p[1] + p[2];
      }
    return sum;
  }

  static long Ink(const SImageRGBA& picture) {
    return Ink(picture, 0, 0, picture.width, picture.height);
  }

  CRenderDevice m_device;
};

// The glyph's rectangle on the sheet, in texels.
SRectI SheetRect(const CTextureFont& font, uint8_t code) {
  // The glyph's edges are stored as fractions of the sheet in the order left, top, right, bottom.
  // On a sheet 256 texels wide, 0.125 is column 32; rounding removes the float error that
  // truncation would turn into a texel too few.
  const auto& g = font.Glyph(code);
  const float w = float(font.TextureWidth()), h = float(font.TextureHeight());
  return {int(std::lround(g[0] * w)), int(std::lround(g[1] * h)), int(std::lround(g[2] * w)),
          int(std::lround(g[3] * h))};
}

} // namespace

TEST(TextureFontCharSet, RussianOrMissingIsCyrillic) {
  // The match is exact, so "russian" in lower case gets 238 like any other language, while a null
  // pointer counts as Russian.
  const std::string russian = "Russian", lower = "russian", polish = "Polish", empty;
  EXPECT_EQ(TextureFontCharSet(nullptr), 204);
  EXPECT_EQ(TextureFontCharSet(&russian), 204);
  EXPECT_EQ(TextureFontCharSet(&lower), 238);
  EXPECT_EQ(TextureFontCharSet(&polish), 238);
  EXPECT_EQ(TextureFontCharSet(&empty), 238);
}

TEST_F(TextureFontTest, NothingDrawsOutsideTheLifeCycle) {
  CTextureFont font("DejaVu Sans", 12, 0, 238);
  STextExtent size;
  EXPECT_FALSE(font.DrawText(10, 10, 0xFFFFFFFF, "Before", 0)); // no device objects
  EXPECT_FALSE(font.GetTextExtent("Before", &size));
  ASSERT_TRUE(font.InitDeviceObjects(&m_device));
  EXPECT_FALSE(font.DrawText(10, 10, 0xFFFFFFFF, "Not restored", 0));
  EXPECT_FALSE(font.GetTextExtent(nullptr, &size));
  EXPECT_FALSE(font.GetTextExtent("x", nullptr));
  ASSERT_TRUE(font.RestoreDeviceObjects());
  EXPECT_FALSE(font.DrawText(10, 10, 0xFFFFFFFF, nullptr, 0));
  font.InvalidateDeviceObjects();
  EXPECT_FALSE(font.DrawText(10, 10, 0xFFFFFFFF, "Lost", 0));
  // The refused calls above must not have left a single pixel behind.
  EXPECT_EQ(Ink(Picture()), 0);

  // A reset in between: the sheet survives, the batch comes back.
  ASSERT_TRUE(m_device.Reset(m_device.Params()));
  // The font was invalidated before the reset and is restored after it. The test opens a new scene
  // here, which TearDown then ends.
  ASSERT_TRUE(m_device.BeginScene());
  m_device.Clear(0xFF000000);
  ASSERT_TRUE(font.RestoreDeviceObjects());
  EXPECT_TRUE(font.DrawText(10, 10, 0xFFFFFFFF, "After reset", 0));
  EXPECT_GT(Ink(Picture()), 0);
  font.InvalidateDeviceObjects();
  font.DeleteDeviceObjects();
  EXPECT_EQ(font.Texture(), nullptr);
  EXPECT_FALSE(font.DrawText(10, 10, 0xFFFFFFFF, "Deleted", 0));
}

// Each texel of the glyph's sheet rectangle lands on the picture pixel the layout gives:
// (x - spacing + column, y + row), white coverage over black.
TEST_F(TextureFontTest, GlyphPixelsLandWhereTheLayoutSays) {
  CTextureFont font("DejaVu Sans", 14, 0, 238);
  Ready(font);
  // At scale 1 one texel covers one pixel, which the comparison below depends on.
  ASSERT_EQ(font.TextScale(), 1.0f);
  const int x = 100, y = 50;
  ASSERT_TRUE(font.DrawText(float(x), float(y), 0xFFFFFFFF, "W", 0));
  const SImageRGBA picture = Picture();
  const SImageRGBA& sheet = *font.Texture()->CpuCopy();
  const SRectI rect = SheetRect(font, 'W');
  // The sheet rectangle has a margin of Spacing() on each side of the glyph, so the quad starts
  // left of the pen. With a spacing of 7, column 0 lands on x 93.
  const int left = x - font.Spacing();
  int mismatches = 0;
  long inkInside = 0;
  for (int row = 0; row < rect.Height(); ++row)
    for (int column = 0; column < rect.Width(); ++column) {
      const int alpha = sheet.At(rect.left + column, rect.top + row)[3];
      const int got = picture.At(left + column, y + row)[1];
      inkInside += got;
      // White blended over black gives the alpha itself, as a = 200 gives 200; the 2 allows for
      // rounding in the blend.
      if (std::abs(got - alpha) > 2) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0);
  // A blank sheet would match a blank picture without a mismatch, so real ink is required too.
  EXPECT_GT(inkInside, 255 * 20);
  // Nothing outside the quad.
  EXPECT_EQ(Ink(picture) / 3, inkInside);
}

TEST_F(TextureFontTest, ColourModulatesTheCoverage) {
  CTextureFont font("DejaVu Sans", 20, 0, 238);
  Ready(font);
  // Colours are packed as alpha, red, green, blue: this one is opaque with red 0x20, green 0xC0
  // and blue 0x40.
  ASSERT_TRUE(font.DrawText(10, 10, 0xFF20C040, "I", 0));
  ASSERT_TRUE(font.DrawText(10, 100, 0x80FFFFFF, "I", 0));
  const SImageRGBA picture = Picture();
  // The stem of the I is fully covered somewhere: find its brightest pixel in each draw.
  int best = 0;
  const uint8_t* full = nullptr;
  // Searches by green, the strongest channel of the first colour. The rows stop at 60, well short
  // of the second draw at 100.
  for (int yy = 10; yy < 60; ++yy)
    for (int xx = 0; xx < 60; ++xx) {
      const uint8_t* p = picture.At(xx, yy);
      if (p[1] > best) best = p[1], full = p;
    }
  ASSERT_NE(full, nullptr);
  EXPECT_NEAR(full[0], 0x20, 2);
  EXPECT_NEAR(full[1], 0xC0, 2);
  EXPECT_NEAR(full[2], 0x40, 2);
  int half = 0;
  for (int yy = 100; yy < 150; ++yy)
    for (int xx = 0; xx < 60; ++xx) half = std::max<int>(half, picture.At(xx, yy)[0]);
  EXPECT_NEAR(half, 0x80, 3); // half-transparent white over black
}

TEST_F(TextureFontTest, PolishAndCyrillicLettersDrawDistinctGlyphs) {
  CTextureFont polish("DejaVu Sans", 16, 0, 238);
  CTextureFont cyrillic("DejaVu Sans", 16, 0, 204);
  Ready(polish);
  Ready(cyrillic);
  const char* letters[] = {"Ł", "Ś", "Ż", "ą", "ę", "L", "S", "Z", "a", "e"};
  const char* cyrillicLetters[] = {"Ж", "Я", "ф", "ы", "Ё"};
  std::set<std::string> shapes;
  // Draws the text alone at a fixed place and returns the red channel of the top left 60 by 60
  // pixels, so equal strings mean equal glyphs.
  auto shapeOf = [&](CTextureFont& font, const char* text) {
    m_device.Clear(0xFF000000);
    EXPECT_TRUE(font.DrawText(20, 20, 0xFFFFFFFF, text, 0));
    const SImageRGBA picture = Picture();
    std::string shape;
    for (int yy = 0; yy < 60; ++yy)
      for (int xx = 0; xx < 60; ++xx) shape += char(picture.At(xx, yy)[0]);
    // At least ten white pixels' worth of ink, so that a missing glyph cannot pass as a distinct
    // shape.
    EXPECT_GT(Ink(picture), 255 * 3 * 10) << text;
    return shape;
  };
  for (const char* letter : letters)
    EXPECT_TRUE(shapes.insert(shapeOf(polish, letter)).second) << letter;
  // The set still holds the Polish shapes, so these letters must differ from those as well as from
  // each other.
  for (const char* letter : cyrillicLetters)
    EXPECT_TRUE(shapes.insert(shapeOf(cyrillic, letter)).second) << letter;
  // A letter the font's code page lacks shows as '?'.
  EXPECT_EQ(shapeOf(cyrillic, "Ł"), shapeOf(cyrillic, "?"));
  EXPECT_EQ(shapeOf(polish, "Ж"), shapeOf(polish, "?"));
}

TEST_F(TextureFontTest, ExtentsSumTheGlyphsWithoutTheirMargins) {
  CTextureFont font("DejaVu Sans", 12, 0, 238);
  Ready(font);
  // A glyph advances the pen by its sheet width less both margins: a rectangle 24 wide with a
  // spacing of 7 advances 10.
  auto width = [&](uint8_t code) { return SheetRect(font, code).Width() - 2 * font.Spacing(); };
  const int row = SheetRect(font, ' ').Height();
  struct Case {
    const char* text;
    int cx;
    int rows;
  };
  // The row count is one more than the number of '\n', so "WW\nA\n" is three rows tall, the last
  // one empty, and an empty text still has one. The width is that of the widest row.
  const Case cases[] = {
      {"", 0, 1},
      {"AB", width('A') + width('B'), 1},
      {"A\x01\x1F"
       "B",
       width('A') + width('B'), 1},  // control codes take no room
      {"A\nWWW", 3 * width('W'), 2}, // the wider second row counts
      {"WW\nA\n", 2 * width('W'), 3},
      {"Łą", width(0xA3) + width(0xB9), 1},
  };
  for (const Case& c : cases) {
    STextExtent size;
    ASSERT_TRUE(font.GetTextExtent(c.text, &size));
    EXPECT_EQ(size.cx, c.cx) << c.text;
    EXPECT_EQ(size.cy, row * c.rows) << c.text;
  }
  // The drawn text covers what the extent says, starting at the pen position.
  STextExtent size;
  ASSERT_TRUE(font.GetTextExtent("Vantrelle", &size));
  ASSERT_TRUE(font.DrawText(200, 300, 0xFFFFFFFF, "Vantrelle", 0));
  const SImageRGBA picture = Picture();
  const long all = Ink(picture);
  // One percent may fall outside for soft edges. The comparison is strict, so a picture with no
  // ink at all fails.
  EXPECT_GT(Ink(picture, 200 - 1, 300, 200 + size.cx + 2, 300 + size.cy), all * 99 / 100);
}

TEST_F(TextureFontTest, SpacesAdvanceAndControlCodesDoNothing) {
  CTextureFont font("DejaVu Sans", 12, 0, 238);
  Ready(font);
  ASSERT_TRUE(font.DrawText(10, 10, 0xFFFFFFFF, "A B", 0));
  // Batches are counted in vertices, six to a quad.
  EXPECT_EQ(font.LastBatches(), std::vector<int>{12}); // two quads, none for the space
  const SImageRGBA spaced = Picture();

  m_device.Clear(0xFF000000);
  ASSERT_TRUE(font.DrawText(10, 10, 0xFFFFFFFF, "A\x01\x02\x1F B", 0));
  const SImageRGBA withControls = Picture();
  EXPECT_EQ(spaced.pixels, withControls.pixels);

  // '\n' returns to the start of the line one row down.
  m_device.Clear(0xFF000000);
  ASSERT_TRUE(font.DrawText(10, 10, 0xFFFFFFFF, "A\nA", 0));
  const SImageRGBA twoRows = Picture();
  const int row = SheetRect(font, ' ').Height();
  // Compares the two rows pixel by pixel; a second 'A' that started at another x or had another
  // row step would differ.
  for (int yy = 0; yy < row; ++yy)
    for (int xx = 0; xx < 40; ++xx)
      EXPECT_EQ(twoRows.At(xx, 10 + yy)[0], twoRows.At(xx, 10 + row + yy)[0]);
}

TEST_F(TextureFontTest, LongTextsDrawInBatchesOfFiftyCharacters) {
  CTextureFont font("DejaVu Sans", 8, 0, 238);
  Ready(font);
  const std::string text(120, 'x');
  ASSERT_TRUE(font.DrawText(0, 0, 0xFFFFFFFF, text.c_str(), 0));
  // 120 characters split into 50, 50 and 20, at six vertices each.
  EXPECT_EQ(font.LastBatches(), (std::vector<int>{300, 300, 120}));
  ASSERT_TRUE(font.DrawText(0, 20, 0xFFFFFFFF, std::string(50, 'x').c_str(), 0));
  // Exactly fifty characters fill one batch, with no empty one after it.
  EXPECT_EQ(font.LastBatches(), std::vector<int>{300});
}

// Glyphs drawn larger than their sheet: point sampling repeats the sheet's own texels, the
// filtered flag blends neighbouring texels into shades in between.
TEST_F(TextureFontTest, TheFilteredFlagBlendsTexelsOfAScaledSheet) {
  CTextureFont font("DejaVu Sans", 40, 0, 238);
  // Set before Ready, so the sheet is built under the limit and 40 point glyphs have to be shrunk
  // to fit it.
  font.SetSheetLimit(256);
  Ready(font);
  ASSERT_LT(font.TextScale(), 1.0f);
  // Counts the different red values in a band of 60 rows, background included. The draws at 10,
  // 200 and 400 have bands that do not overlap, so no clearing is needed between them.
  auto levels = [&](int top) {
    const SImageRGBA picture = Picture();
    std::set<int> seen;
    for (int y = top; y < top + 60; ++y)
      for (int x = 0; x < 400; ++x) seen.insert(picture.At(x, y)[0]);
    return seen.size();
  };
  ASSERT_TRUE(font.DrawText(10, 10, 0xFFFFFFFF, "Vantrelle", 0));
  const size_t point = levels(10);
  ASSERT_TRUE(font.DrawText(10, 200, 0xFFFFFFFF, "Vantrelle", TextFiltered));
  const size_t filtered = levels(200);
  EXPECT_GT(filtered, point) << point << " " << filtered;
  // The flag holds for its own call only.
  ASSERT_TRUE(font.DrawText(10, 400, 0xFFFFFFFF, "Vantrelle", 0));
  EXPECT_EQ(levels(400), point);
}

TEST_F(TextureFontTest, CentringUsesTheFirstRow) {
  CTextureFont font("DejaVu Sans", 12, 0, 238);
  Ready(font);
  STextExtent size;
  // Measures the first row alone, since that is what the drawing call centres by.
  ASSERT_TRUE(font.GetTextExtent("Middle", &size));
  ASSERT_TRUE(font.DrawText(0, 0, 0xFFFFFFFF, "Middle\nand a much longer second row",
                            TextCenterX | TextCenterY));
  const SImageRGBA picture = Picture();
  // The picture is 800 by 600, so a first row 60 wide starts at 370.
  const int left = (800 - size.cx) / 2;
  const int top = (600 - size.cy) / 2;
  // Only the band of the first row is checked at the sides; the longer second row lies below it
  // and may reach further right.
  EXPECT_EQ(Ink(picture, 0, top, left - 1, top + size.cy), 0);
  EXPECT_EQ(Ink(picture, left + size.cx + 2, top, 800, top + size.cy), 0);
  EXPECT_GT(Ink(picture, left, top, left + size.cx + 1, top + size.cy), 0);
  EXPECT_EQ(Ink(picture, 0, 0, 800, top - 1), 0);
}

TEST_F(TextureFontTest, SheetIsLargeEnoughForEveryGlyph) {
  // The table picks a side of 256, 512 and 1024 for these heights, and 16 and 31 are the first to
  // need the larger one.
  for (int height : {15, 16, 31}) {
    CTextureFont font("DejaVu Sans", height, FontBold, 238);
    Ready(font);
    EXPECT_GE(font.TextureWidth(), vt::font::AtlasSideForHeight(height));
    EXPECT_GT(font.TextureHeight(), 0);
    EXPECT_LE(font.Glyph(255)[3], 1.0f);
  }
}

TEST_F(TextureFontTest, UnknownFaceFallsBackAndLogsIt) {
  // Must exist before the font is made ready, or the message about the missing face would be
  // logged unseen.
  vt::test::LogCapture log;
  CTextureFont font("No Such Typeface", 12, 0, 238);
  Ready(font);
  EXPECT_EQ(font.FamilyUsed(), "DejaVu Sans");
  EXPECT_TRUE(log.Contains("\"No Such Typeface\" is not installed"));
  EXPECT_TRUE(font.DrawText(10, 10, 0xFFFFFFFF, "Fallback", 0));
}

// A renderer whose textures are too small for the sheet: the glyphs are rendered smaller and
// drawn scaled back up, and the measured extent still matches what is drawn.
TEST_F(TextureFontTest, ShrunkSheetMeasuresWhatItDraws) {
  CTextureFont full("DejaVu Sans", 40, 0, 238);
  CTextureFont shrunk("DejaVu Sans", 40, 0, 238);
  // Only this font is limited; the other one gives the sizes to compare with.
  shrunk.SetSheetLimit(256);
  Ready(full);
  Ready(shrunk);
  ASSERT_EQ(shrunk.TextureWidth(), 256);
  ASSERT_LT(shrunk.TextScale(), 1.0f);
  STextExtent fullSize, shrunkSize;
  ASSERT_TRUE(full.GetTextExtent("Vantrelle", &fullSize));
  ASSERT_TRUE(shrunk.GetTextExtent("Vantrelle", &shrunkSize));
  // Shrunken glyphs are made at whole pixel sizes, so scaling back up cannot give the exact width.
  // An eighth is allowed: 50 pixels for a width of 400.
  EXPECT_NEAR(shrunkSize.cx, fullSize.cx, fullSize.cx / 8);
  EXPECT_NEAR(shrunkSize.cy, fullSize.cy, fullSize.cy / 8);
  ASSERT_TRUE(shrunk.DrawText(100, 100, 0xFFFFFFFF, "Vantrelle", 0));
  const SImageRGBA picture = Picture();
  int rightmost = 0;
  for (int yy = 0; yy < 600; ++yy)
    for (int xx = 0; xx < 800; ++xx)
      if (picture.At(xx, yy)[0] > 0) rightmost = std::max(rightmost, xx);
  // The text starts at x 100, so its last inked column should lie about cx further on. Had nothing
  // been drawn, rightmost would still be 0 and fail.
  EXPECT_NEAR(rightmost, 100 + shrunkSize.cx, 6);
}
