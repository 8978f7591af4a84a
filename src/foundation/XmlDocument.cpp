/*
 * Moves a cursor over an XML tree and converts between typed values and the attribute texts of the
 * element it stands on. The typed writers turn a value into text and hand it to
 * SetStringAttribute, which repairs the UTF-8, and then to WriteAttribute, which checks the name
 * and changes the tree. The getters reach the tree through FindValue, which lists an element's
 * attributes once and answers later look-ups from that list. The list points into the tree, so
 * code here that changes attributes or replaces the tree calls ForgetAttributes. Both directions
 * share m_current and m_status, and NextElement and EndElement also depend on m_siblingFlag.
 */
#include "foundation/XmlDocument.h"

#include <cstring>

#include "foundation/XmlScan.h"
#include "platform/log/Loging.h"
#include "platform/xml/Utf8Check.h"

using vt::xmlscan::EScan;
using vt::xmlscan::SScan;

namespace {

// Element and attribute names the writer accepts: what a later parse reads back.
bool IsWritableName(const std::string& name) {
  if (name.empty()) return false;
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (first == '-' || first == '.' || (first >= '0' && first <= '9')) return false;
  for (const char c : name) {
    // Where char is signed, a UTF-8 byte from 0x80 up would be negative and count as a control
    // character below; the cast keeps such letters allowed.
    const unsigned char u = static_cast<unsigned char>(c);
    // The test against blank comes first and also catches NUL, which strchr would otherwise find
    // as the end of its own list.
    if (u <= ' ' || std::strchr("<>&\"'/=!?;,()[]{}`^|\\~$%#@*+", c) != nullptr) return false;
  }
  // FindInvalidUtf8 gives the offset of the first bad byte, or the size when there is none.
  return vt::xml::FindInvalidUtf8(reinterpret_cast<const unsigned char*>(name.data()),
                                  name.size()) == name.size();
}

// Bytes that are not UTF-8 become U+FFFD, so a written file always reads back.
std::string ToValidUtf8(const std::string& value) {
  std::string out;
  size_t from = 0;
  // Each round copies the valid run and replaces one bad byte. The bytes 'a', 0xFF, 'b' become
  // five bytes: 'a', the three of U+FFFD, then 'b'.
  while (from < value.size()) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(value.data()) + from;
    const size_t good = vt::xml::FindInvalidUtf8(bytes, value.size() - from);
    out.append(value, from, good);
    from += good;
    if (from < value.size()) {
      out += "\xEF\xBF\xBD";
      // Stepping over one byte keeps the loop moving even when the valid run was empty.
      ++from;
    }
  }
  return out;
}

} // namespace

CXmlDocument::CXmlDocument() : m_document(std::make_unique<vt::xml::Document>()) {}

CXmlDocument::~CXmlDocument() = default;

// The attribute list and the current node refer into the tree, so they go together with it. Open
// can still start a new document afterwards.
void CXmlDocument::DropDocument() {
  ForgetAttributes();
  m_document.reset();
  m_current = vt::xml::Node();
  m_status = XML_CREATE_FAILED;
}

std::string CXmlDocument::Describe() const { return "an XML document in memory"; }

std::string CXmlDocument::ToXmlText() const {
  return m_document ? m_document->SaveToString() : std::string();
}

std::string CXmlDocument::ToXmlText(const vt::xml::SaveLayout& layout) const {
  return m_document ? m_document->SaveToString(layout) : std::string();
}

// Sets neither the sibling flag nor the status; GoToFirstChild resets both and puts the cursor on
// the new root.
void CXmlDocument::ReplaceDocument(vt::xml::Document&& document) {
  if (!m_document) m_document = std::make_unique<vt::xml::Document>();
  *m_document = std::move(document);
  m_current = vt::xml::Node();
  ForgetAttributes(); // a node of the new tree may lie where one of the old one did
}

