// The game alone (no editor, so no log) on a broken game: it says on the terminal, once, which
// file it could not read, so the player can tell the game's author; a whole game says nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameCopy.h"
#include "RunCommand.h"
#include "TestSupport.h"
#include "platform/log/TerminalNotice.h"

#ifndef VT_GAME_PROGRAM
#define VT_GAME_PROGRAM ""
#endif

namespace {

namespace stdfs = std::filesystem;
using vt::test::ScratchDir;

// The copy is made of hard links: a file is replaced, never written through its link.
void Replace(const stdfs::path& file, const std::string& bytes) {
  stdfs::remove(file);
  vt::test::WriteFile(file, bytes);
}

struct STerminalCase {
  const char* name;
  std::function<void(const stdfs::path& data)> damage;
  std::string line; // a line said, "@DATA@" standing for the data folder; "" none at all
  bool alone;       // the only line said; else one of the few (each file named once)
};

void PrintTo(const STerminalCase& c, std::ostream* out) { *out << c.name; }

// The folders "graphics.pac" holds in an installed game, where they are not loose.
const char* const kPackedFolders[] = {"act_intro", "animations", "cursors", "inventory_scr",
                                      "loader",    "locations",  "map_scr", "static"};

const STerminalCase kCases[] = {
    {"WholeGame", [](const stdfs::path&) {}, "", true},
    {"BrokenActFile",
     [](const stdfs::path& data) { Replace(data / "prolog.xml", "<Game><Act id=\"PROLOG\">"); },
     "vantrelle: could not read \"@DATA@/prolog.xml\": the new game cannot start", true},
    {"BrokenGraphicsPackBesideItsFolders",
     [](const stdfs::path& data) { Replace(data / "graphics.pac", "PK\x03\x04 not a pack"); },
     "vantrelle: could not read \"@DATA@/graphics.pac\": it is not a pack that opens", true},
    {"NoGraphicsPackNorItsFolders",
     [](const stdfs::path& data) {
       for (const char* folder : kPackedFolders) stdfs::remove_all(data / folder);
     },
     "vantrelle: could not read \"@DATA@/cursors/cursors.xml\": it is not in the folders, and "
     "\"graphics.pac\" could not be opened",
     false},
};

class GameTerminal : public ::testing::TestWithParam<STerminalCase> {};

} // namespace

TEST_P(GameTerminal, TheGameAloneNamesOnceTheFileItCouldNotRead) {
  if (std::string(VT_GAME_PROGRAM).empty()) GTEST_SKIP() << "the game program is not built";
  ScratchDir dir;
  const stdfs::path data = vt::test::LinkedGameCopy(dir / "data");
  ASSERT_FALSE(data.empty());
  GetParam().damage(data);
  vt::test::WriteFile(dir / "appsettings.xml",
                      "<AppSettings><resource_path>" + data.string() +
                          "</resource_path><Edit>0</Edit><Font>DejaVu Sans</Font>"
                          "<FontSize>14</FontSize></AppSettings>");
  // "New game" at frame 10; the first location (or the menu again) long before the end.
  vt::test::WriteFile(dir / "play.script", "5 move 400 194\n10 click 400 194\n20 move 700 560\n");
  const std::string command = "XDG_DATA_HOME=" + (dir / "player").string() +
                              " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VT_TEST_FRAMES=90"
                              " VT_TEST_STEP=0.033 VT_TEST_SCRIPT=" +
                              (dir / "play.script").string() + " timeout 600 " + VT_GAME_PROGRAM +
                              " " + dir.Path().string() + " 2>&1";
  const vt::test::SCommandRun run = vt::test::RunCommand(command);
  ASSERT_EQ(run.status, 0) << run.output;
  std::string line = GetParam().line;
  if (const size_t at = line.find("@DATA@"); at != std::string::npos)
    line.replace(at, 6, data.string());
  // The game's own lines (a sanitizer may add its summary).
  std::vector<std::string> said;
  std::istringstream output(run.output);
  for (std::string text; std::getline(output, text);)
    if (text.rfind("vantrelle:", 0) == 0) said.push_back(text);
  if (GetParam().alone) {
    EXPECT_EQ(said, line.empty() ? std::vector<std::string>{} : std::vector<std::string>{line})
        << run.output;
    return;
  }
  EXPECT_EQ(std::count(said.begin(), said.end(), line), 1) << run.output;
  EXPECT_LE(said.size(), size_t(vt::log::kMaxTerminalNotices + 1)) << run.output;
  std::sort(said.begin(), said.end());
  EXPECT_EQ(std::adjacent_find(said.begin(), said.end()), said.end()) << "each file once";
}

INSTANTIATE_TEST_SUITE_P(Table, GameTerminal, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<STerminalCase>& info) {
                           return info.param.name;
                         });
