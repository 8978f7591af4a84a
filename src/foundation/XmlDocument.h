#pragma once
// The XML cursor every stored object reads and writes itself through, and the base of those
// objects.
//
// Types: text is std::string (UTF-8); an int list is CIntList = std::vector<int>.
//
// The cursor holds one current element and a sibling flag, and moves by a fixed protocol:
//   Reading (positional): an object's DeSerialize starts with NextElement (onto its own
//   element: the first child of where the cursor stands when the flag is false, the next
//   sibling when it is true), reads its attributes with the getters, lets its children read
//   themselves, and ends with EndElement (climbs to the parent when its element was the last
//   of its siblings; the flag becomes true either way). After CXmlFile::Open for reading (or
//   LoadFromBuffer) the cursor stands on the root element with the flag false, so the
//   top-level object reads the root's children as its own parts.
//   Writing: Serialize calls AddChild with its element name, sets its attributes, lets its
//   children serialize themselves and calls GoToParent.
// Positional moves see elements only: text, comments and the declaration are never stood on
// (a comment or a declaration before the root does not empty the read).
//
// Reading a section by its element name (for readers whose sections may be missing or
// empty, such as the game file). From the element that holds the sections, e.g. the root:
//     const CXmlDocument::SPosition root = doc->GetPosition();
//     if (doc->GoToChild("Triggers") == XML_SUCCESS) {       // now on Triggers, flag false
//       const int n = doc->CountChildren();                   // every child element
//       for (int i = 0; i < n; ++i) trigger[i].DeSerialize(doc); // each: NextElement ...
//       EndElement
//     }
//     doc->SetPosition(root);                                 // back where the section began
// The items are visited in document order whatever their names (an item reader that must
// skip strays checks GetTagName). SetPosition makes the next section's look-up independent of
// how far the items went. GoToChild compares element names exactly (case-sensitive, as XPath
// does); GoToChildNoCase ignores ASCII case. Neither moves the cursor when nothing matches
// (-1010), so a missing section never shifts the ones after it.
//
// Statuses: see XmlStatus.h. Every operation returns 1 on success. The status is sticky:
// GoToParent, EndElement and the base Close do not change it. Getters leave their output
// unchanged on every failure, and also when the text does not start with a value of their
// form (then the status is 1): a reader sets each field to its default first.
// A null output pointer is accepted and treated as "nothing to store".

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/XmlStatus.h"
#include "platform/xml/XmlTree.h"

class CXmlDocument;

using CIntList = std::vector<int>;

// The base of every object stored as XML.
class CXmlSerializable {
public:
  CXmlSerializable() = default;
  CXmlSerializable(const CXmlSerializable&) = default;
  CXmlSerializable& operator=(const CXmlSerializable&) = default;
  CXmlSerializable(CXmlSerializable&&) = default;
  CXmlSerializable& operator=(CXmlSerializable&&) = default;
  virtual ~CXmlSerializable() = default;

  // Writes the object as a child of the cursor's current element.
  virtual void Serialize(CXmlDocument* doc) = 0;
  // Reads the object back by the reading protocol above.
  virtual void DeSerialize(CXmlDocument* doc) = 0;
  // The object's element name; "" by default.
  virtual std::string GetNodeName() { return ""; }
};

class CXmlDocument {
public:
  // Where the cursor stands: the current element and the sibling flag.
  struct SPosition {
    vt::xml::Node element;
    bool siblingFlag = false;
  };

  // Creates an empty document: status 1, mode 1 (write).
  CXmlDocument();
  virtual ~CXmlDocument();
  CXmlDocument(const CXmlDocument&) = delete;
  CXmlDocument& operator=(const CXmlDocument&) = delete;

  // Starts a document whose root element is rootName ("" gives "Document"); a used cursor
  // first drops what it held. Stores the mode (0 read, 1 write). Returns AddChild's status.
  virtual int Open(int mode, std::string rootName);
  // Goes to the parent; returns 1. CXmlFile saves here.
  virtual int Close();