int CXmlDocument::Open(int mode, std::string rootName) {
  m_mode = mode;
  // A used cursor starts a new document; a fresh one keeps the one made at construction.
  if (!m_document || !m_current.IsNull() || !m_document->RootElement().IsNull()) {
    // The current node must be none before AddChild below, or the new root would be appended to an
    // element of the old tree.
    m_current = vt::xml::Node();
    ForgetAttributes();
    m_document = std::make_unique<vt::xml::Document>();
    m_status = XML_SUCCESS;
  }
  // Also needed for a document kept from construction, since EndElement may have set the flag
  // without any element.
  m_siblingFlag = false;
  if (rootName.empty()) rootName = "Document";
  return AddChild(rootName);
}

// The base only climbs one level. The tree stays, so ToXmlText still works after it.
int CXmlDocument::Close() { return GoToParent(); }

// ---- navigation

int CXmlDocument::AddChild(const std::string& elementName) {
  // Assigning inside the return keeps the stored status and the returned one equal; most
  // operations here end this way.
  if (!m_document) return m_status = XML_NO_DOCUMENT;
  if (!IsWritableName(elementName)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlDocument::AddChild",
           "Cannot create an element named \"%s\" in %s", elementName.c_str(), Describe().c_str());
    return m_status = XML_CREATE_ELEMENT_FAILED;
  }
  // Without a current element the new one becomes the root, which works once per document: after
  // GoToParent has climbed above the root, a further AddChild is refused.
  vt::xml::Node parent = m_current;
  if (parent.IsNull()) {
    if (!m_document->RootElement().IsNull()) {
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlDocument::AddChild",
             "Cannot append <%s> in %s: there is no current element and the document already "
             "has its root element",
             elementName.c_str(), Describe().c_str());
      return m_status = XML_APPEND_ELEMENT_FAILED;
    }
    parent = m_document->DocumentNode();
  }
  vt::xml::Node child = parent.AppendChildElement(elementName.c_str());
  if (child.IsNull()) return m_status = XML_APPEND_ELEMENT_FAILED;
  // The cursor descends into the new element, so a matching GoToParent is needed before a sibling
  // can be added.
  m_current = child;
  return m_status = XML_SUCCESS;
}

int CXmlDocument::GoToParent() {
  if (!m_current.IsNull()) {
    const vt::xml::Node parent = m_current.Parent();
    // The root hangs on the document node, which is not an element; climbing from it therefore
    // leaves no current element.
    m_current = parent.IsElement() ? parent : vt::xml::Node();
  }
  return XML_SUCCESS;
}

int CXmlDocument::GoToFirstChild() {
  if (!m_document) return m_status = XML_NO_DOCUMENT;
  // A document without a root still gives success here; it is the next NextElement that reports
  // XML_NO_CURRENT_ELEMENT.
  m_current = m_document->RootElement();
  m_siblingFlag = false;
  return m_status = XML_SUCCESS;
}

int CXmlDocument::NextElement() {
  if (!m_document) return m_status = XML_NO_DOCUMENT;
  if (m_current.IsNull()) return m_status = XML_NO_CURRENT_ELEMENT;
  // Take a root with children A and B. The first call goes down to A; A's EndElement stays on A
  // and sets the flag, so the second call steps across to B. B's EndElement climbs back to the
  // root with the flag set, ready for the root's own next sibling.
  m_current = m_siblingFlag ? m_current.NextSiblingElement() : m_current.FirstChildElement();
  // Cleared so that an object nested in this element starts with the element's first child and not
  // with its sibling.
  m_siblingFlag = false;
  return m_status = XML_SUCCESS;
}

int CXmlDocument::EndElement() {
  // Climbing happens only after the last sibling; otherwise the cursor must stay, because the next
  // NextElement steps on from it.
  if (!m_current.IsNull() && m_current.NextSiblingElement().IsNull()) {
    const vt::xml::Node parent = m_current.Parent();
    m_current = parent.IsElement() ? parent : vt::xml::Node();
  }
  // Set even without a current element. An object that skips this call would make the next reader
  // go down into its element instead of past it.
  m_siblingFlag = true;
  return m_status;
}

