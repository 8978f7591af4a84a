// Corners of the game tables that the other table tests leave open: the count line each
// table reader writes, where each look-up miss is logged, long names in miss lines, and
// records whose attributes are absent.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "platform/log/Loging.h"
#include "foundation/XmlFile.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/GameState.h"
#include "logic/Inventory.h"
#include "logic/LocationsPos.h"

using vt::test::LogCapture;

namespace {

// Checks the table readers and their look-ups from two sides: the log lines they write and the
// values they return. A test loads XML through one of the two fixture helpers, fills local tables
// from it, then examines captured log records or out-parameters. Triggers are the exception: they
// live in the CGameState singleton, not in a local table. The Expect helpers pick out records by
// the exact function name they carry, so lines from several readers can share one capture.
class TableCorners : public vt::test::CleanWorld {
protected:
  // The sub-log the readers and look-ups write to, so its lines are told from the root's.
  void SetUp() override { CLoging::GetInstance()->AddLogger("Astel", TRACE_LOG_LEVEL, nullptr); }
  // The "Astel" logger was added to a singleton that outlives the fixture object, so logging is
  // released here along with the world, and SetUp adds the logger again for the next test.
  void TearDown() override {
    vt::test::ReleaseWorld();
    CLoging::Release();
  }

  // Also fills the global trigger list. The tests open the file before they create their
  // LogCapture, so the trigger count line of this read is not among their records. EXPECT is used
  // because gtest's ASSERT macros need a function returning void.
  static std::unique_ptr<CXmlFile> Open(const std::string& name) {
    auto file = std::make_unique<CXmlFile>(vt::test::DataPath("logic/tables/" + name).string());
    EXPECT_EQ(file->Open(0, "Game"), 1);
    CGameState::GetInstance()->DeSerializeTriggers(file.get());
    return file;
  }
  // Unlike Open, this leaves the triggers in the game state alone.
  static std::unique_ptr<CXmlFile> FromText(const std::string& xml) {
    auto file = std::make_unique<CXmlFile>();
    EXPECT_EQ(file->LoadFromBuffer(xml, "Game"), 1);
    return file;
  }
};

std::vector<SLogRecord> TableLogRecordsOf(const LogCapture& log, const std::string& function) {
  std::vector<SLogRecord> out;
  for (const auto& record : log.Records())
    if (record.function == function) out.push_back(record);
  return out;
}

// The one count line of a reader: to "Astel" at priority 0 from the reader's function.
void ExpectCountLine(const LogCapture& log, const std::string& function, const std::string& text) {
  // Other messages from the same function are allowed; the expected text itself must occur exactly
  // once, so a missing line and a repeated one both fail.
  int found = 0;
  for (const auto& record : TableLogRecordsOf(log, function))
    if (record.message == text) {
      ++found;
      EXPECT_EQ(record.subLog, "Astel") << text;
      EXPECT_EQ(record.priority, 0) << text;
    }
  EXPECT_EQ(found, 1) << function << ": " << text;
}

// A look-up miss: the root line, then the "Astel" line, both at priority 0.
void ExpectMissLines(const LogCapture& log, const std::string& function,
                     const std::string& rootText, const std::string& astelText) {
  const auto records = TableLogRecordsOf(log, function);
  // Guards the indexing below. It also means the capture may hold just one miss per function: a
  // second miss from the same look-up would make four records. A failure here leaves only this
  // helper, and the calling test goes on.
  ASSERT_EQ(records.size(), 2u) << function;
  // An empty sub-log name marks a record of the root log.
  EXPECT_EQ(records[0].subLog, "") << function;
  EXPECT_EQ(records[0].message, rootText) << function;
  EXPECT_EQ(records[1].subLog, "Astel") << function;
  EXPECT_EQ(records[1].message, astelText) << function;
  EXPECT_EQ(records[0].priority, 0) << function;
  EXPECT_EQ(records[1].priority, 0) << function;
}

} // namespace

TEST_F(TableCorners, EachReaderLogsItsCount) {
  auto file = Open("all_tables.xml");
  LogCapture log;
  CInventory inventory;
  inventory.DeSerialize(file.get());
  CLocationsPos placements;
  placements.DeSerialize(file.get());
  CChangeLoc table;
  table.DeSerialize(file.get());
  ExpectCountLine(log, "CInventory::DeSerialize", "items count (2)");
  // No reactions table is read separately here: this line comes out of the inventory's own
  // DeSerialize.
  ExpectCountLine(log, "CInventoryReactions::DeSerialize", "reactions count (2)");
  ExpectCountLine(log, "CLocationsPos::DeSerialize", "locations positions count (3)");
  ExpectCountLine(log, "CChangeLoc::DeSerialize", "Change locations count (4)");

  // Open already read the triggers before the capture began, so they are read a second time to get
  // their count line on record.
  log.Clear();
  CGameState::GetInstance()->DeSerializeTriggers(file.get());
  ExpectCountLine(log, "CGameState::DeSerializeTriggers", "triggers count (3)");
}

