// vtcheck on copies of the sample game with one damage each that the game itself refuses or
// warns of at its start: the checker must fail and name the file and what is wrong. And on one
// copy with an author's slips in the names of files: each is named with its file and line.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "../../tools/corrupt_table.h"
#include "packer/Packer.h"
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

// ---- the files the game looks up by name ---------------------------------------------------

namespace {

// One slip of an author's: a text of a file of the sample game replaced, and what the checker
// says of it after the file's name and the line, or nothing when the game finds the file anyway.
struct STypo {
  const char* file; // relative to the data folder
  const char* from;
  const char* to;
  bool warning;                   // a warning, not a problem
  std::vector<std::string> texts; // on the line that begins "<file>\" line <n>: "; empty: none
};

const STypo kTypos[] = {
    {"locations/PROLOG/quay/quay.xml",
     "name=\"quay_front.png\"",
     "name=\"quay_frontt.png\"",
     false,
     {"layer picture \"quay_frontt.png\" is missing from \""}},
    {"locations/PROLOG/quay/quay.xml",
     "idle_animation=\"gull_idle\"",
     "idle_animation=\"gull_idlee\"",
     false,
     {"hotpoint \"PROLOG\\quay\\gull\": idle animation file \"", "gull_idlee.anf\" is missing"}},
    {"prolog.xml",
     "params=\"logbook_page.png, 0, 4\"",
     "params=\"logbok_page.png, 0, 4\"",
     false,
     {"action \"LOGBOOK_READ_2\": picture \"logbok_page.png\" is missing from \""}},
    {"prolog.xml",
     "picname=\"item_coin.png\"",
     "picname=\"item_con.png\"",
     true,
     {"item \"COIN\": picture \"item_con.png\" (\"picname\") is missing from",
      "\"default.png\" stands in"}},
    {"prolog.xml",
     "cursorname=\"cursor_fish.png\"",
     "cursorname=\"cursor_fsh.png\"",
     true,
     {"item \"FISH\": cursor \"cursor_fsh.png\" (\"cursorname\") is missing from",
      "\"default_kurs.png\" stands in"}},
    {"prolog.xml",
     "wavename=\"std_wont_work\"",
     "wavename=\"\"",
     true,
     {"the spoken line \"That won't work.\" has no voice"}},
    // Found as the game finds them: letters in any case, a ".png" layer read as ".jpg",
    // '\\' between folders, and files that are only in the packs.
    {"locations/PROLOG/quay/quay.xml", "name=\"quay.jpg\"", "name=\"QUAY.png\"", false, {}},
    {"prolog.xml",
     "params=\"title_prolog.jpg, 0, 3\"",
     "params=\"Titles\\Title_Prolog.JPG, 0, 3\"",
     false,
     {}},
};

// The line of the first `text` in `bytes`, counted from 1.
int LineOf(const std::string& bytes, const std::string& text) {
  const size_t at = bytes.find(text);
  return at == std::string::npos ? 0 : 1 + int(std::count(bytes.begin(), bytes.begin() + at, '\n'));
}

// Moves a file of the data folder into a pack: the folder no longer has it.
vt::packer::SPackEntry MoveToPack(const stdfs::path& data, const std::string& name) {
  vt::packer::SPackEntry entry{name, vt::corrupt::ReadBytes(data / name)};
  stdfs::remove(data / name);
  return entry;
}

} // namespace

// One copy of the sample game with every slip at once and one run of the checker: each slip
// is named with its file and line, and each name the game resolves is not reported.
TEST(VtcheckFiles, EachMissingFileIsNamedWithItsFileAndLine) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  std::vector<std::pair<std::string, std::vector<std::string>>> expected; // where, what
  for (const STypo& typo : kTypos) {
    const std::string before = vt::corrupt::ReadBytes(data / typo.file);
    const int line = LineOf(before, typo.from);
    ASSERT_GT(line, 0) << typo.from;
    ReplaceIn(data / typo.file, typo.from, typo.to);
    const std::string where = std::string(typo.warning ? "warning: " : "") + "\"" +
                              (data / typo.file).string() + "\" line " + std::to_string(line) +
                              ": ";
    if (!typo.texts.empty()) expected.emplace_back(where, typo.texts);
  }
  stdfs::create_directories(data / "static/titles");
  stdfs::rename(data / "static/title_prolog.jpg", data / "static/titles/title_prolog.jpg");
  // The game reads a file of a pack before the folder's copy, and so does the checker: a cut
  // frame in the pack is reported even though the folder's copy is whole.
  const std::string frame = "animations/gull_idle/gull_idle_02.png";
  const std::string whole = vt::corrupt::ReadBytes(data / frame);
  ASSERT_TRUE(vt::packer::BuildPackFromEntries(
      {MoveToPack(data, "static/lighthouse_beam.png"), {frame, whole.substr(0, whole.size() / 2)}},
      data / "graphics.pac"));
  ASSERT_TRUE(vt::packer::BuildPackFromEntries(
      {MoveToPack(data, "Sounds/Talks/pro_gull_look_01.ogg")}, data / "sounds.pac"));

  const vt::test::SCommandRun run = vt::test::RunCommand("timeout 120 " + std::string(VT_VTCHECK) +
                                                         " \"" + data.string() + "\" 2>&1");
  EXPECT_EQ(run.status, 1) << run.output;
  for (const auto& [where, texts] : expected) {
    const size_t at = run.output.find(where);
    ASSERT_NE(at, std::string::npos) << where << "\n" << run.output;
    const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
    for (const std::string& text : texts) EXPECT_NE(line.find(text), std::string::npos) << text;
  }
  for (const char* found : {"QUAY.png", "Title_Prolog", "lighthouse_beam", "pro_gull_look_01"})
    EXPECT_EQ(run.output.find(found), std::string::npos) << found << "\n" << run.output;
  EXPECT_NE(
      run.output.find("picture \"" + (data / "graphics.pac").string() + ": " + frame + "\": "),
      std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("\"graphics.pac\" (2 files), \"sounds.pac\" (1 file) open"),
            std::string::npos)
      << run.output;
}

TEST(VtcheckFiles, HelpPrintsTheUsage) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  for (const char* option : {"--help", "-h"}) {
    const vt::test::SCommandRun run =
        vt::test::RunCommand(std::string(VT_VTCHECK) + " " + option + " 2>&1");
    EXPECT_EQ(run.status, 0) << option << "\n" << run.output;
    EXPECT_EQ(run.output.rfind("usage: vtcheck <data folder>\n", 0), 0u) << run.output;
  }
}
