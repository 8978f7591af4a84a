// The game program started on data people got wrong: each case either starts with a clear
// log line or ends with one clear message, never crashes or hangs, and never rewrites the
// player's options file when the start failed or the file could not be read.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>

#include "RunCommand.h"
#include "TestSupport.h"

using vt::test::ScratchDir;
using vt::test::WriteFile;
namespace stdfs = std::filesystem;

namespace {

const stdfs::path kDemo = stdfs::path(VT_SOURCE_DIR) / "data/demo";
const std::string kPlayerOptions =
    "<?xml version=\"1.0\"?>\n<Options>\n  <Display windowed=\"1\" />\n</Options>\n";

using SRun = vt::test::SCommandRun;

// Enough frames for the start to load every piece it queues, the menu's later pictures too.
SRun RunGame(const stdfs::path& player, const stdfs::path& folder) {
  const std::string command = "XDG_DATA_HOME=" + player.string() +
                              " VT_TEST_FRAMES=40 VT_TEST_STEP=0.033 timeout 300 " VT_GAME_PROGRAM
                              " \"" +
                              folder.string() + "\" 2>&1";
  SRun run = vt::test::RunCommand(command);
  if (run.status == 124) run.status = -1; // timeout ended a hang
  return run;
}

// A copy of the sample game made of links, without the entries named (paths under the data
// folder); a folder on the way to a left-out entry is made of links itself. The packs run.sh
// makes are never linked: each case reads the loose files, or packs of its own.
void LinkDemo(const stdfs::path& from, const stdfs::path& to,
              const std::vector<std::string>& leaveOut, const std::string& prefix = "") {
  stdfs::create_directories(to);
  for (const auto& entry : stdfs::directory_iterator(from)) {
    const std::string name = prefix + entry.path().filename().string();
    if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
    if (prefix.empty() && entry.path().extension() == ".pac") continue;
    const bool onTheWay =
        std::any_of(leaveOut.begin(), leaveOut.end(),
                    [&](const std::string& out) { return out.rfind(name + "/", 0) == 0; });
    if (onTheWay)
      LinkDemo(entry.path(), to / entry.path().filename(), leaveOut, name + "/");
    else
      stdfs::create_symlink(entry.path(), to / entry.path().filename());
  }
}

// The settings of an editor-enabled run that logs everything to the standard error, over the
// data folder given.
std::string LoggingSettings(const stdfs::path& data, const std::string& font = "DejaVu Sans") {
  return "<AppSettings><resource_path>" + data.string() + "</resource_path><Edit>1</Edit><Font>" +
         font +
         "</Font><FontSize>14</FontSize><Loging path='' priority='TRACE_LOG_LEVEL'/></AppSettings>";
}

struct SBadInputCase {
  const char* name;
  // Makes the folder the game is started on (its settings file and what it names).
  std::function<void(const stdfs::path& folder)> make;
  bool starts;                             // the game runs its frames and ends with 0
  std::vector<std::string> texts;          // each appears in the output
  std::string playerFile = kPlayerOptions; // the player's options file before the run
};

void Settings(const stdfs::path& folder, const std::string& text) {
  WriteFile(folder / "appsettings.xml", text);
}

const std::vector<SBadInputCase>& Cases() {
  static const std::vector<SBadInputCase> cases = {
      {"SettingsMissing",
       [](const stdfs::path& f) { stdfs::create_directories(f); },
       false,
       {"no settings file"}},
      {"SettingsMalformed",
       [](const stdfs::path& f) {
         Settings(f, "<AppSettings><Font>DejaVu Sans</Font><FontSize>14\n<Edit>1");
       },
       false,
       {"appsettings.xml\" does not parse", "line 2",
        "the game could not start: ", "appsettings.xml could not be read (see above)"}},
      {"SettingsWithoutFont",
       [](const stdfs::path& f) {
         Settings(f, "<AppSettings><resource_path>" + kDemo.string() +
                         "</resource_path><FontSize>14</FontSize></AppSettings>");
       },
       false,
       {"the game could not start", "\"Font\" and a non-zero \"FontSize\" are required"}},
      {"FontFontconfigDoesNotKnow",
       [](const stdfs::path& f) { Settings(f, LoggingSettings(kDemo, "No Such Face Qwerty")); },
       true,
       {"Font family \"No Such Face Qwerty\" is not installed (fontconfig offered", "First frame"}},
      {"FontSizeNegative",
       [](const stdfs::path& f) {
         Settings(
             f,
             "<AppSettings><resource_path>" + kDemo.string() +
                 "</resource_path><Font>DejaVu Sans</Font><FontSize>-14</FontSize></AppSettings>");
       },
       true,
       {}},
      {"FontSizeAbsurd",
       [](const stdfs::path& f) {
         Settings(
             f,
             "<AppSettings><resource_path>" + kDemo.string() +
                 "</resource_path><Font>DejaVu Sans</Font><FontSize>100000</FontSize></AppSettings>");
       },
       false,
       {"the game could not start", "(\"FontSize\" 100000 is beyond 128 (either sign))"}},
      // Refused before anything is built from them (such a font once cost 300 MB).
      {"FontSizeAndNameAbsurd",
       [](const stdfs::path& f) {
         Settings(f, "<AppSettings><resource_path>" + kDemo.string() + "</resource_path><Font>" +
                         std::string(1 << 20, 'F') +
                         "</Font><FontSize>99999999</FontSize></AppSettings>");
       },
       false,
       {"the game could not start", "\"FontSize\" 99999999 is beyond 128",
        "\"Font\" \"FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF...\" has 1048576 characters, more "
        "than 79"}},
      {"DataRootMissing",
       [](const stdfs::path& f) {
         Settings(
             f,
             "<AppSettings><resource_path>" + (f / "nowhere").string() +
                 "</resource_path><Font>DejaVu Sans</Font><FontSize>14</FontSize></AppSettings>");
       },
       false,
       {"the game could not start: the data folder", "nowhere\" (\"resource_path\" of",
        "does not exist"}},
      {"DataFolderWithAVeryLongPath",
       [](const stdfs::path& f) {
         stdfs::path deep = f;
         for (int i = 0; i < 14; ++i) deep /= std::string(60, char('a' + i));
         LinkDemo(kDemo, deep, {});
         Settings(f, LoggingSettings(deep));
       },
       true,
       {"First frame"}},
      {"PacksMissing",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {});
         Settings(f, LoggingSettings(f / "data"));
       },
       true,
       {"graphics.pac\" is not open: its files are read from folders", "First frame"}},
      {"PacksCorrupt",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {});
         WriteFile(f / "data/graphics.pac", std::string(5000, '\x5a'));
         WriteFile(f / "data/sounds.pac", std::string("PK\x03\x04", 4) + std::string(3000, '\x01'));
         Settings(f, LoggingSettings(f / "data"));
       },
       true,
       {"graphics.pac\" is not a readable ZIP archive",
        "sounds.pac\" is not a readable ZIP archive", "First frame"}},
      {"MenuFileMissing",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {"usermenu_scr/usermenuconfig.xml"});
         Settings(f, LoggingSettings(f / "data"));
       },
       false,
       {"usermenuconfig.xml\": cannot read the file", "Could not load required media",
        "the game could not start: the menu (\"usermenuconfig.xml\""}},
      // The picture is named: in the log and in the start's own message.
      {"MenuPictureMissing",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {"usermenu_scr/menu_button2_h.png"});
         Settings(f, LoggingSettings(f / "data"));
       },
       false,
       {"\"usermenuconfig.xml\": the picture \"menu_button2_h.png\" (in \"",
        "its picture \"menu_button2_h.png\" is missing or broken",
        "Could not load required media"}},
      {"MenuPictureOfAnAbsurdSize",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {"usermenu_scr/menu_panel.jpg"});
         WriteFile(f / "data/usermenu_scr/menu_panel.jpg", vt::test::PngDeclaring(60000, 60000));
         Settings(f, LoggingSettings(f / "data"));
       },
       false,
       {"\"usermenuconfig.xml\": the picture \"menu_panel.jpg\" (in \"",
        "its picture \"menu_panel.jpg\" is missing or broken", "Could not load required media"}},
      {"OtherScreenFilesMissing",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data",
                  {"usermenu_scr/options/optionsconfig.xml",
                   "usermenu_scr/authors/authorsconfig.xml", "usermenu_scr/message/messagebox.xml",
                   "popups/popups.xml"});
         Settings(f, LoggingSettings(f / "data"));
       },
       true,
       {"optionsconfig.xml\": cannot read the file", "authorsconfig.xml\": cannot read the file",
        "messagebox.xml\": cannot read the file", "popups.xml\": cannot read the file",
        "First frame"}},
      {"PlayerOptionsUnreadable",
       [](const stdfs::path& f) { Settings(f, LoggingSettings(kDemo)); },
       true,
       {"options.xml\" could not be read at the start: it is kept as it is"},
       "<Options><Display windowed="},
  };
  return cases;
}

void PrintTo(const SBadInputCase& c, std::ostream* os) { *os << c.name; }

class GameBadInput : public ::testing::TestWithParam<SBadInputCase> {};

} // namespace

TEST_P(GameBadInput, StartsWithALogLineOrEndsWithOneMessage) {
  const SBadInputCase& c = GetParam();
  ScratchDir dir;
  const stdfs::path folder = dir / "game";
  c.make(folder);
  const stdfs::path options = dir / "player/vantrelle/options.xml";
  WriteFile(options, c.playerFile);

  const SRun run = RunGame(dir / "player", folder);
  ASSERT_NE(run.status, -1) << "crashed or hung\n" << run.output;
  EXPECT_EQ(run.status, c.starts ? 0 : 1) << run.output;
  for (const std::string& text : c.texts)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
  if (!c.starts || c.playerFile != kPlayerOptions)
    EXPECT_EQ(vt::test::ReadFile(options), c.playerFile)
        << "the player's options file was rewritten";
  if (!c.starts) {
    // One exit message, not one per frame or per attempt.
    const std::string exit = c.texts.front();
    EXPECT_EQ(run.output.find(exit), run.output.rfind(exit)) << run.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, GameBadInput, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SBadInputCase>& info) {
                           return info.param.name;
                         });
