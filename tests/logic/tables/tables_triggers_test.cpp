// The trigger list: reading, writing, look-ups, and what bad records do.

#include <gtest/gtest.h>

#include <string>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "foundation/XmlFile.h"
#include "logic/GameState.h"

namespace {

// Reads, queries and writes the trigger list held by the shared CGameState. ReadText and
// ReadFixture parse XML from memory or from a fixture and pass it to DeSerializeTriggers, which
// replaces the list; the tests then ask for triggers by position, id or name. Bad records are
// judged by the log lines they cause and by what remains in the list. The writing tests go the
// other way, through SetTriggers and SerializeTriggers, and one of them reads its result back into
// a released state.
class Triggers : public vt::test::CleanWorld {
protected:
  void TearDown() override { vt::test::ReleaseWorld(); }

  static CGameState* State() { return CGameState::GetInstance(); }

  // Reads the triggers of a game file given as text.
  static void ReadText(const std::string& xml) {
    CXmlFile file;
    // A failed ASSERT leaves only this helper, not the test that called it, so the test goes on
    // with the list as it was.
    ASSERT_EQ(file.LoadFromBuffer(xml, "Game"), 1);
    State()->DeSerializeTriggers(&file);
  }

  static void ReadFixture(const std::string& name) {
    CXmlFile file(vt::test::DataPath("logic/tables/" + name).string());
    ASSERT_EQ(file.Open(0, "Game"), 1);
    // The file is destroyed when the helper returns while the tests go on using the triggers, so
    // these must not point into it.
    State()->DeSerializeTriggers(&file);
  }
};

TEST_F(Triggers, ReadInDocumentOrderWithTheirPathsAndTheCountLogged) {
  vt::test::LogCapture log;
  ReadFixture("all_tables.xml");
  ASSERT_EQ(State()->GetTriggerCount(), 3);
  EXPECT_EQ(State()->GetTriggerAt(0)->GetName(), "hidemap");
  EXPECT_EQ(State()->GetTriggerAt(1)->GetName(), "hall_visited");
  EXPECT_EQ(State()->GetTriggerAt(2)->GetId(), 3);
  EXPECT_EQ(State()->GetTriggerAt(2)->GetPath(), "Game/Triggers/Trigger[@id=\"3\"]");
  EXPECT_EQ(State()->GetTriggerAt(3), nullptr);
  EXPECT_TRUE(log.Contains("triggers count (3)"));
}

TEST_F(Triggers, StateAndIdTexts) {
  struct SRow {
    const char* attributes;
    bool state;
    int id;
  };
  // Only "true" gives a set trigger, whatever its case and the blanks around it; "yes", "1" and an
  // empty text do not. An id keeps its leading number, so "12abc" reads 12, and falls back to 0
  // when it is missing, has no digits or exceeds 32 bits. A bad id does not disturb the state read
  // beside it.
  const SRow rows[] = {
      {R"(state="true" id="12")", true, 12},
      {R"(state="TRUE" id=" 12")", true, 12},
      {R"(state="  tRuE	" id="12abc")", true, 12},
      {R"(state="false" id="-3")", false, -3},
      {R"(state="yes" id="+4")", false, 4},
      {R"(state="1" id="abc")", false, 0},
      {R"(state="" id="")", false, 0},
      {R"(id="2147483647")", false, 2147483647},
      {R"(state="true" id="2147483648")", true, 0},
      {R"(state="true" id="-99999999999999999999")", true, 0},
      {R"(state="true")", true, 0},
  };
  for (const SRow& row : rows) {
    ReadText(std::string("<Game><Triggers><Trigger name=\"x\" ") + row.attributes +
             "/></Triggers></Game>");
    // The count stays 1 on each pass because every read replaces the list. The row's attributes
    // are added to the message to tell which row failed.
    ASSERT_EQ(State()->GetTriggerCount(), 1) << row.attributes;
    EXPECT_EQ(State()->GetTriggerAt(0)->GetState(), row.state) << row.attributes;
    EXPECT_EQ(State()->GetTriggerAt(0)->GetId(), row.id) << row.attributes;
  }
}

TEST_F(Triggers, LookUpsReturnTheFirstMatchNamesIgnoringCase) {
  ReadFixture("bad_records.xml");
  CTrigger* first = State()->GetTrigger(7);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetName(), "first"); // "again" also has id 7 but comes later
  // Ignoring case, "first" and "FIRST" are the same name, so the earlier record is returned even
  // though the later one matches the text exactly.
  EXPECT_EQ(State()->GetTrigger(std::string("FIRST")), first); // the later "FIRST" is id 8
  EXPECT_EQ(State()->GetTrigger(std::string("Hall_Visited")), nullptr);
  ReadFixture("all_tables.xml");
  EXPECT_EQ(State()->GetTrigger(std::string("HALL_VISITED"))->GetId(), 2);
}