int CXmlDocument::SelectNode(const std::string& xpath) {
  if (!m_document) return m_status = XML_NO_MATCH;
  vt::xml::XPathMatch match;
  std::string error;
  // A false result means the expression itself failed; a valid one that selects nothing arrives in
  // the switch below as the default case.
  if (!m_document->SelectFirst(xpath, match, &error)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlDocument::SelectNode",
           "XPath \"%s\" does not evaluate in %s: %s", xpath.c_str(), Describe().c_str(),
           error.c_str());
    return m_status = XML_NO_MATCH;
  }
  switch (match.kind) {
  case vt::xml::MatchKind::Element:
    m_current = match.element;
    // The selected element counts as not yet entered, so NextElement goes to its first child.
    m_siblingFlag = false;
    return m_status = XML_SUCCESS;
  case vt::xml::MatchKind::Other: return m_status = XML_NOT_AN_ELEMENT;
  default: return m_status = XML_NO_MATCH;
  }
}

int CXmlDocument::GetTagName(std::string* tagName) {
  // Unlike the attribute getters, this empties the output before it can fail, so a caller never
  // sees the name of an earlier element.
  if (tagName != nullptr) tagName->clear();
  if (m_current.IsNull()) return m_status = XML_NO_MATCH;
  if (tagName != nullptr) *tagName = m_current.Name();
  return m_status = XML_SUCCESS;
}

int CXmlDocument::GoToChild(const std::string& elementName) {
  if (!m_document) return m_status = XML_NO_DOCUMENT;
  if (m_current.IsNull()) return m_status = XML_NO_CURRENT_ELEMENT;
  // The result is held apart from m_current, so a failed look-up leaves both the cursor and the
  // flag as they were.
  const vt::xml::Node child = m_current.ChildElement(elementName);
  if (child.IsNull()) return m_status = XML_NO_MATCH;
  m_current = child;
  m_siblingFlag = false;
  return m_status = XML_SUCCESS;
}

int CXmlDocument::GoToChildNoCase(const std::string& elementName) {
  if (!m_document) return m_status = XML_NO_DOCUMENT;
  if (m_current.IsNull()) return m_status = XML_NO_CURRENT_ELEMENT;
  const vt::xml::Node child = m_current.ChildElementNoCase(elementName);
  if (child.IsNull()) return m_status = XML_NO_MATCH;
  m_current = child;
  m_siblingFlag = false;
  return m_status = XML_SUCCESS;
}

// There is no check for a missing current element: the null node itself has to answer 0.
int CXmlDocument::CountChildren() const { return m_current.CountChildElements(); }

int CXmlDocument::CountChildren(const std::string& elementName) const {
  return m_current.CountChildElements(elementName);
}

// The position holds a node of the present tree, so it must not be used after Open or
// ReplaceDocument has put another tree in its place.
CXmlDocument::SPosition CXmlDocument::GetPosition() const { return {m_current, m_siblingFlag}; }

void CXmlDocument::SetPosition(const SPosition& position) {
  // A default SPosition, or one taken without a current element, restores to no current element.
  m_current = position.element.IsElement() ? position.element : vt::xml::Node();
  m_siblingFlag = position.siblingFlag;
}

// ---- writers

int CXmlDocument::WriteAttribute(const std::string& name, const char* value) {
  if (!m_document) return m_status = XML_NO_DOCUMENT;
  if (m_current.IsNull()) return m_status = XML_NO_CURRENT_ELEMENT;
  ForgetAttributes(); // the list's texts may move
  // The name is checked before the tree is touched, so a refused name leaves the element's
  // attributes unchanged.
  if (!IsWritableName(name) || !m_current.SetAttribute(name.c_str(), value)) {
    VT_LOG(nullptr, ERROR_LOG_LEVEL, "CXmlDocument::SetStringAttribute",
           "Cannot set an attribute named \"%s\" on <%s> in %s", name.c_str(), m_current.Name(),
           Describe().c_str());
    return m_status = XML_ATTRIBUTE_MISSING;
  }
  return m_status = XML_SUCCESS;
}

