// Packing a game in one step, as the game reads it: "Sounds" into "sounds.pac", the rest into
// "graphics.pac", the packs and logs at the game folder's top left out.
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
  vt::test::WriteFile(game / "quay" / "notes.log", "a file of the data, not a log of the game");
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
                                         "quay/notes.log",  "Sounds/voices/hello.ogg"};

} // namespace

TEST(GamePacks, SplitTheGameAsTheGameReadsIt) {
  ScratchDir dir;
  MakeGame(dir / "game");
  vt::packer::SGamePacksSummary summary;
  ASSERT_TRUE(vt::packer::BuildGamePacks(dir / "game", dir / "out", &summary));
  EXPECT_EQ(Holds(dir / "out" / "graphics.pac", kNames),
            "appsettings.xml:1 game.log:0 graphics.pac:0 quay/quay.png:1 quay/notes.log:1 "
            "Sounds/voices/hello.ogg:0 ");
  EXPECT_EQ(Holds(dir / "out" / "sounds.pac", kNames),
            "appsettings.xml:0 game.log:0 graphics.pac:0 quay/quay.png:0 quay/notes.log:0 "
            "Sounds/voices/hello.ogg:1 ");
  EXPECT_EQ(summary.graphics.files, 3);
  EXPECT_EQ(summary.sounds.files, 1);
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
