// play_headless on a game that cannot start: it reports the failed start with the program's
// reason and exits 1, and never plays (nor crashes on) a game that is not there.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../../tools/corrupt_table.h"
#include "RunCommand.h"
#include "TestSupport.h"

namespace {

namespace stdfs = std::filesystem;

struct SStartCase {
  // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits and underscores, as gtest demands.
  const char* name;
  // Runs on the scratch data folder after it is filled and before the program starts.
  std::function<void(const stdfs::path& data)> damage;
  const char* reason; // in the line that reports the failed start
};

// gtest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const SStartCase& c, std::ostream* out) { *out << c.name; }

const SStartCase kStartCases[] = {
    {"MenuPictureOf60000x60000",
     [](const stdfs::path& data) {
       // PNG bytes go under a ".jpg" name. At four bytes a pixel, 60000 x 60000 would decode to
       // 14.4 GB, so the start has to fail without needing that memory.
       vt::corrupt::WriteBytes(data / "usermenu_scr/menu_panel.jpg",
                               vt::test::PngDeclaring(60000, 60000));
     },
     "its picture \"menu_panel.jpg\" is missing or broken"},
    {"MenuPictureMissing",
     [](const stdfs::path& data) { stdfs::remove(data / "usermenu_scr/menu_button0_n.png"); },
     "its picture \"menu_button0_n.png\" is missing or broken"},
    {"FontSizeAbsurd",
     [](const stdfs::path& data) {
       std::string settings = vt::corrupt::ReadBytes(data / "appsettings.xml");
       const size_t at = settings.find("<FontSize>14</FontSize>");
       // A failed ASSERT here leaves only the lambda: the test is marked failed, but its body goes
       // on with the settings undamaged.
       ASSERT_NE(at, std::string::npos);
       // 23 is the length of the text searched for: 10 for the opening tag, 2 for "14" and 11 for
       // the closing tag.
       settings.replace(at, 23, "<FontSize>99999999</FontSize>");
       vt::corrupt::WriteBytes(data / "appsettings.xml", settings);
     },
     "\"FontSize\" 99999999 is beyond 128"},
};

class PlayHeadlessStart : public ::testing::TestWithParam<SStartCase> {};

} // namespace

TEST_P(PlayHeadlessStart, AFailedStartIsReportedAndEndsWithOne) {
  ASSERT_STRNE(VT_PLAY_HEADLESS, "") << "play_headless was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  GetParam().damage(data);
  vt::test::WriteFile(scratch / "script.txt", "");
  // On a hang, timeout ends with 124, which fails the status check below. 2>&1 merges both
  // streams, so the searches also see what goes to stderr.
  const vt::test::SCommandRun run =
      vt::test::RunCommand("timeout 120 " + std::string(VT_PLAY_HEADLESS) + " --data \"" +
                           data.string() + "\" --script \"" + (scratch / "script.txt").string() +
                           "\" --scratch \"" + (scratch / "run").string() + "\" 2>&1");
  EXPECT_EQ(run.status, 1) << run.output;
  const size_t report = run.output.find("play_headless: the game could not start: ");
  ASSERT_NE(report, std::string::npos) << run.output;
  // Cuts out the report's own line, so a reason printed elsewhere does not count. If no newline
  // follows, the length is still larger than what is left and substr stops at the end.
  const std::string line = run.output.substr(report, run.output.find('\n', report) - report);
  EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
  // AddressSanitizer also exits with 1 by default, so the status alone cannot tell a reported
  // failure from a crash.
  EXPECT_EQ(run.output.find("AddressSanitizer"), std::string::npos) << run.output;
  // The undefined behaviour sanitizer by default prints this and lets the program run on, leaving
  // the status unchanged.
  EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("requests "), std::string::npos) << "nothing was played: no counts";
}

INSTANTIATE_TEST_SUITE_P(Table, PlayHeadlessStart, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<SStartCase>& info) {
                           return info.param.name;
                         });

// A title picture that is there but does not decode: the clip that shows it goes on at once, as
// for a missing picture, instead of waiting for ever for a picture that never shows.
TEST(PlayHeadlessPlay, APictureThatDoesNotDecodeEndsItsElement) {
  ASSERT_STRNE(VT_PLAY_HEADLESS, "") << "play_headless was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  // The file stays in place and only its content is bad, so the decoding fails rather than the
  // lookup.
  ASSERT_TRUE(vt::corrupt::WriteBytes(data / "static/title_prolog.jpg",
                                      "\xff\xd8\xff\xe0 these bytes are no picture at all"));
  vt::test::WriteFile(scratch / "script.txt", "wait\nexpect location quay\n");
  const vt::test::SCommandRun run =
      vt::test::RunCommand("timeout 300 " + std::string(VT_PLAY_HEADLESS) + " --data \"" +
                           data.string() + "\" --script \"" + (scratch / "script.txt").string() +
                           "\" --scratch \"" + (scratch / "run").string() + "\" 2>&1");
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("stuck"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("static picture title_prolog.jpg for 3.00 s (cannot be shown) ctx -1"),
            std::string::npos)
      << run.output;
  // The intro's first line follows at once, not after the picture's three seconds.
  auto stamp = [&](const std::string& event) {
    const size_t at = run.output.find(event);
    if (at == std::string::npos) return std::string("(none)");
    const size_t begin = run.output.rfind('\n', at) + 1; // npos + 1 is 0
    return run.output.substr(begin, at - begin);
  };
  EXPECT_EQ(stamp("play [CL_QUAY_INTRO#1]"), stamp("clip start CL_QUAY_INTRO")) << run.output;
  EXPECT_NE(run.output.find("clip end CL_QUAY_INTRO"), std::string::npos) << run.output;
}
