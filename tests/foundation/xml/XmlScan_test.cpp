// The number conversions behind the attribute getters and setters: scanf-like reading that is
// defined for every input, and printf-like writing that ignores the process locale.

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <ostream>
#include <string>

#include "foundation/XmlScan.h"

using vt::xmlscan::EScan;

// The value is what the variable must hold after the call, which for a failed scan is the number
// it held before. The consumed count includes leading blanks and the sign.
struct IntScanCase {
  const char* text;
  EScan result;
  int value;
  size_t consumed;
  bool clamped;
};
// gtest finds this by argument lookup when it names a failing case; the quotes make empty and
// blank texts visible.
void PrintTo(const IntScanCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class XmlScanInt : public ::testing::TestWithParam<IntScanCase> {};

TEST_P(XmlScanInt, ReadsTheLeadingNumber) {
  // A number that no row expects from a successful scan, so rows without a value show that the
  // variable was left alone.
  int value = -77;
  const vt::xmlscan::SScan scan = vt::xmlscan::ScanInt(GetParam().text, value);
  EXPECT_EQ(scan.result, GetParam().result);
  EXPECT_EQ(value, GetParam().value);
  EXPECT_EQ(scan.consumed, GetParam().consumed);
  EXPECT_EQ(scan.clamped, GetParam().clamped);
}

// Blank, tab, newline, sign and digit make the 5 consumed in the second row. A number out of range
// is clamped but still consumed whole: a sign and 23 digits give 24. NoValue means there was text
// but no number at its start, NothingToScan that the text was empty or blank; both consume 0. The
// lowest int is written as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlScanInt,
    ::testing::Values(IntScanCase{"12abc", EScan::Value, 12, 2, false},
                      IntScanCase{" \t\n-8", EScan::Value, -8, 5, false},
                      IntScanCase{"+0", EScan::Value, 0, 2, false},
                      IntScanCase{"2147483647", EScan::Value, 2147483647, 10, false},
                      IntScanCase{"-2147483648", EScan::Value, -2147483647 - 1, 11, false},
                      IntScanCase{"2147483648", EScan::Value, 2147483647, 10, true},
                      IntScanCase{"-99999999999999999999999", EScan::Value, -2147483647 - 1, 24,
                                  true},
                      IntScanCase{"1.9", EScan::Value, 1, 1, false},
                      IntScanCase{"abc", EScan::NoValue, -77, 0, false},
                      IntScanCase{"- 1", EScan::NoValue, -77, 0, false},
                      IntScanCase{"+-1", EScan::NoValue, -77, 0, false},
                      IntScanCase{"", EScan::NothingToScan, -77, 0, false},
                      IntScanCase{" \r\n", EScan::NothingToScan, -77, 0, false}));