int CXmlDocument::SetStringAttribute(const std::string& name, const std::string& value) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(value.data());
  // Valid text, the usual case, goes on without a copy; only text with bad bytes pays for the
  // repair.
  if (vt::xml::FindInvalidUtf8(bytes, value.size()) != value.size()) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlDocument::SetStringAttribute",
           "Attribute \"%s\" written to %s held bytes that are not UTF-8; they were replaced",
           name.c_str(), Describe().c_str());
    // The repaired temporary lives until the full expression ends, so its pointer stays valid
    // throughout the call.
    return WriteAttribute(name, ToValidUtf8(value).c_str());
  }
  return WriteAttribute(name, value.c_str());
}

int CXmlDocument::SetTextAttribute(const std::string& name, const char* value) {
  // A null pointer is written as an empty attribute, since std::string cannot be built from null.
  return SetStringAttribute(name, value != nullptr ? std::string(value) : std::string());
}

int CXmlDocument::SetCharAttribute(const std::string& name, char value) {
  // A byte of 0x80 or above is not UTF-8 on its own, so SetStringAttribute stores U+FFFD in its
  // place.
  return SetStringAttribute(name, std::string(1, value));
}

int CXmlDocument::SetHexAttribute(const std::string& name, int value) {
  return SetStringAttribute(name, vt::xmlscan::FormatHex(value));
}

int CXmlDocument::SetDoubleAttribute(const std::string& name, double value) {
  return SetStringAttribute(name, vt::xmlscan::FormatFixed(value));
}

int CXmlDocument::SetFloatAttribute(const std::string& name, float value) {
  // Widening to double is exact; digits are lost only by the six decimals of the text, where
  // 0.0000001 becomes "0.000000".
  return SetStringAttribute(name, vt::xmlscan::FormatFixed(static_cast<double>(value)));
}

int CXmlDocument::SetIntAttribute(const std::string& name, int value) {
  return SetStringAttribute(name, vt::xmlscan::FormatInt(value));
}

int CXmlDocument::SetIntList(const std::string& name, const CIntList* list) {
  // A null list writes nothing and leaves the status alone, while an empty list writes an empty
  // attribute, which GetIntList reads back as an empty list.
  if (list == nullptr) return XML_SUCCESS;
  std::string text;
  for (const int value : *list) {
    // The blank goes between numbers only, as GetIntList takes a leading blank for an empty entry:
    // 3, -1 and 20 give "3 -1 20".
    if (!text.empty()) text += ' ';
    text += vt::xmlscan::FormatInt(value);
  }
  return SetStringAttribute(name, text);
}

// ---- readers

namespace {

// True when the attribute name `candidate` (NUL-terminated) is `name`. Stops at the first
// byte that differs, so it never reads past the end of a shorter candidate.
bool IsName(const char* candidate, const std::string& name) {
  const size_t length = name.size();
  for (size_t i = 0; i < length; ++i)
    if (candidate[i] != name[i]) return false;
  // Rejects a candidate that merely begins with the name, such as "SizeX" for "Size"; the shorter
  // "Si" already failed in the loop, where its NUL differs from 'z'.
  return candidate[length] == '\0';
}

} // namespace

