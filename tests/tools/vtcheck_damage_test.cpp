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
#include "foundation/ResourcePacks.h"
#include "logic/GameFilesCheck.h"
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

void ReplaceInFile(const stdfs::path& file, const std::string& from, const std::string& to) {
  std::string text = vt::corrupt::ReadBytes(file);
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
  vt::corrupt::WriteBytes(file, text);
}

const SCheckCase kCases[] = {
    {"SettingsFontAbsurd",
     [](const stdfs::path& data) {
       ReplaceInFile(data / "appsettings.xml", "<FontSize>14</FontSize>",
                     "<FontSize>99999999</FontSize>");
       ReplaceInFile(data / "appsettings.xml", "<Font>DejaVu Sans</Font>",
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
    {"locations/PROLOG/quay/quay.xml",
     "GameLogicMap=\"quay_map.png\"",
     "GameLogicMap=\"quay_mapp.png\"",
     false,
     {"logic map \"quay_mapp.png\" (\"GameLogicMap\") is missing from \""}},
    {"locations/PROLOG/quay/quay.xml",
     "BackgroundAnimation name=\"quay_water\"",
     "BackgroundAnimation name=\"quay_watr\"",
     false,
     {"background animation \"quay_watr\": its first frame \"", "quay_water_01.png\" is missing"}},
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
    // Found as the game finds them: letters in any case, a ".png" layer read as ".jpg" and
    // '\\' between folders.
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

// What the check of a game file's named files reports, one line each, warnings marked.
std::string CheckedFiles(const stdfs::path& data, const char* gameFile) {
  std::string output;
  CResourcePacks::GetInstance()->SetPath(data.string());
  CheckGameFiles((data / gameFile).string(), data.string(),
                 *CResourcePacks::GetInstance()->GetPack(CResourcePacks::GraphicsPack),
                 [&](EFileCheck kind, const std::string& message) {
                   output += (kind == EFileCheck::Warning ? "warning: " : "") + message + "\n";
                 });
  CResourcePacks::Release();
  return output;
}

} // namespace

// One copy of the sample game with every slip at once, checked once: each slip is named with
// its file and line, and each name the game resolves is not reported.
TEST(VtcheckFiles, EachMissingFileIsNamedWithItsFileAndLine) {
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  std::vector<std::pair<std::string, std::vector<std::string>>> expected; // where, what
  for (const STypo& typo : kTypos) {
    const std::string before = vt::corrupt::ReadBytes(data / typo.file);
    const int line = LineOf(before, typo.from);
    ASSERT_GT(line, 0) << typo.from;
    ReplaceInFile(data / typo.file, typo.from, typo.to);
    const std::string where = std::string(typo.warning ? "warning: " : "") + "\"" +
                              (data / typo.file).string() + "\" line " + std::to_string(line) +
                              ": ";
    if (!typo.texts.empty()) expected.emplace_back(where, typo.texts);
  }
  stdfs::create_directories(data / "static/titles");
  stdfs::rename(data / "static/title_prolog.jpg", data / "static/titles/title_prolog.jpg");

  const std::string output = CheckedFiles(data, "prolog.xml");
  for (const auto& [where, texts] : expected) {
    const size_t at = output.find(where);
    ASSERT_NE(at, std::string::npos) << where << "\n" << output;
    const std::string line = output.substr(at, output.find('\n', at) - at);
    for (const std::string& text : texts) EXPECT_NE(line.find(text), std::string::npos) << text;
  }
  for (const char* found : {"QUAY.png", "Title_Prolog"})
    EXPECT_EQ(output.find(found), std::string::npos) << found << "\n" << output;
}

// The game reads a file of a pack before the folder's copy, and finds in the pack what the
// folders lack; so does the checker. On a small game of slips (its items' pictures and its
// voices are missing), packs that hold some of them.
TEST(VtcheckFiles, FilesAreReadFromThePacksFirst) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  vt::test::ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(
      stdfs::path(VT_SOURCE_DIR) / "tests/data/vtcheck/damaged", data));
  const stdfs::path demo = stdfs::path(VT_SOURCE_DIR) / "data/demo";
  const std::string picture = vt::corrupt::ReadBytes(demo / "inventory_scr/item_key.png");
  ASSERT_TRUE(vt::packer::BuildPackFromEntries(
      {{"inventory_scr/Key.PNG", picture}, {"inventory_scr/lamp.png", picture.substr(0, 100)}},
      data / "graphics.pac"));
  ASSERT_TRUE(vt::packer::BuildPackFromEntries(
      {{"Sounds/Talks/yawn.ogg", vt::corrupt::ReadBytes(demo / "Sounds/Talks/std_wont_work.ogg")}},
      data / "sounds.pac"));

  const vt::test::SCommandRun run = vt::test::RunCommand("timeout 120 " + std::string(VT_VTCHECK) +
                                                         " \"" + data.string() + "\" 2>&1");
  EXPECT_EQ(run.status, 1) << run.output;
  for (const std::string& text :
       {std::string("\"graphics.pac\" (2 files), \"sounds.pac\" (1 file) open"),
        "picture \"" + (data / "graphics.pac").string() + ": inventory_scr/lamp.png\": ",
        std::string("voice \"sigh\" is no sound file"),
        std::string("item \"COIN\": picture \"coin.png\"")})
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  for (const char* text : {"voice \"yawn\"", "picture \"key.png\"", "picture \"lamp.png\""})
    EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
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
