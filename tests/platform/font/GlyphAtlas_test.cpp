#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include "RunCommand.h"
#include "TestSupport.h"
#include "platform/font/FontFinder.h"
#include "platform/font/GlyphAtlas.h"
#include "platform/font/GlyphRasterizer.h"

using namespace vt::font;

namespace {

// Sum of the alpha inside a glyph's rectangle and a hash of its pixels.
struct SGlyphInk {
  long alphaSum = 0;
  size_t hash = 0;
};

SGlyphInk InkOf(const SGlyphAtlas& atlas, uint8_t code) {
  const auto& g = atlas.glyphs[size_t(code - kFirstAtlasCode)];
  const int left = int(g[0] * atlas.width + 0.5f), top = int(g[1] * atlas.height + 0.5f);
  const int right = int(g[2] * atlas.width + 0.5f), bottom = int(g[3] * atlas.height + 0.5f);
  SGlyphInk ink;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      const uint8_t a = atlas.image.At(x, y)[3];
      ink.alphaSum += a;
      ink.hash = ink.hash * 131 + a;
    }
  return ink;
}

SGlyphAtlas Build(int points, ECodePage page, int maxTexture = 0, bool bold = false) {
  SGlyphAtlasRequest request;
  request.family = "DejaVu Sans";
  request.heightPoints = points;
  request.codePage = page;
  request.maxTextureSize = maxTexture;
  request.bold = bold;
  SGlyphAtlas atlas;
  EXPECT_TRUE(BuildGlyphAtlas(request, &atlas));
  return atlas;
}

} // namespace

TEST(FontFinder, KnownFamilyIsFoundAsItself) {
  SFontFace face;
  ASSERT_TRUE(FindFontFace("DejaVu Sans", false, false, &face));
  EXPECT_EQ(face.family, "DejaVu Sans");
  EXPECT_FALSE(face.substituted);
  EXPECT_FALSE(face.file.empty());
  SFontFace bold;
  ASSERT_TRUE(FindFontFace("dejavusans", true, false, &bold)); // blanks and case ignored
  EXPECT_TRUE(bold.bold);
  EXPECT_NE(bold.file, face.file);
}

TEST(FontFinder, UnknownFamilyFallsBackToDejaVuAndSaysSo) {
  vt::test::LogCapture log;
  SFontFace face;
  ASSERT_TRUE(FindFontFace("Times Of Vantrelle", false, false, &face));
  EXPECT_TRUE(face.substituted);
  EXPECT_EQ(face.family, kFallbackFamily);
  EXPECT_TRUE(log.Contains("\"Times Of Vantrelle\" is not installed"));
  SFontFace empty;
  ASSERT_TRUE(FindFontFace("", false, false, &empty));
  EXPECT_TRUE(empty.substituted);
}

// fontconfig keeps its caches until it is told to give them back: a program that looked a font
// up must end with nothing of fontconfig's left for the leak check (which, each time it has a
// leak to match against its suppressions, starts a symbolizer).
TEST(FontFinder, AProgramThatLookedUpAFontEndsWithNothingLeft) {
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  const vt::test::SCommandRun run =
      vt::test::RunCommand("LSAN_OPTIONS=detect_leaks=1:exitcode=23 \"" + self +
                           "\" --gtest_filter=FontFinder.KnownFamilyIsFoundAsItself 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("LeakSanitizer"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test"), std::string::npos) << run.output;
}

TEST(GlyphAtlas, SideFollowsTheHeight) {
  const std::pair<int, int> cases[] = {{8, 256},   {15, 256},  {16, 512},  {30, 512},
                                       {31, 1024}, {60, 1024}, {61, 2048}, {-20, 512}};
  for (const auto& [height, side] : cases) EXPECT_EQ(AtlasSideForHeight(height), side) << height;
}

// At the sizes the table picks, 224 glyphs of a real face overflow the sheet; the sheet grows
// (one side at a time) instead of cutting the glyphs off, and every rectangle stays inside.
TEST(GlyphAtlas, EveryGlyphFitsInsideTheSheet) {
  for (int points : {8, 12, 15, 16, 31}) {
    const SGlyphAtlas atlas = Build(points, ECodePage::Windows1250);
    EXPECT_GE(atlas.width, AtlasSideForHeight(points)) << points;
    EXPECT_LE(atlas.height, atlas.width); // grows wide first
    EXPECT_EQ(atlas.height % 16, 0);
    // No more than one partly used band of 16 rows below the last glyph row.
    float lowest = 0.0f;
    for (const auto& g : atlas.glyphs) lowest = std::max(lowest, g[3]);
    EXPECT_LT(atlas.height - lowest * atlas.height, 16.0f) << points;
    EXPECT_EQ(atlas.image.width, atlas.width);
    EXPECT_EQ(atlas.image.height, atlas.height);
    EXPECT_EQ(atlas.textScale, 1.0f);
    EXPECT_EQ(atlas.pixelHeight, (points * 96 + 36) / 72);
    EXPECT_EQ(atlas.spacing, int(std::ceil(atlas.lineHeight * 0.3)));
    for (const auto& g : atlas.glyphs) {
      EXPECT_GE(g[0], 0.0f);
      EXPECT_GE(g[1], 0.0f);
      EXPECT_LE(g[2], 1.0f) << points;
      EXPECT_LE(g[3], 1.0f) << points;
      EXPECT_LT(g[0], g[2]);
      EXPECT_NEAR((g[3] - g[1]) * atlas.height, atlas.lineHeight, 1e-3);
    }
  }
}

