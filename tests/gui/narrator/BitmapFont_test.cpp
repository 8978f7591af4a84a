// The bitmap font: glyph cells and metrics, wrapping (table of cases and a property over
// random texts), and glyphs drawn by the real device checked by pixel.

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "../../../tools/corrupt_table.h"
#include "GuiTestDevice.h"
#include "gui/BitmapFont.h"
#include "platform/gfx/Matrix.h"

using namespace vt::test;

namespace {

// A font over a blank sheet of the given size with every advance equal (0: no table).
std::unique_ptr<CBitmapFont> FontOfSize(CRenderDevice& device, int width, int height, int advance) {
  auto font =
      std::make_unique<CBitmapFont>(&device, device.CreateBlankTexture(width, height, 0xFFFFFFFF));
  // Without a table the font falls back to its cell width for every advance: a sheet 160 pixels
  // wide gives 160 / 16 = 10.
  if (advance > 0) {
    // The table has one byte for each of the 256 glyph codes. A shorter one would not be used.
    std::vector<uint8_t> table(256, uint8_t(advance));
    font->SetWidthTable(table.data(), table.size());
  }
  return font;
}

// Adds nothing to the device fixture, from which the tests take the device, the sprite and the
// frame they probe. It only groups them under the font's name.
class BitmapFontTest : public DeviceFixture {};

} // namespace

TEST_F(BitmapFontTest, GlyphCellsComeFromTheGridByCodeAndWidth) {
  // 512 x 512 without a table: 32 px cells, advance 32 at scale 1 and 16 at 0.5.
  auto font = FontOfSize(m_device, 512, 512, 0);
  EXPECT_FALSE(font->WidthsLoaded());
  EXPECT_EQ(font->Advance('A', 1.0f), 32);
  EXPECT_EQ(font->Advance('A', 0.5f), 16);
  // The line height is the cell height plus 4 pixels: 512 / 16 + 4 = 36.
  EXPECT_EQ(font->LineHeight(1.0f), 36);
  struct SCase {
    uint8_t code;
    SRectI source;
  };
  // The sheet is a grid of 16 x 16 cells. The low four bits of a code give the column and the high
  // four the row, so 0xB9 is column 9, row 11, and starts at (288, 352). Right and bottom are the
  // last pixel inside the cell, hence + 31 and not + 32.
  const SCase cases[] = {
      {0x41, {1 * 32, 4 * 32, 1 * 32 + 31, 4 * 32 + 31}},   // column 1, row 4
      {0xB9, {9 * 32, 11 * 32, 9 * 32 + 31, 11 * 32 + 31}}, // column 9, row 11
      {0x00, {0, 0, 31, 31}},
      {0xFF, {15 * 32, 15 * 32, 15 * 32 + 31, 15 * 32 + 31}},
  };
  for (const SCase& c : cases) {
    const SRectI r = font->GlyphSource(c.code);
    EXPECT_EQ(r.left, c.source.left) << int(c.code);
    EXPECT_EQ(r.top, c.source.top) << int(c.code);
    EXPECT_EQ(r.right, c.source.right) << int(c.code);
    EXPECT_EQ(r.bottom, c.source.bottom) << int(c.code);
  }
}

