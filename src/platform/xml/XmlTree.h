#pragma once
// A thin layer of our own over the XML parser (pugixml, XPath 1.0). Only this folder sees the
// parser; everything else in the game goes through these three small types:
//   - Document: owns a parsed tree; parse from memory or a file, save to a file, XPath.
//   - Node: a non-owning handle on a node of a Document (element, text, document node...).
//   - Attribute: a non-owning handle on an element's attribute.
// Handles are plain values (one pointer); they stay valid while their Document lives and
// the node is not removed. A null handle answers every query with an empty result.
//
// Text is UTF-8 everywhere. A buffer that starts with a UTF-16/32 byte order mark, or whose
// declaration names ISO-8859-1, is converted by the parser; any other buffer must be valid
// UTF-8, and a byte sequence that is not is a parse error with its offset.
// Parsing keeps only elements, attributes and text: the declaration, comments, processing
// instructions, the DOCTYPE and whitespace-only text between elements make no nodes (a parse
// for writing a file back may keep the comments).
// The predefined entities and character references are decoded; entities declared in a
// DOCTYPE are never expanded (a reference to one stays in the text as written).
// Beyond the parser's own checks, a second root element, an attribute given twice on one
// element and a character reference to something that is not a character (a surrogate, or
// beyond U+10FFFF) are parse errors too; so whatever parses also saves to text that parses.
// So is an element nested deeper than kMaxElementDepth levels (the root being level 1).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vt::xml {

// The deepest nesting of elements a file may have. The deepest file a reader walks (a
// location, an animation, a saved game) goes 6 levels down; a file nested 256 levels deep is
// damaged or made to harm, and refusing it at the parse names the real problem before any
// reader walks a tree that makes no sense.
constexpr int kMaxElementDepth = 256;

enum class NodeKind { Null, Document, Element, Text, Other };

// One attribute of an element as two pointers into the tree (valid while the tree is).
struct AttributeText {
  const char* name;
  const char* value;
};

class Attribute {
public:
  Attribute() = default;
  bool IsNull() const { return m_attribute == nullptr; }
  const char* Name() const;  // "" for a null handle
  const char* Value() const; // "" for a null handle
  Attribute Next() const;    // the element's next attribute, in document order

private:
  friend class Node;
  explicit Attribute(void* attribute) : m_attribute(attribute) {}
  void* m_attribute = nullptr;
};

class Node {
public:
  Node() = default;
  bool IsNull() const { return m_node == nullptr; }
  NodeKind Kind() const;
  bool IsElement() const { return Kind() == NodeKind::Element; }
  // The element's tag name; "" for other kinds.
  const char* Name() const;

  // Any kind of node.
  Node Parent() const;
  Node FirstChild() const;
  Node NextSibling() const;
  // Elements only: other kinds of node are stepped over.
  Node FirstChildElement() const;
  Node NextSiblingElement() const;
  // The first child element with this tag name: exact (case-sensitive), or ignoring ASCII case.
  Node ChildElement(std::string_view name) const;
  Node ChildElementNoCase(std::string_view name) const;
  int CountChildElements() const;
  int CountChildElements(std::string_view name) const;
  // Appends every element below this one (not itself, at any depth) whose tag name is one of
  // `names`, in document order: one walk over the subtree.
  void FindDescendants(const std::string_view* names, size_t count, std::vector<Node>& found) const;

  // The attribute's text, or null when the element has no attribute of that name.
  const char* FindAttribute(const char* name) const;
  Attribute FirstAttribute() const;
  // The element's attributes in document order, in one call (a reader of a record wants them
  // all): stores the first `capacity` in `out` and returns how many the element has, which
  // may be more. 0 for a null handle or a node that is not an element.
  size_t GetAttributes(AttributeText* out, size_t capacity) const;
  // Sets (or adds) an attribute; the text is stored as given and escaped when saved, never in
  // the parsed text (an attribute set again is replaced by a new one in its place).
  bool SetAttribute(const char* name, const char* value);
  // Appends a new child element as the last child; a null handle when it cannot be appended.
  Node AppendChildElement(const char* name);
  // Removes an attribute (false when there is none of that name).
  bool RemoveAttribute(const char* name);
  // Removes a child node of any kind with everything under it; the handle is then invalid.
  bool RemoveChild(const Node& child);
  // Inserts a deep copy of `source` (of this or another document) right after the child
  // `after`, or as the first child when `after` is null. The copy, or a null handle.
  Node InsertCopyAfter(const Node& source, const Node& after);
  // True for a comment node (only a document parsed with ParseBufferKeepingComments has any).
  bool IsComment() const;

  // The text content: for an element, the concatenated text of all its descendants (the
  // XPath string value); for a text node, its text; "" otherwise.
  std::string Text() const;

  bool operator==(const Node& other) const { return m_node == other.m_node; }
  bool operator!=(const Node& other) const { return m_node != other.m_node; }

private:
  friend class Document;
  friend struct NodeAccess;
  explicit Node(void* node) : m_node(node) {}
  void* m_node = nullptr;
};

// All of an element's attributes read in one call: up to 24 without allocating, more from a
// second, larger call.
class AttributeList {
public:
  explicit AttributeList(const Node& element) {
    m_count = element.GetAttributes(m_onStack, kOnStack);
    if (m_count > kOnStack) {
      m_onHeap.resize(m_count);
      m_count = element.GetAttributes(m_onHeap.data(), m_count);
      m_items = m_onHeap.data();
    }
  }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  size_t size() const { return m_count; }
  const AttributeText& operator[](size_t i) const { return m_items[i]; }

private:
  static constexpr size_t kOnStack = 24;
  AttributeText m_onStack[kOnStack];
  std::vector<AttributeText> m_onHeap;
  const AttributeText* m_items = m_onStack;
  size_t m_count = 0;
};

