// The parser's records read in place: the linked library lays them out as this layer reads
// them, and reading them in place answers exactly as the library's accessors do, for every
// kind of node the parses make and for attributes the layer adds after a parse.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/xml/ParserRecords.h"
#include "platform/xml/XmlTree.h"

namespace {

using vt::xml::SRecords;

// Every node under `node` (itself included) and every attribute, each read in place and
// through the accessors; the first difference is recorded.
void CompareBothWays(void* node, const char* text, std::vector<std::string>& differences) {
  const SRecords direct(true);
  const SRecords accessors(false);
  const std::string where = std::string("<") + accessors.Name(node) + ">";
  if (direct.Type(node) != accessors.Type(node)) differences.push_back(where + " type");
  if (std::string(direct.Name(node)) != accessors.Name(node))
    differences.push_back(where + " name");
  if (direct.FirstChild(node) != accessors.FirstChild(node))
    differences.push_back(where + " child");
  if (direct.NextSibling(node) != accessors.NextSibling(node))
    differences.push_back(where + " sibling");
  if (direct.Parent(node) != accessors.Parent(node)) differences.push_back(where + " parent");
  if (direct.FirstAttribute(node) != accessors.FirstAttribute(node))
    differences.push_back(where + " attributes");
  if (accessors.Type(node) == pugi::node_element &&
      direct.ElementOffset(node, text) != accessors.ElementOffset(node, text))
    differences.push_back(where + " offset");
  for (void* a = accessors.FirstAttribute(node); a != nullptr; a = accessors.NextAttribute(a)) {
    if (direct.NextAttribute(a) != accessors.NextAttribute(a) ||
        direct.AttributeName(a) != std::string(accessors.AttributeName(a)) ||
        direct.AttributeValue(a) != std::string(accessors.AttributeValue(a)))
      differences.push_back(where + " attribute " + accessors.AttributeName(a));
  }
  for (void* child = accessors.FirstChild(node); child != nullptr;
       child = accessors.NextSibling(child))
    CompareBothWays(child, text, differences);
}

// The layer's handles carry the library's record pointers; the document node is the walk's top.
void* RecordOf(const vt::xml::Node& node) {
  void* record = nullptr;
  static_assert(sizeof(node) == sizeof(record));
  std::memcpy(&record, &node, sizeof record);
  return record;
}

TEST(ParserRecords, TheLinkedParserLaysOutItsRecordsAsTheLayerReadsThem) {
  EXPECT_TRUE(vt::xml::RecordsMatchParser());
}

TEST(ParserRecords, ReadInPlaceEveryNodeAndAttributeAnswersAsTheAccessorsDo) {
  const std::string text = "<?xml version=\"1.0\"?>\n<!-- before -->\n"
                           "<Game a=\"1\" empty=\"\" amp=\"x &amp; y\">\n"
                           "  <Clip id=\"C\"><ClipAction name=\"n\"/>text &lt; more<![CDATA[raw]]>"
                           "<!-- inside --></Clip>\n  <Empty/>\n</Game>\n";
  for (const bool keepComments : {false, true}) {
    vt::xml::Document document;
    vt::xml::ParseError error;
    ASSERT_TRUE(keepComments ? document.ParseBufferKeepingComments(text.data(), text.size(), &error)
                             : document.ParseBuffer(text.data(), text.size(), &error))
        << error.ToString();
    // The parser's copy of the text, where the root element's name lies at its offset.
    vt::xml::Node root = document.RootElement();
    const char* copy = root.Name() - SRecords::Handle(RecordOf(root)).offset_debug();
    // An attribute and an element added after the parse (stored outside the parsed text), and
    // a copy of an element (which shares its texts with the original).
    ASSERT_TRUE(root.SetAttribute("added", "value"));
    ASSERT_FALSE(root.AppendChildElement("More").IsNull());
    ASSERT_FALSE(root.InsertCopyAfter(root.FirstChildElement(), vt::xml::Node()).IsNull());
    std::vector<std::string> differences;
    CompareBothWays(RecordOf(document.DocumentNode()), copy, differences);
    EXPECT_TRUE(differences.empty()) << differences.front();
  }
}

} // namespace
