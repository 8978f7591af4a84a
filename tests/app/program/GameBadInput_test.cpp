// The game program started on data people got wrong: each case either starts with a clear
// log line or ends with one clear message, never crashes or hangs, and never rewrites the
// player's options file when the start failed or the file could not be read.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

#include "GameCopy.h"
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
SRun RunGameOnFolder(const stdfs::path& player, const stdfs::path& folder) {
  const std::string command = "XDG_DATA_HOME=" + player.string() +
                              " VT_TEST_FRAMES=40 VT_TEST_STEP=0.033 timeout 300 " VT_GAME_PROGRAM
                              " \"" +
                              folder.string() + "\" 2>&1";
  SRun run = vt::test::RunCommand(command);
  if (run.status == 124) run.status = -1; // timeout ended a hang
  return run;
}

// A copy of the sample game made of hard links, without the entries named (paths under the
// data folder). The packs run.sh makes are never linked: each case reads the loose files, or
// packs of its own. (Symbolic links would lead out of the data folder: the game refuses them.)
void LinkDemo(const stdfs::path& from, const stdfs::path& to,
              const std::vector<std::string>& leaveOut, const std::string& prefix = "") {
  stdfs::create_directories(to);
  for (const auto& entry : stdfs::directory_iterator(from)) {
    const std::string name = prefix + entry.path().filename().string();
    if (std::find(leaveOut.begin(), leaveOut.end(), name) != leaveOut.end()) continue;
    if (prefix.empty() && entry.path().extension() == ".pac") continue;
    if (entry.path().extension() == ".log") continue; // a game appends to its logs
    const bool onTheWay =
        std::any_of(leaveOut.begin(), leaveOut.end(),
                    [&](const std::string& out) { return out.rfind(name + "/", 0) == 0; });
    if (onTheWay)
      LinkDemo(entry.path(), to / entry.path().filename(), leaveOut, name + "/");
    else if (entry.is_directory())
      vt::test::LinkedGameCopy(to / entry.path().filename(), entry.path());
    else
      stdfs::create_hard_link(entry.path(), to / entry.path().filename());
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
  // Checks what the run left beside the game's folder (the case's scratch folder).
  std::function<void(const stdfs::path& scratch)> after = {};
};

void Settings(const stdfs::path& folder, const std::string& text) {
  WriteFile(folder / "appsettings.xml", text);
}

// A copy of the sample game in the game's folder, for settings that name it.
std::string LinkedData(const stdfs::path& folder) {
  LinkDemo(kDemo, folder / "data", {});
  return (folder / "data").string();
}

// The settings of an editor-enabled run whose sub-log "Astel" writes to `subLogFile`, over
// the resource folder `resourcePath` (as written in the settings).
std::string SubLogSettings(const std::string& resourcePath, const std::string& subLogFile) {
  return "<AppSettings><resource_path>" + resourcePath +
         "</resource_path><Edit>1</Edit><Font>DejaVu Sans</Font><FontSize>14</FontSize>"
         "<Loging path='' priority='TRACE_LOG_LEVEL'><SubLog name='Astel' filename='" +
         subLogFile + "' priority='TRACE_LOG_LEVEL'/></Loging></AppSettings>";
}

// A file of the player's outside the game's folder, which no link or setting of the game may
// make it write to or read.
constexpr const char* kOutsideText = "the player's own file\n";
void MakeOutside(const stdfs::path& game) {
  WriteFile(game.parent_path() / "outside/secret.log", kOutsideText);
}
void OutsideUnchanged(const stdfs::path& scratch) {
  EXPECT_EQ(vt::test::ReadFile(scratch / "outside/secret.log"), kOutsideText);
  EXPECT_EQ(std::distance(stdfs::directory_iterator(scratch / "outside"), {}), 1)
      << "a file was made outside the game's folder";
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
        "the game could not start: ", "appsettings.xml could not be read: it is cut short ("}},
      {"SettingsWithoutFont",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {});
         Settings(f, "<AppSettings><resource_path>data</resource_path><FontSize>14</FontSize>"
                     "</AppSettings>");
       },
       false,
       {"the game could not start", "\"Font\" and a non-zero \"FontSize\" are required"}},
      {"FontFontconfigDoesNotKnow",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {});
         Settings(f, LoggingSettings(f / "data", "No Such Face Qwerty"));
       },
       true,
       {"Font family \"No Such Face Qwerty\" is not installed (fontconfig offered", "First frame"}},
      {"FontSizeNegative",
       [](const stdfs::path& f) {
         Settings(
             f,
             "<AppSettings><resource_path>" + LinkedData(f) +
                 "</resource_path><Font>DejaVu Sans</Font><FontSize>-14</FontSize></AppSettings>");
       },
       true,
       {}},
      {"FontSizeAbsurd",
       [](const stdfs::path& f) {
         Settings(
             f,
             "<AppSettings><resource_path>" + LinkedData(f) +
                 "</resource_path><Font>DejaVu Sans</Font><FontSize>100000</FontSize></AppSettings>");
       },
       false,
       {"the game could not start", "(\"FontSize\" 100000 is beyond 128 (either sign))"}},
      // Refused before anything is built from them (such a font once cost 300 MB).
      {"FontSizeAndNameAbsurd",
       [](const stdfs::path& f) {
         Settings(f, "<AppSettings><resource_path>" + LinkedData(f) + "</resource_path><Font>" +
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
      // A downloaded game's settings and links: the resource folder stays in the game's folder,
      // logs are never written through a link or into a FIFO, and a data file linked from
      // outside is not read.
      {"ResourcePathLeadsOut",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f, {"appsettings.xml"}); // the case writes its own
         MakeOutside(f);
         Settings(f, SubLogSettings("../outside", "secret.log"));
       },
       true,
       {"\"resource_path\" \"../outside\" leads out of the game's folder", "First frame"},
       kPlayerOptions,
       OutsideUnchanged},
      {"ResourcePathAbsolute",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f, {"appsettings.xml"}); // the case writes its own
         MakeOutside(f);
         Settings(f, SubLogSettings((f.parent_path() / "outside").string(), "secret.log"));
       },
       true,
       {"outside\" leads out of the game's folder", "First frame"},
       kPlayerOptions,
       OutsideUnchanged},
      {"SubLogIsALink",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f, {"appsettings.xml"}); // the case writes its own
         MakeOutside(f);
         stdfs::create_symlink(f.parent_path() / "outside/secret.log", f / "astel.log");
         Settings(f, SubLogSettings("", "astel.log"));
       },
       true,
       {"filename \"astel.log\" is not a file inside the resource folder", "First frame"},
       kPlayerOptions,
       OutsideUnchanged},
      {"SubLogInALinkedFolder",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f, {"appsettings.xml"}); // the case writes its own
         MakeOutside(f);
         stdfs::create_directory_symlink(f.parent_path() / "outside", f / "logs");
         Settings(f, SubLogSettings("", "logs/secret.log"));
       },
       true,
       {"filename \"logs/secret.log\" is not a file inside the resource folder", "First frame"},
       kPlayerOptions,
       OutsideUnchanged},
      {"SubLogIsAFifo",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f, {"appsettings.xml"}); // the case writes its own
         ASSERT_EQ(::mkfifo((f / "astel.log").c_str(), 0600), 0);
         Settings(f, SubLogSettings("", "astel.log"));
       },
       true,
       {"astel.log\" is not a regular file; it is not written", "First frame"}},
      {"DataFilesLinkedFromOutside",
       [](const stdfs::path& f) {
         LinkDemo(kDemo, f / "data", {"usermenu_scr/authors/authorsconfig.xml", "popups"});
         const stdfs::path outside = f.parent_path() / "outside";
         vt::test::LinkedGameCopy(outside / "popups", kDemo / "popups");
         stdfs::create_hard_link(kDemo / "usermenu_scr/authors/authorsconfig.xml",
                                 outside / "authorsconfig.xml");
         stdfs::create_directory_symlink(outside / "popups", f / "data/popups");
         stdfs::create_symlink(outside / "authorsconfig.xml",
                               f / "data/usermenu_scr/authors/authorsconfig.xml");
         Settings(f, LoggingSettings(f / "data"));
       },
       true,
       {"popups/popups.xml\" leads out of the data folder",
        "authorsconfig.xml\" leads out of the data folder", "First frame"}},
      {"PlayerOptionsUnreadable",
       [](const stdfs::path& f) { Settings(f, LoggingSettings(LinkedData(f))); },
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

  const SRun run = RunGameOnFolder(dir / "player", folder);
  ASSERT_NE(run.status, -1) << "crashed or hung\n" << run.output;
  EXPECT_EQ(run.status, c.starts ? 0 : 1) << run.output;
  for (const std::string& text : c.texts)
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  EXPECT_EQ(run.output.find("ERROR: AddressSanitizer"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("runtime error"), std::string::npos) << run.output;
  if (!c.starts || c.playerFile != kPlayerOptions)
    EXPECT_EQ(vt::test::ReadFile(options), c.playerFile)
        << "the player's options file was rewritten";
  if (c.after) c.after(dir.Path());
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