const char* CXmlDocument::FindValue(const std::string& name) {
  if (!m_document) {
    m_status = XML_NO_DOCUMENT;
    return nullptr;
  }
  if (m_current.IsNull()) {
    m_status = XML_NO_CURRENT_ELEMENT;
    return nullptr;
  }
  SAttributeList& list = m_attributes;
  // Moving the cursor needs no call to ForgetAttributes, because the list then belongs to another
  // element. A forgotten list has a null element, which cannot equal the current one here, so it
  // is listed anew.
  if (list.element != m_current) {
    // One walk over the element's attributes, kept while the cursor stays on it.
    list.items.resize(list.items.capacity() > 16 ? list.items.capacity() : 16);
    // The call returns the element's full attribute count even when the buffer is smaller. With
    // room for 16 and 20 attributes it returns 20, and the second call fetches them all.
    size_t count = m_current.GetAttributes(list.items.data(), list.items.size());
    if (count > list.items.size()) {
      list.items.resize(count);
      count = m_current.GetAttributes(list.items.data(), count);
    }
    // Drops the unused entries but keeps the capacity, so the next element can be listed without a
    // new allocation.
    list.items.resize(count);
    list.element = m_current;
    list.next = 0;
  }
  // Start after the last attribute found: readers mostly ask in the file's order. A name
  // given twice cannot be (the parse refuses it), so the first match is the only one.
  const size_t count = list.items.size();
  // One full circle at most: with 4 attributes and next at 2, the order is 2, 3, 0, 1. An element
  // without attributes skips the loop.
  for (size_t tried = 0, at = list.next; tried < count; ++tried, at = at + 1 < count ? at + 1 : 0) {
    if (!IsName(list.items[at].name, name)) continue;
    // Moves only on a hit, so asking for a missing optional attribute does not lose the place in
    // the file's order.
    list.next = at + 1 < count ? at + 1 : 0;
    m_status = XML_SUCCESS;
    // Points into the tree, so it holds only until the attribute or the tree changes.
    return list.items[at].value;
  }
  m_status = XML_ATTRIBUTE_MISSING;
  return nullptr;
}

int CXmlDocument::ReadAttribute(const std::string& name, std::string& text) {
  const char* value = FindValue(name);
  // FindValue has already set the status that tells why; the caller's text is not touched.
  if (value == nullptr) return m_status;
  const size_t length = std::strlen(value);
  text.assign(value, length);
  // The second unescape has work only where the text holds a "&".
  if (std::memchr(value, '&', length) != nullptr) vt::xmlscan::ReplaceEntities(text);
  return m_status;
}

int CXmlDocument::ReadAttributeView(const std::string& name, std::string& storage,
                                    std::string_view& text) {
  const char* value = FindValue(name);
  if (value == nullptr) return m_status;
  text = std::string_view(value);
  if (text.find('&') == std::string_view::npos) return m_status;
  storage.assign(text);
  vt::xmlscan::ReplaceEntities(storage);
  // From here the view points into storage, which the caller must keep alive and unchanged while
  // using text.
  text = storage;
  return m_status;
}

int CXmlDocument::GetStringAttribute(const std::string& name, std::string* value) {
  // Read straight into the caller's string (ReadAttribute changes it only on success), so a
  // string read again and again keeps its buffer.
  if (value != nullptr) return ReadAttribute(name, *value);
  // With no place to store the text the read still runs, so the returned status tells whether the
  // attribute is there.
  std::string ignored;
  return ReadAttribute(name, ignored);
}

namespace {

bool NeedsReport(std::string_view text, const SScan& scan) {
  // A cheap test made first, so that a clean number does not pay for GetWhere, which builds a
  // string and looks up the line.
  return scan.result != EScan::Value || scan.clamped || vt::xmlscan::HasTrailingText(text, scan);
}

// Logs what a numeric scan of an attribute found wrong; `form` is "a whole number"...
void ReportScan(const char* function, const std::string& name, const char* element,
                const std::string& where, std::string_view view, const SScan& scan,
                const char* form) {
  // The view need not end in a NUL, which "%s" requires, hence the copy.
  const std::string text(view);
  // One warning per attribute, for the first case that fits: a clamped number with text behind it
  // is reported as clamped only.
  if (scan.result == EScan::NothingToScan) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, function,
           "Attribute \"%s\" of <%s> in %s is empty; expected %s; the value is left unchanged",
           name.c_str(), element, where.c_str(), form);
  } else if (scan.result == EScan::NoValue) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, function,
           "Attribute \"%s\" of <%s> in %s: \"%s\" is not %s; the value is left unchanged",
           name.c_str(), element, where.c_str(), text.c_str(), form);
  } else if (scan.clamped) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, function,
           "Attribute \"%s\" of <%s> in %s: \"%s\" is out of range and was clamped", name.c_str(),
           element, where.c_str(), text.c_str());
  } else if (vt::xmlscan::HasTrailingText(text, scan)) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, function,
           "Attribute \"%s\" of <%s> in %s: the text after the number in \"%s\" is ignored",
           name.c_str(), element, where.c_str(), text.c_str());
  }
}

} // namespace

