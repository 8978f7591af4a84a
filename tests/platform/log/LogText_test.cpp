// Long values in log lines: cut at a readable length, never in the middle of a character,
// through the real logger.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/log/LogText.h"
#include "platform/log/Loging.h"

using vt::log::CutLongValues;
using vt::log::kMaxMessageBytes;
using vt::log::kMaxQuotedValueBytes;

namespace {

// The UTF-8 form of "…". It is three bytes long, and the size checks below allow for it on top of
// the bound.
const std::string kEllipsis = "\xE2\x80\xA6";

// Steps from one lead byte to the next and checks that each character has all its continuation
// bytes. A text that ends in a lone 0xC5 fails, because that lead byte promises two bytes.
bool ValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    // The tests run from the highest lead downwards, so the order matters. What reaches 0 is 0x80
    // to 0xBF, a continuation byte where a character should start.
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC0 ? 2
                                         : 0;
    // The length is checked here so that the loop below cannot index past the end.
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

} // namespace

TEST(LogText, LongQuotedValuesAreCutAndShortOnesKept) {
  const std::string a200(kMaxQuotedValueBytes, 'a');
  const std::string a201 = a200 + "a";
  const std::string a100(kMaxQuotedValueBytes / 2, 'a');
  // One byte over the bound is enough for a cut. Half the bound is kept from each end, and the
  // ellipsis comes on top, so the result can be longer than the value it replaces.
  const std::string cutA201 = a100 + kEllipsis + a100;
  // "ł" is two bytes: after "x", both cuts (half the bound from each end) fall inside one.
  std::string polish;
  for (size_t i = 0; i < kMaxQuotedValueBytes; ++i) polish += "\xC5\x82";
  // What the front half leaves of the bound.
  const size_t tail = kMaxQuotedValueBytes - kMaxQuotedValueBytes / 2;
  struct Row {
    const char* what;
    std::string message;
    std::string expected;
  };
  // In the path row the leading slash uses one byte of the front half and "/quay.png" nine bytes
  // of the tail, hence the - 1 and - 9. In the UTF-8 row a half of 100 bytes would be "x", 49
  // whole characters and half of another. The cut moves back to 99 bytes, so 98 bytes of `polish`
  // remain, and the same happens at the "z" end.
  const Row rows[] = {
      {"no quotes", "plain text", "plain text"},
      {"short value", "File \"a.xml\" is bad", "File \"a.xml\" is bad"},
      {"value of exactly the bound", "v \"" + a200 + "\" end", "v \"" + a200 + "\" end"},
      {"value one byte over", "v \"" + a201 + "\" end", "v \"" + cutA201 + "\" end"},
      {"two values, the second long", "\"f.sav\": \"" + a201 + "\"",
       "\"f.sav\": \"" + cutA201 + "\""},
      {"a long path keeps its file name", "\"/" + a201 + "/quay.png\" is bad",
       "\"/" + std::string(kMaxQuotedValueBytes / 2 - 1, 'a') + kEllipsis +
           std::string(tail - 9, 'a') + "/quay.png\" is bad"},
      {"unquoted text is not a value", a201 + " \"x\"", a201 + " \"x\""},
      {"an unclosed value", "name \"" + a201, "name \"" + cutA201},
      {"UTF-8 cuts between characters", "\"x" + polish + "z\"",
       "\"x" + polish.substr(0, kMaxQuotedValueBytes / 2 - 2) + kEllipsis +
           polish.substr(polish.size() - tail + 2) + "z\""},
  };
  for (const Row& row : rows) {
    std::string message = row.message;
    CutLongValues(message);
    EXPECT_EQ(message, row.expected) << row.what;
    EXPECT_TRUE(ValidUtf8(message)) << row.what;
  }
}

TEST(LogText, AWholeMessageIsBoundedToo) {
  // A value with quotes of its own leaves long text between the pairs.
  std::string message = "Attribute \"x\" (\"a\"" + std::string(100000, 'b') + "\") is bad";
  // The quotes pair up as "x" and "a", so the long run of b's lies outside any value, and only the
  // bound on the whole message can shorten it.
  CutLongValues(message);
  EXPECT_LE(message.size(), kMaxMessageBytes + kEllipsis.size());
  // A whole message loses its end, unlike a quoted value, which loses its middle.
  EXPECT_EQ(message.substr(message.size() - kEllipsis.size()), kEllipsis);
  std::string wide;
  for (int i = 0; i < 3000; ++i) wide += "\xE2\x82\xAC"; // "€", three bytes
  CutLongValues(wide);
  // These 9000 bytes hold no quotes, and a cut that is not at a multiple of three would split a
  // character.
  EXPECT_TRUE(ValidUtf8(wide));
  EXPECT_LE(wide.size(), kMaxMessageBytes + kEllipsis.size());
}

// What the logger writes and what its observers see are both cut: a 10 MB value costs one
// short line.
TEST(LogText, TheLoggerCutsEveryLine) {
  vt::test::ScratchDir dir;
  CLoging* log = CLoging::GetInstance();
  ASSERT_TRUE(log->SetRootFile((dir / "root.log").string()));
  log->SetLoggerPriority(nullptr, INFO_LOG_LEVEL);
  std::vector<std::string> seen;
  const int observer =
      log->AddObserver([&](const SLogRecord& record) { seen.push_back(record.message); });
  const std::string huge(10 * 1000 * 1000, 'z');
  log->Log(nullptr, WARN_LOG_LEVEL, "Test", "Test", "Value \"%s\" of \"%s\" is bad", huge.c_str(),
           "save.sav");
  // The observer writes into the local `seen`, so it is removed before that goes out of scope.
  log->RemoveObserver(observer);
  // A released logger passes its root on, so without this reset later tests would inherit this
  // file.
  log->SetRootFile("");
  CLoging::Release();
  ASSERT_EQ(seen.size(), 1u);
  const std::string half = huge.substr(0, kMaxQuotedValueBytes / 2);
  EXPECT_EQ(seen[0], "Value \"" + half + kEllipsis + half + "\" of \"save.sav\" is bad");
  const std::string written = vt::test::ReadFile(dir / "root.log");
  // The 200 extra bytes leave room for the rest of the message and for what the logger puts around
  // it.
  EXPECT_LT(written.size(), kMaxQuotedValueBytes + 200);
  EXPECT_NE(written.find("\" of \"save.sav\" is bad"), std::string::npos) << written;
}
