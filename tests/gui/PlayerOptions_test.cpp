// The player's options file: a round trip, and bad input keeping the screen's own values.

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "gui/PlayerOptions.h"

using vt::test::LogCapture;
using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

// Writes options to real files in a scratch folder and reads them back, judging the loader by two
// separate answers. Its return value says whether the file could be read as XML, while has_value
// on a field says whether that setting was present and acceptable. A bad or missing setting comes
// back unset, so it does not spoil the good ones beside it. Saving is checked both where it works
// and where the path is blocked.
TEST(PlayerOptions, WrittenAndReadBack) {
  ScratchDir scratch;
  SPlayerOptions chosen;
  chosen.volumes = {0.25f, 1.0f, 0.0f};
  chosen.windowed = false;
  chosen.speechMode = 1;
  const auto file = scratch / "player/options.xml"; // the folder is made
  ASSERT_TRUE(SavePlayerOptions(file, chosen));
  SPlayerOptions read;
  ASSERT_TRUE(LoadPlayerOptions(file, read));
  EXPECT_FLOAT_EQ(read.volumes[0].value(), 0.25f);
  EXPECT_FLOAT_EQ(read.volumes[1].value(), 1.0f);
  EXPECT_FLOAT_EQ(read.volumes[2].value(), 0.0f);
  // value() throws on an unset optional, so a setting lost on the way fails here instead of
  // passing as false.
  EXPECT_FALSE(read.windowed.value());
  EXPECT_EQ(read.speechMode.value(), 1);
}

struct OptionsRow {
  const char* what;
  const char* text; // null: no file
  bool readable;
  // How many volumes come back set, not which ones. In the row with 7, 0.5 and -1 only 0.5 is
  // accepted, so 1 is expected, and the file still counts as readable.
  int setVolumes;
  bool hasWindowed, hasMode;
};

TEST(PlayerOptions, BadInputKeepsTheScreensValues) {
  const OptionsRow rows[] = {
      {"no file", nullptr, false, 0, false, false},
      {"not XML", "junk <", false, 0, false, false},
      {"truncated", "<Options><Volumes music=\"0.5\"", false, 0, false, false},
      {"empty root", "<Options/>", true, 0, false, false},
      {"volume above 1", "<Options><Volumes music=\"7\" effects=\"0.5\" speech=\"-1\"/></Options>",
       true, 1, false, false},
      {"volume not a number",
       "<Options><Volumes music=\"loud\" effects=\"nan\" speech=\"0.5x\"/></Options>", true, 0,
       false, false},
      {"bad window mode", "<Options><Display windowed=\"yes\"/></Options>", true, 0, false, false},
      {"bad speech mode", "<Options><Speech mode=\"3\"/></Options>", true, 0, false, false},
      {"good values in another order",
       "<Options><Speech mode=\"2\"/><Display windowed=\"0\"/></Options>", true, 0, true, true},
  };
  for (const OptionsRow& row : rows) {
    SCOPED_TRACE(row.what);
    ScratchDir scratch;
    const auto file = scratch / "options.xml";
    if (row.text) WriteFile(file, row.text);
    LogCapture log;
    SPlayerOptions read;
    read.windowed = true; // stale values are dropped
    EXPECT_EQ(LoadPlayerOptions(file, read), row.readable);
    int set = 0;
    for (const auto& volume : read.volumes) set += volume.has_value();
    EXPECT_EQ(set, row.setVolumes);
    EXPECT_EQ(read.windowed.has_value(), row.hasWindowed);
    EXPECT_EQ(read.speechMode.has_value(), row.hasMode);
  }
}

TEST(PlayerOptions, AnUnwritableFileIsAFailureAndTheOldOneStays) {
  ScratchDir scratch;
  const auto file = scratch / "options.xml";
  std::filesystem::create_directory(file); // a folder stands where the file goes
  LogCapture log;
  EXPECT_FALSE(SavePlayerOptions(file, SPlayerOptions()));
  // A failed save must not clear away what already stood at the path.
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

} // namespace
