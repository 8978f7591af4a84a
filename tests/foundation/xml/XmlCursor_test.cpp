// The XML cursor: its statuses, the positional reading protocol, the typed attribute getters
// and setters, XPath selection and the by-name section reading.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/XmlFile.h"

namespace {

std::string DataFile(const std::string& name) { return vt::test::DataPath("xml/" + name).string(); }

// A cursor whose document could not be created.
class CCursorWithoutDocument : public CXmlFile {
public:
  // The base class has already been constructed here, so this takes away the document it made and
  // leaves a cursor on which the operations have nothing to work with.
  CCursorWithoutDocument() { DropDocument(); }
};

// A cursor standing on the root element of the text.
std::unique_ptr<CXmlFile> Loaded(const std::string& text) {
  // EXPECT is used because the ASSERT macros return without a value and so do not compile in a
  // function that returns a pointer. A text that fails to parse is therefore reported, and the
  // test goes on.
  auto file = std::make_unique<CXmlFile>();
  EXPECT_EQ(file->LoadFromBuffer(text.c_str(), ""), XML_SUCCESS);
  return file;
}

// The result of GetTagName is ignored, and HasCurrentElement decides instead, so a cursor that has
// left the tree compares as "(none)" rather than as an empty tag.
std::string Tag(CXmlDocument& doc) {
  std::string tag;
  doc.GetTagName(&tag);
  return doc.HasCurrentElement() ? tag : "(none)";
}

} // namespace

// ---- every status of the table, each from the operation that reports it