TEST_F(TableCorners, EachMissIsLoggedToTheRootThenToAstel) {
  auto file = Open("all_tables.xml");
  CInventory inventory;
  inventory.DeSerialize(file.get());
  CLocationsPos placements;
  placements.DeSerialize(file.get());
  CChangeLoc table;
  table.DeSerialize(file.get());
  LogCapture log;

  EXPECT_EQ(CGameState::GetInstance()->GetTrigger(std::string("gone")), nullptr);
  ExpectMissLines(log, "CGameState::GetTrigger", "Trigger doesn't exist (gone)",
                  "Trigger doesn't exist (gone)");
  // Asked through the inventory, but the miss is logged under the reactions class, which is the
  // name to filter by.
  EXPECT_EQ(inventory.GetReactionClipId("ROPE", "OKO"), "");
  ExpectMissLines(log, "CInventoryReactions::GetClipId",
                  "Clip id doesn't exist for reaction (ROPE, OKO)",
                  "Clip id doesn't exist for reaction (ROPE, OKO)");
  int x = 0, y = 0, bx = 0, by = 0;
  std::string td, bd;
  EXPECT_FALSE(placements.GetCharsPos("NULL", "hall", x, y, bx, by, td, bd))
      << "the pair is ordered";
  ExpectMissLines(log, "CLocationsPos::GetCharsPos",
                  "Characters positions doesn't exist for locations postions (NULL, hall)",
                  "Characters positions doesn't exist for locations postions (NULL, hall)");
  EXPECT_EQ(table.GetClipId("attic"), "");
  // The two texts differ: the "Astel" one has two blanks before "in", the root one a single blank.
  // The same holds for GetClipsId below.
  ExpectMissLines(log, "CChangeLoc::GetClipId",
                  "Clip doesn't exist for location (attic) in change location",
                  "Clip doesn't exist for location (attic)  in change location");
  std::vector<std::string> ids;
  table.GetClipsId("attic", ids);
  ExpectMissLines(log, "CChangeLoc::GetClipsId",
                  "Clips doesn't exist for location (attic) in change location",
                  "Clips doesn't exist for location (attic)  in change location");

  // The item look-ups miss silently.
  log.Clear();
  EXPECT_EQ(inventory.GetItem("LAMP"), nullptr);
  EXPECT_EQ(inventory.GetItemByName("lamp"), nullptr);
  EXPECT_TRUE(log.Records().empty());
}

TEST_F(TableCorners, LongNamesInMissLinesAreWrittenWhole) {
  auto file = Open("all_tables.xml");
  CInventory inventory;
  inventory.DeSerialize(file.get());
  CChangeLoc table;
  table.DeSerialize(file.get());
  const std::string name(800, 'n');
  LogCapture log;
  EXPECT_EQ(CGameState::GetInstance()->GetTrigger(name), nullptr);
  // One line from the root and one from "Astel" carry the same text, hence 2.
  EXPECT_EQ(log.Count("Trigger doesn't exist (" + name + ")"), 2);
  EXPECT_EQ(table.GetClipId(name), "");
  // Only the root line matches, as the "Astel" line has the extra blank before "in"; hence 1 where
  // the others give 2.
  EXPECT_EQ(log.Count("Clip doesn't exist for location (" + name + ") in change location"), 1);
  EXPECT_EQ(inventory.GetReactionClipId(name, "OKO"), "");
  EXPECT_EQ(log.Count("Clip id doesn't exist for reaction (" + name + ", OKO)"), 2);
}

TEST_F(TableCorners, AbsentAttributesLeaveEmptyFields) {
  auto file = FromText(
      "<Game><Animations><Animation id=\"PLAIN\" name=\"plain\" character=\"Tevo\"/>"
      "<Animation/></Animations>"
      "<LocationsPositions><Locationpos source=\"hall\" dest=\"null\"/></LocationsPositions>"
      "<ChangeLocations><ChangeLoc name=\"hall\"/></ChangeLocations></Game>");
  std::vector<std::unique_ptr<CAnimationDef>> animations;
  // The element with no attributes at all still counts as a record, giving 2.
  ASSERT_EQ(CAnimationDef::ReadSection(file.get(), animations), 2);
  EXPECT_EQ(animations[0]->GetGroup(), "");
  EXPECT_FALSE(animations[0]->IsFamilyHead());
  EXPECT_EQ(animations[1]->GetId(), "");
  EXPECT_EQ(animations[1]->GetName(), "");
  EXPECT_EQ(animations[1]->GetCharacter(), "");
  // The path is built with the id even when that is empty.
  EXPECT_EQ(animations[1]->GetPath(), "Game/Animations/Animation[@id=\"\"]");

  CLocationsPos placements;
  placements.DeSerialize(file.get());
  // Starting values that differ from the expected 0 and "" show that a successful look-up
  // overwrites every output, even for attributes the record lacks.
  int x = -1, y = -1, bx = -1, by = -1;
  std::string td = "keep", bd = "keep";
  // The record says "hall" and "null", so this also shows that the names match regardless of case.
  ASSERT_TRUE(placements.GetCharsPos("HALL", "NULL", x, y, bx, by, td, bd));
  EXPECT_EQ((std::vector<int>{x, y, bx, by}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(td, "");
  EXPECT_EQ(bd, "");

  CChangeLoc table;
  table.DeSerialize(file.get());
  // Proves that the row was read; otherwise the empty results below could equally come from an
  // empty table.
  ASSERT_EQ(table.GetRowCount(), 1);
  EXPECT_EQ(table.GetClipId("hall"), "") << "no condition of an empty id: the row never applies";
  std::vector<std::string> ids;
  table.GetClipsId("hall", ids);
  EXPECT_TRUE(ids.empty()) << "an empty clip id is not listed";
}
