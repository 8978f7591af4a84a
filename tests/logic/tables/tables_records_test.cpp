// The read-only tables of the game file: animations, sound effects, the change-location table,
// character placements, the inventory and item reactions.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "foundation/XmlFile.h"
#include "foundation/XmlSection.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/Constraint.h"
#include "logic/GameState.h"
#include "logic/Inventory.h"
#include "logic/LocationsPos.h"
#include "logic/SoundEffect.h"
#include "platform/fs/FileSystem.h"

namespace {

// Reads fixture game files into the tables and checks the records, the look-ups and the log lines
// that come out. Open gives a test its file and fills the triggers of the shared CGameState; the
// table under test then reads its own section through DeSerialize or ReadSection. Items and change
// locations depend on that order, since their answers follow the trigger states at the moment of
// the call. ChangeLocations adds the constraints and the finder its table needs. The last two
// tests use a sparse file to show that an absent section neither shifts other tables nor leaves
// old rows behind.
class Tables : public vt::test::CleanWorld {
protected:
  void TearDown() override { vt::test::ReleaseWorld(); }

  // Opens a fixture and reads its triggers (item activity and conditions read them).
  static std::unique_ptr<CXmlFile> Open(const std::string& name) {
    auto file = std::make_unique<CXmlFile>(vt::test::DataPath("logic/tables/" + name).string());
    // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and so
    // cannot stand in a function that returns one.
    EXPECT_EQ(file->Open(0, "Game"), 1);
    // The triggers go into the shared CGameState and not into the returned file, so a second Open
    // in the same test replaces those of the first.
    CGameState::GetInstance()->DeSerializeTriggers(file.get());
    return file;
  }
};

TEST_F(Tables, AnimationDefinitionsInDocumentOrder) {
  auto file = Open("all_tables.xml");
  std::vector<std::unique_ptr<CAnimationDef>> animations;
  // The count is fatal when wrong, since the lines below index the vector without a bounds check.
  ASSERT_EQ(CAnimationDef::ReadSection(file.get(), animations), 4);
  EXPECT_EQ(animations[0]->GetId(), "TALK");
  EXPECT_EQ(animations[0]->GetName(), "tevo_talk");
  EXPECT_EQ(animations[0]->GetCharacter(), "Tevo");
  EXPECT_TRUE(animations[0]->IsFamilyHead());
  // The second animation carries the first one's name, "tevo_talk", as its group, which makes it a
  // member of that family and not its head.
  EXPECT_EQ(animations[1]->GetGroup(), "tevo_talk");
  EXPECT_FALSE(animations[1]->IsFamilyHead());
  EXPECT_EQ(animations[2]->GetPath(), "Game/Animations/Animation[@id=\"TALK_B\"]");
  EXPECT_FALSE(CAnimationDef("X", "x", "Tevo", "group").IsFamilyHead()); // case-sensitive
}

TEST_F(Tables, SoundEffectsInDocumentOrderAndReplacedByTheNextRead) {
  auto file = Open("all_tables.xml");
  std::vector<std::unique_ptr<CSoundEffect>> effects;
  ASSERT_EQ(CSoundEffect::ReadSection(file.get(), effects), 4);
  EXPECT_EQ(effects[0]->GetName(), "door_creak");
  EXPECT_EQ(effects[3]->GetId(), "SFX4");
  EXPECT_EQ(effects[3]->GetPath(), "Game/SoundEffects/Sfx[@id=\"SFX4\"]");
  auto other = Open("sections_missing_and_empty.xml");
  // effects still holds the four records of the first file. The read finds none, returns 0 and
  // must leave the vector empty instead of adding to it.
  EXPECT_EQ(CSoundEffect::ReadSection(other.get(), effects), 0);
  EXPECT_TRUE(effects.empty());
}

// A record read by its positional DeSerialize (stepping onto its element and off it) reads the
// same as one read in place.
TEST_F(Tables, PositionalReadingMatchesReadingInPlace) {
  auto file = Open("all_tables.xml");
  std::vector<std::unique_ptr<CAnimationDef>> inPlace;
  CAnimationDef::ReadSection(file.get(), inPlace);
  std::vector<CAnimationDef> positional;
  const CXmlSection section = CXmlSection::Find(file.get(), "Animations");
  // The lambda adds an empty record first and then lets it read itself at the cursor. The int
  // argument is not needed, because the records are compared by their position in the two vectors.
  section.ForEachRecord(file.get(), "Animation", [&](int) {
    positional.emplace_back();
    positional.back().DeSerialize(file.get());
  });
  ASSERT_EQ(positional.size(), inPlace.size());
  for (size_t i = 0; i < positional.size(); ++i) {
    EXPECT_EQ(positional[i].GetId(), inPlace[i]->GetId());
    EXPECT_EQ(positional[i].GetName(), inPlace[i]->GetName());
    EXPECT_EQ(positional[i].GetGroup(), inPlace[i]->GetGroup());
    EXPECT_EQ(positional[i].GetPath(), inPlace[i]->GetPath());
  }
  CAnimationDef unread;
  // Until an id has been read the path has no [@id=...] part, unlike the path of TALK_B above.
  // SetPath then replaces the whole text.
  EXPECT_EQ(unread.GetPath(), "Game/Animations/Animation");
  unread.SetPath("Other/Animation");
  EXPECT_EQ(unread.GetPath(), "Other/Animation");
}

// Loads the change-location table together with the constraints its rows name. The finder captures
// this and hands out pointers into m_Constraints, so neither may go away while the table is in
// use. Members are destroyed in reverse order, which takes m_Table down before the constraints and
// the file.
class ChangeLocations : public Tables {
protected:
  void SetUp() override {
    m_File = Open("all_tables.xml");
    CConstraint::ReadSection(m_File.get(), m_Constraints);
    m_Table.DeSerialize(m_File.get());
    // The table has only the id of a condition and asks this function for the object. The match
    // ignores case, the constraint stays owned by m_Constraints, and null means that no such
    // condition exists.
    m_Table.SetConstraintFinder([this](const std::string& id) -> CConstraint* {
      for (const auto& constraint : m_Constraints)
        if (vt::fs::EqualsNoCase(constraint->GetId(), id)) return constraint.get();
      return nullptr;
    });
  }

