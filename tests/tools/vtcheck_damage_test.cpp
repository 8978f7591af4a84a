// vtcheck on copies of the sample game with one damage each that the game itself refuses or
// warns of at its start: the checker must fail and name the file and what is wrong.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../../tools/corrupt_table.h"
#include "RunCommand.h"
#include "TestSupport.h"

namespace {

namespace stdfs = std::filesystem;

struct SCheckCase {
  const char* name;
  std::function<void(const stdfs::path& data)> damage;
  std::vector<std::string> texts; // each on the checker's output
};

void PrintTo(const SCheckCase& c, std::ostream* out) { *out << c.name; }

void ReplaceIn(const stdfs::path& file, const std::string& from, const std::string& to) {
  std::string text = vt::corrupt::ReadBytes(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  vt::corrupt::WriteBytes(file, text);
}

const SCheckCase kCases[] = {
    {"SettingsFontAbsurd",
     [](const stdfs::path& data) {
       ReplaceIn(data / "appsettings.xml", "<FontSize>14</FontSize>",
                 "<FontSize>99999999</FontSize>");
       ReplaceIn(data / "appsettings.xml", "<Font>DejaVu Sans</Font>",
                 "<Font>" + std::string(1 << 20, 'F') + "</Font>");
     },
     {"appsettings.xml: \"FontSize\" 99999999 is beyond 128",
      "has 1048576 characters, more than 79",
      "\"Font\" and a non-zero \"FontSize\" are required; the game does not start"}},
    {"WalkCycleWithoutFrames",
     [](const stdfs::path& data) {
       stdfs::remove(data / "animations/Tevo_chodzi_C/Tevo_chodzi_C_01.png");
     },
     {"Failed to load frames for animation Tevo_chodzi_C", "Tevo_chodzi_C_01.png\" is missing"}},
    {"WidthTableCut",
     [](const stdfs::path& data) {
       vt::corrupt::ApplyDamage(data / "usermenu_scr/authors/font_title.dat",
                                vt::corrupt::EDamage::Half, "font_title.dat");
     },
     {"font_title.dat\" (named in \"",
      "authorsconfig.xml\") has 128 bytes where 256 bytes are needed"}},
    {"IntroFrameMissing",
     [](const stdfs::path& data) { stdfs::remove(data / "act_intro/intro_3.jpg"); },
     {"act_intro.xml\": BackgroundFrame2=\"intro_3.jpg\" is no picture of the folder "
      "\"act_intro\""}},
    {"LocationNested100000Deep",
     [](const stdfs::path& data) {
       std::string text;
       for (int i = 0; i < 100000; ++i) text += "<Location>";
       for (int i = 0; i < 100000; ++i) text += "</Location>";
       vt::corrupt::WriteBytes(data / "locations/PROLOG/quay/quay.xml", text);
     },
     {"quay.xml\" does not parse: Elements are nested deeper than 256 levels (at <Location>) at "
      "line 1"}},
};

class VtcheckDamage : public ::testing::TestWithParam<SCheckCase> {};

} // namespace

TEST_P(VtcheckDamage, FailsNamingTheFileAndTheFault) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  GetParam().damage(data);
  const vt::test::SCommandRun run = vt::test::RunCommand("timeout 120 " + std::string(VT_VTCHECK) +
                                                         " \"" + data.string() + "\" 2>&1");
  EXPECT_EQ(run.status, 1) << run.output;
  for (const std::string& text : GetParam().texts)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n"
                                                        << run.output.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Table, VtcheckDamage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCheckCase>& info) {
                           return info.param.name;
                         });