TEST_F(BitmapFontTest, WidthTableCountsOnlyWhenWholeAndTruncatesScaledAdvances) {
  ScratchDir dir;
  // Only the first 256 bytes get widths, from 3 to 15. The 44 zeros after them make up the tail
  // that the longer file carries.
  std::string table(300, '\0');
  for (int c = 0; c < 256; ++c) table[size_t(c)] = char(c % 13 + 3);
  struct SCase {
    const char* what;
    size_t bytes;
    bool loaded;
  };
  const SCase cases[] = {{"exactly 256", 256, true},
                         {"longer: the rest ignored", 300, true},
                         {"255 bytes: not used", 255, false},
                         {"empty file", 0, false}};
  for (const SCase& c : cases) {
    WriteFile(dir / "w.dat", table.substr(0, c.bytes));
    LogCapture log;
    CBitmapFont font(&m_device, m_device.CreateBlankTexture(160, 160), dir / "w.dat");
    EXPECT_EQ(font.WidthsLoaded(), c.loaded) << c.what;
    // A table that is not used is named, with its size.
    EXPECT_EQ(
        log.Contains((dir / "w.dat").string() + "\" has " + std::to_string(c.bytes) + " bytes"),
        !c.loaded)
        << c.what;
    // 'A' is 65, and 65 % 13 + 3 is 3. This differs from the 10 pixels of the sheet's cell, so the
    // advance shows whether the table or the fallback is in use.
    const int expected = c.loaded ? ('A' % 13 + 3) : 10;
    EXPECT_EQ(font.Advance('A', 1.0f), expected) << c.what;
    // Scaled advances are cut, not rounded up: 3 * 0.7 = 2.1 gives 2.
    EXPECT_EQ(font.Advance('A', 0.7f), int(float(expected) * 0.7f)) << c.what;
  }
  LogCapture log;
  // A file that cannot be read gets a message of its own, apart from the one for a table of the
  // wrong size, and the font is still built.
  CBitmapFont missing(&m_device, m_device.CreateBlankTexture(160, 160), dir / "none.dat");
  EXPECT_FALSE(missing.WidthsLoaded());
  EXPECT_TRUE(log.Contains((dir / "none.dat").string() + "\" cannot be read"));
}

TEST_F(BitmapFontTest, WrapsAtBlanksAndUnderscoresAsTheTableSays) {
  // Every advance 10 px; line height 30 (cell 26 + 4).
  auto font = FontOfSize(m_device, 160, 416, 10);
  ASSERT_EQ(font->LineHeight(1.0f), 30);
  struct SCase {
    const char* what;
    std::string text;
    int width, height;
    std::vector<std::string> lines;
    // Whole lines that the height holds, at most the number there are: 100 / 30 allows 3, and a
    // height of 29 gives 0 even for a single line.
    int fit;
  };
  // At 10 pixels a glyph, a width of 50 holds five. In "abcdefg hij" the first word is cut after
  // "abcde"; then "fg hij" would take 60, so the line goes back to its blank and "hij" starts a
  // new one. An overflowing underscore stays on its line, which makes "abcde_" 60 pixels wide,
  // beyond the rectangle.
  const std::vector<SCase> cases = {
      {"blank kept at the end of the first line", "abc def", 50, 100, {"abc ", "def"}, 2},
      {"overflowing blank begins the next line", "abcde fg", 50, 100, {"abcde", " fg"}, 2},
      {"overflowing underscore ends the line", "abcde_fg", 50, 100, {"abcde_", "fg"}, 2},
      {"long word cut at the overflow", "abcdefghijkl", 50, 100, {"abcde", "fghij", "kl"}, 3},
      {"break after a cut word", "abcdefg hij", 50, 100, {"abcde", "fg ", "hij"}, 3},
      {"five lines, three fit in 100 px",
       "aaaa bbbb cccc dddd eeee",
       50,
       100,
       {"aaaa ", "bbbb ", "cccc ", "dddd ", "eeee"},
       3},
      {"a newline is an ordinary glyph", "ab\ncd", 50, 100, {"ab\ncd"}, 1},
      {"narrower than a glyph: one per line", "abc", 5, 100, {"a", "b", "c"}, 3},
      {"zero width", "ab", 0, 100, {"a", "b"}, 2},
      {"empty text", "", 50, 100, {}, 0},
      {"exactly full", "abcde", 50, 29, {"abcde"}, 0},
  };
  for (const SCase& c : cases) {
    // Both outputs start with wrong values: the wrap must empty the list before filling it and
    // must set the count even for an empty text.
    std::vector<std::string> lines{"stale"};
    int fit = -1;
    // The rectangle does not start at the origin, so a wrap that used its right or bottom edge as
    // the size would give other lines or another fit.
    const int count =
        font->WrapBytes(c.text, SRectI{10, 20, 10 + c.width, 20 + c.height}, 1.0f, &fit, &lines);
    EXPECT_EQ(count, int(c.lines.size())) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_EQ(fit, c.fit) << c.what;
    // There is no sprite here, so the call can only measure. It returns true when every line fits:
    // five lines need 150 pixels and fail in 100. An empty text returns false.
    const bool allFit = font->DrawBytesInRect(nullptr, c.text, SRectI{0, 0, c.width, c.height}, 0,
                                              1.0f, false, false);
    EXPECT_EQ(allFit, !c.lines.empty() && int(c.lines.size()) * 30 <= c.height) << c.what;
  }
}