  std::unique_ptr<CXmlFile> m_File;
  std::vector<std::unique_ptr<CConstraint>> m_Constraints;
  CChangeLoc m_Table;
};

TEST_F(ChangeLocations, TheFirstRowWhoseConditionHoldsGivesTheClip) {
  ASSERT_EQ(m_Table.GetRowCount(), 4);
  // HALL_FIRST's condition is false, HALL_OPEN's true (key held, map shown).
  EXPECT_EQ(m_Table.GetClipId("hall"), "HALL_OPEN");
  EXPECT_EQ(m_Table.GetClipId("HALL"), "HALL_OPEN");
  // Trigger 1 is "hidemap", so setting it ends the "map shown" half of HALL_OPEN's condition. The
  // next call falls through to HALL_ALWAYS without the table being read again: conditions are
  // evaluated at each look-up.
  CGameState::GetInstance()->GetTrigger(1)->SetState(true);
  EXPECT_EQ(m_Table.GetClipId("hall"), "HALL_ALWAYS");
}

TEST_F(ChangeLocations, NoUsableRowGivesAnEmptyIdAndTwoLogLines) {
  vt::test::LogCapture log;
  EXPECT_EQ(m_Table.GetClipId("cellar"), "");
  // The two messages differ only in the number of spaces before "in", so each text is found once.
  // Joining them into one wording would break both counts.
  EXPECT_EQ(log.Count("Clip doesn't exist for location (cellar) in change location"), 1);
  EXPECT_EQ(log.Count("Clip doesn't exist for location (cellar)  in change location"), 1);
  // Without a way to find conditions no row applies.
  CChangeLoc bare;
  // The rows are built in a lambda called on the spot, because a braced list copies its elements
  // and a unique_ptr cannot be copied.
  bare.SetRows([] {
    std::vector<std::unique_ptr<CChangeLocItem>> rows;
    rows.push_back(std::make_unique<CChangeLocItem>("hall", "X", "C_ALWAYS"));
    return rows;
  }());
  EXPECT_EQ(bare.GetClipId("hall"), "");
}

TEST_F(ChangeLocations, RowsWithMissingConditionsOrEmptyClips) {
  std::vector<std::unique_ptr<CChangeLocItem>> rows;
  rows.push_back(std::make_unique<CChangeLocItem>("hall", "NO_CONDITION", ""));
  rows.push_back(std::make_unique<CChangeLocItem>("hall", "", "C_ALWAYS"));
  rows.push_back(std::make_unique<CChangeLocItem>("hall", "LATER", "C_ALWAYS"));
  m_Table.SetRows(std::move(rows));
  vt::test::LogCapture log;
  // GetClipId passes over NO_CONDITION, whose condition id is empty, and stops at the second row
  // because C_ALWAYS holds. That row's clip is empty, yet it counts as an answer: LATER is not
  // tried and nothing is logged.
  EXPECT_EQ(m_Table.GetClipId("hall"), ""); // the empty clip id of the first applicable row
  EXPECT_EQ(log.Count("Clip doesn't exist"), 0);
  // The "stale" entry shows that GetClipsId replaces what the caller's vector held.
  std::vector<std::string> ids = {"stale"};
  m_Table.GetClipsId("Hall", ids);
  // The same three rows give a different picture here: the row without a condition is listed, and
  // the one with an empty clip id is left out.
  EXPECT_EQ(ids, (std::vector<std::string>{"NO_CONDITION", "LATER"}));
  // A miss empties the vector too, so the two ids of the call before do not survive it.
  m_Table.GetClipsId("cellar", ids);
  EXPECT_TRUE(ids.empty());
  EXPECT_EQ(log.Count("Clips doesn't exist for location (cellar)"), 2);
}

TEST_F(Tables, PlacementsForAnOrderedPairIgnoringCase) {
  auto file = Open("all_tables.xml");
  CLocationsPos placements;
  placements.DeSerialize(file.get());
  ASSERT_EQ(placements.GetRowCount(), 3);

  // Markers that differ from the expected values, so that a field the look-up failed to write
  // would show.
  int tx = -1, ty = -1, bx = -1, by = -1;
  std::string td = "keep", bd = "keep";
  // "null" is matched as ordinary text for the second location of the pair. The order of the two
  // counts, as (yard, hall) below is a row of its own.
  ASSERT_TRUE(placements.GetCharsPos("HALL", "null", tx, ty, bx, by, td, bd));
  EXPECT_EQ((std::vector<int>{tx, ty, bx, by}), (std::vector<int>{300, 460, 380, 470}));
  EXPECT_EQ(td, "C");
  EXPECT_EQ(bd, "C");
  ASSERT_TRUE(placements.GetCharsPos("yard", "hall", tx, ty, bx, by, td, bd));
  EXPECT_EQ(tx, 100);
  // The empty text overwrites the "C" left by the call before, so a caller must test for it before
  // using the direction.
  EXPECT_EQ(td, ""); // no direction: the character keeps its own
  EXPECT_EQ(bd, "");

  vt::test::LogCapture log;
  // Set back to markers, since the call above wrote 100 and an empty text. A miss must leave the
  // caller's values alone, and only fresh markers can prove it.
  tx = -1;
  td = "keep";
  EXPECT_FALSE(placements.GetCharsPos("kitchen", "hall", tx, ty, bx, by, td, bd));
  EXPECT_EQ(tx, -1);
  EXPECT_EQ(td, "keep");
  EXPECT_EQ(log.Count("Characters positions doesn't exist for locations postions (kitchen, hall)"),
            2);
}

TEST_F(Tables, BadPlacementsKeepDefaultsAndDropUnknownDirections) {
  // Capturing starts before the file is opened, so that messages from opening and from reading are
  // both kept.
  vt::test::LogCapture log;
  auto file = Open("bad_records.xml");
  CLocationsPos placements;
  placements.DeSerialize(file.get());
  ASSERT_EQ(placements.GetRowCount(), 3);

  int tx, ty, bx, by;
  std::string td, bd;
  // Two rows for (hall, yard): the first is used.
  ASSERT_TRUE(placements.GetCharsPos("hall", "yard", tx, ty, bx, by, td, bd));
  EXPECT_EQ(tx, 0);  // "abc"
  EXPECT_EQ(ty, 0);  // beyond 32 bits
  EXPECT_EQ(bx, 12); // "12px"
  EXPECT_EQ(by, -40);
  EXPECT_EQ(td, "");  // "Z" is not a direction
  EXPECT_EQ(bd, "B"); // a small letter is taken as its capital
  EXPECT_TRUE(log.Contains("Placement (hall, yard): \"tevo_x\" is not a number"));
  EXPECT_TRUE(log.Contains("Placement (hall, yard): \"tevo_y\" is out of range"));
  EXPECT_TRUE(log.Contains("\"tevo_direction\" is \"Z\""));

  ASSERT_TRUE(placements.GetCharsPos("yard", "hall", tx, ty, bx, by, td, bd));
  EXPECT_EQ(td, "");
  EXPECT_EQ(bd, "");
  EXPECT_TRUE(log.Contains("\"tevo_direction\" is \"9\""));
}

TEST_F(Tables, InventoryItemsActivityAndLookUps) {
  auto file = Open("all_tables.xml");
  CInventory inventory;
  inventory.DeSerialize(file.get());
  ASSERT_EQ(inventory.GetItemCount(), 2);
  const CItem* key = inventory.GetItemAt(0);
  EXPECT_EQ(key->GetPrzedmiot(), "key");
  EXPECT_EQ(key->GetFileName(), "key_voice");
  EXPECT_EQ(key->GetText(), "A key");
  EXPECT_EQ(key->GetPicName(), "key.png");
  EXPECT_EQ(key->GetCursorName(), "key_cur.png");
  EXPECT_EQ(key->GetDisplayName(), "Brass key");
  EXPECT_EQ(key->GetTriggerId(), 3);
  EXPECT_EQ(key->GetPath(), "Game/Inventory/Item[@id=\"KEY\"]");

  // Comparing addresses shows that both look-ups return the item the inventory holds, not a copy.
  // The pointer is borrowed and the inventory keeps ownership.
  EXPECT_EQ(inventory.GetItem("key"), key);
  EXPECT_EQ(inventory.GetItemByName("KEY"), key);
  EXPECT_EQ(inventory.GetItem("lamp"), nullptr);
  EXPECT_TRUE(key->IsActive());                        // trigger 3 is set
  EXPECT_FALSE(inventory.GetItem("ROPE")->IsActive()); // trigger 1 is not
  // The item was read while trigger 1 was off. It turns active without a new read, because
  // IsActive looks at the trigger each time it is asked.
  CGameState::GetInstance()->GetTrigger(1)->SetState(true);
  EXPECT_TRUE(inventory.GetItem("ROPE")->IsActive());
}

TEST_F(Tables, ReactionsAreSymmetricAndMatchIgnoringCase) {
  auto file = Open("all_tables.xml");
  CInventory inventory;
  inventory.DeSerialize(file.get());
  ASSERT_EQ(inventory.GetReactions().GetRowCount(), 2);
  EXPECT_EQ(inventory.GetReactionClipId("KEY", "ROPE"), "TIE_KEY");
  EXPECT_EQ(inventory.GetReactionClipId("rope", "key"), "TIE_KEY");
  // OKO is not one of the two items in this inventory, so the partner in a reaction need not be an
  // item.
  EXPECT_EQ(inventory.GetReactionClipId("key", "OKO"), "LOOK_KEY");
  vt::test::LogCapture log;
  EXPECT_EQ(inventory.GetReactionClipId("key", "USTA"), "");
  EXPECT_EQ(log.Count("Clip id doesn't exist for reaction (key, USTA)"), 2);

  CInventoryReactions twice;
  std::vector<std::unique_ptr<CReaction>> rows;
  // Both rows describe the same unordered pair. Asked for (a, b), the table returns the first row
  // although only the second has that exact order: row order wins over an exact match.
  rows.push_back(std::make_unique<CReaction>("b", "a", "FIRST"));
  rows.push_back(std::make_unique<CReaction>("a", "b", "SECOND"));
  twice.SetRows(std::move(rows));
  EXPECT_EQ(twice.GetClipId("a", "b"), "FIRST");
}

TEST_F(Tables, BadItemsKeepTheirDefaultTrigger) {
  vt::test::LogCapture log;
  auto file = Open("bad_records.xml");
  CInventory inventory;
  inventory.DeSerialize(file.get());
  ASSERT_EQ(inventory.GetItemCount(), 3);
  // An unreadable number and one out of range both leave the default 0, and the item itself stays
  // in the list.
  EXPECT_EQ(inventory.GetItem("KEY")->GetTriggerId(), 0);
  EXPECT_EQ(inventory.GetItem("ROPE")->GetTriggerId(), 0);
  EXPECT_EQ(inventory.GetItem("COIN")->GetTriggerId(), 7); // "7x" reads 7
  EXPECT_EQ(inventory.GetItem("COIN")->GetPrzedmiot(), "coin");
  EXPECT_TRUE(log.Contains("<Item> attribute \"unknown\" is not known; ignored"));
  EXPECT_TRUE(log.Contains("item \"KEY\": \"trigger_id\" is not a number"));
  EXPECT_TRUE(log.Contains("item \"ROPE\": \"trigger_id\" is out of range"));
  EXPECT_FALSE(inventory.GetItem("KEY")->IsActive()); // no trigger 0
  EXPECT_TRUE(inventory.GetItem("COIN")->IsActive()); // the first trigger 7 is set
}

// A missing or empty section gives an empty table and never shifts the tables after it.
TEST_F(Tables, MissingAndEmptySectionsDoNotShiftTheOthers) {
  auto file = Open("sections_missing_and_empty.xml");
  CInventory inventory;
  inventory.DeSerialize(file.get());
  EXPECT_EQ(inventory.GetItemCount(), 0);
  // The reactions are found even though the same file gives no items, so the two sections are read
  // independently of each other.
  EXPECT_EQ(inventory.GetReactionClipId("rope", "key"), "TIE_KEY");
  std::vector<std::unique_ptr<CAnimationDef>> animations;
  EXPECT_EQ(CAnimationDef::ReadSection(file.get(), animations), 0);
  CLocationsPos placements;
  placements.DeSerialize(file.get());
  EXPECT_EQ(placements.GetRowCount(), 0);
  CChangeLoc table;
  table.DeSerialize(file.get());
  ASSERT_EQ(table.GetRowCount(), 1);
  EXPECT_EQ(table.GetRow(0)->GetClipId(), "YARD_ENTRY");
}

TEST_F(Tables, ReadingAgainReplacesEveryTable) {
  auto full = Open("all_tables.xml");
  CInventory inventory;
  CLocationsPos placements;
  CChangeLoc table;
  inventory.DeSerialize(full.get());
  placements.DeSerialize(full.get());
  table.DeSerialize(full.get());
  // This also replaces the triggers, but the checks below look only at row counts and are not
  // affected.
  auto sparse = Open("sections_missing_and_empty.xml");
  inventory.DeSerialize(sparse.get());
  placements.DeSerialize(sparse.get());
  table.DeSerialize(sparse.get());
  EXPECT_EQ(inventory.GetItemCount(), 0);
  // One row and not three: the two reactions of the full file are gone. The change-location table
  // likewise goes from four rows to one, not to five.
  EXPECT_EQ(inventory.GetReactions().GetRowCount(), 1);
  EXPECT_EQ(placements.GetRowCount(), 0);
  EXPECT_EQ(table.GetRowCount(), 1);
}

} // namespace