// Eight digits fill all 32 bits, so ffffffff is -1 and 80000000 the lowest int. In "0xg" no digit
// follows the prefix, yet the leading 0 still counts as a number. The last two rows expect the
// starting 9 back.
TEST(XmlScan, HexReadsThe32BitPattern) {
  struct Case {
    const char* text;
    EScan result;
    int value;
  } cases[] = {{"ff", EScan::Value, 255},       {"0xFF", EScan::Value, 255},
               {"0xg", EScan::Value, 0},        {"-1", EScan::Value, -1},
               {"ffffffff", EScan::Value, -1},  {"80000000", EScan::Value, -2147483647 - 1},
               {"1ffffffff", EScan::Value, -1}, {"g", EScan::NoValue, 9},
               {"  ", EScan::NothingToScan, 9}};
  for (const Case& c : cases) {
    int value = 9;
    EXPECT_EQ(vt::xmlscan::ScanHex(c.text, value).result, c.result) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// An exponent without digits is ignored, so "1e" is 1. 1e39 is beyond the float range and becomes
// FLT_MAX; a value too small becomes 0 and is flagged as clamped too. The words nan and inf are
// refused, which keeps the result finite.
TEST(XmlScan, FloatsAreFiniteAndClamped) {
  struct Case {
    const char* text;
    EScan result;
    float value;
    bool clamped;
  } cases[] = {
      {"1.5", EScan::Value, 1.5f, false},
      {"+.5", EScan::Value, 0.5f, false},
      {"-.25e1", EScan::Value, -2.5f, false},
      {"1e", EScan::Value, 1.0f, false},
      {"3.5px", EScan::Value, 3.5f, false},
      {"1e39", EScan::Value, FLT_MAX, true},
      {"-1e999", EScan::Value, -FLT_MAX, true},
      {"1e-999", EScan::Value, 0.0f, true},
      {"0.0000000000000000000000000000000000000000000000001e-400", EScan::Value, 0.0f, true},
      {"nan", EScan::NoValue, 7.0f, false},
      {"-inf", EScan::NoValue, 7.0f, false},
      {"+-1", EScan::NoValue, 7.0f, false},
      {".", EScan::NoValue, 7.0f, false},
      {"", EScan::NothingToScan, 7.0f, false}};
  for (const Case& c : cases) {
    float value = 7.0f;
    const vt::xmlscan::SScan scan = vt::xmlscan::ScanFloat(c.text, value);
    EXPECT_EQ(scan.result, c.result) << c.text;
    // Exact comparison works here because the expected numbers, such as 2.5 and 0.5, have exact
    // binary forms.
    EXPECT_EQ(value, c.value) << c.text;
    EXPECT_EQ(scan.clamped, c.clamped) << c.text;
  }
}

TEST(XmlScan, FormatsLikePrintfWhateverTheLocale) {
  // When the locale is missing, setlocale changes nothing and the checks below still hold, but
  // they then prove less.
  std::setlocale(LC_NUMERIC, "pl_PL.UTF-8"); // a decimal comma, when the locale is installed
  EXPECT_EQ(vt::xmlscan::FormatFixed(1.5), "1.500000");
  EXPECT_EQ(vt::xmlscan::FormatFixed(-0.0), "-0.000000");
  EXPECT_EQ(vt::xmlscan::FormatFixed(1234567.0000004), "1234567.000000");
  // 1e300 has 301 digits before the point; the point and six decimals add 7.
  EXPECT_EQ(vt::xmlscan::FormatFixed(1e300).size(), 301u + 7u);
  // The locale belongs to the whole process, so it is put back for the tests that run afterwards.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(vt::xmlscan::FormatHex(255), "ff");
  EXPECT_EQ(vt::xmlscan::FormatHex(-1), "ffffffff");
  EXPECT_EQ(vt::xmlscan::FormatInt(-2147483647 - 1), "-2147483648");
  float back = 0.0f;
  // The fraction .375 is three eighths, exact in binary and within six decimals, so the round trip
  // loses nothing.
  vt::xmlscan::ScanFloat(vt::xmlscan::FormatFixed(static_cast<double>(-123.375f)), back);
  EXPECT_EQ(back, -123.375f);
}

// The second unescape every attribute reader applies: each entity everywhere, in a fixed order,
// before the next (so "&amp;lt;" ends as "<" but "&amp;quot;" as "&quot;").
TEST(XmlScan, ReplacesTheFiveEntitiesOneAfterAnother) {
  // In "&amp;apos;&amp;gt;" the ampersand pass leaves "&apos;&gt;", and the later passes turn that
  // into the two characters. Text made by a pass is not scanned again by the same pass, so
  // "a&amp;amp;b" loses one level. Numeric references and an entity without its semicolon stay as
  // they are.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"&quot;a&quot; &amp; &lt;b&gt; &apos;", "\"a\" & <b> '"},
      {"a&amp;amp;b", "a&amp;b"}, // one level a call: the parser has decoded the first
      {"&amp;lt;", "<"},
      {"&amp;quot;", "&quot;"},
      {"&amp;apos;&amp;gt;", "'>"},
      {"&unknown; & &#65; &amp", "&unknown; & &#65; &amp"},
      {"&&lt;;", "&<;"},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    vt::xmlscan::ReplaceEntities(text);
    EXPECT_EQ(text, c.expected) << c.text;
  }
}