  // ---- writers: set one attribute of the current element (replacing one of that name)
  // -1003 without a document, -1006 without a current element, -1009 (logged) for a name
  // that cannot be an attribute name. Values are stored as given (bytes that are not UTF-8
  // become U+FFFD, logged); the five special characters are escaped when the document is saved.
  virtual int SetIntList(const std::string& name, const CIntList* list); // "%d" joined by ' '
  virtual int SetTextAttribute(const std::string& name, const char* value);
  virtual int SetCharAttribute(const std::string& name, char value);     // one character
  virtual int SetHexAttribute(const std::string& name, int value);       // "%x": 255 -> "ff"
  virtual int SetDoubleAttribute(const std::string& name, double value); // "%f"
  virtual int SetFloatAttribute(const std::string& name, float value);   // "%f": 1.5 -> "1.500000"
  virtual int SetIntAttribute(const std::string& name, int value);       // "%d"
  virtual int SetStringAttribute(const std::string& name, const std::string& value);

  // ---- navigation
  // Appends a child element to the current element (or makes it the root when there is no
  // current element and no root yet) and makes it current. -1003 no document, -1007 (logged)
  // for a name that cannot be an element name, -1008 (logged) when a second root would be
  // made: a saved file with two roots would not read back.
  virtual int AddChild(const std::string& elementName);
  // The parent becomes current (none above the root). Returns 1; status and flag unchanged.
  virtual int GoToParent();
  // Stands on the root element (none when the document has no root); flag false, status 1.
  virtual int GoToFirstChild();

  // ---- readers: act on the current element
  // -1003 no document, -1006 no current element, -1009 missing attribute, -1004 nothing to
  // scan (empty text, or only white space for numbers). A text that does not start with a
  // value of the form ("abc" for an int) leaves the output unchanged with status 1.
  // Numbers never overflow: an int beyond the int range is clamped to it (and logged); a
  // float beyond the float range is clamped; "nan" and "inf" are refused (output unchanged).
  // Blank-separated ints. The list is emptied first; an entry that is not a number is skipped
  // (and logged); two blanks in a row or a leading blank give -1004 and stop, keeping the
  // values read so far; one trailing blank is allowed. An empty text gives an empty list, 1.
  virtual int GetIntList(const std::string& name, CIntList* list);
  // Copies the text with its terminating NUL, cut to bufferSize - 1 bytes (cutting is logged).
  virtual int GetTextAttribute(const std::string& name, char* buffer, size_t bufferSize);
  template <size_t N> int GetTextAttribute(const std::string& name, char (&buffer)[N]) {
    return GetTextAttribute(name, buffer, N);
  }
  virtual int GetCharAttribute(const std::string& name, char* value);    // first byte, no skip
  virtual int GetHexAttribute(const std::string& name, int* value);      // "%x": "ffffffff" -> -1
  virtual int GetDoubleAttribute(const std::string& name, float* value); // same as GetFloat
  virtual int GetDoubleAttribute(const std::string& name, double* value);
  virtual int GetFloatAttribute(const std::string& name, float* value);
  // For classes that keep a double: read as a float ("%f"), then widened.
  int GetFloatAttribute(const std::string& name, double* value);
  virtual int GetIntAttribute(const std::string& name, int* value); // "%d": "12abc" -> 12
  // The text with "&quot;" "&amp;" "&lt;" "&gt;" "&apos;" replaced, in that order, by the
  // characters they stand for (after the parser's own decoding: the file text
  // "a&amp;amp;b" reads as "a&b").
  virtual int GetStringAttribute(const std::string& name, std::string* value);

  // ---- positional walk
  // Flag false: the first child element of the current one; flag true: the next sibling
  // element. None found leaves no current element (status 1). Flag becomes false.
  // -1003 no document, -1006 no current element.
  virtual int NextElement();
  // When the current element has no next sibling element, its parent becomes current (none
  // above the root). The flag becomes true. Returns the current status, unchanged.
  virtual int EndElement();
  // The first node the XPath (evaluated from the document) selects: an element becomes
  // current, flag false, 1. Nothing, an attribute, a bad expression (logged) or no document:
  // -1010; another kind of node: -1011; the cursor then stays where it was.
  virtual int SelectNode(const std::string& xpath);
  // The current element's tag name; "" and -1010 without a current element.
  virtual int GetTagName(std::string* tagName);

