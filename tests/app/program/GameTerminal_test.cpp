// The game alone (no editor, so no log) on a broken game: it says on the terminal, once, which
// file it could not read, so the player can tell the game's author; a whole game says nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "GameCopy.h"
#include "RunCommand.h"
#include "TestSupport.h"
#include "platform/log/TerminalNotice.h"
#include "platform/pack/PackWriter.h"

#ifndef VT_GAME_PROGRAM
#define VT_GAME_PROGRAM ""
#endif

namespace {

namespace stdfs = std::filesystem;
using vt::test::ScratchDir;

// The copy is made of hard links: a file is replaced, never written through its link.
void ReplaceLinkedFile(const stdfs::path& file, const std::string& bytes) {
  stdfs::remove(file);
  vt::test::WriteFile(file, bytes);
}

struct STerminalCase {
  const char* name;
  std::function<void(const stdfs::path& data)> damage;
  // A line said, "@DATA@" standing for the data folder and "*" for any text (a decoder's own
  // words); "" none at all.
  std::string line;
  bool alone; // the only line said; else one of the few (each file named once)
};

// The line matches the pattern: its pieces between the "*"s in order, the first at the start
// and the last at the end.
bool Matches(const std::string& line, const std::string& pattern) {
  std::vector<std::string> pieces;
  for (size_t from = 0;;) {
    const size_t star = pattern.find('*', from);
    pieces.push_back(pattern.substr(from, star == std::string::npos ? star : star - from));
    if (star == std::string::npos) break;
    from = star + 1;
  }
  if (pieces.size() == 1) return line == pattern;
  if (line.rfind(pieces.front(), 0) != 0) return false;
  size_t at = pieces.front().size();
  for (size_t i = 1; i < pieces.size(); ++i) {
    const size_t found = i + 1 == pieces.size()
                             ? line.size() - std::min(line.size(), pieces[i].size())
                             : line.find(pieces[i], at);
    if (found == std::string::npos || found < at ||
        line.compare(found, pieces[i].size(), pieces[i]) != 0)
      return false;
    at = found + pieces[i].size();
  }
  return true;
}

// A file of the copy replaced by a link to a file outside the data folder.
void LinkOut(const stdfs::path& file) {
  const stdfs::path outside =
      file.parent_path().parent_path().parent_path() / ("outside_" + file.filename().string());
  stdfs::copy_file(file, outside, stdfs::copy_options::overwrite_existing);
  stdfs::remove(file);
  stdfs::create_symlink(outside, file);
}

// The bytes of a file of the copy changed by `change`, written as a new file.
void Spoil(const stdfs::path& file, const std::function<void(std::string&)>& change) {
  std::string bytes = vt::test::ReadFile(file);
  change(bytes);
  ReplaceLinkedFile(file, bytes);
}

// The offset of a JPEG's first SOF0 or SOF2 segment's marker.
size_t JpegFrameHeader(const std::string& jpeg) {
  for (size_t at = 2; at + 1 < jpeg.size(); ++at)
    if (uint8_t(jpeg[at]) == 0xFF &&
        (uint8_t(jpeg[at + 1]) == 0xC0 || uint8_t(jpeg[at + 1]) == 0xC2))
      return at;
  return std::string::npos;
}

// "graphics.pac" holding the file's bytes as one stored entry marked encrypted (the flag a
// password-protected ZIP entry carries), the loose file removed.
void PackEncrypted(const stdfs::path& data, const std::string& name) {
  const std::string bytes = vt::test::ReadFile(data / name);
  CPackWriter writer;
  ASSERT_TRUE(writer.Create(data / "graphics.pac"));
  ASSERT_TRUE(writer.AddFile(name, bytes.data(), bytes.size(), false));
  ASSERT_TRUE(writer.Close());
  stdfs::remove(data / name);
  Spoil(data / "graphics.pac", [](std::string& zip) {
    for (size_t at = 0; at + 10 < zip.size(); ++at) {
      if (zip.compare(at, 4, "PK\x03\x04") == 0) zip[at + 6] = char(zip[at + 6] | 1);
      if (zip.compare(at, 4, "PK\x01\x02") == 0) zip[at + 8] = char(zip[at + 8] | 1);
    }
  });
}

// The first location's music, replaced by what is not a sound file.
const char* const kMenuMusic = "Sounds/Music/menu.ogg";

void PrintTo(const STerminalCase& c, std::ostream* out) { *out << c.name; }

// The folders "graphics.pac" holds in an installed game, where they are not loose.
const char* const kPackedFolders[] = {"act_intro", "animations", "cursors", "inventory_scr",
                                      "loader",    "locations",  "map_scr", "static"};

const STerminalCase kCases[] = {
    {"WholeGame", [](const stdfs::path&) {}, "", true},
    {"BrokenActFile",
     [](const stdfs::path& data) {
       ReplaceLinkedFile(data / "prolog.xml", "<Game><Act id=\"PROLOG\">");
     },
     "vantrelle: could not read \"@DATA@/prolog.xml\": it is cut short (Start-end tags mismatch "
     "at line 1, column 23 (offset 22); <Game> opened at line 1, column 1 is still open there)",
     true},
    {"BrokenGraphicsPackBesideItsFolders",
     [](const stdfs::path& data) {
       ReplaceLinkedFile(data / "graphics.pac", "PK\x03\x04 not a pack");
     },
     "vantrelle: could not read \"@DATA@/graphics.pac\": it is not a pack that opens", true},
    {"NoGraphicsPackNorItsFolders",
     [](const stdfs::path& data) {
       for (const char* folder : kPackedFolders) stdfs::remove_all(data / folder);
     },
     "vantrelle: could not read \"@DATA@/cursors/cursors.xml\": it is missing", false},
    {"EncryptedPackEntry",
     [](const stdfs::path& data) { PackEncrypted(data, "cursors/cursors.xml"); },
     "vantrelle: could not read \"@DATA@/cursors/cursors.xml\": its entry in \"graphics.pac\" is "
     "encrypted, and it is not in the folders",
     false},
    {"FileLinkedOutOfTheDataFolder",
     [](const stdfs::path& data) { LinkOut(data / "cursors/cursors.xml"); },
     "vantrelle: could not read \"@DATA@/cursors/cursors.xml\": it is a link leading out of the "
     "data folder",
     false},
    {"WidthTableLinkedOut",
     [](const stdfs::path& data) { LinkOut(data / "popups/font_subtitle.dat"); },
     "vantrelle: could not read \"*/popups/font_subtitle.dat\": it is a link leading out of "
     "the data folder; every glyph takes the cell's width",
     false},
    {"WidthTableTooLarge",
     [](const stdfs::path& data) {
       ReplaceLinkedFile(data / "popups/font_subtitle.dat", std::string(65 * 1024 + 1, '\x08'));
     },
     "vantrelle: could not read \"*/popups/font_subtitle.dat\": it is * bytes, more than *", false},
    {"LocaleTextsTooLarge",
     [](const stdfs::path& data) {
       ReplaceLinkedFile(data / "usermenu_scr/locale_text.", std::string(65 * 1024, 'x') + "\n");
     },
     "vantrelle: could not read \"@DATA@/usermenu_scr/locale_text.\": it is * bytes, more than *; "
     "the built-in names and questions are used",
     false},
    {"WalkSoundsLinkedOut",
     [](const stdfs::path& data) { LinkOut(data / "Sounds/walksounds.xml"); },
     "vantrelle: could not read \"*/Sounds/walksounds.xml\": it is a link leading out of the "
     "data folder; no footsteps",
     false},
    {"MissingSound", [](const stdfs::path& data) { stdfs::remove(data / kMenuMusic); },
     "vantrelle: could not read \"Sounds/Music/menu\": it is missing; \"default\" plays instead",
     false},
    {"FolderSound",
     [](const stdfs::path& data) {
       stdfs::remove(data / kMenuMusic);
       stdfs::create_directory(data / kMenuMusic);
     },
     "vantrelle: could not read \"*Sounds/Music/menu.ogg\": it is a folder, not a sound file; "
     "\"default\" plays instead",
     false},
    {"FifoSound",
     [](const stdfs::path& data) {
       stdfs::remove(data / kMenuMusic);
       ASSERT_EQ(mkfifo((data / kMenuMusic).c_str(), 0600), 0);
     },
     "vantrelle: could not read \"*Sounds/Music/menu.ogg\": it is not a regular file; "
     "\"default\" plays instead",
     false},
    {"JpegOfHeightZero",
     [](const stdfs::path& data) {
       Spoil(data / "locations/PROLOG/quay/quay.jpg", [](std::string& jpeg) {
         const size_t sof = JpegFrameHeader(jpeg);
         ASSERT_NE(sof, std::string::npos);
         jpeg[sof + 5] = jpeg[sof + 6] = 0; // the frame's height
       });
     },
     "vantrelle: could not read \"*quay.jpg\": it is not a picture the game can show*; that part "
     "of the location stays black",
     false},
    {"JpegWithTwoFrames",
     [](const stdfs::path& data) {
       Spoil(data / "locations/PROLOG/quay/quay.jpg", [](std::string& jpeg) {
         const size_t sof = JpegFrameHeader(jpeg);
         ASSERT_NE(sof, std::string::npos);
         const size_t length = (size_t(uint8_t(jpeg[sof + 2])) << 8) | uint8_t(jpeg[sof + 3]);
         jpeg.insert(sof, jpeg.substr(sof, length + 2));
       });
     },
     "vantrelle: could not read \"*quay.jpg\": it is not a picture the game can show*; that part "
     "of the location stays black",
     false},
    {"JpegDeclaringMorePixelsThanItsScanHolds",
     [](const stdfs::path& data) {
       Spoil(data / "locations/PROLOG/quay/quay.jpg", [](std::string& jpeg) {
         const size_t sof = JpegFrameHeader(jpeg);
         ASSERT_NE(sof, std::string::npos);
         jpeg[sof + 5] = jpeg[sof + 7] = '\x08'; // 2048 x 2048: within a picture's bound
         jpeg[sof + 6] = jpeg[sof + 8] = 0;
       });
     },
     "vantrelle: could not read \"*quay.jpg\": it is not a picture the game can show (*its data "
     "ends before the 2048 x 2048 pixels its frame header declares*); that part of the location "
     "stays black",
     false},
    {"JpegDeclaringFewerPixelsThanItsScanHolds",
     [](const stdfs::path& data) {
       Spoil(data / "locations/PROLOG/quay/quay.jpg", [](std::string& jpeg) {
         const size_t sof = JpegFrameHeader(jpeg);
         ASSERT_NE(sof, std::string::npos);
         jpeg[sof + 5] = 0; // 600 x 150 of its 1200 x 600
         jpeg[sof + 6] = char(150);
         jpeg[sof + 7] = char(600 >> 8);
         jpeg[sof + 8] = char(600 & 0xFF);
       });
     },
     "vantrelle: could not read \"*quay.jpg\": it is not a picture the game can show (*its scan "
     "data goes on past the 600 x 150 pixels its frame header declares*); that part of the "
     "location stays black",
     false},
    {"PngChunkClaimingTwoGigabytes",
     [](const stdfs::path& data) {
       Spoil(data / "locations/PROLOG/quay/quay_front.png", [](std::string& png) {
         // The chunk after the signature (8 bytes) and the header chunk (25 bytes).
         ASSERT_GT(png.size(), size_t(40));
         png[33] = '\x7F';
         png[34] = png[35] = png[36] = '\xF0';
       });
     },
     // The chunk claims more than the file holds: the file ends before it.
     "vantrelle: could not read \"*quay_front.png\": it is cut short (*ends too early); that "
     "part of the location stays black",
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
  EXPECT_EQ(std::count_if(said.begin(), said.end(),
                          [&](const std::string& text) { return Matches(text, line); }),
            1)
      << run.output;
  EXPECT_LE(said.size(), size_t(vt::log::kMaxTerminalNotices + 1)) << run.output;
  std::sort(said.begin(), said.end());
  EXPECT_EQ(std::adjacent_find(said.begin(), said.end()), said.end()) << "each file once";
}

INSTANTIATE_TEST_SUITE_P(Table, GameTerminal, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<STerminalCase>& info) {
                           return info.param.name;
                         });
