// The saves map: read once at start-up, written back whole and atomically after each save.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "logic/SavesMap.h"

namespace {

// Checks the map from save slots to act files, both in memory and on disk. The tests work on the
// single CSavesMap instance: LoadFile or SetSaveName fills it, GetSaveName and GetPairs read it,
// and SaveFile writes it out. Since that instance is shared, TearDown releases the world after
// each test. Failed loads, look-ups and writes must leave the existing data as it was.
class SavesMap : public vt::test::CleanWorld {
protected:
  void TearDown() override { vt::test::ReleaseWorld(); }
  // Fetched anew at each use, so that no test holds a pointer across CSavesMap::Release().
  static CSavesMap* Map() { return CSavesMap::GetInstance(); }
};

TEST_F(SavesMap, ReadsEveryPair) {
  ASSERT_TRUE(Map()->LoadFile(vt::test::DataPath("logic/tables/saves_map_three.xml").string()));
  ASSERT_EQ(Map()->GetPairs().size(), 3u);
  std::string act;
  ASSERT_TRUE(Map()->GetSaveName("\\usermenu_scr\\save\\2.sav", act));
  EXPECT_EQ(act, "\\akt1.xml");
  act = "untouched";
  // A miss returns false and does not write to act, so the marker set above stays.
  EXPECT_FALSE(Map()->GetSaveName("\\USERMENU_SCR\\SAVE\\2.SAV", act)); // keys compare exactly
  EXPECT_EQ(act, "untouched");
}

TEST_F(SavesMap, SavingASlotTwiceKeepsOnePairWithTheLastValue) {
  Map()->SetSaveName("\\usermenu_scr\\save\\1.sav", "\\prolog.xml");
  Map()->SetSaveName("\\usermenu_scr\\save\\2.sav", "\\akt1.xml");
  Map()->SetSaveName("\\usermenu_scr\\save\\1.sav", "\\akt1.xml");
  // Three calls leave two pairs, because the third replaces the value of slot 1 instead of adding
  // a pair.
  ASSERT_EQ(Map()->GetPairs().size(), 2u);
  std::string act;
  ASSERT_TRUE(Map()->GetSaveName("\\usermenu_scr\\save\\1.sav", act));
  EXPECT_EQ(act, "\\akt1.xml");
}

TEST_F(SavesMap, BadElementsAreSkippedWithoutBorrowingTextFromTheElementBefore) {
  vt::test::LogCapture log;
  ASSERT_TRUE(Map()->LoadFile(vt::test::DataPath("logic/tables/saves_map_bad.xml").string()));
  // Slot 2 lacks "name", the third element lacks "SaveName", <Junk> is not a Save, and slot 1
  // stands twice: its last value wins.
  ASSERT_EQ(Map()->GetPairs().size(), 1u);
  std::string act;
  EXPECT_FALSE(Map()->GetSaveName("\\usermenu_scr\\save\\2.sav", act));
  EXPECT_FALSE(Map()->GetSaveName("\\usermenu_scr\\save\\4.sav", act));
  ASSERT_TRUE(Map()->GetSaveName("\\usermenu_scr\\save\\1.sav", act));
  EXPECT_EQ(act, "\\akt1.xml");
  EXPECT_TRUE(log.Contains("lacks \"name\""));
  EXPECT_TRUE(log.Contains("lacks \"SaveName\""));
  EXPECT_TRUE(log.Contains("<Junk>"));
  EXPECT_TRUE(log.Contains("stands twice"));
}

TEST_F(SavesMap, WrittenBackWholeAndReadAgain) {
  vt::test::ScratchDir scratch;
  const std::string path = (scratch / "saves_map.xml").string();
  ASSERT_TRUE(Map()->LoadFile(vt::test::DataPath("logic/tables/saves_map_three.xml").string()));
  Map()->SetSaveName("\\usermenu_scr\\save\\4.sav", "\\akt2.xml");
  // Quotes, angle brackets and the ampersand have a meaning in XML. They must be escaped on
  // writing and restored on reading for the pair to survive.
  Map()->SetSaveName("odd \"<&>\" key", "value & more");
  ASSERT_TRUE(Map()->SaveFile(path));
  // A copy, taken before the release below, since the instance it came from does not last.
  const auto written = Map()->GetPairs();

  // Dropping the instance makes the comparison honest: the five pairs, three loaded and two set,
  // can now come only from the file.
  CSavesMap::Release();
  ASSERT_TRUE(Map()->LoadFile(path));
  EXPECT_EQ(Map()->GetPairs(), written);
  EXPECT_EQ(Map()->GetPairs().size(), 5u);
}

TEST_F(SavesMap, AnEmptyMapWritesTheRootAlone) {
  vt::test::ScratchDir scratch;
  const std::string path = (scratch / "saves_map.xml").string();
  ASSERT_TRUE(Map()->SaveFile(path));
  const std::string text = vt::test::ReadFile(path);
  EXPECT_NE(text.find("Saves"), std::string::npos);
  // The trailing space tells a Save element with attributes from the root, because "Saves" does
  // not contain "Save ".
  EXPECT_EQ(text.find("Save "), std::string::npos);
  EXPECT_TRUE(Map()->LoadFile(path));
  EXPECT_TRUE(Map()->GetPairs().empty());
}

TEST_F(SavesMap, AMissingOrBrokenFileKeepsWhatWasLoaded) {
  vt::test::ScratchDir scratch;
  ASSERT_TRUE(Map()->LoadFile(vt::test::DataPath("logic/tables/saves_map_three.xml").string()));
  EXPECT_FALSE(Map()->LoadFile((scratch / "absent.xml").string()));
  // The Save element has both attributes but its end tags are missing. The file is refused as a
  // whole, so the count below stays 3 and does not become 4.
  vt::test::WriteFile(scratch / "broken.xml", "<Saves><Save SaveName=\"x\" name=\"y\">");
  EXPECT_FALSE(Map()->LoadFile((scratch / "broken.xml").string()));
  EXPECT_EQ(Map()->GetPairs().size(), 3u);
}

TEST_F(SavesMap, AFailedWriteIsReportedAndChangesNothingOnDisk) {
  vt::test::ScratchDir scratch;
  // The map's path is taken by a folder: nothing can replace it.
  const std::filesystem::path path = scratch / "saves_map.xml";
  vt::test::WriteFile(path / "keep.txt", "kept");
  Map()->SetSaveName("\\usermenu_scr\\save\\1.sav", "\\prolog.xml");
  vt::test::LogCapture log;
  EXPECT_FALSE(Map()->SaveFile(path.string()));
  EXPECT_FALSE(log.Records().empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));
  EXPECT_EQ(vt::test::ReadFile(path / "keep.txt"), "kept");
  // Counts what lies directly in the scratch folder: only the folder saves_map.xml may be there.
  int entries = 0; // no temporary file is left beside it
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(scratch.Path()))
    ++entries;
  EXPECT_EQ(entries, 1);
}

} // namespace
