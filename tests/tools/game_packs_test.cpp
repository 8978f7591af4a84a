// Packing a game in one step, as the game reads it: "Sounds" into "sounds.pac", the rest into
// "graphics.pac"; left out what the game does not read from its packs: the packs at the game
// folder's top, the logs wherever they are, hidden files and folders, documents, leftovers of
// interrupted writes and what the game reads from its folder itself.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "packer/Packer.h"
#include "platform/pack/FileLibrary.h"

namespace {

using vt::test::ScratchDir;

void MakeGame(const std::filesystem::path& game) {
  vt::test::WriteFile(game / "appsettings.xml", "<AppSettings/>");
  vt::test::WriteFile(game / "game.log", "a log line");
  vt::test::WriteFile(game / "graphics.pac", "an old pack");
  vt::test::WriteFile(game / "quay" / "quay.png", "picture bytes");
  vt::test::WriteFile(game / "logs" / "astel.log", "a sub-log written in a folder of its own");
  vt::test::WriteFile(game / "Sounds" / "voices" / "hello.ogg", "voice bytes");
}

// Whether each name is in the pack, as a list of "name:0/1".
std::string Holds(const std::filesystem::path& pack, const std::vector<std::string>& names) {
  CFileLibrary library;
  if (!library.Load(pack.c_str())) return "cannot open " + pack.string();
  std::string found;
  for (const std::string& name : names)
    found += name + ":" + (library.OpenFile(name) ? "1 " : "0 ");
  return found;
}

const std::vector<std::string> kNames = {"appsettings.xml", "game.log",
                                         "graphics.pac",    "quay/quay.png",
                                         "logs/astel.log",  "Sounds/voices/hello.ogg"};

} // namespace

TEST(GamePacks, SplitTheGameAsTheGameReadsIt) {
  ScratchDir dir;
  MakeGame(dir / "game");
  vt::packer::SGamePacksSummary summary;
  ASSERT_TRUE(vt::packer::BuildGamePacks(dir / "game", dir / "out", &summary));
  EXPECT_EQ(Holds(dir / "out" / "graphics.pac", kNames),
            "appsettings.xml:0 game.log:0 graphics.pac:0 quay/quay.png:1 logs/astel.log:0 "
            "Sounds/voices/hello.ogg:0 ");
  EXPECT_EQ(Holds(dir / "out" / "sounds.pac", kNames),
            "appsettings.xml:0 game.log:0 graphics.pac:0 quay/quay.png:0 logs/astel.log:0 "
            "Sounds/voices/hello.ogg:1 ");
  EXPECT_EQ(summary.graphics.files, 1);
  EXPECT_EQ(summary.sounds.files, 1);
}

// A game folder kept in git, with its documents beside the data: only what the game reads
// from its packs goes in, and the summary names what was left out, in one line.
TEST(GamePacks, OnlyWhatTheGameReadsFromThePacksGoesIn) {
  struct SFile {
    const char* name;
    const char* pack; // "graphics.pac", "sounds.pac", or nullptr: left out
  };
  const SFile files[] = {
      {"quay/quay.png", "graphics.pac"},
      {"animations/gull/gull.anf", "graphics.pac"},
      {"Sounds/Fx/bell.ogg", "sounds.pac"},
      {".git/config", nullptr},
      {".git/objects/ab/cdef", nullptr},
      {"quay/.quay.png.swp", nullptr},
      {"Sounds/.cache/bell.ogg", nullptr},
      {"README.md", nullptr},
      {"ASSETS.md", nullptr},
      {"quay/notes.txt", nullptr},
      {"quay/quay.xml.tmp4242.0", nullptr},
      {"game.log", nullptr},
      {"logs/astel.log", nullptr},
      {"Sounds/logs/deep/cyrrin.LOG", nullptr},
      {"appsettings.xml", nullptr},
      {"prolog.xml", nullptr},
      {"usermenu_scr/usermenuconfig.xml", nullptr},
      {"popups/popups.xml", nullptr},
      {"Sounds/walksounds.xml", nullptr},
  };
  ScratchDir dir;
  std::vector<std::string> names;
  for (const SFile& file : files) {
    vt::test::WriteFile(dir / "game" / file.name, "bytes");
    names.push_back(file.name);
  }
  vt::packer::SGamePacksSummary summary;
  ASSERT_TRUE(vt::packer::BuildGamePacks(dir / "game", dir / "out", &summary));
  std::string wanted[2];
  for (const SFile& file : files)
    for (int i = 0; i < 2; ++i)
      wanted[i] +=
          std::string(file.name) + ":" +
          (file.pack && std::string(file.pack) == (i ? "sounds.pac" : "graphics.pac") ? "1 "
                                                                                      : "0 ");
  EXPECT_EQ(Holds(dir / "out" / "graphics.pac", names), wanted[0]);
  EXPECT_EQ(Holds(dir / "out" / "sounds.pac", names), wanted[1]);
  EXPECT_EQ(summary.graphics.files, 2);
  EXPECT_EQ(summary.sounds.files, 1);
  EXPECT_EQ(
      vt::packer::DescribeLeftOut(summary),
      "beside the packs: Sounds/walksounds.xml appsettings.xml popups prolog.xml "
      "usermenu_scr; document: ASSETS.md README.md quay/notes.txt; hidden: .git "
      "Sounds/.cache quay/.quay.png.swp; log: Sounds/logs/deep/cyrrin.LOG game.log logs/astel.log; temporary: quay/quay.xml.tmp4242.0");
}

TEST(GamePacks, PackingInPlaceAgainLeavesTheOldPacksOut) {
  ScratchDir dir;
  MakeGame(dir / "game");
  vt::packer::SGamePacksSummary first, second;
  ASSERT_TRUE(vt::packer::BuildGamePacks(dir / "game", {}, &first));
  ASSERT_TRUE(vt::packer::BuildGamePacks(dir / "game", {}, &second));
  EXPECT_EQ(second.graphics.files, first.graphics.files);
  EXPECT_EQ(second.sounds.files, 1);
  EXPECT_EQ(Holds(dir / "game" / "graphics.pac", {"quay/quay.png", "sounds.pac"}),
            "quay/quay.png:1 sounds.pac:0 ");
}

TEST(GamePacks, AMissingGameFolderFails) {
  ScratchDir dir;
  EXPECT_FALSE(vt::packer::BuildGamePacks(dir / "nothing", dir / "out"));
}