TEST(GlyphAtlas, TexelsAreWhiteWithSixteenAlphaLevels) {
  const SGlyphAtlas atlas = Build(12, ECodePage::Windows1250);
  std::set<int> alphas;
  for (int i = 0; i < atlas.width * atlas.height; ++i) {
    const uint8_t* p = atlas.image.pixels.data() + size_t(i) * 4;
    if (p[3] == 0) {
      EXPECT_EQ(p[0] + p[1] + p[2], 0);
      continue;
    }
    EXPECT_EQ(p[0] & p[1] & p[2], 255);
    EXPECT_EQ(p[3] % 17, 0);
    alphas.insert(p[3]);
  }
  EXPECT_GT(alphas.size(), 8u); // antialiased edges, not a one-bit mask
  EXPECT_TRUE(alphas.count(255));
}

TEST(GlyphAtlas, PolishAndCyrillicLettersHaveDistinctInk) {
  const SGlyphAtlas polish = Build(14, ECodePage::Windows1250);
  const SGlyphAtlas cyrillic = Build(14, ECodePage::Windows1251);
  // Ł Ś Ż ą ł in 1250; Ж Я Ё д ы in 1251.
  const uint8_t polishCodes[] = {0xA3, 0x8C, 0xAF, 0xB9, 0xB3, 'L', 'S', 'Z', 'a', 'l'};
  const uint8_t cyrillicCodes[] = {0xC6, 0xDF, 0xA8, 0xE4, 0xFB};
  std::set<size_t> hashes;
  for (uint8_t code : polishCodes) {
    const SGlyphInk ink = InkOf(polish, code);
    EXPECT_GT(ink.alphaSum, 255 * 5) << int(code);
    EXPECT_TRUE(hashes.insert(ink.hash).second) << int(code);
  }
  for (uint8_t code : cyrillicCodes) {
    const SGlyphInk ink = InkOf(cyrillic, code);
    EXPECT_GT(ink.alphaSum, 255 * 5) << int(code);
    EXPECT_TRUE(hashes.insert(ink.hash).second) << int(code);
  }
  // The space has a cell but no ink.
  EXPECT_EQ(InkOf(polish, ' ').alphaSum, 0);
  // The same byte is a different letter in each code page (0xC6: Ć against Ж).
  EXPECT_NE(InkOf(polish, 0xC6).hash, InkOf(cyrillic, 0xC6).hash);
}

TEST(GlyphAtlas, SmallRendererShrinksTheGlyphsAndSaysByHowMuch) {
  const SGlyphAtlas atlas = Build(40, ECodePage::Windows1250, 256);
  EXPECT_EQ(atlas.width, 256);
  EXPECT_EQ(atlas.height, 256);
  EXPECT_LT(atlas.textScale, 0.25f);
  EXPECT_GT(atlas.textScale, 0.0f);
  for (const auto& g : atlas.glyphs) EXPECT_LE(g[3], 1.0f);
}

// Absurd sizes from a settings file are shrunk to glyphs that fit before any is rendered:
// the sheet is the largest, every glyph is on it with ink, and the text scale says how much
// smaller they came out than asked.
TEST(GlyphAtlas, AbsurdSizesStartFromGlyphsThatCanFit) {
  for (int points : {5000, -5000, 100000}) {
    SCOPED_TRACE(points);
    const SGlyphAtlas atlas = Build(points, ECodePage::Windows1250, 2048);
    EXPECT_EQ(atlas.width, 2048);
    EXPECT_LE(atlas.pixelHeight, 2048 / 8);
    EXPECT_GT(atlas.pixelHeight, 2048 / 24) << "not shrunk further than needed to fit";
    EXPECT_NEAR(atlas.textScale,
                float(atlas.pixelHeight) * 72.0f / (float(std::abs(points)) * 96.0f),
                atlas.textScale * 0.1f);
    for (const auto& g : atlas.glyphs) EXPECT_LE(g[3], 1.0f);
    EXPECT_GT(InkOf(atlas, uint8_t('W')).alphaSum, 0);
  }
}

TEST(GlyphAtlas, BoldInksMoreThanRegular) {
  const SGlyphAtlas regular = Build(14, ECodePage::Windows1250);
  const SGlyphAtlas bold = Build(14, ECodePage::Windows1250, 0, true);
  EXPECT_GT(InkOf(bold, 'H').alphaSum, InkOf(regular, 'H').alphaSum * 11 / 10);
}

TEST(GlyphRasterizer, MissingFileFailsWithItsName) {
  vt::test::LogCapture log;
  CGlyphRasterizer rasterizer;
  SFontFace face;
  face.file = "/nonexistent/font.ttf";
  EXPECT_FALSE(rasterizer.Open(face, 16, false, false));
  EXPECT_FALSE(rasterizer.IsOpen());
  EXPECT_TRUE(log.Contains("/nonexistent/font.ttf"));
  SGlyph glyph;
  EXPECT_FALSE(rasterizer.Render(U'A', &glyph));
}