TEST_F(Triggers, AMissLogsTwiceWithTheTextAsAnArgument) {
  ReadFixture("all_tables.xml");
  vt::test::LogCapture log;
  EXPECT_EQ(State()->GetTrigger(404), nullptr);
  EXPECT_EQ(log.Count("Trigger doesn't exist (404)"), 2);
  // The name is full of printf conversions. It has to appear in the log unchanged; used as a
  // format string it would make the logger read arguments that were never passed.
  EXPECT_EQ(State()->GetTrigger(std::string("100%s%n%d")), nullptr);
  EXPECT_EQ(log.Count("Trigger doesn't exist (100%s%n%d)"), 2);
  // FindTrigger asks without logging.
  log.Clear();
  // The same id as above, now without a message, which suits callers for whom a missing trigger is
  // a normal case.
  EXPECT_EQ(State()->FindTrigger(404), nullptr);
  EXPECT_EQ(log.Count("Trigger doesn't exist"), 0);
}

TEST_F(Triggers, BadRecordsAreLoggedAndTheGoodOnesKept) {
  vt::test::LogCapture log;
  ReadFixture("bad_records.xml");
  // The <Note> is skipped; the other six triggers stay, in order.
  ASSERT_EQ(State()->GetTriggerCount(), 6);
  EXPECT_TRUE(log.Contains("<Note>"));
  EXPECT_TRUE(log.Contains("<Trigger> attribute \"colour\" is not known; ignored"));
  EXPECT_TRUE(log.Contains("bad_records.xml")); // the file a person must fix
  EXPECT_EQ(State()->GetTriggerAt(0)->GetName(), "first");
  EXPECT_EQ(State()->GetTriggerAt(1)->GetName(), "letters");
  // A bad id does not cost the record its place: it stays in the list with id 0.
  EXPECT_EQ(State()->GetTriggerAt(1)->GetId(), 0);
  EXPECT_TRUE(log.Contains("\"seven\" is not a number"));
  EXPECT_EQ(State()->GetTriggerAt(2)->GetId(), 0);
  EXPECT_TRUE(log.Contains("\"99999999999\" is out of range"));
  // Repeated ids and names are reported but not removed. The later records stay reachable by
  // position, while a look-up by that id or name gives the first.
  EXPECT_TRUE(log.Contains("id 7 is used twice"));
  EXPECT_TRUE(log.Contains("name \"FIRST\" (id 8) is used twice"));
  // The last record has no name and is kept as well, under its id 9.
  EXPECT_EQ(State()->GetTriggerAt(5)->GetName(), "");
  EXPECT_EQ(State()->GetTriggerAt(5)->GetId(), 9);
}

TEST_F(Triggers, MissingOrEmptySectionGivesAnEmptyListAndReadingReplaces) {
  ReadFixture("all_tables.xml");
  ASSERT_EQ(State()->GetTriggerCount(), 3);
  CTrigger* before = State()->GetTrigger(1);
  ASSERT_TRUE(before);

  ReadText("<Game><Triggers><Trigger name=\"only\" id=\"5\" state=\"true\"/></Triggers></Game>");
  ASSERT_EQ(State()->GetTriggerCount(), 1);
  // FindTrigger is used because a miss is expected here. Trigger 1 came from the earlier file and
  // must be gone, not merged with the new list.
  EXPECT_EQ(State()->FindTrigger(1), nullptr);
  EXPECT_EQ(State()->FindTrigger(5)->GetName(), "only");

  // A section follows the empty one on purpose: the Constraint element must not be taken for a
  // trigger.
  ReadText("<Game><Triggers/><Constraints><Constraint id=\"c\"/></Constraints></Game>");
  EXPECT_EQ(State()->GetTriggerCount(), 0);
  // Fills the list again, as it is already empty at this point and the sparse file would otherwise
  // prove nothing.
  ReadFixture("all_tables.xml");
  ReadFixture("sections_missing_and_empty.xml");
  EXPECT_EQ(State()->GetTriggerCount(), 0);
}