// Any text, any width: the wrap ends, gives back the text unchanged when joined, and every
// line fits unless it is a single character (or ends in the underscore that overflowed).
TEST_F(BitmapFontTest, WrappingAlwaysEndsKeepsTheTextAndFits) {
  auto font = FontOfSize(m_device, 160, 160, 0);
  std::vector<uint8_t> table(256);
  // The seed is fixed, so each run goes through the same texts and a failing round can be
  // repeated.
  std::mt19937 random(1234);
  // Entries range from 0 to 23, so the wrap also has to cope with glyphs that take no width at
  // all.
  for (auto& w : table) w = uint8_t(random() % 24);
  font->SetWidthTable(table.data(), table.size());
  // Holds both break characters, a newline and two bytes above 0x7F. Where char is signed those
  // bytes are negative, and they must still select table entries 0xB3 and 0xFF.
  const std::string alphabet = "ab _\xb3\x0a\xff";
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 120, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    // Widths start at 0, where no glyph with a width fits, and scales run from 0.25 to 2 in steps
    // of a quarter.
    const int width = int(random() % 90);
    const float scale = 0.25f + float(random() % 8) * 0.25f;
    std::vector<std::string> lines;
    const int count = font->WrapBytes(text, SRectI{0, 0, width, 50}, scale, nullptr, &lines);
    ASSERT_EQ(count, int(lines.size()));
    // The joined lines must equal the text, so a blank at a break is kept on one of the two lines
    // and never dropped.
    ASSERT_EQ(std::accumulate(lines.begin(), lines.end(), std::string()), text);
    for (const std::string& line : lines) {
      ASSERT_FALSE(line.empty());
      const bool fits = font->BytesWidth(line, scale) <= width;
      // A lone glyph may be too wide, since the wrap could not move on without placing at least
      // one. A line that ends in an underscore may overflow by that underscore only.
      const bool allowed =
          line.size() == 1 ||
          (line.back() == '_' && font->BytesWidth(line.substr(0, line.size() - 1), scale) <= width);
      ASSERT_TRUE(fits || allowed) << "width " << width << " line of " << line.size();
    }
  }
}

