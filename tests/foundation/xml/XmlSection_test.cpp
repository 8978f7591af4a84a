// Finding a table's section by name and walking its records, wherever the cursor stands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/XmlFile.h"
#include "foundation/XmlSection.h"

namespace {

// Reactions mixes three matching records with a Note and a lower-case reaction, and one record has
// a child that must not be taken for a record. Location lies deep in another section, as a
// starting point for the cursor.
const char* const kGame = R"(<Game>
  <Triggers><Trigger id="1"/></Triggers>
  <Reactions>
    <Reaction id1="a"/>
    <Note/>
    <Reaction id1="b"><Inner/></Reaction>
    <reaction id1="c"/>
    <Reaction id1="d"/>
  </Reactions>
  <Acts><Act id="A"><Location name="hall"/></Act></Acts>
</Game>)";

// The "id1" of each record, read positionally as a record's own DeSerialize reads.
std::vector<std::string> WalkReactions(CXmlFile& file) {
  std::vector<std::string> ids;
  const CXmlSection section = CXmlSection::Find(&file, "Reactions");
  // The index counts matching records, not children: d is the fifth child but gets index 2. Each
  // callback steps onto its record with NextElement and closes it with EndElement, and the "?"
  // would show up in the result if the attribute were not read.
  section.ForEachRecord(&file, "Reaction", [&](int index) {
    file.NextElement();
    std::string id = "?";
    file.GetStringAttribute("id1", &id);
    ids.push_back(std::to_string(index) + id);
    file.EndElement();
  });
  return ids;
}

TEST(Sections, RecordsInDocumentOrderOtherElementsSkippedAndNamed) {
  CXmlFile file;
  ASSERT_EQ(file.LoadFromBuffer(std::string_view(kGame), "Game"), 1);
  // Must exist before the walk, whose messages about skipped elements are checked below.
  vt::test::LogCapture log;
  EXPECT_EQ(WalkReactions(file), (std::vector<std::string>{"0a", "1b", "2d"}));
  EXPECT_EQ(CXmlSection::Find(&file, "Reactions").Count("Reaction"), 3);
  EXPECT_TRUE(log.Contains("Element <Note> in section <Reactions>"));
  EXPECT_TRUE(log.Contains("Element <reaction> in section <Reactions>")); // names are exact
}

TEST(Sections, FoundFromAnywhereAndTheCursorComesBack) {
  CXmlFile file;
  ASSERT_EQ(file.LoadFromBuffer(std::string_view(kGame), "Game"), 1);
  ASSERT_EQ(file.SelectNode("Game/Acts/Act/Location"), 1);
  file.EndElement(); // the flag set, standing deep in another section
  const CXmlDocument::SPosition before = file.GetPosition();
  EXPECT_EQ(WalkReactions(file).size(), 3u);
  // A position is the element together with the sibling flag, so both have to be restored after
  // the walk.
  EXPECT_EQ(file.GetPosition().element, before.element);
  EXPECT_EQ(file.GetPosition().siblingFlag, before.siblingFlag);

  // With no current element at all, the section is still found.
  file.SetPosition({vt::xml::Node(), false});
  EXPECT_TRUE(CXmlSection::Find(&file, "Triggers").IsFound());
}

TEST(Sections, MissingOrEmptySectionsHaveNoRecords) {
  CXmlFile file;
  ASSERT_EQ(file.LoadFromBuffer(std::string_view("<Game><Inventory/></Game>"), "Game"), 1);
  // Inventory exists but is empty, Reactions is absent and Game is the root's own name; none
  // yields an Item, so the callback, which fails the test when called, must not run.
  for (const char* name : {"Inventory", "Reactions", "Game"}) {
    const CXmlSection section = CXmlSection::Find(&file, name);
    EXPECT_EQ(section.Count("Item"), 0) << name;
    EXPECT_EQ(section.ForEachRecord(&file, "Item", [](int) { FAIL(); }), 0) << name;
  }
  EXPECT_TRUE(CXmlSection::Find(&file, "Inventory").IsFound());
  EXPECT_FALSE(CXmlSection::Find(&file, "inventory").IsFound());
  // A null document gives a section that is not found, so callers can test IsFound instead of
  // checking the pointer first.
  EXPECT_FALSE(CXmlSection::Find(nullptr, "Inventory").IsFound());
}

// Here the records are direct children of the root, with no named section between, and the section
// takes its name from the root element.
TEST(Sections, TheRootAsASection) {
  CXmlFile file;
  ASSERT_EQ(file.LoadFromBuffer(std::string_view("<Saves><Save/><Save/></Saves>"), "Saves"), 1);
  const CXmlSection root = CXmlSection::Root(&file);
  EXPECT_EQ(root.GetName(), "Saves");
  EXPECT_EQ(root.Count("Save"), 2);
}

} // namespace
