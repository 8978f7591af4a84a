// The XML layer over the parser: parsing (with error texts and places), the encoding check,
// node walking, XPath kinds and counts, and atomic saving.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/fs/FileSystem.h"
#include "platform/xml/Utf8Check.h"
#include "platform/xml/XmlTree.h"

using vt::xml::Document;
using vt::xml::MatchKind;
using vt::xml::Node;
using vt::xml::ParseError;
using vt::xml::XPathMatch;

namespace {

Document Parse(const std::string& text) {
  Document document;
  ParseError error;
  EXPECT_TRUE(document.ParseBuffer(text.data(), text.size(), &error)) << error.ToString();
  return document;
}

// `depth` elements, each inside the one before, on one line.
std::string Nested(int depth, const std::string& inner = "deep") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<e>";
  text += inner;
  for (int i = 0; i < depth; ++i) text += "</e>";
  return text;
}

} // namespace

struct BadTextCase {
  const char* name;
  std::string text;
  const char* messagePart; // expected in the error message
  int line;
  int column;
};

void PrintTo(const BadTextCase& c, std::ostream* os) { *os << c.name; }

class XmlTreeBadText : public ::testing::TestWithParam<BadTextCase> {};

TEST_P(XmlTreeBadText, FailsWithReasonAndPlaceAndKeepsThePreviousTree) {
  const BadTextCase& c = GetParam();
  Document document = Parse("<Kept a=\"1\"/>");
  ParseError error;
  EXPECT_FALSE(document.ParseBuffer(c.text.data(), c.text.size(), &error));
  EXPECT_NE(error.message.find(c.messagePart), std::string::npos) << error.message;
  EXPECT_EQ(error.line, c.line) << error.ToString();
  EXPECT_EQ(error.column, c.column) << error.ToString();
  EXPECT_NE(error.ToString().find("line " + std::to_string(c.line)), std::string::npos);
  EXPECT_STREQ(document.RootElement().Name(), "Kept");
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlTreeBadText,
    ::testing::Values(
        BadTextCase{"truncated", "<Screen>\n  <Panel X=\"1\"", "start element", 2, 14},
        BadTextCase{"wrong_nesting", "<a>\n<b>\n</a>\n</b>", "mismatch", 3, 3},
        BadTextCase{"empty", "", "No document element", 1, 1},
        BadTextCase{"text_only", "hello", "No document element", 1, 6},
        BadTextCase{"non_utf8", "<a>\n<b n=\"B\xb3\"/></a>", "0xB3 is not valid UTF-8", 2, 8},
        BadTextCase{"overlong_utf8", "<a n=\"\xC0\xAF\"/>", "0xC0", 1, 7},
        BadTextCase{"surrogate_utf8", "<a n=\"\xED\xA0\x80\"/>", "0xED", 1, 7},
        BadTextCase{"nul_byte", std::string("<a n=\"x\0y\"/>", 12), "NUL byte", 1, 8},
        BadTextCase{"declared_cp1250",
                    "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<a n=\"\xb3\"/>",
                    "\"windows-1250\" is not supported", 2, 7},
        // Without "=" the declaration names no encoding for the parser either: UTF-8 it is.
        BadTextCase{"declared_latin1_without_equals",
                    "<?xml version=\"1.0\" encoding}\"ISO-8859-1\"?>\n<a n=\"\xe9\"/>",
                    "0xE9 is not valid UTF-8 (XML text must be UTF-8)", 2, 7},
        BadTextCase{"latin1_in_another_instruction",
                    "<?xmlns encoding=\"ISO-8859-1\"?>\n<a n=\"\xe9\"/>",
                    "0xE9 is not valid UTF-8 (XML text must be UTF-8)", 2, 7},
        BadTextCase{"reference_to_a_surrogate", "<a>\n<b n=\"&#xD800;\"/></a>",
                    "attribute \"n\" of <b> is not a valid character", 2, 2},
        BadTextCase{"reference_beyond_unicode", "<a>x&#x110000;</a>",
                    "in the text is not a valid character", 1, 4},
        BadTextCase{"two_roots", "<a/>\n<b/>", "second root element <b>", 2, 2},
        BadTextCase{"duplicate_attribute", "<r>\n <a x=\"1\" x=\"2\"/></r>",
                    "\"x\" is given twice on <a>", 2, 3},
        // The element one level too deep is named where it starts.
        BadTextCase{"nested_one_level_too_deep", Nested(vt::xml::kMaxElementDepth + 1),
                    "nested deeper than 256 levels (at <e>)", 1, 3 * vt::xml::kMaxElementDepth + 2},
        BadTextCase{"nested_100000_levels", Nested(100000), "nested deeper than 256 levels", 1,
                    3 * vt::xml::kMaxElementDepth + 2}),
    [](const ::testing::TestParamInfo<BadTextCase>& info) { return std::string(info.param.name); });