TEST_F(BitmapFontTest, DrawsGlyphsFromTheirCellsOnePixelSmallerThanTheAdvance) {
  // 16 px cells; 'A' is 9 wide, 'B' 12, blank 5.
  std::vector<uint8_t> table(256, 8);
  table['A'] = 9;
  table['B'] = 12;
  table[' '] = 5;
  CBitmapFont font(&m_device, Texture(GlyphSheet(16)));
  font.SetWidthTable(table.data(), table.size());
  // Nearest sampling keeps neighbouring cells from blending into a glyph's edge, so the probes at
  // the borders see plain colours.
  font.Texture()->SetFilter(ETextureFilter::Nearest);
  // A last index of -1 means up to the end of the string. The glyphs start at x 100, 109, 121 and
  // 126, each one full advance after the one before.
  font.DrawString(m_sprite.get(), "AB A", 0, -1, 100, 50, 0xFFFFFFFF, 1.0f);
  // At scale 0.5: glyph 'B' covers (12 - 1) x 15 source pixels, shown 5 x 7 (rounded).
  font.DrawString(m_sprite.get(), "B", 0, 0, 300, 50, 0xFFFFFFFF, 0.5f);
  // Modulated by the colour: green channel only.
  font.DrawString(m_sprite.get(), "A", 0, 0, 400, 50, 0xFF00FF00, 1.0f);
  // first > last draws nothing but resets the transform.
  m_sprite->SetTransform(SMatrix4::Translation(7, 7));
  // The shift set just above makes the reset visible: with the identity already in place, a call
  // that returned early would pass as well.
  font.DrawBytes(m_sprite.get(), "A", 1, 0, 500, 50, 0xFFFFFFFF, 1.0f);
  EXPECT_TRUE(m_sprite->GetTransform() == SMatrix4::Identity());
  const SImageRGBA frame = Frame();
  SaveFrameBmp(frame, "bitmap_font_glyphs");
  const Rgba black{0, 0, 0, 255};
  const Rgba a = RgbaOf(GlyphColour('A')), b = RgbaOf(GlyphColour('B')),
             blank = RgbaOf(GlyphColour(' '));
  struct SProbe {
    int x, y;
    Rgba colour;
  };
  // Each glyph leaves the last column of its advance black: 'A' covers 100 to 107 and 'B' starts
  // at 109. For the half-size 'B' the black probes stand one pixel further out, at 306 and 58,
  // which leaves room for rounding at its edges.
  const SProbe probes[] = {
      {100, 50, a},
      {107, 50, a},
      {108, 50, black},
      {100, 64, a},
      {100, 65, black}, // A: 8 x 15
      {109, 50, b},
      {119, 50, b},
      {120, 50, black}, // B at 100 + 9
      {121, 50, blank},
      {124, 50, blank},
      {125, 50, black}, // blank: 4 wide
      {126, 50, a},
      {133, 50, a},
      {134, 50, black}, // A at 121 + 5
      {300, 50, b},
      {304, 56, b},
      {306, 50, black},
      {300, 58, black},
      {400, 50, {0, a[1], 0, 255}},
      {500, 50, black},
  };
  for (const SProbe& p : probes)
    EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, p.x, p.y), p.colour))
        << "at " << p.x << ", " << p.y;
  // The measured width counts full advances, 35 in all, although the last glyph's final column is
  // not drawn and the picture ends after 34 pixels.
  EXPECT_EQ(font.GetStringWidth("AB A", 1.0f), 9 + 12 + 5 + 9);
  EXPECT_EQ(font.GetStringWidth("", 1.0f), 0);
}

TEST_F(BitmapFontTest, DrawsLinesInARectangleCentredAndStopsAtItsHeight) {
  // Cells 16 x 16, no table: advance 16, line height 20.
  CBitmapFont font(&m_device, Texture(GlyphSheet(16)));
  // Width 40: the blank overflows at 48 px, so it begins the second line.
  const std::string text = "ab cdef";
  std::vector<std::string> lines;
  font.WrapText(text, SRectI{0, 0, 40, 100}, 1.0f, nullptr, &lines);
  // The blank that begins the second line is no place to break it again: " c" takes 32 pixels, 'd'
  // would make 48, so the line is cut before 'd' and not after the blank.
  ASSERT_EQ(lines, (std::vector<std::string>{"ab", " c", "de", "f"}));
  // A rectangle 50 high holds two lines; centred in 40 px: "ab" is 32 wide -> x + 4.
  const bool fits =
      font.DrawTextInRect(m_sprite.get(), text, SRectI{200, 300, 240, 350}, 0xFFFFFFFF, 1.0f, true);
  // The text has four lines of 20 pixels and the rectangle holds two, so the result is false even
  // though those two are drawn.
  EXPECT_FALSE(fits);
  // A line wider than the rectangle gets a negative offset: 16 px in 10 -> x - 3.
  font.DrawTextInRect(m_sprite.get(), "x", SRectI{600, 300, 610, 330}, 0xFFFFFFFF, 1.0f, true);
  const SImageRGBA frame = Frame();
  SaveFrameBmp(frame, "bitmap_font_rect");
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 204, 300), RgbaOf(GlyphColour('a'))));
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 203, 300), {0, 0, 0, 255}));
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 220, 300), RgbaOf(GlyphColour('b'))));
  // The second line is also 32 pixels wide and gets the same offset of 4, so after its blank the
  // 'c' stands at 200 + 4 + 16 = 220, one line height further down.
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 220, 320),
                           RgbaOf(GlyphColour('c'))));                       // line 2: " c" at 204
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 210, 340), {0, 0, 0, 255})); // line 3 not drawn
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 597, 300), RgbaOf(GlyphColour('x'))));
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 596, 300), {0, 0, 0, 255}));
}