TEST_F(Triggers, ReadingLeavesTheCursorWhereItStood) {
  CXmlFile file(vt::test::DataPath("logic/tables/all_tables.xml").string());
  ASSERT_EQ(file.Open(0, "Game"), 1);
  // The position is made of an element and a sibling flag, and both must come back. Code that goes
  // on reading the same file after the triggers can then count on its place.
  const CXmlDocument::SPosition start = file.GetPosition();
  State()->DeSerializeTriggers(&file);
  EXPECT_EQ(file.GetPosition().element, start.element);
  EXPECT_EQ(file.GetPosition().siblingFlag, start.siblingFlag);
}

TEST_F(Triggers, WrittenAsOneSectionWithAttributesInOrderAndReadBack) {
  CTriggerList triggers;
  triggers.push_back(std::make_unique<CTrigger>("hidemap", 1, false));
  // The second trigger has reserved XML characters in its name, a negative id and a set state, so
  // the reading below tests escaping, sign and flag at once.
  triggers.push_back(std::make_unique<CTrigger>("a&b \"c\" <d>", -7, true));
  State()->SetTriggers(std::move(triggers));

  vt::test::ScratchDir scratch;
  const std::string path = (scratch / "state.xml").string();
  {
    // The writing file has its own scope, so it is closed and destroyed before the same path is
    // read as text and opened again.
    CXmlFile file(path);
    ASSERT_EQ(file.Open(1, "Game"), 1);
    State()->SerializeTriggers(&file);
    ASSERT_EQ(file.Close(), 1);
  }
  const std::string text = vt::test::ReadFile(path);
  // The search covers the attributes as one run of text, so it fixes their order as name, state,
  // id and the spelling "false".
  EXPECT_NE(text.find(R"(<Trigger name="hidemap" state="false" id="1")"), std::string::npos)
      << text;
  // The first and the last match are the same place, so there is one opening tag. The closing tag
  // does not count, as it starts with "</".
  EXPECT_EQ(text.find("<Triggers"), text.rfind("<Triggers")); // one section

  // Clears the two triggers from memory, so that what is checked below can come only from the
  // file.
  CGameState::Release();
  CXmlFile file(path);
  ASSERT_EQ(file.Open(0, "Game"), 1);
  State()->DeSerializeTriggers(&file);
  ASSERT_EQ(State()->GetTriggerCount(), 2);
  EXPECT_EQ(State()->GetTriggerAt(1)->GetName(), "a&b \"c\" <d>");
  EXPECT_EQ(State()->GetTriggerAt(1)->GetId(), -7);
  EXPECT_TRUE(State()->GetTriggerAt(1)->GetState());
}

TEST_F(Triggers, AnEmptyListWritesNothing) {
  CXmlFile file;
  ASSERT_EQ(file.Open(1, "Game"), 1);
  State()->SerializeTriggers(&file);
  // Not even an empty Triggers element may be written, so the name must not occur in the text at
  // all.
  EXPECT_EQ(file.ToXmlText().find("Triggers"), std::string::npos) << file.ToXmlText();
}

TEST_F(Triggers, ReleaseStartsAfresh) {
  ReadFixture("all_tables.xml");
  State()->GetTrigger(1)->SetState(true);
  CGameState::Release();
  // State() fetches the instance again after the release. Both the list and the plain field below
  // must be back at their starting values, an empty list and -1.
  EXPECT_EQ(State()->GetTriggerCount(), 0);
  EXPECT_EQ(State()->m_nTevoDirection, -1);
}

} // namespace
