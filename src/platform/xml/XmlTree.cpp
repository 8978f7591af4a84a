#include "platform/xml/XmlTree.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>

#include "platform/AsciiText.h"
#include "platform/fs/FileSystem.h"
#include "platform/xml/OpenElement.h"
#include "platform/xml/ParserRecords.h"
#include "platform/xml/Utf8Check.h"

namespace vt::xml {

// Lets the helpers below make handles from the parser's node pointers.
struct NodeAccess {
  static Node Make(void* node) { return Node(node); }
};

namespace {

pugi::xml_node ToPugi(void* node) {
  return pugi::xml_node(static_cast<pugi::xml_node_struct*>(node));
}

// The XPath string value of a node: all descendant text for an element, its own text for a
// text node. Iterative, so a deeply nested document cannot exhaust the stack.
void AppendText(pugi::xml_node node, std::string& out) {
  if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
    out += node.value();
    return;
  }
  if (node.type() != pugi::node_element && node.type() != pugi::node_document) return;
  pugi::xml_node current = node.first_child();
  while (current) {
    if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
      out += current.value();
    if (current.first_child()) {
      current = current.first_child();
      continue;
    }
    while (current && current != node && !current.next_sibling()) current = current.parent();
    if (!current || current == node) break;
    current = current.next_sibling();
  }
}

std::string TextOf(const pugi::xpath_node& match);

XPathMatch ToMatch(const pugi::xpath_node& found) {
  XPathMatch match;
  match.text = TextOf(found);
  if (found.attribute()) {
    match.kind = MatchKind::Attribute;
  } else if (found.node().type() == pugi::node_element) {
    match.kind = MatchKind::Element;
    match.element = NodeAccess::Make(found.node().internal_object());
  } else {
    match.kind = MatchKind::Other;
  }
  return match;
}

std::string TextOf(const pugi::xpath_node& match) {
  if (match.attribute()) return match.attribute().value();
  std::string text;
  AppendText(match.node(), text);
  return text;
}

// The 1-based line and column of `offset` in the text.
void LineAndColumn(const char* data, size_t size, size_t offset, int& line, int& column) {
  const size_t end = offset < size ? offset : size;
  line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i) {
    if (data[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  column = static_cast<int>(end - lineStart) + 1;
}

void SetLineAndColumn(const char* data, size_t size, ParseError& error) {
  LineAndColumn(data, size, error.offset, error.line, error.column);
}

// A missing end tag: the element still open where the parser noticed it, and its start.
void SetOpenElement(const char* data, size_t size, ParseError& error) {
  const std::optional<OpenElement> open =
      InnermostOpenElement(std::string_view(data, size), error.offset);
  if (!open) return;
  error.openElement = open->name;
  LineAndColumn(data, size, open->offset, error.openLine, error.openColumn);
}

bool IsValidUtf8(const char* text) {
  const size_t length = std::strlen(text);
  return FindInvalidUtf8(reinterpret_cast<const unsigned char*>(text), length) == length;
}

size_t OffsetOf(const pugi::xml_node& node) {
  return node.offset_debug() >= 0 ? static_cast<size_t>(node.offset_debug()) : 0;
}

// The bit of an attribute name in an element's set of names seen: chosen by its first two
// bytes (name[1] is the terminating NUL of a one-byte name: still a byte that may be read).
unsigned NameBit(const char* name) {
  return (static_cast<unsigned char>(name[0]) * 31u +
          static_cast<unsigned char>(name[0] != '\0' ? name[1] : 0)) &
         63u;
}

// The names of an element's first attributes with their bits, so a name whose bit is already
// set is compared only with the names before it of the same bit.
struct SNamesSeen {
  static constexpr size_t kKept = 32;
  const char* names[kKept];
  unsigned bits[kKept];
  size_t count = 0; // of all the attributes seen, kept or not
  uint64_t set = 0;

  bool GivenBefore(const SRecords& records, void* element, void* attribute, const char* name,
                   unsigned bit) const {
    if (count > kKept) { // a long list: every name before it
      for (void* b = records.FirstAttribute(element); b != attribute; b = records.NextAttribute(b))
        if (std::strcmp(records.AttributeName(b), name) == 0) return true;
      return false;
    }
    for (size_t i = 0; i < count; ++i)
      if (bits[i] == bit && std::strcmp(names[i], name) == 0) return true;
    return false;
  }
  void Add(const char* name, unsigned bit) {
    if (count < kKept) {
      names[count] = name;
      bits[count] = bit;
    }
    ++count;
    set |= uint64_t{1} << bit;
  }
};

// An element's attributes: none given twice, and (when asked) valid UTF-8. Each name sets a bit
// chosen by its first two bytes; only a name whose bit is already set is compared with the
// names before it, which keeps the check cheap for the usual handful of distinct names.
bool CheckAttributes(const SRecords& records, void* element, bool checkText, ParseError& failure) {
  SNamesSeen seen;
  for (void* a = records.FirstAttribute(element); a != nullptr; a = records.NextAttribute(a)) {
    const char* name = records.AttributeName(a);
    if (checkText && (!IsValidUtf8(records.AttributeValue(a)) || !IsValidUtf8(name))) {
      failure.message = std::string("A character reference in attribute \"") + name + "\" of <" +
                        records.Name(element) + "> is not a valid character";
      failure.offset = OffsetOf(SRecords::Handle(element));
      return false;
    }
    const unsigned bit = NameBit(name);
    if ((seen.set & (uint64_t{1} << bit)) != 0 &&
        seen.GivenBefore(records, element, a, name, bit)) {
      failure.message = std::string("Attribute \"") + name + "\" is given twice on <" +
                        records.Name(element) + ">";
      failure.offset = OffsetOf(SRecords::Handle(element));
      return false;
    }
    seen.Add(name, bit);
  }
  return true;
}

// What the parser lets through but XML forbids: a second root element, an attribute written
// twice on one element (a reader would silently see only the first), and - only possible when
// the text holds character references - a reference to something that is no character (the
// parser would store bytes that are not UTF-8, and a saved copy would not read back).
// The elements below the root whose tag name is one of `names` are gathered on the way.
bool CheckStructure(const pugi::xml_document& tree, bool checkText,
                    const std::vector<std::string>& names, std::vector<Node>& gathered,
                    ParseError& failure) {
  const pugi::xml_node root = tree.document_element();
  for (pugi::xml_node other = root.next_sibling(); other; other = other.next_sibling()) {
    if (other.type() != pugi::node_element) continue;
    failure.message =
        std::string("A second root element <") + other.name() + "> follows <" + root.name() + ">";
    failure.offset = OffsetOf(other);
    return false;
  }
  const SRecords records;
  void* const top = root.internal_object();
  void* current = top;
  int depth = 1; // the root element is at depth 1
  while (current != nullptr) {
    const bool element = records.Type(current) == pugi::node_element;
    if (depth > kMaxElementDepth && element) {
      failure.message = "Elements are nested deeper than " + std::to_string(kMaxElementDepth) +
                        " levels (at <" + std::string(records.Name(current)) + ">)";
      failure.offset = OffsetOf(SRecords::Handle(current));
      return false;
    }
    if (checkText) {
      const pugi::xml_node node = SRecords::Handle(current);
      if (!IsValidUtf8(node.value()) || !IsValidUtf8(node.name())) {
        failure.message = "A character reference in the text is not a valid character";
        failure.offset = OffsetOf(node);
        return false;
      }
    }
    if (element && !CheckAttributes(records, current, checkText, failure)) return false;
    if (element && depth > 1 && !names.empty()) {
      const std::string_view name = records.Name(current);
      for (const std::string& wanted : names)
        if (name == wanted) {
          gathered.push_back(NodeAccess::Make(current));
          break;
        }
    }
    void* next = records.FirstChild(current);
    if (next != nullptr) ++depth;
    while (next == nullptr && current != nullptr && current != top) {
      next = records.NextSibling(current);
      if (next == nullptr) {
        current = records.Parent(current);
        --depth;
      }
    }
    current = next;
  }
  return true;
}

class StringWriter : public pugi::xml_writer {
public:
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

// pugixml reports XPath errors by throwing; this layer turns them into a false result.
// `function` returns false with a reason when the query does not suit it.
template <typename Function>
bool RunXPath(std::string_view xpath, std::string* error, Function&& function) {
  try {
    const std::string expression(xpath);
    pugi::xpath_query query(expression.c_str());
    if (!query) {
      if (error != nullptr) *error = query.result().description();
      return false;
    }
    if (query.return_type() != pugi::xpath_type_node_set) {
      if (error != nullptr) *error = "Expression does not select nodes";
      return false;
    }
    function(query);
    return true;
  } catch (const std::exception& exception) {
    if (error != nullptr) *error = exception.what();
    return false;
  }
}

} // namespace

// ---- Attribute

const char* Attribute::Name() const {
  return m_attribute != nullptr ? SRecords().AttributeName(m_attribute) : "";
}
const char* Attribute::Value() const {
  return m_attribute != nullptr ? SRecords().AttributeValue(m_attribute) : "";
}
Attribute Attribute::Next() const {
  return Attribute(m_attribute != nullptr ? SRecords().NextAttribute(m_attribute) : nullptr);
}

// ---- Node

NodeKind Node::Kind() const {
  if (m_node == nullptr) return NodeKind::Null;
  switch (SRecords().Type(m_node)) {
  case pugi::node_null: return NodeKind::Null;
  case pugi::node_document: return NodeKind::Document;
  case pugi::node_element: return NodeKind::Element;
  case pugi::node_pcdata:
  case pugi::node_cdata: return NodeKind::Text;
  default: return NodeKind::Other;
  }
}

// Only elements have names here: the parse makes no declaration, comment, processing
// instruction or DOCTYPE nodes, and the parser gives "" for the others and for a null handle.
const char* Node::Name() const { return m_node != nullptr ? SRecords().Name(m_node) : ""; }

Node Node::Parent() const { return Node(m_node != nullptr ? SRecords().Parent(m_node) : nullptr); }
Node Node::FirstChild() const {
  return Node(m_node != nullptr ? SRecords().FirstChild(m_node) : nullptr);
}
Node Node::NextSibling() const {
  return Node(m_node != nullptr ? SRecords().NextSibling(m_node) : nullptr);
}

namespace {

// The node if it is an element, else the first element among the siblings after it.
void* ElementFrom(const SRecords& records, void* node) {
  while (node != nullptr && records.Type(node) != pugi::node_element)
    node = records.NextSibling(node);
  return node;
}

} // namespace

Node Node::FirstChildElement() const {
  if (m_node == nullptr) return Node();
  const SRecords records;
  return Node(ElementFrom(records, records.FirstChild(m_node)));
}

Node Node::NextSiblingElement() const {
  if (m_node == nullptr) return Node();
  const SRecords records;
  return Node(ElementFrom(records, records.NextSibling(m_node)));
}

Node Node::ChildElement(std::string_view name) const {
  for (Node child = FirstChildElement(); !child.IsNull(); child = child.NextSiblingElement())
    if (name == child.Name()) return child;
  return Node();
}

Node Node::ChildElementNoCase(std::string_view name) const {
  for (Node child = FirstChildElement(); !child.IsNull(); child = child.NextSiblingElement())
    if (vt::text::EqualsNoCase(name, child.Name())) return child;
  return Node();
}

int Node::CountChildElements() const {
  int count = 0;
  for (Node child = FirstChildElement(); !child.IsNull(); child = child.NextSiblingElement())
    ++count;
  return count;
}

int Node::CountChildElements(std::string_view name) const {
  int count = 0;
  for (Node child = FirstChildElement(); !child.IsNull(); child = child.NextSiblingElement())
    if (name == child.Name()) ++count;
  return count;
}

void Node::FindDescendants(const std::string_view* names, size_t count,
                           std::vector<Node>& found) const {
  if (m_node == nullptr) return;
  const SRecords records;
  // Depth first through the elements, in document order; no stack (each node knows its parent).
  void* current = records.FirstChild(m_node);
  while (current != nullptr) {
    void* next = nullptr;
    if (records.Type(current) == pugi::node_element) {
      const std::string_view name = records.Name(current);
      for (size_t i = 0; i < count; ++i)
        if (name == names[i]) {
          found.push_back(Node(current));
          break;
        }
      next = records.FirstChild(current);
    }
    while (next == nullptr && current != m_node) {
      next = records.NextSibling(current);
      if (next == nullptr) current = records.Parent(current);
    }
    current = next;
  }
}

const char* Node::FindAttribute(const char* name) const {
  if (name == nullptr || m_node == nullptr) return nullptr;
  const SRecords records;
  if (records.Type(m_node) != pugi::node_element) return nullptr;
  // Most names differ in their first byte; the library compare confirms a match.
  for (void* attribute = records.FirstAttribute(m_node); attribute != nullptr;
       attribute = records.NextAttribute(attribute)) {
    const char* candidate = records.AttributeName(attribute);
    if (candidate[0] == name[0] && std::strcmp(candidate, name) == 0)
      return records.AttributeValue(attribute);
  }
  return nullptr;
}

Attribute Node::FirstAttribute() const {
  return Attribute(m_node != nullptr ? SRecords().FirstAttribute(m_node) : nullptr);
}

size_t Node::GetAttributes(AttributeText* out, size_t capacity) const {
  if (m_node == nullptr) return 0;
  const SRecords records;
  if (records.Type(m_node) != pugi::node_element) return 0;
  size_t count = 0;
  for (void* attribute = records.FirstAttribute(m_node); attribute != nullptr;
       attribute = records.NextAttribute(attribute), ++count)
    if (count < capacity)
      out[count] = {records.AttributeName(attribute), records.AttributeValue(attribute)};
  return count;
}

bool Node::SetAttribute(const char* name, const char* value) {
  if (!IsElement() || name == nullptr || *name == '\0') return false;
  pugi::xml_node node = ToPugi(m_node);
  // A new attribute in the old one's place: the parser would write a text no longer than the
  // old one over it, in the parsed text that PlainParsedValues vouches for.
  const pugi::xml_attribute old = node.attribute(name);
  pugi::xml_attribute attribute =
      old ? node.insert_attribute_after(name, old) : node.append_attribute(name);
  if (!attribute) return false;
  if (!attribute.set_value(value != nullptr ? value : "")) {
    node.remove_attribute(attribute);
    return false;
  }
  if (old) node.remove_attribute(old);
  return true;
}

Node Node::AppendChildElement(const char* name) {
  const NodeKind kind = Kind();
  if ((kind != NodeKind::Element && kind != NodeKind::Document) || name == nullptr) return Node();
  pugi::xml_node child = ToPugi(m_node).append_child(pugi::node_element);
  if (!child) return Node();
  if (!child.set_name(name)) {
    ToPugi(m_node).remove_child(child);
    return Node();
  }
  return Node(child.internal_object());
}

bool Node::RemoveAttribute(const char* name) {
  return IsElement() && name != nullptr && ToPugi(m_node).remove_attribute(name);
}

bool Node::RemoveChild(const Node& child) {
  return !IsNull() && !child.IsNull() && child.Parent() == *this &&
         ToPugi(m_node).remove_child(ToPugi(child.m_node));
}

Node Node::InsertCopyAfter(const Node& source, const Node& after) {
  const NodeKind kind = Kind();
  if ((kind != NodeKind::Element && kind != NodeKind::Document) || source.IsNull()) return Node();
  if (!after.IsNull() && after.Parent() != *this) return Node();
  pugi::xml_node node = ToPugi(m_node);
  const pugi::xml_node copy =
      after.IsNull() ? node.prepend_copy(ToPugi(source.m_node))
                     : node.insert_copy_after(ToPugi(source.m_node), ToPugi(after.m_node));
  return copy ? Node(copy.internal_object()) : Node();
}

bool Node::IsComment() const { return ToPugi(m_node).type() == pugi::node_comment; }

std::string Node::Text() const {
  std::string text;
  AppendText(ToPugi(m_node), text);
  return text;
}

// ---- ParseError

std::string ParseError::Reason() const {
  if (unread) return missing ? "it is missing" : message;
  if (blank) return "it is empty";
  // What was still open runs to the end: the text stops before its end.
  if (offset + 1 >= textSize && (openLine > 0 || offset > 0))
    return "it is cut short (" + ToString() + ")";
  return "it does not parse (" + ToString() + ")";
}

std::string ParseError::ToString() const {
  std::string text = message + " at line " + std::to_string(line) + ", column " +
                     std::to_string(column) + " (offset " + std::to_string(offset) + ")";
  if (openLine > 0)
    text += "; <" + openElement + "> opened at line " + std::to_string(openLine) + ", column " +
            std::to_string(openColumn) + " is still open there";
  return text;
}

// ---- Document

struct Document::Impl {
  std::unique_ptr<pugi::xml_document> tree = std::make_unique<pugi::xml_document>();
  // Offsets of the parsed text's line ends, so a node's offset tells its line (warnings
  // about data name the line). Empty for a text the parser converted.
  std::vector<size_t> lineEnds;
  // The first byte of the parser's copy of the text (null when unknown), for elements'
  // offsets.
  const char* text = nullptr;
  PlainValues plainValues;
  std::vector<std::string> gatherNames; // asked for by GatherOnParse
  std::vector<Node> gathered;
  bool hasGathered = false;
};

namespace {

// A UTF-16 or UTF-32 text is converted before parsing: its offsets are not the file's.
bool IsWide(const char* bytes, size_t size) {
  return size >= 2 &&
         (bytes[0] == '\0' || bytes[1] == '\0' || static_cast<unsigned char>(bytes[0]) >= 0xFE);
}

std::vector<size_t> FindLineEnds(const char* bytes, size_t size) {
  std::vector<size_t> ends;
  for (const char* at = bytes; at != nullptr && at < bytes + size;) {
    const void* found = std::memchr(at, '\n', static_cast<size_t>(bytes + size - at));
    if (found == nullptr) break;
    const char* end = static_cast<const char*>(found);
    ends.push_back(static_cast<size_t>(end - bytes));
    at = end + 1;
  }
  return ends;
}

// The first byte of the parser's copy of the text: the root element's name lies at its offset
// in it. Null when the parser does not tell that offset.
const char* CopyOfText(const pugi::xml_document& tree) {
  const pugi::xml_node root = tree.document_element();
  const ptrdiff_t offset = root.offset_debug();
  return offset >= 0 ? root.name() - offset : nullptr;
}

// The parser's copy of a text of `size` bytes that it did not convert (with its terminating
// NUL).
PlainValues ParsedTextOf(const pugi::xml_document& tree, size_t size) {
  const char* text = CopyOfText(tree);
  if (text == nullptr) return PlainValues();
  const uintptr_t begin = reinterpret_cast<uintptr_t>(text);
  return PlainValues{begin, begin + size + 1};
}

} // namespace

int Document::LineOf(const Node& node) const {
  if (node.IsNull() || !m_impl->tree) return 0;
  const SRecords records;
  const ptrdiff_t offset =
      m_impl->text != nullptr && records.Type(node.m_node) == pugi::node_element
          ? records.ElementOffset(node.m_node, m_impl->text)
          : ToPugi(node.m_node).offset_debug();
  if (offset < 0) return 0;
  const auto& ends = m_impl->lineEnds;
  return 1 +
         static_cast<int>(std::lower_bound(ends.begin(), ends.end(), static_cast<size_t>(offset)) -
                          ends.begin());
}

Document::Document() : m_impl(std::make_unique<Impl>()) {}
Document::~Document() = default;
Document::Document(Document&& other) noexcept = default;
Document& Document::operator=(Document&& other) noexcept = default;

void Document::Clear() {
  m_impl->tree->reset();
  m_impl->text = nullptr;
  m_impl->plainValues = PlainValues();
  m_impl->gathered.clear();
  m_impl->hasGathered = false;
}

void Document::GatherOnParse(std::vector<std::string> names) {
  m_impl->gatherNames = std::move(names);
}

const std::vector<Node>* Document::Gathered() const {
  return m_impl->hasGathered ? &m_impl->gathered : nullptr;
}

PlainValues Document::PlainParsedValues() const { return m_impl->plainValues; }

bool Document::ParseBuffer(const void* data, size_t size, ParseError* error) {
  return Parse(data, size, pugi::parse_default, error);
}

bool Document::ParseBufferKeepingComments(const void* data, size_t size, ParseError* error) {
  if (!Parse(data, size, pugi::parse_default | pugi::parse_comments, error)) return false;
  // Comments before the root stay in the text before it, which a write keeps as it is.
  pugi::xml_document& tree = *m_impl->tree;
  for (pugi::xml_node node = tree.first_child(); node && node != tree.document_element();) {
    const pugi::xml_node next = node.next_sibling();
    if (node.type() == pugi::node_comment) tree.remove_child(node);
    node = next;
  }
  return true;
}

bool Document::Parse(const void* data, size_t size, unsigned options, ParseError* error) {
  const char* bytes = static_cast<const char*>(data);
  if (bytes == nullptr) size = 0;
  ParseError failure;
  failure.textSize = size;
  failure.blank = std::all_of(bytes, bytes + size, [](char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\0';
  });
  // Text converted from UTF-16/32, or holding a character reference to no character, is
  // checked whole after the parse (which names the attribute or text at fault); the encoding
  // check finds out in its own pass, so a file of valid references pays nothing for them.
  bool checkText = false;
  bool plain = false;
  if (!CheckTextEncoding(bytes, size, failure.message, failure.offset, &checkText, &plain)) {
    SetLineAndColumn(bytes, size, failure);
    if (error != nullptr) *error = failure;
    return false;
  }
  auto tree = std::make_unique<pugi::xml_document>();
  const pugi::xml_parse_result result =
      tree->load_buffer(bytes != nullptr ? bytes : "", size, options, pugi::encoding_auto);
  if (!result) {
    failure.message = result.description();
    failure.offset = result.offset >= 0 ? static_cast<size_t>(result.offset) : 0;
    SetLineAndColumn(bytes, size, failure);
    // The parser's offsets are the text's own unless it converted a UTF-16/32 text.
    if (result.status == pugi::status_end_element_mismatch && !IsWide(bytes, size))
      SetOpenElement(bytes, size, failure);
    if (error != nullptr) *error = failure;
    return false;
  }
  if (!tree->document_element()) {
    failure.message = "No document element found";
    failure.offset = size;
    SetLineAndColumn(bytes, size, failure);
    if (error != nullptr) *error = failure;
    return false;
  }
  std::vector<Node> gathered;
  if (!CheckStructure(*tree, checkText, m_impl->gatherNames, gathered, failure)) {
    SetLineAndColumn(bytes, size, failure);
    if (error != nullptr) *error = failure;
    return false;
  }
  m_impl->plainValues = plain && (options & pugi::parse_wconv_attribute) != 0
                            ? ParsedTextOf(*tree, size)
                            : PlainValues();
  m_impl->text = CopyOfText(*tree);
  m_impl->tree = std::move(tree);
  m_impl->lineEnds = IsWide(bytes, size) ? std::vector<size_t>() : FindLineEnds(bytes, size);
  m_impl->gathered = std::move(gathered);
  m_impl->hasGathered = !m_impl->gatherNames.empty();
  return true;
}

bool Document::ParseBufferUnchecked(const void* data, size_t size) {
  auto tree = std::make_unique<pugi::xml_document>();
  if (!tree->load_buffer(data, size, pugi::parse_default, pugi::encoding_auto)) return false;
  m_impl->tree = std::move(tree);
  m_impl->text = CopyOfText(*m_impl->tree);
  m_impl->plainValues = PlainValues();
  m_impl->gathered.clear();
  m_impl->hasGathered = false;
  return true;
}

bool Document::ParseFile(const std::string& path, ParseError* error) {
  std::vector<char> bytes;
  std::string reason;
  if (!vt::fs::ReadWholeFile(path, bytes, vt::limits::FileBoundFor(path), &reason)) {
    if (error != nullptr) {
      *error = ParseError();
      error->message = reason.empty() ? "cannot read the file" : reason;
      error->unread = true;
      error->missing = reason.empty() && !vt::fs::FindNoCase(path);
    }
    return false;
  }
  return ParseBuffer(bytes.data(), bytes.size(), error);
}

std::string Document::SaveToString() const {
  StringWriter writer;
  m_impl->tree->save(writer, "  ", pugi::format_default, pugi::encoding_utf8);
  return std::move(writer.text);
}

// The writer's own output with the options it has, then what it has no option for: the blank
// before "/>" and the line end. Its output has " />" nowhere else (">" in text and values is
// written "&gt;"); a line end inside a text becomes the file's line end, which the parser
// reads back as a plain line end.
std::string Document::SaveToString(const SaveLayout& layout) const {
  StringWriter writer;
  const unsigned flags =
      pugi::format_no_declaration | (layout.oneLine ? pugi::format_raw : pugi::format_indent);
  m_impl->tree->save(writer, layout.indent.c_str(), flags, pugi::encoding_utf8);
  std::string body = std::move(writer.text);
  while (!body.empty() && body.back() == '\n') body.pop_back();
  std::string text = layout.byteOrderMark ? "\xEF\xBB\xBF" + layout.prolog : layout.prolog;
  text.reserve(text.size() + body.size() + body.size() / 16);
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\n') {
      text += layout.lineEnd;
    } else if (!layout.blankBeforeSlash && body.compare(i, 3, " />") == 0) {
      text += "/>";
      i += 2;
    } else {
      text += body[i];
    }
  }
  if (layout.finalLineEnd) text += layout.lineEnd;
  return text;
}

bool Document::SaveToFile(const std::string& path) const {
  return vt::fs::WriteFileAtomically(path, SaveToString());
}

Node Document::DocumentNode() const { return Node(m_impl->tree->internal_object()); }
Node Document::RootElement() const {
  return Node(m_impl->tree->document_element().internal_object());
}

bool Document::SelectFirst(std::string_view xpath, XPathMatch& match, std::string* error) const {
  match = XPathMatch();
  return RunXPath(xpath, error, [&](const pugi::xpath_query& query) {
    const pugi::xpath_node found = query.evaluate_node(*m_impl->tree);
    if (found) match = ToMatch(found);
  });
}

bool Document::Count(std::string_view xpath, size_t& count, std::string* error) const {
  count = 0;
  return RunXPath(xpath, error, [&](const pugi::xpath_query& query) {
    count = query.evaluate_node_set(*m_impl->tree).size();
  });
}

bool Document::SelectTexts(std::string_view xpath, std::vector<std::string>& texts,
                           std::string* error) const {
  texts.clear();
  return RunXPath(xpath, error, [&](const pugi::xpath_query& query) {
    pugi::xpath_node_set found = query.evaluate_node_set(*m_impl->tree);
    found.sort();
    texts.reserve(found.size());
    for (const pugi::xpath_node& node : found) texts.push_back(TextOf(node));
  });
}

bool Document::SelectAll(std::string_view xpath, std::vector<XPathMatch>& matches,
                         std::string* error) const {
  matches.clear();
  return RunXPath(xpath, error, [&](const pugi::xpath_query& query) {
    pugi::xpath_node_set found = query.evaluate_node_set(*m_impl->tree);
    found.sort();
    matches.reserve(found.size());
    for (const pugi::xpath_node& node : found) matches.push_back(ToMatch(node));
  });
}

} // namespace vt::xml