TEST_F(BitmapFontTest, Utf8TextMapsToTheCodePageCells) {
  // The code page is a setting shared by all fonts, and each font keeps the one in force when it
  // was built. It therefore has to be set before each constructor. The last call changes neither
  // font and leaves Windows-1250 set for the tests that follow.
  CBitmapFont::SetCodePage(vt::font::ECodePage::Windows1250);
  CBitmapFont polish(&m_device, Texture(GlyphSheet(16)));
  CBitmapFont::SetCodePage(vt::font::ECodePage::Windows1251);
  CBitmapFont russian(&m_device, Texture(GlyphSheet(16)));
  CBitmapFont::SetCodePage(vt::font::ECodePage::Windows1250);
  // The literals are split before the "d" because a hex escape takes in every hex digit after it,
  // and "\x85d" would be read as one number.
  EXPECT_EQ(polish.Encode("B\xc5\x82\xc4\x85"
                          "d"),
            "B\xb3\xb9"
            "d");                                            // "Błąd"
  EXPECT_EQ(russian.Encode("\xd0\x94\xd0\xb0"), "\xc4\xe0"); // "Да"
  EXPECT_EQ(polish.Encode("\xd0\x94"), "?");                 // not in 1250
  EXPECT_EQ(polish.Encode("\xff"), "?");                     // malformed UTF-8
  polish.DrawString(m_sprite.get(), "\xc5\x82", 0, -1, 10, 10, 0xFFFFFFFF, 1.0f);
  russian.DrawString(m_sprite.get(), "\xd0\x94", 0, -1, 40, 10, 0xFFFFFFFF, 1.0f);
  std::vector<std::string> lines;
  // Lines are measured by glyph but come back as UTF-8. Two letters of two bytes each count as two
  // glyphs, 32 pixels, and the blank would bring them to 48 in a width of 40.
  polish.WrapText("\xc5\x82\xc5\x82 \xc4\x85", SRectI{0, 0, 40, 40}, 1.0f, nullptr, &lines);
  EXPECT_EQ(lines, (std::vector<std::string>{"\xc5\x82\xc5\x82", " \xc4\x85"}));
  const SImageRGBA frame = Frame();
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 12, 12), RgbaOf(GlyphColour(0xB3))));
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(frame, 42, 12), RgbaOf(GlyphColour(0xC4))));
}

TEST_F(BitmapFontTest, AFontWithoutPictureDrawsAndMeasuresNothing) {
  ScratchDir dir;
  WriteFile(dir / "broken.png", "not a picture");
  // A file that is not there, one that does not decode, and an empty path must all end in the same
  // state: a font without a texture.
  const std::filesystem::path pictures[] = {dir / "missing.png", dir / "broken.png", {}};
  for (const auto& picture : pictures) {
    CBitmapFont font(&m_device, picture);
    EXPECT_FALSE(font.HasTexture());
    EXPECT_EQ(font.TextureWidth(), -1);
    EXPECT_EQ(font.CellWidth(), -1.0f);
    EXPECT_EQ(font.GetStringWidth("abc", 1.0f), 0);
    std::vector<std::string> lines;
    // Every glyph measures 0, so nothing overflows and the whole text stays on one line.
    EXPECT_EQ(font.WrapText("ab cd", SRectI{0, 0, 100, 100}, 1.0f, nullptr, &lines), 1);
    font.DrawTextInRect(m_sprite.get(), "abc", SRectI{0, 0, 100, 100}, 0xFFFFFFFF, 1.0f, false);
  }
  CBitmapFont noDevice(nullptr, dir / "broken.png");
  EXPECT_FALSE(noDevice.HasTexture());
  // Read after all the draw calls above: had a font without a picture put anything at the
  // rectangle's corner, this pixel would not be black.
  EXPECT_TRUE(NearOnDevice(DevicePixelOf(Frame(), 1, 1), {0, 0, 0, 255}));
}