// Scanned is the type the text is parsed as and Target the type of the caller's field; the two
// differ when a float is read into a double.
template <typename Scanned, typename Target, typename Scanner>
int CXmlDocument::GetNumberAttribute(const std::string& name, Target* value, Scanner scanner,
                                     const char* function, const char* expected) {
  std::string storage;
  std::string_view text;
  if (ReadAttributeView(name, storage, text) != XML_SUCCESS) return m_status;
  // Scanning into a local keeps the caller's value intact unless a number was found.
  Scanned scanned{};
  const SScan scan = scanner(text, scanned);
  if (NeedsReport(text, scan))
    ReportScan(function, name, m_current.Name(), GetWhere(), text, scan, expected);
  // Only a text with nothing to scan is a failure. "abc" for an int leaves the value alone and
  // returns success, so the status alone does not prove that a number was stored.
  if (scan.result == EScan::NothingToScan) return m_status = XML_NOTHING_TO_SCAN;
  if (scan.result == EScan::Value && value != nullptr) *value = scanned;
  return m_status;
}

int CXmlDocument::GetIntAttribute(const std::string& name, int* value) {
  return GetNumberAttribute<int>(name, value, vt::xmlscan::ScanInt, "CXmlDocument::GetIntAttribute",
                                 "a whole number");
}

int CXmlDocument::GetHexAttribute(const std::string& name, int* value) {
  return GetNumberAttribute<int>(name, value, vt::xmlscan::ScanHex, "CXmlDocument::GetHexAttribute",
                                 "a hexadecimal number");
}

int CXmlDocument::GetFloatAttribute(const std::string& name, float* value) {
  return GetNumberAttribute<float>(name, value, vt::xmlscan::ScanFloat,
                                   "CXmlDocument::GetFloatAttribute", "a finite number");
}

// A class that keeps a double still reads through "%f" into a float, as the stored files
// were written.
int CXmlDocument::GetFloatAttribute(const std::string& name, double* value) {
  // The float step shows in the result: "0.1" arrives as about 0.10000000149, not as the double
  // nearest to 0.1.
  return GetNumberAttribute<float>(name, value, vt::xmlscan::ScanFloat,
                                   "CXmlDocument::GetFloatAttribute", "a finite number");
}

int CXmlDocument::GetDoubleAttribute(const std::string& name, float* value) {
  // Goes through the virtual float getter, so an override of that one applies here too, and
  // warnings carry its name.
  return GetFloatAttribute(name, value);
}

int CXmlDocument::GetDoubleAttribute(const std::string& name, double* value) {
  // Parsed as a double from the start, so this keeps digits that the float getters round away.
  return GetNumberAttribute<double>(name, value, vt::xmlscan::ScanDouble,
                                    "CXmlDocument::GetDoubleAttribute", "a finite number");
}

int CXmlDocument::GetCharAttribute(const std::string& name, char* value) {
  std::string storage;
  std::string_view text;
  if (ReadAttributeView(name, storage, text) != XML_SUCCESS) return m_status;
  // An empty view has no text[0], so this case must leave before the first byte is read.
  if (text.empty()) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlDocument::GetCharAttribute",
           "Attribute \"%s\" of <%s> in %s is empty; the value is left unchanged", name.c_str(),
           m_current.Name(), Describe().c_str());
    return m_status = XML_NOTHING_TO_SCAN;
  }
  // Of a character of several UTF-8 bytes this stores just the lead byte.
  if (value != nullptr) *value = text[0];
  return m_status;
}