struct StatusCase {
  const char* name;
  // Each row builds its own cursor inside the function and returns one status, so rows share no
  // state and can run in any order or alone.
  std::function<int()> run;
  int expected;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class XmlCursorStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(XmlCursorStatus, OperationReportsItsStatus) {
  EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// The rows separate causes that are easy to confuse: no document, a document without a current
// element, an element without the attribute, and an attribute without content each have their own
// status. The row names become test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlCursorStatus,
    ::testing::Values(StatusCase{"success",
                                 [] {
                                   CXmlDocument d;
                                   return d.Open(1, "Game");
                                 },
                                 XML_SUCCESS},
                      StatusCase{"construction_status",
                                 [] {
                                   CXmlDocument d;
                                   return d.GetStatus();
                                 },
                                 XML_SUCCESS},
                      StatusCase{"creation_failed",
                                 [] {
                                   CCursorWithoutDocument d;
                                   return d.GetStatus();
                                 },
                                 XML_CREATE_FAILED},
                      StatusCase{"missing_file",
                                 [] {
                                   // Mode 0 reads. A file that is not there gives the same status
                                   // as text that does not parse, so a caller cannot tell the two
                                   // apart by the status.
                                   CXmlFile f(DataFile("absent.xml"));
                                   return f.Open(0, "");
                                 },
                                 XML_PARSE_FAILED},
                      StatusCase{"text_does_not_parse",
                                 [] {
                                   CXmlFile f;
                                   return f.LoadFromBuffer("<a><b></a>", "");
                                 },
                                 XML_PARSE_FAILED},
                      StatusCase{"null_text",
                                 [] {
                                   // The cast hands the null over as a const char*, so overload
                                   // resolution cannot settle on another parameter type.
                                   CXmlFile f;
                                   return f.LoadFromBuffer(static_cast<const char*>(nullptr), "");
                                 },
                                 XML_PARSE_FAILED},
                      StatusCase{"no_document_getter",
                                 [] {
                                   CCursorWithoutDocument d;
                                   int v = 0;
                                   return d.GetIntAttribute("a", &v);
                                 },
                                 XML_NO_DOCUMENT},
                      StatusCase{"no_document_setter",
                                 [] {
                                   CCursorWithoutDocument d;
                                   return d.SetIntAttribute("a", 1);
                                 },
                                 XML_NO_DOCUMENT},
                      StatusCase{"no_document_add_child",
                                 [] {
                                   CCursorWithoutDocument d;
                                   return d.AddChild("a");
                                 },
                                 XML_NO_DOCUMENT},
                      StatusCase{"no_document_first_child",
                                 [] {
                                   CCursorWithoutDocument d;
                                   return d.GoToFirstChild();
                                 },
                                 XML_NO_DOCUMENT},
                      StatusCase{"no_document_next",
                                 [] {
                                   CCursorWithoutDocument d;
                                   return d.NextElement();
                                 },
                                 XML_NO_DOCUMENT},
                      StatusCase{"no_document_close",
                                 [] {
                                   CCursorWithoutDocument d;
                                   return d.Close();
                                 },
                                 XML_NO_DOCUMENT},
                      StatusCase{"nothing_to_scan",
                                 [] {
                                   // The attribute exists but is empty, which is a different
                                   // status from the missing attribute tested further down.
                                   auto f = Loaded("<a v=\"\"/>");
                                   int v = 0;
                                   return f->GetIntAttribute("v", &v);
                                 },
                                 XML_NOTHING_TO_SCAN},
                      StatusCase{"save_failed",
                                 [] {
                                   // The folders in this path do not exist. The failure is
                                   // expected from Close, which does the saving, and not from
                                   // Open, whose result is dropped here.
                                   CXmlFile f(vt::test::ScratchDir().Path().string() +
                                              "/no/such/folder/x.xml");
                                   f.Open(1, "Game");
                                   return f.Close();
                                 },
                                 XML_SAVE_FAILED},
                      StatusCase{"no_current_element_getter",
                                 [] {
                                   // A new cursor has a document but no current element until
                                   // something is opened or loaded, hence a different status from
                                   // the rows without a document.
                                   CXmlDocument d;
                                   std::string s;
                                   return d.GetStringAttribute("a", &s);
                                 },
                                 XML_NO_CURRENT_ELEMENT},
                      StatusCase{"no_current_element_next",
                                 [] {
                                   CXmlDocument d;
                                   return d.NextElement();
                                 },
                                 XML_NO_CURRENT_ELEMENT},
                      StatusCase{"create_element_failed",
                                 [] {
                                   CXmlDocument d;
                                   d.Open(1, "Game");
                                   // An element name cannot contain a space, so the element is
                                   // refused before there is anything to append.
                                   return d.AddChild("two words");
                                 },
                                 XML_CREATE_ELEMENT_FAILED},
                      StatusCase{"append_element_failed",
                                 [] {
                                   CXmlDocument d;
                                   d.Open(1, "Game");
                                   // Going up from the root leaves the cursor above all elements.
                                   // A child added there would be a second root, which XML does
                                   // not allow, so the name is fine but the append fails.
                                   d.GoToParent();
                                   return d.AddChild("Second");
                                 },
                                 XML_APPEND_ELEMENT_FAILED},
                      StatusCase{"attribute_missing",
                                 [] {
                                   auto f = Loaded("<a/>");
                                   std::string s;
                                   return f->GetStringAttribute("v", &s);
                                 },
                                 XML_ATTRIBUTE_MISSING},
                      StatusCase{"no_document_select",
                                 [] {
                                   // Selecting without a document reports no match, unlike the
                                   // getters, setters and moves above, which report the missing
                                   // document.
                                   CCursorWithoutDocument d;
                                   return d.SelectNode("a");
                                 },
                                 XML_NO_MATCH},
                      StatusCase{"xpath_no_match",
                                 [] {
                                   auto f = Loaded("<a/>");
                                   return f->SelectNode("a/b");
                                 },
                                 XML_NO_MATCH},
                      StatusCase{"tag_name_without_element",
                                 [] {
                                   // A cursor with no element gives XML_NO_MATCH here, whereas the
                                   // attribute getters and NextElement give XML_NO_CURRENT_ELEMENT
                                   // for the same state.
                                   CXmlDocument d;
                                   std::string t;
                                   return d.GetTagName(&t);
                                 },
                                 XML_NO_MATCH},
                      StatusCase{"xpath_not_an_element",
                                 [] {
                                   // The path does match something, a text node, so the status
                                   // says that the match is of the wrong kind rather than that
                                   // there was none.
                                   auto f = Loaded("<a>text</a>");
                                   return f->SelectNode("a/text()");
                                 },
                                 XML_NOT_AN_ELEMENT}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return std::string(info.param.name); });

TEST(XmlCursor, StatusIsStickyAcrossMovesThatDoNotReportOne) {
  auto file = Loaded("<a><b/></a>");
  int value = 5;
  // The failed getter sets the status and leaves the caller's 5 alone, which is what lets readers
  // preset a default before asking.
  EXPECT_EQ(file->GetIntAttribute("missing", &value), XML_ATTRIBUTE_MISSING);
  // Neither move overwrites the earlier status, so GetStatus may describe an operation several
  // calls back. The result of the call itself is the one to rely on.
  file->GoToParent();
  file->EndElement();
  EXPECT_EQ(file->GetStatus(), XML_ATTRIBUTE_MISSING);
  EXPECT_EQ(value, 5);
}

// ---- the reading protocol

TEST(XmlCursor, WalksTheScreenExampleStepByStep) {
  CXmlFile file(DataFile("screen_two_panels.xml"));
  // When reading, the root name passed in plays no part: the first step below expects "Screen"
  // from the file.
  ASSERT_EQ(file.Open(0, "Ignored"), XML_SUCCESS);
  struct Step {
    std::function<void()> move;
    const char* tag;
    bool flag;
  };
  // The flag tells NextElement where to go: false means down to the first child, true means on to
  // the next sibling. EndElement sets it to true and climbs to the parent only when the current
  // element has no following sibling. So ending Texture climbs to MainPanel, ending MainPanel
  // stays there because Font follows, and the next NextElement lands on Font.
  const Step steps[] = {
      {[] {}, "Screen", false},
      {[&] { file.NextElement(); }, "MainPanel", false},
      {[&] { file.NextElement(); }, "Texture", false},
      {[&] { file.EndElement(); }, "MainPanel", true}, // Texture was the last child
      {[&] { file.EndElement(); }, "MainPanel", true}, // MainPanel has a sibling: stays
      {[&] { file.NextElement(); }, "Font", false},
      {[&] { file.EndElement(); }, "Screen", true},
      {[&] { file.EndElement(); }, "(none)", true}, // the root has no parent element
  };
  int index = 0;
  for (const Step& step : steps) {
    step.move();
    EXPECT_EQ(Tag(file), step.tag) << "step " << index;
    EXPECT_EQ(file.GetSiblingFlag(), step.flag) << "step " << index;
    ++index;
  }
  // After the root has been ended there is nothing to read from, so getters must report it instead
  // of using the last element.
  int x = 0;
  EXPECT_EQ(file.GetIntAttribute("X", &x), XML_NO_CURRENT_ELEMENT);
}

TEST(XmlCursor, RootWithoutChildrenLeavesNoCurrentElementAfterTheFirstNext) {
  CXmlFile file(DataFile("root_without_children.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  std::string name;
  EXPECT_EQ(file.GetStringAttribute("name", &name), XML_SUCCESS); // root attributes first
  EXPECT_EQ(name, "empty");
  // The call succeeds although it leaves no current element, so a loop has to test
  // HasCurrentElement and not the status to know when to stop.
  EXPECT_EQ(file.NextElement(), XML_SUCCESS);
  EXPECT_FALSE(file.HasCurrentElement());
  int value = 3;
  EXPECT_EQ(file.GetIntAttribute("X", &value), XML_NO_CURRENT_ELEMENT);
  EXPECT_EQ(value, 3);
}

// A declaration or a comment before the root, and comments, text and processing instructions
// between elements, read exactly as the plain file does.
TEST(XmlCursor, NonElementNodesDoNotStopPositionalReading) {
  // Both files hold the same elements, so one set of expectations serves both.
  for (const char* name :
       {"declaration_and_comment_before_root.xml", "comments_and_text_between_elements.xml"}) {
    // Adds the file name to any failure below, which would otherwise not tell which pass of the
    // loop it came from.
    SCOPED_TRACE(name);
    CXmlFile file(DataFile(name));
    ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
    EXPECT_EQ(Tag(file), "Screen");
    file.NextElement();
    int x = 0, y = 0;
    EXPECT_EQ(file.GetIntAttribute("X", &x), XML_SUCCESS);
    EXPECT_EQ(file.GetIntAttribute("Y", &y), XML_SUCCESS);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -20);
    file.NextElement();
    EXPECT_EQ(Tag(file), "Texture");
    file.EndElement();
    EXPECT_EQ(Tag(file), "MainPanel"); // the comment after Texture is no sibling element
    // MainPanel has Font after it, so EndElement stays put and only sets the flag. The NextElement
    // that follows makes the actual move.
    file.EndElement();
    file.NextElement();
    EXPECT_EQ(Tag(file), "Font");
    int color = 0;
    file.GetHexAttribute("color", &color);
    EXPECT_EQ(color, 0xff8000);
    file.EndElement();
    EXPECT_EQ(Tag(file), "Screen");
  }
}

TEST(XmlCursor, SelectNodeTakesElementsOnlyAndOtherwiseStaysPut) {
  CXmlFile file(DataFile("game_sections.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  file.NextElement(); // Triggers
  file.EndElement();  // flag true
  // The failing paths come first because each is checked to leave the cursor on Triggers with its
  // flag set. The one that succeeds moves to Game, so it has to be last. An attribute node and a
  // malformed path both count as no match.
  struct Case {
    const char* xpath;
    int status;
  } cases[] = {{"Game/Acts/Act/@id", XML_NO_MATCH},
               {"Game/Triggers/text()", XML_NO_MATCH}, // whitespace text is not kept
               {"Game/Nothing", XML_NO_MATCH},
               {"Game/Acts/Act[", XML_NO_MATCH},
               {"Game", XML_SUCCESS}};
  for (const Case& c : cases) {
    EXPECT_EQ(file.SelectNode(c.xpath), c.status) << c.xpath;
    if (c.status != XML_SUCCESS) {
      EXPECT_EQ(Tag(file), "Triggers") << c.xpath;
      EXPECT_TRUE(file.GetSiblingFlag()) << c.xpath;
    }
  }
  // Paths start at the document and name the root first, so the result does not depend on where
  // the cursor stands.
  EXPECT_EQ(file.SelectNode("Game/Acts/Act[@id=\"ACT1\"]"), XML_SUCCESS);
  std::string name;
  file.GetStringAttribute("name", &name);
  EXPECT_EQ(name, "The island");
  // The flag was true before the selections. A successful one clears it, so that the next
  // NextElement enters the children of the selected element instead of skipping to its sibling.
  EXPECT_FALSE(file.GetSiblingFlag());
  auto text = Loaded("<a>words</a>");
  EXPECT_EQ(text->SelectNode("a/text()"), XML_NOT_AN_ELEMENT);
  EXPECT_EQ(Tag(*text), "a");
}

// How a reader walks sections found by name: a missing section does not move the cursor and an
// empty one has no children, so neither shifts the sections after it.
TEST(XmlCursor, ReadsSectionsByNameWhateverIsMissingOrEmpty) {
  CXmlFile file(DataFile("game_sections.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  // Taken on the root, this position is the way back after each section, however deep the reading
  // of that section ended.
  const CXmlDocument::SPosition game = file.GetPosition();

  EXPECT_EQ(file.GoToChild("Constraints"), XML_NO_MATCH);
  EXPECT_EQ(Tag(file), "Game");

  ASSERT_EQ(file.GoToChild("Triggers"), XML_SUCCESS);
  ASSERT_EQ(file.CountChildren("Trigger"), 2);
  std::string names;
  // The count is taken once, before the loop moves. After the first EndElement the cursor is on
  // the first Trigger, not on Triggers, so counting again there would count the wrong element's
  // children.
  for (int i = 0, n = file.CountChildren(); i < n; ++i) {
    file.NextElement();
    std::string name;
    file.GetStringAttribute("name", &name);
    names += name + ";";
    file.EndElement();
  }
  EXPECT_EQ(names, "door_open;key_taken;");
  // Going back to the root makes the next GoToChild search among the sections again. Without it
  // the search would start below the last Trigger read.
  file.SetPosition(game);

  ASSERT_EQ(file.GoToChild("SoundEffects"), XML_SUCCESS);
  // An empty section gives zero, so a loop like the one above would not run and would not step
  // into the section that follows.
  EXPECT_EQ(file.CountChildren(), 0);
  file.SetPosition(game);

  EXPECT_EQ(file.GoToChild("inventory"), XML_NO_MATCH); // exact case
  ASSERT_EQ(file.GoToChildNoCase("inventory"), XML_SUCCESS);
  file.NextElement();
  std::string item;
  file.GetStringAttribute("name", &item);
  EXPECT_EQ(item, "Rusty key");
  file.SetPosition(game);

  ASSERT_EQ(file.GoToChild("Acts"), XML_SUCCESS);
  EXPECT_EQ(file.CountChildren("Act"), 2);
  EXPECT_EQ(file.CountChildren("Trigger"), 0);

  CXmlDocument empty;
  // With no current element GoToChild reports the reason, while CountChildren just returns 0,
  // which callers can use as a loop bound without a check.
  EXPECT_EQ(empty.GoToChild("x"), XML_NO_CURRENT_ELEMENT);
  EXPECT_EQ(empty.CountChildren(), 0);
}

// ---- attribute getters

struct GetterCase {
  // The element under Values, which also picks the getter to be tested: Int, Hex, or the float and
  // double getters for the rest.
  const char* element;
  const char* attribute;
  int status;
  // A double holds each int exactly, so one field serves the integer and the floating-point rows.
  double value;    // expected value (or the untouched start value 77)
  const char* log; // a text the log must hold, or "" for no line
};

void PrintTo(const GetterCase& c, std::ostream* os) {
  *os << std::string(c.element) + "/" + c.attribute;
}

class XmlCursorGetters : public ::testing::TestWithParam<GetterCase> {
protected:
  // The assertions are fatal, so a missing file or element ends the test here and the body does
  // not run on a badly placed cursor.
  void SetUp() override {
    ASSERT_EQ(m_file.Open(0, ""), XML_SUCCESS);
    ASSERT_EQ(m_file.SelectNode(std::string("Values/") + GetParam().element), XML_SUCCESS);
  }
  // An empty text demands complete silence rather than skipping the check. The message after the
  // first EXPECT is evaluated only on failure, when there is at least one record, so front() is
  // not called on an empty list.
  void CheckLog() {
    if (*GetParam().log == '\0')
      EXPECT_TRUE(m_log.Records().empty()) << m_log.Records().front().message;
    else
      EXPECT_TRUE(m_log.Contains(GetParam().log)) << GetParam().log;
  }
  CXmlFile m_file{DataFile("attribute_texts.xml")};
  vt::test::LogCapture m_log;
};

TEST_P(XmlCursorGetters, ScansLikeTheStoredFormsWithoutOverflow) {
  const GetterCase& c = GetParam();
  const std::string element = c.element;
  // Drops whatever was logged while opening and selecting, so that CheckLog judges only the
  // getters.
  m_log.Clear();
  if (element == "Int") {
    int value = 77;
    EXPECT_EQ(m_file.GetIntAttribute(c.attribute, &value), c.status);
    EXPECT_EQ(value, static_cast<int>(c.value));
  } else if (element == "Hex") {
    int value = 77;
    EXPECT_EQ(m_file.GetHexAttribute(c.attribute, &value), c.status);
    // All 32 bits set read as -1 in an int, which is why the "all_ones" row expects -1 rather than
    // 4294967295.
    EXPECT_EQ(value, static_cast<int>(static_cast<long long>(c.value)));
  } else {
    float value = 77.0f;
    EXPECT_EQ(m_file.GetFloatAttribute(c.attribute, &value), c.status);
    EXPECT_FLOAT_EQ(value, static_cast<float>(c.value));
    double wide = 77.0;
    EXPECT_EQ(m_file.GetDoubleAttribute(c.attribute, &wide), c.status);
    // The "huge" row expects the largest float, about 3.4e38. That limit belongs to the float
    // getter and not to a double, so the comparison is left out for values this large.
    if (c.value < 1e38 && c.value > -1e38) EXPECT_DOUBLE_EQ(wide, c.value);
    double widened = 77.0; // read as a float, kept in a double
    EXPECT_EQ(m_file.GetFloatAttribute(c.attribute, &widened), c.status);
    // Widening a float to a double is exact, so plain equality is right here, and it would catch a
    // value that had kept more digits than a float holds.
    EXPECT_EQ(widened, static_cast<double>(static_cast<float>(c.value)));
  }
  CheckLog();
}

// Success does not always mean that a value was stored. Text with no usable number, such as "abc"
// or "nan", returns XML_SUCCESS, leaves 77 and only logs. Text that starts with a number gives
// that number, so "12abc" reads as 12. Values beyond the range are clamped to its limit, but "inf"
// is refused like a word.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlCursorGetters,
    ::testing::Values(
        GetterCase{"Int", "plain", XML_SUCCESS, 42, ""},
        GetterCase{"Int", "negative", XML_SUCCESS, -17, ""},
        GetterCase{"Int", "leading_blanks", XML_SUCCESS, 7, ""},
        GetterCase{"Int", "plus", XML_SUCCESS, 5, ""},
        GetterCase{"Int", "trailing_text", XML_SUCCESS, 12, "text after the number in \"12abc\""},
        GetterCase{"Int", "letters", XML_SUCCESS, 77, "\"abc\" is not a whole number"},
        GetterCase{"Int", "lone_minus", XML_SUCCESS, 77, "\"-\" is not a whole number"},
        GetterCase{"Int", "empty", XML_NOTHING_TO_SCAN, 77, "\"empty\" of <Int>"},
        GetterCase{"Int", "blanks", XML_NOTHING_TO_SCAN, 77, "is empty"},
        GetterCase{"Int", "huge", XML_SUCCESS, 2147483647, "out of range and was clamped"},
        GetterCase{"Int", "huge_negative", XML_SUCCESS, -2147483648.0, "out of range"},
        GetterCase{"Int", "absent", XML_ATTRIBUTE_MISSING, 77, ""},
        GetterCase{"Hex", "plain", XML_SUCCESS, 255, ""},
        GetterCase{"Hex", "upper", XML_SUCCESS, 255, ""},
        GetterCase{"Hex", "prefixed", XML_SUCCESS, 26, ""},
        GetterCase{"Hex", "all_ones", XML_SUCCESS, -1, ""},
        GetterCase{"Hex", "too_long", XML_SUCCESS, -1, "out of range"},
        GetterCase{"Hex", "letters", XML_SUCCESS, 77, "not a hexadecimal number"},
        GetterCase{"Hex", "empty", XML_NOTHING_TO_SCAN, 77, "is empty"},
        GetterCase{"Float", "plain", XML_SUCCESS, 1.5, ""},
        GetterCase{"Float", "negative", XML_SUCCESS, -0.25, ""},
        GetterCase{"Float", "exponent", XML_SUCCESS, 2500, ""},
        GetterCase{"Float", "trailing_text", XML_SUCCESS, 3.5, "text after the number"},
        GetterCase{"Float", "letters", XML_SUCCESS, 77, "not a finite number"},
        GetterCase{"Float", "empty", XML_NOTHING_TO_SCAN, 77, "is empty"},
        GetterCase{"Float", "huge", XML_SUCCESS, 3.4028234663852886e38, "clamped"},
        GetterCase{"Float", "tiny", XML_SUCCESS, 0, "clamped"},
        GetterCase{"Float", "not_a_number", XML_SUCCESS, 77, "\"nan\" is not a finite number"},
        GetterCase{"Float", "infinite", XML_SUCCESS, 77, "\"inf\" is not a finite number"}),
    [](const ::testing::TestParamInfo<GetterCase>& info) {
      // Attribute names repeat between elements, so the element goes in front: "Int_plain" and
      // "Float_plain" stay distinct, as test names in one suite must.
      return std::string(info.param.element) + "_" + info.param.attribute;
    });

TEST(XmlCursor, CharTextAndStringGetters) {
  CXmlFile file(DataFile("attribute_texts.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  ASSERT_EQ(file.SelectNode("Values/Char"), XML_SUCCESS);
  char c = '?';
  EXPECT_EQ(file.GetCharAttribute("letter", &c), XML_SUCCESS);
  EXPECT_EQ(c, 'A');
  // Only the first character of a longer text is taken, and no error is reported for the rest.
  EXPECT_EQ(file.GetCharAttribute("word", &c), XML_SUCCESS);
  EXPECT_EQ(c, 'B');
  EXPECT_EQ(file.GetCharAttribute("blank", &c), XML_SUCCESS); // no white space skipped
  EXPECT_EQ(c, ' ');
  // Nothing is stored for an empty attribute, so c keeps the blank from the read before it.
  EXPECT_EQ(file.GetCharAttribute("empty", &c), XML_NOTHING_TO_SCAN);
  EXPECT_EQ(c, ' ');

  ASSERT_EQ(file.SelectNode("Values/Text"), XML_SUCCESS);
  std::string text = "unchanged";
  // The getter unescapes once more after the parser has done so, which turns text that was escaped
  // twice into a plain "a&b".
  EXPECT_EQ(file.GetStringAttribute("double_escaped", &text), XML_SUCCESS);
  EXPECT_EQ(text, "a&b");
  file.GetStringAttribute("quoted", &text);
  EXPECT_EQ(text, "say \"hi\"");
  file.GetStringAttribute("plain", &text);
  EXPECT_EQ(text, "<tag> & 'q' \"d\"");
  // The text from the previous read survives a missing attribute, so reusing one variable for
  // several reads can carry an old value along unless the status is checked.
  EXPECT_EQ(file.GetStringAttribute("absent", &text), XML_ATTRIBUTE_MISSING);
  EXPECT_EQ(text, "<tag> & 'q' \"d\"");

  char buffer[64];
  EXPECT_EQ(file.GetTextAttribute("utf8", buffer), XML_SUCCESS);
  // The literal is split because a hexadecimal escape takes in all the hex digits after it, and
  // the letter d would otherwise join \x85.
  EXPECT_STREQ(buffer, "B\xC5\x82\xC4\x85"
                       "d \xC5\xBC\xC3\xB3\xC5\x82wia");
  vt::test::LogCapture log;
  // Four bytes leave three for text besides the terminator. "B" takes one and the next character
  // two, so exactly these fit and the following two-byte character is dropped whole.
  char small[4];
  EXPECT_EQ(file.GetTextAttribute("utf8", small), XML_SUCCESS);
  EXPECT_STREQ(small, "B\xC5\x82"); // cut before a whole character, never inside one
  EXPECT_TRUE(log.Contains("cut to 3"));
}

struct ListCase {
  const char* attribute;
  int status;
  // What the list must hold afterwards, including the entries read before a failure.
  CIntList values;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.attribute; }

class XmlCursorIntList : public ::testing::TestWithParam<ListCase> {};

TEST_P(XmlCursorIntList, SplitsAtSingleBlanks) {
  CXmlFile file(DataFile("attribute_texts.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  ASSERT_EQ(file.SelectNode("Values/List"), XML_SUCCESS);
  // The two starting values must not survive in any row. Even a missing attribute empties the
  // list, unlike the single-value getters, which leave their target alone.
  CIntList list{99, 98};
  EXPECT_EQ(file.GetIntList(GetParam().attribute, &list), GetParam().status);
  EXPECT_EQ(list, GetParam().values);
}

// An empty entry stops the reading with XML_NOTHING_TO_SCAN but keeps what came before it, so
// "two_blanks" still yields 3. A blank at the very end is accepted, and an empty attribute is a
// valid empty list here, although the integer getter reports it as nothing to scan.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlCursorIntList,
    ::testing::Values(ListCase{"three", XML_SUCCESS, {3, -1, 20}},
                      ListCase{"two_blanks", XML_NOTHING_TO_SCAN, {3}},
                      ListCase{"trailing_blank", XML_SUCCESS, {3}},
                      ListCase{"empty", XML_SUCCESS, {}},
                      ListCase{"leading_blank", XML_NOTHING_TO_SCAN, {}},
                      ListCase{"with_word", XML_SUCCESS, {1, 2}}, // the word is skipped
                      ListCase{"with_tab", XML_SUCCESS, {1, 3}},  // only blanks separate
                      ListCase{"huge", XML_SUCCESS, {1, 2147483647}},
                      ListCase{"absent", XML_ATTRIBUTE_MISSING, {}}),
    [](const ::testing::TestParamInfo<ListCase>& info) {
      return std::string(info.param.attribute);
    });

TEST(XmlCursor, IntListWithAWordLogsIt) {
  CXmlFile file(DataFile("attribute_texts.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  ASSERT_EQ(file.SelectNode("Values/List"), XML_SUCCESS);
  vt::test::LogCapture log;
  CIntList list;
  file.GetIntList("with_word", &list);
  EXPECT_TRUE(log.Contains("entry \"x\" is not a number and is skipped"));
  // The message also names the file, so a bad entry can be traced from the log alone.
  EXPECT_TRUE(log.Contains("attribute_texts.xml"));
  // A null list is accepted and the call still succeeds.
  EXPECT_EQ(file.GetIntList("three", nullptr), XML_SUCCESS);
}

// ---- writers

TEST(XmlCursor, WritersFormatLikeTheStoredFiles) {
  CXmlDocument doc;
  ASSERT_EQ(doc.Open(1, ""), XML_SUCCESS);
  std::string root;
  doc.GetTagName(&root);
  EXPECT_EQ(root, "Document");
  ASSERT_EQ(doc.AddChild("Item"), XML_SUCCESS);
  const CIntList list{3, -1, 20};
  const CIntList none;
  EXPECT_EQ(doc.SetFloatAttribute("float", 1.5f), XML_SUCCESS);
  EXPECT_EQ(doc.SetDoubleAttribute("double", -2.25), XML_SUCCESS);
  EXPECT_EQ(doc.SetHexAttribute("hex", 255), XML_SUCCESS);
  // Negative numbers are written as their 32-bit pattern, so -1 becomes ffffffff, which the hex
  // getter reads back as -1.
  EXPECT_EQ(doc.SetHexAttribute("negative_hex", -1), XML_SUCCESS);
  EXPECT_EQ(doc.SetCharAttribute("char", 'A'), XML_SUCCESS);
  // The lowest int is written as a subtraction because 2147483648 does not fit an int before the
  // minus is applied.
  EXPECT_EQ(doc.SetIntAttribute("int", -2147483647 - 1), XML_SUCCESS);
  EXPECT_EQ(doc.SetTextAttribute("text", "a<b"), XML_SUCCESS);
  // A null text still writes the attribute, with empty content, whereas the null list further down
  // writes no attribute at all.
  EXPECT_EQ(doc.SetTextAttribute("null_text", nullptr), XML_SUCCESS);
  EXPECT_EQ(doc.SetIntList("list", &list), XML_SUCCESS);
  EXPECT_EQ(doc.SetIntList("empty_list", &none), XML_SUCCESS);
  EXPECT_EQ(doc.SetIntList("null_list", nullptr), XML_SUCCESS);
  EXPECT_EQ(doc.SetIntAttribute("int", 7), XML_SUCCESS); // replaces
  // A space is not allowed in an attribute name, so nothing is added. The setter reports this with
  // the same status that the getters use for an absent attribute.
  EXPECT_EQ(doc.SetStringAttribute("bad name", "x"), XML_ATTRIBUTE_MISSING);
  const std::string xml = doc.ToXmlText();
  // Attributes appear in the order in which they were first set. Setting "int" again changed its
  // value but not its place, and the closing "/>" right after empty_list shows that neither the
  // null list nor the bad name left a trace.
  EXPECT_NE(xml.find("<Item float=\"1.500000\" double=\"-2.250000\" hex=\"ff\" "
                     "negative_hex=\"ffffffff\" char=\"A\" int=\"7\" text=\"a&lt;b\" "
                     "null_text=\"\" list=\"3 -1 20\" empty_list=\"\" />"),
            std::string::npos)
      << xml;
  // The first call climbs from Item to the root and the second leaves the root. Both succeed, so
  // the status does not show that the cursor has run out of elements.
  EXPECT_EQ(doc.GoToParent(), XML_SUCCESS);
  EXPECT_EQ(doc.GoToParent(), XML_SUCCESS);
  EXPECT_FALSE(doc.HasCurrentElement());
}

TEST(XmlCursor, InvalidUtf8IsReplacedSoTheFileReadsBack) {
  CXmlFile writer;
  ASSERT_EQ(writer.Open(1, "Save"), XML_SUCCESS);
  vt::test::LogCapture log;
  // The two bytes after "B" cannot start a UTF-8 character. The setter still succeeds and reports
  // the replacement only in the log. The literal is split so that the d is not read as part of the
  // escape.
  EXPECT_EQ(writer.SetStringAttribute("name", "B\xb3\xb9"
                                              "d"),
            XML_SUCCESS);
  EXPECT_TRUE(log.Contains("not UTF-8"));
  CXmlFile reader;
  ASSERT_EQ(reader.LoadFromBuffer(writer.ToXmlText(), ""), XML_SUCCESS);
  std::string name;
  reader.GetStringAttribute("name", &name);
  // Each bad byte becomes its own U+FFFD, which is EF BF BD in UTF-8, so two bytes turn into two
  // replacement characters and the text around them is kept.
  EXPECT_EQ(name, "B\xEF\xBF\xBD\xEF\xBF\xBD"
                  "d");
}

TEST(XmlCursor, OpenOnAUsedCursorStartsAFreshDocument) {
  CXmlFile file(DataFile("screen_two_panels.xml"));
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  while (file.HasCurrentElement()) file.NextElement(); // walked off the end
  // Opening again must put the cursor back on the root although the loop above left it with no
  // current element.
  ASSERT_EQ(file.Open(0, ""), XML_SUCCESS);
  EXPECT_EQ(Tag(file), "Screen");
  CXmlDocument doc;
  doc.Open(1, "First");
  doc.AddChild("Child");
  // Opening for writing a second time throws away the first tree, its child included, instead of
  // adding to it.
  ASSERT_EQ(doc.Open(1, "Second"), XML_SUCCESS);
  EXPECT_EQ(doc.ToXmlText().find("First"), std::string::npos);
  EXPECT_EQ(doc.GetMode(), 1);
}

// The getters find each attribute by its name whatever the order they are asked in, on an
// element with more attributes than a reader usually asks for, and never a value of the
// element or the document the cursor stood on before, nor a value since replaced.
TEST(XmlCursor, AttributesReadInAnyOrderAndAfterEveryChange) {
  // Builds a0 to a39 with the values 0, 3, 6 up to 117. As each value is three times its index, a
  // lookup that lands on a neighbour returns a wrong number.
  std::string text = "<Game><Many";
  for (int i = 0; i < 40; ++i)
    text += " a" + std::to_string(i) + "=\"" + std::to_string(i * 3) + "\"";
  text += " t=\"x&amp;lt;y\"/><Other a1=\"other\"/></Game>";
  auto file = Loaded(text);
  ASSERT_EQ(file->NextElement(), XML_SUCCESS);
  // The orders go forwards with a jump to the last attribute, backwards, and over the same name
  // twice, so a search that resumes from the last hit must also be able to wrap round and repeat.
  const std::vector<int> orders[] = {{0, 1, 2, 39}, {39, 38, 0, 20}, {7, 7, 3, 30, 1}};
  for (const auto& order : orders)
    for (const int i : order) {
      // No attribute holds -1, so a read that stored nothing cannot pass for a correct one.
      int value = -1;
      EXPECT_EQ(file->GetIntAttribute("a" + std::to_string(i), &value), XML_SUCCESS) << i;
      EXPECT_EQ(value, i * 3) << i;
    }
  std::string value = "kept";
  EXPECT_EQ(file->GetStringAttribute("a4", &value), XML_SUCCESS);
  EXPECT_EQ(value, "12");
  EXPECT_EQ(file->GetStringAttribute("a", &value), XML_ATTRIBUTE_MISSING);    // a prefix of names
  EXPECT_EQ(file->GetStringAttribute("a400", &value), XML_ATTRIBUTE_MISSING); // longer than any
  EXPECT_EQ(value, "12");
  EXPECT_EQ(file->GetStringAttribute("t", &value), XML_SUCCESS);
  EXPECT_EQ(value, "x<y"); // the second unescape still applies where there is a "&"

  // a5 was 15 in the text. The reads after these two setters must see the new value and the added
  // attribute, not anything remembered from the earlier lookups.
  EXPECT_EQ(file->SetStringAttribute("a5", "changed"), XML_SUCCESS);
  EXPECT_EQ(file->SetStringAttribute("added", "new"), XML_SUCCESS);
  EXPECT_EQ(file->GetStringAttribute("a5", &value), XML_SUCCESS);
  EXPECT_EQ(value, "changed");
  EXPECT_EQ(file->GetStringAttribute("added", &value), XML_SUCCESS);
  EXPECT_EQ(value, "new");

  // Another element follows Many, so EndElement stays on it and sets the flag, and NextElement
  // then moves across to Other.
  file->EndElement();
  ASSERT_EQ(file->NextElement(), XML_SUCCESS);
  EXPECT_EQ(file->GetStringAttribute("a1", &value), XML_SUCCESS);
  EXPECT_EQ(value, "other");
  // Many had an a2 with the value 6, but Other has none, so the lookup must not fall back on the
  // element left behind.
  EXPECT_EQ(file->GetStringAttribute("a2", &value), XML_ATTRIBUTE_MISSING);

  // The same cursor on another text reads that text, wherever its nodes lie.
  for (int round = 0; round < 3; ++round) {
    // The text differs in each round and is a new string each time, so an answer kept from the
    // previous document would show the wrong round number.
    const std::string again = "<Game><Other a1=\"round " + std::to_string(round) + "\"/></Game>";
    ASSERT_EQ(file->LoadFromBuffer(again.c_str(), ""), XML_SUCCESS);
    ASSERT_EQ(file->NextElement(), XML_SUCCESS);
    EXPECT_EQ(file->GetStringAttribute("a1", &value), XML_SUCCESS);
    EXPECT_EQ(value, "round " + std::to_string(round));
  }
}
