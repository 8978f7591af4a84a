// Every kind of file a new game reads, with each of seven damages, through the real game alone
// (no editor, no log): the terminal names each damaged file once, with the true reason, and
// the game plays on. One run of the program per damage and group of files damaged together:
// group A holds what the start and the menu read (its act file broken, the new game does not
// start) and the act of the saved game the script loads at the end; group B what the new game
// reads once it plays (the quay, the market, the inventory) and the location of the saved
// game's act. The script is the damaged-data table's: the menu, a new game, its opening, the
// walk to the market, the inventory, then the menu's save screen loading slot 1, a game saved
// in the later act.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <thread>

#include "../../../tools/corrupt_table.h"
#include "GameCopy.h"
#include "TestSupport.h"

using namespace vt::corrupt;

namespace {

enum class EHarm { Missing, Empty, Half, Random, LinkOut, Fifo, Folder };

const char* HarmName(EHarm harm) {
  switch (harm) {
  case EHarm::Missing: return "Missing";
  case EHarm::Empty: return "Empty";
  case EHarm::Half: return "Half";
  case EHarm::Random: return "Random";
  case EHarm::LinkOut: return "LinkOut";
  case EHarm::Fifo: return "Fifo";
  case EHarm::Folder: return "Folder";
  }
  return "?";
}

// The words a report of each damage may give (a decoder that cannot tell a file cut short
// from one that is damaged says the latter).
std::vector<std::string> ReasonsFor(EHarm harm) {
  switch (harm) {
  case EHarm::Missing: return {": it is missing"};
  case EHarm::Empty: return {": it is empty"};
  case EHarm::Half:
    return {": it is cut short", ": it does not parse (", ": it is not a sound the game can play"};
  case EHarm::Random:
    return {": it does not parse (", ": it is not a PNG, JPEG or BMP picture",
            ": it is not a sound the game can play", ": it is damaged", " is not UTF-8"};
  case EHarm::LinkOut: return {": it is a link leading out of the data folder"};
  case EHarm::Fifo: return {": it is not a regular file"};
  case EHarm::Folder: return {": it is a folder"};
  }
  return {};
}

enum class EGroup { A, B };

struct SMatrixFile {
  const char* kind;
  const char* path; // in the data folder, or (player) in the player's "vantrelle" folder
  EGroup group;
  bool player = false;
};

const SMatrixFile kFiles[] = {
    {"act file", "prolog.xml", EGroup::A},
    {"later act's act file", "akt1.xml", EGroup::A},
    {"balloons' definition", "popups/popups.xml", EGroup::A},
    {"cursors", "cursors/cursors.xml", EGroup::A},
    {"inventory definition", "inventory_scr/Inventoryconfig.xml", EGroup::A},
    {"locale text", "usermenu_scr/locale_text.", EGroup::A},
    {"menu sound", "Sounds/UIFx/pushbutton.ogg", EGroup::A},
    {"menu music", "Sounds/Music/menu.ogg", EGroup::A},
    {"options", "options.xml", EGroup::A, true},
    {"later act's location file", "locations/AKT1/ferry_deck/ferry_deck.xml", EGroup::B},
    {"logic map", "locations/PROLOG/market/market_map.png", EGroup::B},
    {"animation file", "animations/gull_idle/gull_idle.anf", EGroup::B},
    {"animation frame", "animations/boat_idle/boat_idle_03.png", EGroup::B},
    {"static picture", "static/title_prolog.jpg", EGroup::B},
    {"balloons' glyph sheet", "popups/font_popup.png", EGroup::B},
    {"width table", "popups/font_subtitle.dat", EGroup::B},
    {"inventory picture", "inventory_scr/inventory_background.png", EGroup::B},
    {"music", "Sounds/Music/quay.ogg", EGroup::B},
    {"ambience", "Sounds/BackgroundFx/quay.ogg", EGroup::B},
    {"voice", "Sounds/Talks/pro_market_arrive_01.ogg", EGroup::B},
};

// The player's own file is no data: a first start has no options, and a link the player made
// in that folder is followed.
bool NamedAfter(const SMatrixFile& file, EHarm harm) {
  return !file.player || (harm != EHarm::Missing && harm != EHarm::LinkOut);
}

// Replaces the file (a hard link of the sample's) by its damage; `outside` receives a copy a
// link leads to.
void Harm(const stdfs::path& file, EHarm harm, const stdfs::path& outside) {
  const std::string bytes = ReadBytes(file);
  stdfs::remove(file);
  switch (harm) {
  case EHarm::Missing: break;
  case EHarm::Empty: WriteBytes(file, ""); break;
  case EHarm::Half: WriteBytes(file, bytes.substr(0, bytes.size() / 2)); break;
  case EHarm::Random: {
    std::mt19937 random(SeedOf(file.filename().string()));
    std::string noise(bytes.size(), '\0');
    for (char& c : noise) c = char(random() & 0xFF);
    WriteBytes(file, noise);
    break;
  }
  case EHarm::LinkOut:
    stdfs::create_directories(outside);
    WriteBytes(outside / file.filename(), bytes);
    stdfs::create_symlink(outside / file.filename(), file);
    break;
  case EHarm::Fifo: ASSERT_EQ(mkfifo(file.c_str(), 0600), 0) << file; break;
  case EHarm::Folder: stdfs::create_directory(file); break;
  }
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The player's folder: chosen options, and slot 1 holding a game saved in the later act.
void PreparePlayer(const stdfs::path& player, const stdfs::path& data) {
  const stdfs::path own = player / "vantrelle";
  const stdfs::path approved = stdfs::path(VT_TEST_DATA_DIR) / "app/walkthrough/after_lighthouse";
  stdfs::create_directories(own / "save");
  WriteBytes(own / "options.xml", "<?xml version=\"1.0\"?>\n<Options>\n  <Volumes music=\"0.8\" "
                                  "effects=\"0.9\" speech=\"1\" />\n  <Display windowed=\"1\" />\n"
                                  "  <Speech mode=\"0\" />\n</Options>\n");
  WriteBytes(own / "save/1.sav", Replace(ReadBytes(approved / "1.sav"), "@DATA@", data.string()));
  WriteBytes(own / "save/saves_map.xml",
             Replace(ReadBytes(approved / "saves_map.xml"), "@PLAYER@", own.string()));
}

// The game's lines on the terminal.
std::vector<std::string> TerminalLines(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("vantrelle: ", 0) == 0) lines.push_back(line);
  return lines;
}

// The quoted name of a "could not read" line, '\' read as '/', in lower case.
std::string NamedFile(const std::string& line) {
  const std::string start = "vantrelle: could not read \"";
  if (line.rfind(start, 0) != 0) return "";
  const size_t end = line.find("\":", start.size());
  if (end == std::string::npos) return "";
  std::string name = Lower(line.substr(start.size(), end - start.size()));
  std::replace(name.begin(), name.end(), '\\', '/');
  return name;
}

// Whether the line names the file: by its path, or a sound by the name the game plays it by
// (without its extension).
bool Names(const std::string& line, const SMatrixFile& file) {
  const std::string named = NamedFile(line), path = Lower(file.path);
  auto endsWith = [&](const std::string& tail) {
    return named == tail || (named.size() > tail.size() &&
                             named.compare(named.size() - tail.size(), tail.size(), tail) == 0 &&
                             named[named.size() - tail.size() - 1] == '/');
  };
  return endsWith(path) ||
         (IsSoundPath(file.path) && endsWith(stdfs::path(path).replace_extension().string()));
}

struct SGroupRun {
  EGroup group;
  SRunResult result;
};

SGroupRun PlayGroup(EGroup group, EHarm harm, const stdfs::path& dir) {
  SGroupRun run{group, {}};
  const stdfs::path data = vt::test::LinkedGameCopy(dir / "data");
  const stdfs::path player = dir / "player";
  PreparePlayer(player, data);
  for (const SMatrixFile& file : kFiles)
    if (file.group == group)
      Harm((file.player ? player / "vantrelle" : data) / file.path, harm, dir / "outside");
  const double step = 0.2;
  WriteBytes(dir / "script.txt", ScriptText(PlayScript(), step));
  run.result = RunProgram(VT_GAME_PROGRAM, {data.string()},
                          {"XDG_DATA_HOME=" + player.string(),
                           "VT_TEST_FRAMES=" + std::to_string(int(kScriptSeconds / step) + 1),
                           "VT_TEST_STEP=0.2", "VT_TEST_SCRIPT=" + (dir / "script.txt").string(),
                           "VT_TEST_NOTICES=100", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"},
                          dir / "output.txt", 600);
  return run;
}

class DamageMatrix : public testing::TestWithParam<EHarm> {};

} // namespace

TEST_P(DamageMatrix, EachFileIsNamedOnceWithItsReasonAndTheGamePlaysOn) {
  const EHarm harm = GetParam();
  vt::test::ScratchDir scratch;
  SGroupRun runs[] = {{EGroup::A, {}}, {EGroup::B, {}}};
  {
    std::thread a([&] { runs[0] = PlayGroup(EGroup::A, harm, scratch / "a"); });
    runs[1] = PlayGroup(EGroup::B, harm, scratch / "b");
    a.join();
  }
  for (const SGroupRun& run : runs) {
    const std::string& output = run.result.output;
    SCOPED_TRACE(std::string("group ") + (run.group == EGroup::A ? "A" : "B") + ":\n" + output);
    EXPECT_FALSE(run.result.timedOut);
    EXPECT_EQ(run.result.exitCode, 0);
    EXPECT_FALSE(HasSanitizerReport(output));
    const std::vector<std::string> lines = TerminalLines(output);
    for (const SMatrixFile& file : kFiles) {
      if (file.group != run.group) continue;
      std::vector<std::string> naming;
      std::copy_if(lines.begin(), lines.end(), std::back_inserter(naming),
                   [&](const std::string& line) { return Names(line, file); });
      if (!NamedAfter(file, harm)) {
        EXPECT_TRUE(naming.empty()) << file.kind << " " << file.path;
        continue;
      }
      ASSERT_EQ(naming.size(), 1u) << file.kind << " " << file.path;
      const std::vector<std::string> reasons = ReasonsFor(harm);
      EXPECT_TRUE(std::any_of(
          reasons.begin(), reasons.end(),
          [&](const std::string& reason) { return naming[0].find(reason) != std::string::npos; }))
          << file.kind << ": " << naming[0];
    }
    // Each file the game names, it names once.
    std::vector<std::string> named;
    for (const std::string& line : lines)
      if (!NamedFile(line).empty()) named.push_back(NamedFile(line));
    std::sort(named.begin(), named.end());
    EXPECT_EQ(std::adjacent_find(named.begin(), named.end()), named.end());
  }
}

INSTANTIATE_TEST_SUITE_P(SampleGame, DamageMatrix,
                         testing::Values(EHarm::Missing, EHarm::Empty, EHarm::Half, EHarm::Random,
                                         EHarm::LinkOut, EHarm::Fifo, EHarm::Folder),
                         [](const testing::TestParamInfo<EHarm>& info) {
                           return std::string(HarmName(info.param));
                         });
