// The shared configuration document: typed readers by key under "AppSettings", node counts,
// tag-name look-ups, and loads that fail without losing what was loaded.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CleanWorld.h"
#include "TestSupport.h"
#include "foundation/AppConfig.h"

namespace {

// Checks the singleton settings reader against XML files from the test data and short in-memory
// documents. The fixture loads the settings file before each test and keeps the shared instance in
// m_config, so a test that loads another document changes what its later reads see. The readers
// return a status and fill a list the caller passes in, which is why many tests put a leftover
// value in that list first. Two table-driven suites run one body over many keys and over several
// files that fail to load.
std::string ConfigFile(const std::string& name) {
  return vt::test::DataPath("config/" + name).string();
}

class AppConfigTest : public vt::test::CleanWorld {
protected:
  // A failed ASSERT here is fatal, so googletest skips the test body instead of running it without
  // the settings.
  void SetUp() override {
    m_config = CAppConfig::GetInstance();
    ASSERT_EQ(m_config->Load(ConfigFile("appsettings.xml")), XML_SUCCESS);
  }
  void TearDown() override { vt::test::ReleaseWorld(); }
  CAppConfig* m_config = nullptr;
};

} // namespace

// An empty `values` means the key selects nothing, while {""} means it selects one node whose text
// is empty.
struct StringCase {
  const char* key;
  CStringList values;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StringCase. Failures then show the key instead of raw bytes.
void PrintTo(const StringCase& c, std::ostream* os) { *os << c.key; }

class AppConfigStrings : public AppConfigTest, public ::testing::WithParamInterface<StringCase> {};

TEST_P(AppConfigStrings, ReadsTheTextsTheKeySelects) {
  // The leftover entry proves that the list is replaced, not appended to: for "resource_path" it
  // must be gone although nothing was found and the status is success.
  CStringList values{"stale"};
  EXPECT_EQ(m_config->GetStrings(GetParam().key, values), XML_SUCCESS);
  EXPECT_EQ(values, GetParam().values);
}

// The cases are named by index because keys such as "Loging/@path" hold characters that a
// googletest name may not contain.
INSTANTIATE_TEST_SUITE_P(
    Table, AppConfigStrings,
    ::testing::Values(StringCase{"Font", {"DejaVu Sans"}},
                      StringCase{"AppSettings/Font", {"DejaVu Sans"}}, // not prefixed again
                      StringCase{"timer_elapse", {"66"}},              // element text is trimmed
                      StringCase{"FontStyle", {"Bold", "Italic"}},     // document order
                      StringCase{"resource_path", {}},                 // missing: empty, 1
                      StringCase{"EmptyValue", {""}}, StringCase{"Loging/@path", {"logs"}},
                      StringCase{"Loging/SubLog/@name", {"Astel", "Brenno"}},
                      StringCase{"HorizontalRadius", {}}), // not under the root
    [](const ::testing::TestParamInfo<StringCase>& info) { return std::to_string(info.index); });

TEST_F(AppConfigTest, IntListsByKey) {
  CIntList values{42};
  EXPECT_EQ(m_config->GetInts("Edit", values), XML_SUCCESS);
  EXPECT_EQ(values, CIntList{1});
  EXPECT_EQ(m_config->GetInts("timer_elapse", values), XML_SUCCESS);
  EXPECT_EQ(values, CIntList{66});
  // The 66 from the read before must disappear, since a missing key empties the list and still
  // succeeds.
  EXPECT_EQ(m_config->GetInts("resource_path", values), XML_SUCCESS);
  EXPECT_TRUE(values.empty());

  vt::test::LogCapture log;
  EXPECT_EQ(m_config->GetInts("IdleOnFinishPlay", values), XML_SUCCESS);
  EXPECT_TRUE(values.empty()); // "abc" is skipped: the caller keeps its default
  EXPECT_TRUE(log.Contains("\"abc\" is not a number and is skipped"));
  // A number too large for an int is kept as the largest one, 2147483647, unlike "abc" above,
  // which adds no entry.
  EXPECT_EQ(m_config->GetInts("Huge", values), XML_SUCCESS);
  EXPECT_EQ(values, CIntList{2147483647});
  EXPECT_TRUE(log.Contains("out of range and was clamped"));
  // Empty text is an error for numbers, though GetStrings returns it as "" with success. The 5
  // shows that the list is emptied on this failure too.
  values = {5};
  EXPECT_EQ(m_config->GetInts("EmptyValue", values), XML_NOTHING_TO_SCAN);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(m_config->GetStatus(), XML_NOTHING_TO_SCAN);
  EXPECT_TRUE(log.Contains("Setting \"EmptyValue\""));
}

TEST_F(AppConfigTest, FloatListsByKey) {
  CFloatList values;
  EXPECT_EQ(m_config->GetFloats("Boredom/@min", values), XML_SUCCESS);
  // Exact comparison works here because 20.5, 30 and 1.5 have exact binary float values.
  EXPECT_EQ(values, CFloatList{20.5f});
  EXPECT_EQ(m_config->GetFloats("Boredom/@max", values), XML_SUCCESS);
  EXPECT_EQ(values, CFloatList{30.0f});
  EXPECT_EQ(m_config->GetFloats("Scales", values), XML_SUCCESS);
  EXPECT_EQ(values, CFloatList{1.5f}); // one text, scanned from its start
  EXPECT_EQ(m_config->GetFloatValues("Boredom/@min", values, false), XML_SUCCESS);
  EXPECT_EQ(values, CFloatList{20.5f});
}

TEST_F(AppConfigTest, TagNameSearchFindsElementsAtAnyDepth) {
  CStringList values;
  // GetStrings finds nothing for this same key, because it looks under the root only.
  EXPECT_EQ(m_config->GetValues("HorizontalRadius", values, false), XML_SUCCESS);
  EXPECT_EQ(values, CStringList{"5"});
  CIntList radius;
  EXPECT_EQ(m_config->GetIntValues("HorizontalRadius", radius, false), XML_SUCCESS);
  EXPECT_EQ(radius, CIntList{5});
  EXPECT_EQ(m_config->GetValues("SubLog", values, false), XML_SUCCESS);
  // Elements without text still give one entry each, so the count matches the nodes. The outer
  // parentheses keep the macro from splitting its argument at the comma inside the braces.
  EXPECT_EQ(values, (CStringList{"", ""}));

  ASSERT_EQ(m_config->Load(ConfigFile("game_two_acts.xml")), XML_SUCCESS);
  EXPECT_EQ(m_config->GetValues("Game/Acts/Act/@name", values, false), XML_SUCCESS);
  EXPECT_EQ(values, (CStringList{"The beginning", "The island"}));
  EXPECT_EQ(m_config->GetValues("Acts/Act/@id", values, false), XML_SUCCESS);
  EXPECT_EQ(values, (CStringList{"PROLOG", "ACT1"}));
}

TEST_F(AppConfigTest, CountNodesOfAnyXPath) {
  ASSERT_EQ(m_config->Load(ConfigFile("game_two_acts.xml")), XML_SUCCESS);
  // The last two rows give 0 for different reasons: one XPath is malformed, the other yields a
  // number and not a set of nodes.
  struct Case {
    const char* xpath;
    int count;
  } cases[] = {{"Game/Triggers/Trigger", 3},
               {"Game/Acts/Act", 2},
               {"Game/Acts/Act[@id=\"ACT1\"]", 1},
               {"//@id", 5},
               {"Game/Constraints/Constraint", 0},
               {"Game/Acts/Act[", 0},
               {"count(//Act)", 0}};
  vt::test::LogCapture log;
  for (const Case& c : cases) {
    EXPECT_EQ(m_config->CountNodes(c.xpath), c.count) << c.xpath;
    // The status stays at success even for the malformed XPath, so only the log tells it from a
    // path that matches nothing.
    EXPECT_EQ(m_config->GetStatus(), XML_SUCCESS);
  }
  EXPECT_TRUE(log.Contains("XPath \"Game/Acts/Act[\" does not evaluate"));

  // The instance is fetched again after the release instead of using m_config, and it counts 0
  // where the loaded file gave 2.
  CAppConfig::Release();
  EXPECT_EQ(CAppConfig::GetInstance()->CountNodes("Game/Acts/Act"), 0); // nothing loaded
}

TEST_F(AppConfigTest, EachLoadReplacesTheDocument) {
  ASSERT_EQ(m_config->Load(ConfigFile("game_two_acts.xml")), XML_SUCCESS);
  CStringList values{"stale"};
  // "Font" exists only in the settings file, so an empty result shows that the documents are not
  // merged.
  EXPECT_EQ(m_config->GetStrings("Font", values), XML_SUCCESS);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(m_config->GetFileName(), ConfigFile("game_two_acts.xml"));
}

// A failed load keeps what was loaded before: a settings read after it still answers.
struct FailedLoadCase {
  const char* file;
  // Text the log must contain. Each failure returns the same XML_PARSE_FAILED, so the log alone
  // tells the causes apart.
  const char* reason;
};

void PrintTo(const FailedLoadCase& c, std::ostream* os) { *os << c.file; }

class AppConfigFailedLoad : public AppConfigTest,
                            public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(AppConfigFailedLoad, KeepsThePreviousDocumentAndLogsTheFile) {
  vt::test::LogCapture log;
  const std::string path = ConfigFile(GetParam().file);
  EXPECT_EQ(m_config->Load(path), XML_PARSE_FAILED);
  EXPECT_EQ(m_config->GetStatus(), XML_PARSE_FAILED);
  EXPECT_TRUE(log.Contains(path));
  EXPECT_TRUE(log.Contains(GetParam().reason));
  EXPECT_TRUE(log.Contains("the document loaded before is kept"));
  CStringList font;
  // The failed status belongs to the load only; the next read succeeds and sets its own.
  EXPECT_EQ(m_config->GetStrings("Font", font), XML_SUCCESS);
  EXPECT_EQ(font, CStringList{"DejaVu Sans"});
  EXPECT_EQ(m_config->GetFileName(), ConfigFile("appsettings.xml"));
}

INSTANTIATE_TEST_SUITE_P(Table, AppConfigFailedLoad,
                         ::testing::Values(FailedLoadCase{"absent.xml", "Could not read"},
                                           FailedLoadCase{"malformed_settings.xml", "line 4"},
                                           FailedLoadCase{"../xml/malformed/non_utf8_bytes.xml",
                                                          "not valid UTF-8"}),
                         [](const ::testing::TestParamInfo<FailedLoadCase>& info) {
                           return std::to_string(info.index);
                         });

TEST_F(AppConfigTest, LoadFromMemoryAndBadKeys) {
  // The settings file has 1 for "Edit", so reading 0 below proves that the buffer took its place.
  ASSERT_EQ(m_config->LoadFromBuffer("<AppSettings><Edit>0</Edit></AppSettings>", "inline"),
            XML_SUCCESS);
  CIntList edit;
  EXPECT_EQ(m_config->GetInts("Edit", edit), XML_SUCCESS);
  EXPECT_EQ(edit, CIntList{0});
  EXPECT_EQ(m_config->LoadFromBuffer("<AppSettings>", "broken"), XML_PARSE_FAILED);
  EXPECT_EQ(m_config->GetInts("Edit", edit), XML_SUCCESS);
  EXPECT_EQ(edit, CIntList{0});

  vt::test::LogCapture log;
  // A key that does not evaluate leaves the list as it was, whereas a missing key empties it. Both
  // return success, so a reused list can still hold older values.
  CStringList values{"untouched"};
  EXPECT_EQ(m_config->GetStrings("Edit[", values), XML_SUCCESS); // does not evaluate
  EXPECT_EQ(values, CStringList{"untouched"});
  EXPECT_TRUE(log.Contains("does not evaluate"));
}

// Runs without the fixture, so it releases the instance itself, first to start from a new one and
// last to leave no settings for later tests.
TEST(AppConfig, ReleaseStartsAfresh) {
  CAppConfig::Release();
  CAppConfig* first = CAppConfig::GetInstance();
  EXPECT_EQ(first, CAppConfig::GetInstance());
  // A new instance already has a document before any load, and reads from it succeed with empty
  // lists.
  EXPECT_TRUE(first->HasDocument());
  EXPECT_EQ(first->GetStatus(), XML_SUCCESS);
  ASSERT_EQ(first->Create(ConfigFile("appsettings.xml")), XML_SUCCESS);
  CAppConfig::Release();
  CStringList font;
  EXPECT_EQ(CAppConfig::GetInstance()->GetStrings("Font", font), XML_SUCCESS);
  EXPECT_TRUE(font.empty());
  CAppConfig::Release();
}