int CXmlDocument::GetTextAttribute(const std::string& name, char* buffer, size_t bufferSize) {
  std::string storage;
  std::string_view text;
  if (ReadAttributeView(name, storage, text) != XML_SUCCESS) return m_status;
  // Must come before the length is worked out: with a size of 0, bufferSize - 1 would wrap to a
  // huge number. The status still tells that the attribute was found.
  if (buffer == nullptr || bufferSize == 0) return m_status;
  size_t length = text.size();
  // Equal lengths are cut too, because the NUL needs a byte of its own.
  if (length >= bufferSize) {
    // text[length] is the first byte left out, and the loop below backs up while that is a
    // continuation byte. For "abcé", 5 bytes, and a buffer of 5, length starts at 4 on the second
    // byte of "é", drops to 3 on its lead byte and stops, storing "abc".
    length = bufferSize - 1;
    // Do not cut a UTF-8 character in two.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0u) == 0x80u) --length;
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlDocument::GetTextAttribute",
           "Attribute \"%s\" of <%s> in %s is %zu bytes long; cut to %zu", name.c_str(),
           m_current.Name(), Describe().c_str(), text.size(), length);
  }
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
  return m_status;
}

int CXmlDocument::GetIntList(const std::string& name, CIntList* list) {
  if (list == nullptr) return XML_SUCCESS;
  std::string storage;
  std::string_view text;
  const int status = ReadAttributeView(name, storage, text);
  // Cleared on failure as well, so a missing attribute gives an empty list and not the old
  // numbers.
  list->clear();
  if (status != XML_SUCCESS || text.empty()) return status;
  size_t from = 0;
  while (from < text.size()) {
    // Each round takes the entry up to the next blank. "4 x 7" gives 4 and 7 with success, "x"
    // being skipped; "4  7" meets an empty second entry and stops with just 4.
    size_t blank = text.find(' ', from);
    const size_t end = blank == std::string_view::npos ? text.size() : blank;
    const std::string_view entry(text.data() + from, end - from);
    int scanned = 0;
    const SScan scan = vt::xmlscan::ScanInt(entry, scanned);
    if (scan.result == EScan::NothingToScan) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlDocument::GetIntList",
             "Attribute \"%s\" of <%s> in %s: empty entry at offset %zu of \"%s\" (numbers "
             "are separated by one blank); the list ends there",
             name.c_str(), m_current.Name(), Describe().c_str(), from, std::string(text).c_str());
      return m_status = XML_NOTHING_TO_SCAN;
    }
    if (scan.result == EScan::NoValue) {
      // The entry is a slice of the text with no NUL of its own, so its length is passed to the
      // format.
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlDocument::GetIntList",
             "Attribute \"%s\" of <%s> in %s: entry \"%.*s\" is not a number and is skipped",
             name.c_str(), m_current.Name(), Describe().c_str(), static_cast<int>(entry.size()),
             entry.data());
    } else {
      if (scan.clamped)
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlDocument::GetIntList",
               "Attribute \"%s\" of <%s> in %s: entry \"%.*s\" is out of range and was clamped",
               name.c_str(), m_current.Name(), Describe().c_str(), static_cast<int>(entry.size()),
               entry.data());
      // Text behind a number does not stop the entry: "12abc" is stored as 12.
      list->push_back(scanned);
    }
    // Ends after the last entry. With one trailing blank, from becomes the text's size instead and
    // the loop condition ends the walk, so no empty entry is seen.
    if (blank == std::string_view::npos) break;
    from = blank + 1;
  }
  return m_status = XML_SUCCESS;
}

int CXmlDocument::GetLine(const vt::xml::Node& element) const {
  return m_document ? m_document->LineOf(element) : 0;
}

int CXmlDocument::GetLine() const { return GetLine(m_current); }

vt::xml::PlainValues CXmlDocument::PlainParsedValues() const {
  return m_document ? m_document->PlainParsedValues() : vt::xml::PlainValues();
}

std::string CXmlDocument::GetWhere() const {
  const int line = GetLine();
  return line > 0 ? Describe() + " line " + std::to_string(line) : Describe();
}