  // ---- additions for readers that find sections by name (see the top of this file)
  // The first child element of the current element with that name becomes current, flag
  // false, 1. -1003 no document, -1006 no current element, -1010 no such child (the cursor
  // does not move).
  int GoToChild(const std::string& elementName);
  int GoToChildNoCase(const std::string& elementName);
  // The number of child elements of the current element (of that name, exactly); 0 without a
  // current element. Does not change the status.
  int CountChildren() const;
  int CountChildren(const std::string& elementName) const;
  // Save and restore where the cursor stands (element and flag). Status unchanged.
  SPosition GetPosition() const;
  void SetPosition(const SPosition& position);

  // ---- state, for callers and tests
  bool HasDocument() const { return m_document != nullptr; }
  bool HasCurrentElement() const { return !m_current.IsNull(); }
  int GetStatus() const { return m_status; }
  int GetMode() const { return m_mode; }
  bool GetSiblingFlag() const { return m_siblingFlag; }
  // Where the current element stands, for warnings about data: "\"file\" line N" (the
  // line only when the text it was parsed from is known), or Describe() alone.
  std::string GetWhere() const;
  // What the cursor reads, for log lines: "\"file\"" or a description of text in memory.
  std::string GetSource() const { return Describe(); }
  // The line of the current element (or of another element of this document); 0 unknown.
  int GetLine() const;
  int GetLine(const vt::xml::Node& element) const;
  // The elements the parse gathered (see CXmlFile::GatherOnParse), valid until the tree is
  // changed; null when it gathered none.
  const std::vector<vt::xml::Node>* GatheredElements() const {
    return m_document ? m_document->Gathered() : nullptr;
  }
  // The document's attribute values that may be taken as they stand (see vt::xml::PlainValues).
  vt::xml::PlainValues PlainParsedValues() const;
  // The whole document as XML text (for tests and debugging); "" without a document.
  std::string ToXmlText() const;
  // The same in a given layout (see CXmlFile::LayoutOf).
  std::string ToXmlText(const vt::xml::SaveLayout& layout) const;

protected:
  // For CXmlFile: the parsed tree replaces the document. The current element becomes none.
  void ReplaceDocument(vt::xml::Document&& document);
  vt::xml::Document* GetDocument() const { return m_document.get(); }
  // Leaves the cursor without a document, as when creating one failed (status -1000); every
  // later operation then reports -1003. Lets a derived cursor give up on a document.
  void DropDocument();
  // A label for log lines ("the file name" for CXmlFile).
  virtual std::string Describe() const;

private:
  // The attribute's raw text (before the second unescape), after the checks every getter
  // shares; sets the status. Null when the attribute cannot be read.
  const char* FindValue(const std::string& name);
  // The attribute text, after the checks every getter shares; sets the status.
  int ReadAttribute(const std::string& name, std::string& text);
  // The same as a view into the tree when the text holds no "&" (nothing to unescape), else
  // a view of `storage`, which then holds the unescaped copy.
  int ReadAttributeView(const std::string& name, std::string& storage, std::string_view& text);
  // Forgets the attributes listed for the current element (its attributes or the tree
  // changed).
  void ForgetAttributes() { m_attributes.element = vt::xml::Node(); }
  // The shared body of the number getters: reads the attribute, scans it with scanner into a
  // Scanned, reports what does not scan cleanly, and stores it into *value on success.
  template <typename Scanned, typename Target, typename Scanner>
  int GetNumberAttribute(const std::string& name, Target* value, Scanner scanner,
                         const char* function, const char* expected);
  int WriteAttribute(const std::string& name, const char* value);

  // The current element's attributes, listed once when a getter first asks for one of them:
  // readers ask for most of an element's attributes, mostly in the order the file has them,
  // so each look-up starts after the last one found instead of scanning the list again.
  struct SAttributeList {
    vt::xml::Node element; // whose attributes these are; null: none listed
    std::vector<vt::xml::AttributeText> items;
    size_t next = 0; // where the next look-up starts
  };

  std::unique_ptr<vt::xml::Document> m_document;
  vt::xml::Node m_current;
  SAttributeList m_attributes;
  int m_status = XML_SUCCESS;
  int m_mode = 1;
  bool m_siblingFlag = false;
};