// An element left unclosed is noticed where the text goes on without its end tag; the error
// names that place and also the start tag of the element still open there. Tags inside
// comments, CDATA sections, instructions, the DOCTYPE and quoted values are not elements.
TEST(XmlTree, AnUnclosedElementIsNamedWhereItOpened) {
  struct SCase {
    const char* name;
    std::string text;
    int line, column;         // where the parser noticed it
    const char* open;         // the element still open ("": none named)
    int openLine, openColumn; // where its start tag is
  };
  const SCase cases[] = {
      {"closed_by_an_outer_end_tag", "<a>\n  <b>\n</a>\n", 3, 3, "b", 2, 3},
      {"open_at_the_end", "<Root>\n  <List>\n    <Item n=\"1\"/>\n", 3, 18, "List", 2, 3},
      {"a_stray_end_tag", "<a>\n<b></b>\n</c>\n</a>", 3, 3, "a", 1, 1},
      {"tags_in_text_that_is_no_markup",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"<x>\">]>\n<r>\n<!-- <y> -->\n"
       "<s t=\"a>b\" u='<z>'>\n<![CDATA[<w>]]>\n<?pi <v>?>\n<q/>\n</r>",
       9, 3, "s", 5, 1},
      // Not about an unclosed element: nothing more is named.
      {"a_truncated_attribute", "<Screen>\n  <Panel X=\"1\"", 2, 14, "", 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    Document document;
    ParseError error;
    ASSERT_FALSE(document.ParseBuffer(c.text.data(), c.text.size(), &error));
    EXPECT_EQ(error.line, c.line) << error.ToString();
    EXPECT_EQ(error.column, c.column) << error.ToString();
    EXPECT_EQ(error.openElement, c.open) << error.ToString();
    EXPECT_EQ(error.openLine, c.openLine) << error.ToString();
    EXPECT_EQ(error.openColumn, c.openColumn) << error.ToString();
    const std::string noticed = error.message + " at line " + std::to_string(c.line) + ", column " +
                                std::to_string(c.column) + " (offset " +
                                std::to_string(error.offset) + ")";
    const std::string opened = c.openLine == 0
                                   ? std::string()
                                   : "; <" + std::string(c.open) + "> opened at line " +
                                         std::to_string(c.openLine) + ", column " +
                                         std::to_string(c.openColumn) + " is still open there";
    EXPECT_EQ(error.ToString(), noticed + opened);
  }
}

TEST(XmlTree, ParsesUtf8ByteOrderMarkLatin1AndUtf16) {
  Document bom = Parse("\xEF\xBB\xBF<a n=\"\xC5\x82\"/>");
  EXPECT_STREQ(bom.RootElement().FindAttribute("n"), "\xC5\x82");

  Document latin1 = Parse("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a n=\"\xE9\"/>");
  EXPECT_STREQ(latin1.RootElement().FindAttribute("n"), "\xC3\xA9"); // converted to UTF-8
  Document spaced = Parse("<?xml version=\"1.0\" encoding = 'ISO-8859-1'?><a n=\"\xE9\"/>");
  EXPECT_STREQ(spaced.RootElement().FindAttribute("n"), "\xC3\xA9");

  const char utf16[] = "\xFF\xFE<\0a\0/\0>\0";
  Document wide;
  ParseError error;
  ASSERT_TRUE(wide.ParseBuffer(utf16, sizeof utf16 - 1, &error)) << error.ToString();
  EXPECT_STREQ(wide.RootElement().Name(), "a");
}

TEST(XmlTree, DeclaredEntitiesAreNotExpandedAndPredefinedOnesAreDecoded) {
  std::vector<char> bytes;
  ASSERT_TRUE(vt::fs::ReadWholeFile(vt::test::DataPath("xml/malformed/billion_laughs.xml"), bytes));
  Document document;
  ParseError error;
  ASSERT_TRUE(document.ParseBuffer(bytes.data(), bytes.size(), &error)) << error.ToString();
  EXPECT_STREQ(document.RootElement().FindAttribute("name"), "&lol4;");
  EXPECT_STREQ(document.RootElement().FindAttribute("other"), "&undefined; and AB");
}

TEST(XmlTree, KeepsOnlyElementsAndTextAndWalksElements) {
  Document document = Parse("<?xml version=\"1.0\"?><!-- c --><r>\n  <!-- c -->\n  <a/>text<?pi x?>"
                            "<b/><a/></r>");
  const Node root = document.RootElement();
  EXPECT_EQ(document.DocumentNode().FirstChild(), root); // no declaration or comment nodes
  EXPECT_EQ(root.FirstChild().Kind(), vt::xml::NodeKind::Element);
  EXPECT_EQ(root.CountChildElements(), 3);
  EXPECT_EQ(root.CountChildElements("a"), 2);
  EXPECT_STREQ(root.FirstChildElement().NextSiblingElement().Name(), "b");
  EXPECT_EQ(root.FirstChildElement().NextSibling().Kind(), vt::xml::NodeKind::Text);
  EXPECT_STREQ(root.ChildElementNoCase("B").Name(), "b");
  EXPECT_TRUE(root.ChildElement("B").IsNull());
  EXPECT_EQ(root.Parent().Kind(), vt::xml::NodeKind::Document);
  EXPECT_TRUE(Node().Parent().IsNull());
  EXPECT_STREQ(Node().Name(), "");
  EXPECT_EQ(root.Text(), "text");
}

// The walk climbs back up from each last child: elements at every depth, in document order,
// never the starting element nor anything after it, text between them stepped over.
TEST(XmlTree, FindsDescendantsByNameInDocumentOrder) {
  Document document = Parse("<r><a id=\"1\"><b><a id=\"2\">t<c/></a></b>x<a id=\"3\"/></a><ab/>"
                            "<c id=\"4\"/><a id=\"5\"><b/></a></r>");
  const std::string_view names[] = {"a", "c"};
  const auto ids = [&](const Node& from) {
    std::vector<Node> found;
    from.FindDescendants(names, 2, found);
    std::string text;
    for (const Node& node : found) {
      const char* id = node.FindAttribute("id");
      text += std::string(node.Name()) + (id != nullptr ? id : "") + " ";
    }
    return text;
  };
  const Node root = document.RootElement();
  EXPECT_EQ(ids(root), "a1 a2 c a3 c4 a5 ");
  EXPECT_EQ(ids(root.FirstChildElement()), "a2 c a3 ");
  EXPECT_EQ(ids(root.ChildElement("ab")), "");
  EXPECT_EQ(ids(Node()), "");
}

// The parse gathers in its own walk what FindDescendants finds from the root element: the
// root itself is not among them, even when it has a name asked for.
TEST(XmlTree, AParseGathersTheElementsAskedForBelowTheRoot) {
  const std::string text = "<a><a id=\"1\"><b><c id=\"2\">t<a id=\"3\"/></c></b></a>x<b/>"
                           "<c id=\"4\"/></a>";
  const std::string_view names[] = {"a", "c"};
  Document document;
  document.GatherOnParse({"a", "c"});
  ParseError error;
  ASSERT_TRUE(document.ParseBuffer(text.data(), text.size(), &error)) << error.ToString();
  std::vector<Node> found;
  document.RootElement().FindDescendants(names, 2, found);
  ASSERT_NE(document.Gathered(), nullptr);
  EXPECT_EQ(*document.Gathered(), found);
  EXPECT_EQ(found.size(), 4u);
  // Kept for the next parse; nothing gathered without a name asked for, for a parse without
  // its checks, or once the document is cleared.
  ASSERT_TRUE(document.ParseBuffer("<r><c/></r>", 11, &error));
  ASSERT_NE(document.Gathered(), nullptr);
  EXPECT_EQ(document.Gathered()->size(), 1u);
  document.Clear();
  EXPECT_EQ(document.Gathered(), nullptr);
  EXPECT_EQ(Parse(text).Gathered(), nullptr);
  ASSERT_TRUE(document.ParseBufferUnchecked(text.data(), text.size()));
  EXPECT_EQ(document.Gathered(), nullptr);
}

TEST(XmlTree, TextOfTheDeepestNestingAllowedIsRead) {
  // The text below the deepest element is one level deeper still: only elements count.
  Document document = Parse(Nested(vt::xml::kMaxElementDepth));
  EXPECT_EQ(document.RootElement().Text(), "deep");
}

struct XPathCase {
  const char* xpath;
  bool evaluates;
  MatchKind kind;
  const char* text;
};

void PrintTo(const XPathCase& c, std::ostream* os) { *os << c.xpath; }

class XmlTreeXPath : public ::testing::TestWithParam<XPathCase> {};

TEST_P(XmlTreeXPath, SelectsTheFirstMatchWithItsKind) {
  Document document = Parse("<Game><Acts><Act id=\"P\">intro</Act><Act id=\"Q\"/></Acts></Game>");
  XPathMatch match;
  std::string error;
  EXPECT_EQ(document.SelectFirst(GetParam().xpath, match, &error), GetParam().evaluates) << error;
  EXPECT_EQ(match.kind, GetParam().kind);
  EXPECT_EQ(match.text, GetParam().text);
  if (!GetParam().evaluates) EXPECT_FALSE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlTreeXPath,
    ::testing::Values(XPathCase{"Game/Acts/Act[@id=\"Q\"]", true, MatchKind::Element, ""},
                      XPathCase{"Game/Acts/Act", true, MatchKind::Element, "intro"},
                      XPathCase{"Game/Acts/Act/@id", true, MatchKind::Attribute, "P"},
                      XPathCase{"Game/Acts/Act/text()", true, MatchKind::Other, "intro"},
                      XPathCase{"Game/Nothing", true, MatchKind::None, ""},
                      XPathCase{"Game/Acts/Act[", false, MatchKind::None, ""},
                      XPathCase{"count(//Act)", false, MatchKind::None, ""}));

TEST(XmlTree, CountsAndListsTextsInDocumentOrder) {
  Document document = Parse("<r><k>1</k><s><k>2</k></s><k a=\"x\">3</k></r>");
  size_t count = 99;
  ASSERT_TRUE(document.Count("//k", count, nullptr));
  EXPECT_EQ(count, 3u);
  EXPECT_FALSE(document.Count("//k[", count, nullptr));
  EXPECT_EQ(count, 0u);
  std::vector<std::string> texts;
  ASSERT_TRUE(document.SelectTexts("//k | //@a", texts, nullptr));
  EXPECT_EQ(texts, (std::vector<std::string>{"1", "2", "3", "x"}));
}

TEST(XmlTree, SavesAtomicallyAndReadsBack) {
  vt::test::ScratchDir scratch;
  Document document;
  Node root = document.DocumentNode().AppendChildElement("Save");
  Node child = root.AppendChildElement("Item");
  ASSERT_TRUE(child.SetAttribute("name", "<a & \"b\" 'c'>"));
  ASSERT_TRUE(child.SetAttribute("name", "Tom & \"Jerry\" <3 'x'")); // replaces
  EXPECT_FALSE(child.SetAttribute("", "x"));
  ASSERT_TRUE(document.SaveToFile(scratch / "save.xml"));

  Document loaded;
  ParseError error;
  ASSERT_TRUE(loaded.ParseFile(scratch / "SAVE.XML", &error)) << error.ToString(); // any case
  const Node item = loaded.RootElement().FirstChildElement();
  EXPECT_STREQ(item.FindAttribute("name"), "Tom & \"Jerry\" <3 'x'");
  EXPECT_EQ(item.FirstAttribute().Next().IsNull(), true);

  EXPECT_FALSE(document.SaveToFile(scratch / "missing_folder" / "save.xml"));
  EXPECT_FALSE(loaded.ParseFile(scratch / "absent.xml", &error));
  EXPECT_EQ(error.message, "cannot read the file");
}

TEST(XmlTree, FindInvalidUtf8AcceptsEveryValidLength) {
  const std::string valid = "a\xC5\x82\xE2\x82\xAC\xF0\x9F\x98\x80";
  EXPECT_EQ(
      vt::xml::FindInvalidUtf8(reinterpret_cast<const unsigned char*>(valid.data()), valid.size()),
      valid.size());
  const std::string cut = "ab\xE2\x82";
  EXPECT_EQ(
      vt::xml::FindInvalidUtf8(reinterpret_cast<const unsigned char*>(cut.data()), cut.size()), 2u);
}

// The encoding check reads many bytes at a time: a bad byte, a NUL or a character reference
// must be found wherever it falls relative to those blocks, with its exact offset.
TEST(XmlTree, EncodingChecksFindTheirByteAtEveryOffset) {
  for (size_t pad = 0; pad < 80; ++pad) {
    const std::string head = "<r a=\"" + std::string(pad, 'x');
    {
      const std::string text = head + "\xC3\x28\"/>";
      Document document;
      ParseError error;
      ASSERT_FALSE(document.ParseBuffer(text.data(), text.size(), &error)) << pad;
      EXPECT_EQ(error.offset, head.size()) << pad;
      EXPECT_NE(error.message.find("0xC3"), std::string::npos) << error.message;
    }
    {
      const std::string text = head + "&#xD800;\"/>";
      Document document;
      ParseError error;
      ASSERT_FALSE(document.ParseBuffer(text.data(), text.size(), &error)) << pad;
      EXPECT_NE(error.message.find("character reference"), std::string::npos) << error.message;
    }
    {
      const std::string text = head + "&amp;#\xC3\xA9&#x41;\"/>";
      Document document = Parse(text);
      EXPECT_EQ(document.RootElement().FindAttribute("a"), std::string(pad, 'x') + "&#\xC3\xA9"
                                                                                   "A")
          << pad;
    }
  }
}

// Whether the parsed attribute values may be taken as they stand: only when the text holds
// no "&" and no control byte but tab and line ends, wherever such a byte falls relative to
// the blocks the check reads, and only for values the parse itself stored.
TEST(XmlTree, PlainParsedValuesAreThoseOfATextWithoutEscapesOrControlBytes) {
  struct {
    const char* inside; // written into the value of "a"
    bool plain;
  } cases[] = {
      {"", true},       {"\t\n\r\n", true}, {"\x7F", true},  {"\xC3\xA9", true}, {"&amp;", false},
      {"&#65;", false}, {"\x01", false},    {"\x1F", false}, {"\x0B", false},    {"\x0C", false},
  };
  for (const auto& c : cases)
    for (size_t pad = 0; pad < 80; ++pad) {
      const std::string text = "<r a=\"" + std::string(pad, 'x') + c.inside + "y\"/>";
      SCOPED_TRACE(::testing::Message() << pad << " " << c.inside);
      std::string message;
      size_t offset = 0;
      bool plain = !c.plain;
      ASSERT_TRUE(
          vt::xml::CheckTextEncoding(text.data(), text.size(), message, offset, nullptr, &plain));
      EXPECT_EQ(plain, c.plain);
      Document document = Parse(text);
      EXPECT_EQ(document.PlainParsedValues().Holds(document.RootElement().FindAttribute("a")),
                c.plain);
    }
  Document document = Parse("<r a=\"long value\" b=\"x\"/>");
  Node root = document.RootElement();
  EXPECT_TRUE(document.PlainParsedValues().Holds(root.FindAttribute("b")));
  // A value set after the parse, even one that would fit where the old one was.
  ASSERT_TRUE(root.SetAttribute("a", "a&b"));
  EXPECT_STREQ(root.FindAttribute("a"), "a&b");
  EXPECT_FALSE(document.PlainParsedValues().Holds(root.FindAttribute("a")));
  EXPECT_STREQ(root.FirstAttribute().Name(), "a"); // in its place
  ASSERT_TRUE(root.SetAttribute("c", "new"));
  EXPECT_FALSE(document.PlainParsedValues().Holds(root.FindAttribute("c")));
  // Converted texts, a parse without the checks, and a cleared document vouch for nothing.
  const std::string plainText = "<r a=\"x\"/>";
  const std::string latin = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r a=\"x\"/>";
  Document latin1 = Parse(latin);
  EXPECT_FALSE(latin1.PlainParsedValues().Holds(latin1.RootElement().FindAttribute("a")));
  std::string wide = "\xFF\xFE"; // UTF-16, little end first
  for (const char c : plainText) wide += std::string{c, '\0'};
  Document utf16 = Parse(wide);
  EXPECT_STREQ(utf16.RootElement().FindAttribute("a"), "x");
  EXPECT_FALSE(utf16.PlainParsedValues().Holds(utf16.RootElement().FindAttribute("a")));
  Document unchecked;
  ASSERT_TRUE(unchecked.ParseBufferUnchecked(plainText.data(), plainText.size()));
  EXPECT_FALSE(unchecked.PlainParsedValues().Holds(unchecked.RootElement().FindAttribute("a")));
  Document cleared = Parse(plainText);
  const char* value = cleared.RootElement().FindAttribute("a");
  EXPECT_TRUE(cleared.PlainParsedValues().Holds(value));
  cleared.Clear();
  EXPECT_FALSE(cleared.PlainParsedValues().Holds(value));
}

// Only a reference the parser decodes to no character fails, whatever references come before
// it; forms the parser leaves as written, and references in comments and CDATA sections, pass.
TEST(XmlTree, CharacterReferencesFailOnlyWhenTheyNameNoCharacter) {
  struct {
    const char* reference;
    bool parses;
  } cases[] = {
      {"&#xD800;", false},   {"&#55296;", false},     {"&#xDFFF;", false},  {"&#x110000;", false},
      {"&#1114112;", false}, {"&#xFFFFFFFF;", false}, {"&#x10FFFF;", true}, {"&#xD7FF;", true},
      {"&#xE000;", true},    {"&#4294967361;", true}, // wraps to 65, as the parser reads it: "A"
      {"&#xD800", true},                              // no ";": left as written
      {"&#XD800;", true},                             // an upper-case X is no hexadecimal reference
      {"&#;", true},         {"&#x;", true},          {"&#xD8Z0;", true},
  };
  const std::string valid = std::string(300, 'y') + "&#x41;&#233;&#x1F600;";
  for (const auto& c : cases) {
    for (const std::string& text :
         {"<r a=\"" + valid + c.reference + "\"/>", "<r>" + valid + c.reference + "</r>"}) {
      Document document;
      ParseError error;
      EXPECT_EQ(document.ParseBuffer(text.data(), text.size(), &error), c.parses)
          << c.reference << " in " << text.substr(0, 4) << ": " << error.message;
    }
  }
  for (const char* text : {"<r><!-- &#xD800; --></r>", "<r><![CDATA[&#xD800;]]></r>"}) {
    Document document;
    ParseError error;
    EXPECT_TRUE(document.ParseBuffer(text, std::char_traits<char>::length(text), &error))
        << text << ": " << error.message;
  }
}

TEST(XmlTree, GivesAnElementsAttributesInOneCall) {
  Document document = Parse("<r><e b=\"1\" a=\"&lt;2\" c=\"\"/>text</r>");
  const Node element = document.RootElement().FirstChildElement();
  vt::xml::AttributeText attributes[2];
  ASSERT_EQ(element.GetAttributes(attributes, 2), 3u); // all three counted, two stored
  EXPECT_STREQ(attributes[0].name, "b");
  EXPECT_STREQ(attributes[0].value, "1");
  EXPECT_STREQ(attributes[1].name, "a");
  EXPECT_STREQ(attributes[1].value, "<2");
  EXPECT_EQ(document.RootElement().GetAttributes(attributes, 2), 0u);
  EXPECT_EQ(Node().GetAttributes(attributes, 2), 0u);
  EXPECT_EQ(document.RootElement().FirstChild().NextSibling().GetAttributes(attributes, 2), 0u);
}

// Names that share their first bytes are told apart in full; a name given twice is found
// wherever it stands among many.
TEST(XmlTree, AnAttributeGivenTwiceIsFoundAmongManyAlikeNames) {
  std::string attributes;
  for (int i = 0; i < 70; ++i) attributes += " ab" + std::to_string(i) + "=\"v\"";
  attributes += " a=\"1\" b=\"2\"";
  Document alike = Parse("<r" + attributes + "/>");
  EXPECT_STREQ(alike.RootElement().FindAttribute("ab69"), "v");
  for (const char* twice : {"ab0", "ab69", "a", "b"}) {
    const std::string text = "<r" + attributes + " " + twice + "=\"again\"/>";
    Document document;
    ParseError error;
    ASSERT_FALSE(document.ParseBuffer(text.data(), text.size(), &error)) << twice;
    EXPECT_NE(error.message.find(std::string("\"") + twice + "\" is given twice"),
              std::string::npos)
        << error.message;
  }
}
