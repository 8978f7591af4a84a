/*
 * Checks the conversions between UTF-8 and the single-byte code pages 1250 and 1251. A char set
 * number picks the page; whole strings then go through EncodeToCodePage and DecodeFromCodePage,
 * single values through UnicodeToCodePage and CodePageToUnicode. Input that cannot be encoded has
 * to come out as '?', so a text is still produced. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/font/CodePages.h"

using namespace vt::font;

TEST(CodePages, CharSetsChooseTheirCodePage) {
  EXPECT_EQ(CodePageForCharSet(204), ECodePage::Windows1251);
  EXPECT_EQ(CodePageForCharSet(238), ECodePage::Windows1250);
  EXPECT_EQ(CodePageForCharSet(0), ECodePage::Windows1250);
}

TEST(CodePages, PolishAndCyrillicLettersEncodeToTheirBytes) {
  struct Case {
    const char* utf8;
    ECodePage page;
    std::string bytes;
  };
  // The first literal is split because a hex escape takes in all hex digits after it: "\xB9d"
  // would be one oversized value, not 0xB9 and 'd'.
  const Case cases[] = {
      {"Błąd", ECodePage::Windows1250,
       "B\xB3\xB9"
       "d"},
      {"ĄĆĘŁŃÓŚŹŻ", ECodePage::Windows1250, "\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF"},
      {"ąćęłńóśźż", ECodePage::Windows1250, "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF"},
      {"Привет", ECodePage::Windows1251, "\xCF\xF0\xE8\xE2\xE5\xF2"},
      {"Ёё№", ECodePage::Windows1251, "\xA8\xB8\xB9"},
      {"€…", ECodePage::Windows1250, "\x80\x85"},
      {"€…", ECodePage::Windows1251, "\x88\x85"},
      // Letters the code page lacks become '?', one per character.
      {"Łódź Привет", ECodePage::Windows1251, "??d? \xCF\xF0\xE8\xE2\xE5\xF2"},
      {"Привет", ECodePage::Windows1250, "??????"},
      {"日本", ECodePage::Windows1250, "??"},
      {"plain ASCII\n", ECodePage::Windows1250, "plain ASCII\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(EncodeToCodePage(c.utf8, c.page), c.bytes) << c.utf8;
}

TEST(CodePages, MalformedUtf8BecomesOneQuestionMarkPerBadByte) {
  // The reader steps over one byte after an error and tries again, so the two bytes of the
  // overlong '/' give two marks and the surrogate's three give three.
  const std::pair<std::string, std::string> cases[] = {
      {"a\xFF"
       "b",
       "a?b"},
      {"\xC5", "?"},           // truncated two-byte sequence
      {"\xC0\xAF", "??"},      // overlong '/'
      {"\xED\xA0\x80", "???"}, // a surrogate
      {"x\xC5\x82", "x\xB3"},  // a whole "ł" after a valid byte
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(EncodeToCodePage(input, ECodePage::Windows1250), expected);
}

// Every defined byte decodes to a distinct character and encodes back to itself, so a text
// round-trips through either code page; the undefined bytes decode to U+FFFD.
TEST(CodePages, EveryDefinedByteRoundTrips) {
  for (ECodePage page : {ECodePage::Windows1250, ECodePage::Windows1251}) {
    std::set<char32_t> seen;
    int undefined = 0;
    // Starts at 1 because CodePageToUnicode returns 0 for an undefined byte, which byte 0 could
    // not be told from.
    for (int b = 1; b < 256; ++b) {
      const char32_t cp = CodePageToUnicode(page, uint8_t(b));
      if (cp == 0) {
        ++undefined;
        EXPECT_EQ(DecodeFromCodePage(std::string(1, char(b)), page), "\xEF\xBF\xBD");
        continue;
      }
      EXPECT_TRUE(seen.insert(cp).second) << "byte " << b;
      EXPECT_EQ(UnicodeToCodePage(page, cp), b);
      const std::string utf8 = DecodeFromCodePage(std::string(1, char(b)), page);
      EXPECT_EQ(EncodeToCodePage(utf8, page), std::string(1, char(b)));
    }
    EXPECT_EQ(undefined, page == ECodePage::Windows1250 ? 5 : 1);
  }
}

TEST(CodePages, Utf8ReaderHandlesEveryLength) {
  // One, two, three and four bytes long, so pos goes 0, 1, 3, 6, 10.
  const std::string text = "A\xC5\x82\xE2\x82\xAC\xF0\x9F\x98\x80";
  size_t pos = 0;
  EXPECT_EQ(NextUtf8(text, pos), U'A');
  EXPECT_EQ(NextUtf8(text, pos), U'ł');
  EXPECT_EQ(NextUtf8(text, pos), U'€');
  EXPECT_EQ(NextUtf8(text, pos), char32_t(0x1F600));
  EXPECT_EQ(pos, text.size());
  std::string back;
  for (char32_t cp : {U'A', U'ł', U'€', char32_t(0x1F600)}) AppendUtf8(back, cp);
  EXPECT_EQ(back, text);
}