TEST_F(BitmapFontTest, AWidthTableWithGlyphsWiderThanTheirCellsIsNamedAndHeldToTheCell) {
  // The sample game's balloon font: a 384-pixel sheet (24-pixel cells) and its table.
  const std::filesystem::path popups = std::filesystem::path(VT_SOURCE_DIR) / "data/demo/popups";
  const std::string table = ReadFile(popups / "font_popup.dat");
  ASSERT_EQ(table.size(), 256u);
  std::string oneWide = table;
  // 255 is the largest width a byte can hold, far over the 24-pixel cell, and it changes just one
  // entry, so the message must count exactly one glyph.
  oneWide['A'] = char(0xFF);
  struct SCase {
    const char* what;
    std::string bytes;
    int wide; // glyphs wider than a cell
  };
  const SCase cases[] = {
      {"untouched", table, 0},
      {"'A' 255 pixels wide", oneWide, 1},
      {"flipped as the damaged-data table flips",
       vt::corrupt::FlipMiddle(table, vt::corrupt::SeedOf("popups/font_popup.dat")), -1},
  };
  ScratchDir dir;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir / "font_popup.dat", c.bytes);
    LogCapture log;
    CBitmapFont font(&m_device, popups / "font_popup.png", dir / "font_popup.dat");
    ASSERT_EQ(font.CellWidth(), 24.0f);
    // Unlike a table of the wrong size, one with glyphs that are too wide still counts as loaded.
    // Only the entries at fault are limited.
    EXPECT_TRUE(font.WidthsLoaded());
    const bool named = log.Contains("width table \"" + (dir / "font_popup.dat").string() + "\": ");
    // The damaged case carries -1 because its number of wide glyphs is not fixed here: it must be
    // named in the log, but only the 'A' case checks the exact count and wording.
    EXPECT_EQ(named, c.wide != 0);
    if (c.wide > 0)
      EXPECT_TRUE(
          log.Contains(": 1 glyph(s) wider than the sheet's 24-pixel cell, code (width) 65 (255)"));
    for (int code = 0; code < 256; ++code) {
      // The cast matters where char is signed: 0xFF would otherwise be -1, and the smaller of -1
      // and 24 would be expected instead of 24.
      const uint8_t width = uint8_t(c.bytes[size_t(code)]);
      // Wide glyphs take the cell; the others keep their width.
      EXPECT_EQ(font.Advance(uint8_t(code), 1.0f), std::min<int>(width, 24)) << code;
    }
  }
}

TEST_F(BitmapFontTest, LoadsThePictureAndTableFromDiskIgnoringCase) {
  const auto dir = DataPath("gui/narrator");
  // Both names are written in mixed letter case, so the picture and the table each have to be
  // found without regard to it. The sheet's 128 pixels over 16 columns give the 8-pixel cell.
  CBitmapFont font(&m_device, dir / "FONT8.PNG", dir / "font8.DAT");
  ASSERT_TRUE(font.HasTexture());
  EXPECT_EQ(font.TextureWidth(), 128);
  EXPECT_EQ(font.CellWidth(), 8.0f);
  EXPECT_TRUE(font.WidthsLoaded());
}