// Where a parse stored the text it was given, when no attribute value stored there holds an
// "&" or a byte below 0x20: the text held neither, but tabs and line ends, which the parse
// turns into blanks in attribute values. A reader may take such a value as it stands. A value
// set after the parse is stored elsewhere (see Node::SetAttribute). Holds nothing by default.
struct PlainValues {
  uintptr_t begin = 0;
  uintptr_t end = 0;
  bool Holds(const char* value) const {
    // One compare: an address below `begin` wraps past `end - begin`.
    return reinterpret_cast<uintptr_t>(value) - begin < end - begin;
  }
};

// Why a parse failed: the parser's or our own text, and where (byte offset, 1-based line and
// column). ToString gives "<message> at line L, column C (offset O)". An element left
// unclosed is noticed where the text goes on without its end tag (a later end tag, or the end
// of the text); the element still open there is named too, with where its start tag is:
// "...; <name> opened at line L, column C is still open there".
struct ParseError {
  std::string message;
  size_t offset = 0;
  int line = 0;
  int column = 0;
  std::string openElement; // empty when the error is not about an unclosed element
  int openLine = 0;
  int openColumn = 0;
  size_t textSize = 0;  // the bytes of the text parsed
  bool blank = false;   // the text holds nothing but blanks and NULs
  bool unread = false;  // the file was not read (message: the file layer's reason)
  bool missing = false; // of those, one where nothing stands at its path
  std::string ToString() const;
  // Why the file cannot be used, in plain words: "it is missing", the file layer's reason,
  // "it is empty", "it is cut short (...)" (an element still open where the text ends), or
  // "it does not parse (...)" with the line.
  std::string Reason() const;
};

// How a document is written out, so that a file written back keeps the look its author gave
// it. The default is the writer's own: a declaration, two blanks per level, "<a />".
struct SaveLayout {
  std::string prolog = "<?xml version=\"1.0\"?>\n"; // written as is before the root element
  bool byteOrderMark = false;                       // UTF-8's, before everything
  bool oneLine = false;                             // no line breaks between elements
  std::string indent = "  ";                        // one nesting level
  std::string lineEnd = "\n";
  bool finalLineEnd = true;     // the text ends with a line end
  bool blankBeforeSlash = true; // "<a />" or "<a/>"
};

// The first node an XPath selects.
enum class MatchKind { None, Element, Attribute, Other };
struct XPathMatch {
  MatchKind kind = MatchKind::None;
  Node element;     // set for MatchKind::Element
  std::string text; // the match's text content (attribute value, element text...)
};

class Document {
public:
  Document();
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Document(Document&& other) noexcept;
  Document& operator=(Document&& other) noexcept;

  // Empties the document.
  void Clear();

  // Parses the bytes (need not be NUL-terminated). On success the tree replaces what the
  // document held; on failure the document keeps what it held and `error` (when given) says
  // why. A document without any element is a failure.
  bool ParseBuffer(const void* data, size_t size, ParseError* error);
  // The same, keeping the comments inside the root element as comment nodes, for a file
  // written back with its author's comments; comments before the root make no nodes (the
  // file's prolog carries them, see SaveLayout).
  bool ParseBufferKeepingComments(const void* data, size_t size, ParseError* error);
  // The parser alone, without our encoding and structure checks: the reference the
  // benchmarks measure the layer against. Not for reading game data.
  bool ParseBufferUnchecked(const void* data, size_t size);
  // Reads the file (found ignoring case, see vt::fs::ReadWholeFile) and parses it. A file
  // that cannot be read is a failure with the message "cannot read the file"; one larger
  // than an XML file may be (vt::limits::kMaxXmlFileBytes) is refused unread, the message
  // saying so.
  bool ParseFile(const std::string& path, ParseError* error);

  // Writes the tree as indented UTF-8 XML, replacing the file atomically. False on failure.
  bool SaveToFile(const std::string& path) const;
  std::string SaveToString() const;
  std::string SaveToString(const SaveLayout& layout) const;

  // The 1-based line of the parsed text where the node starts; 0 for a node that was not
  // parsed from text (added later) or of a text the parser converted from another encoding.
  int LineOf(const Node& node) const;

  // Elements a parse gathers in the walk over the tree it makes anyway, for a reader that would
  // otherwise walk the whole tree again for them: every element below the root element whose
  // tag name is one of `names`, in document order. Asked before parsing; kept for later parses.
  void GatherOnParse(std::vector<std::string> names);
  // What the last parse gathered, valid until the tree is changed; null when it gathered
  // nothing (none asked for, a parse without its checks, or a cleared document).
  const std::vector<Node>* Gathered() const;

  // The parsed text's attribute values that hold no "&" and no byte below 0x20 (see
  // PlainValues); none once the document is cleared or for a parse without its checks.
  PlainValues PlainParsedValues() const;

  // The document node (parent of the root element) and the root element itself.
  Node DocumentNode() const;
  Node RootElement() const;

  // XPath 1.0 evaluated from the document node. Each returns false when the expression does
  // not compile or evaluate (`error`, when given, gets the parser's text); true otherwise.
  bool SelectFirst(std::string_view xpath, XPathMatch& match, std::string* error) const;
  bool Count(std::string_view xpath, size_t& count, std::string* error) const;
  // The text content of every selected node, in document order.
  bool SelectTexts(std::string_view xpath, std::vector<std::string>& texts,
                   std::string* error) const;
  // Every selected node with its kind and text content, in document order.
  bool SelectAll(std::string_view xpath, std::vector<XPathMatch>& matches,
                 std::string* error) const;

private:
  bool Parse(const void* data, size_t size, unsigned options, ParseError* error);
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace vt::xml
