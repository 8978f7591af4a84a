// The player's folder: the XDG rule, a folder set by a test, and making it.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "foundation/PlayerData.h"

namespace {

// Derives the folder from two environment values passed as arguments, so the cases need not change
// the process's own environment, then checks the save and options paths under a folder set by
// hand. The set folder is shared through static calls and outlasts a test unless it is cleared.
// Folder creation runs on real scratch directories, once succeeding and twice blocked by a plain
// file.
struct EnvironmentRow {
  const char* xdgDataHome;
  const char* home;
  const char* expected; // "" means: beside the temporary files
};

TEST(PlayerData, FolderFollowsTheXdgRule) {
  const EnvironmentRow rows[] = {
      {"/data/me", "/home/me", "/data/me/vantrelle"},
      {nullptr, "/home/me", "/home/me/.local/share/vantrelle"},
      {"", "/home/me", "/home/me/.local/share/vantrelle"},
      {"relative/data", "/home/me", "/home/me/.local/share/vantrelle"}, // relative: ignored
      {nullptr, nullptr, ""},
  };
  for (const EnvironmentRow& row : rows) {
    const std::filesystem::path folder =
        CPlayerData::FolderFromEnvironment(row.xdgDataHome, row.home);
    if (row.expected[0] != '\0') {
      EXPECT_EQ(folder, std::filesystem::path(row.expected))
          << (row.xdgDataHome ? row.xdgDataHome : "(unset)");
    } else {
      // With neither value given there is no fixed path to compare, so only the last component and
      // absoluteness are checked.
      EXPECT_EQ(folder.filename(), "vantrelle");
      EXPECT_TRUE(folder.is_absolute());
    }
  }
}

TEST(PlayerData, ASetFolderHoldsTheSavesAndTheOptions) {
  vt::test::ScratchDir scratch;
  CPlayerData::SetFolder(scratch / "player");
  EXPECT_EQ(CPlayerData::SaveFolder(), scratch / "player" / "save");
  EXPECT_EQ(CPlayerData::OptionsFile(), scratch / "player" / "options.xml");
  ASSERT_TRUE(CPlayerData::EnsureFolder(CPlayerData::SaveFolder()));
  EXPECT_TRUE(std::filesystem::is_directory(scratch / "player" / "save"));
  // An empty path drops the folder set above; without this, later tests in the same process would
  // still resolve to this scratch folder.
  CPlayerData::SetFolder({});
  EXPECT_NE(CPlayerData::Folder(), scratch / "player");
}

TEST(PlayerData, AFileInTheFolderPlaceIsAFailure) {
  vt::test::ScratchDir scratch;
  vt::test::WriteFile(scratch / "taken", "not a folder");
  vt::test::LogCapture log;
  // The file first stands where a parent folder is needed, then at the wanted place itself.
  EXPECT_FALSE(CPlayerData::EnsureFolder(scratch / "taken" / "save"));
  EXPECT_FALSE(CPlayerData::EnsureFolder(scratch / "taken"));
  EXPECT_TRUE(log.Contains("taken"));
}

} // namespace
