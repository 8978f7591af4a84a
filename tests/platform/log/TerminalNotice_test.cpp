// The one place that reports a file the game cannot use: once per file in the log, and in the
// game alone on the terminal, at most a few files and then one line for the rest.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/log/TerminalNotice.h"

namespace {

// The files already told, the limit and the on/off switch belong to the process, not to a test.
// They are therefore reset both before and after each one, so that neither an earlier test nor a
// later one is affected.
class TerminalNotice : public ::testing::Test {
protected:
  void SetUp() override {
    vt::log::ResetTerminalNotices();
    vt::log::SetTerminalNoticeLimit(vt::log::kMaxTerminalNotices);
    vt::log::EnableTerminalNotices(true);
  }
  void TearDown() override {
    // Notices are on only inside these tests; other tests in the same program must not find them
    // on.
    vt::log::EnableTerminalNotices(false);
    vt::log::SetTerminalNoticeLimit(vt::log::kMaxTerminalNotices);
    vt::log::ResetTerminalNotices();
  }
  // The terminal's lines while `tell` runs.
  template <typename Tell> static std::vector<std::string> Said(Tell tell) {
    // GoogleTest allows one stderr capture at a time, so `tell` must not start another or call
    // Said itself.
    testing::internal::CaptureStderr();
    tell();
    std::istringstream in(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    // No output gives no lines, so an empty result means the terminal stayed quiet.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

} // namespace

TEST_F(TerminalNotice, EachFileIsNamedOnceWithItsFirstReasonInTheLogAndOnTheTerminal) {
  vt::test::LogCapture log;
  const std::vector<std::string> said = Said([] {
    vt::log::TellUnreadableFile("data/popups/font_popup.png", "it is empty");
    // The same file, as another reader writes its name: not named again.
    vt::log::TellUnreadableFile("data\\popups\\FONT_popup.png", "it is not a PNG");
    vt::log::TellUnreadableFile("data//./popups/font_popup.png", "it is cut short");
    vt::log::TellUnreadableFile("data/popups/popups.xml", "it is missing");
  });
  // Four calls but two files: letter case, backslashes, doubled slashes and "." parts do not make
  // a new name. The first call decides both the spelling and the reason that are shown.
  EXPECT_EQ(said, (std::vector<std::string>{
                      "vantrelle: could not read \"data/popups/font_popup.png\": it is empty",
                      "vantrelle: could not read \"data/popups/popups.xml\": it is missing"}));
  EXPECT_EQ(log.Count("cannot be used"), 2);
  EXPECT_TRUE(log.Contains("\"data/popups/font_popup.png\" cannot be used: it is empty"));
  EXPECT_TRUE(vt::log::WasToldUnreadable("DATA/popups/font_popup.png"));
  // A different extension is a different file.
  EXPECT_FALSE(vt::log::WasToldUnreadable("data/popups/font_popup.dat"));
}

TEST_F(TerminalNotice, TheTerminalNamesTheLimitThenOneLineForTheRestWhileTheLogNamesAll) {
  // Runs with the default limit and with 12, so the number of lines has to follow the limit that
  // was set. With 12, the 20 files give 12 named lines and one closing line, 13 in all.
  for (const int limit : {vt::log::kMaxTerminalNotices, 12}) {
    SCOPED_TRACE(limit);
    vt::log::ResetTerminalNotices();
    vt::log::SetTerminalNoticeLimit(limit);
    vt::test::LogCapture log;
    const std::vector<std::string> said = Said([] {
      // Each file is told twice in a row; a repeat must neither use up the limit nor add a line to
      // the log.
      for (int i = 0; i < 20; ++i)
        for (int again = 0; again < 2; ++again)
          vt::log::TellUnreadableFile("file" + std::to_string(i), "it is empty");
    });
    // An assert, because the loop below indexes `said` up to the limit.
    ASSERT_EQ(said.size(), size_t(limit + 1));
    for (int i = 0; i < limit; ++i)
      EXPECT_EQ(said[size_t(i)],
                "vantrelle: could not read \"file" + std::to_string(i) + "\": it is empty");
    EXPECT_EQ(said.back(), "vantrelle: more files could not be read");
    EXPECT_EQ(log.Count("cannot be used: it is empty"), 20);
  }
}

// The log and the terminal remember separately what they have named. A file told while the
// terminal was off is still new to the terminal, but no longer new to the log.
TEST_F(TerminalNotice, AFileToldBeforeTheTerminalIsOnIsNamedWhenToldAgain) {
  vt::log::EnableTerminalNotices(false);
  vt::test::LogCapture log;
  EXPECT_TRUE(Said([] { vt::log::TellUnreadableFile("appsettings.xml", "it is empty"); }).empty());
  vt::log::EnableTerminalNotices(true);
  EXPECT_EQ(Said([] { vt::log::TellUnreadableFile("appsettings.xml", "it is empty"); }),
            std::vector<std::string>{"vantrelle: could not read \"appsettings.xml\": it is empty"});
  EXPECT_EQ(log.Count("cannot be used"), 1); // the log had it the first time
}

TEST_F(TerminalNotice, AReadThatGaveNoReasonFoundNothing) {
  // An empty reason stands for a file that was not found. The optional second text is joined on
  // with "; " whichever reason comes first.
  EXPECT_EQ(vt::log::ReadFailure(""), "it is missing");
  EXPECT_EQ(vt::log::ReadFailure("", "nothing plays"), "it is missing; nothing plays");
  EXPECT_EQ(vt::log::ReadFailure("it is a folder, not a file", "nothing plays"),
            "it is a folder, not a file; nothing plays");
}
