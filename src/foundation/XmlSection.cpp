#include "foundation/XmlSection.h"

#include <cstring>
#include <vector>

#include "foundation/XmlFile.h"
#include "foundation/XmlScan.h"
#include "platform/log/Loging.h"

namespace {

std::string SourceOf(CXmlDocument* doc) {
  if (auto* file = dynamic_cast<CXmlFile*>(doc); file && !file->GetFileName().empty())
    return "\"" + file->GetFileName() + "\"";
  return "the document";
}

vt::xml::Node RootElementOf(CXmlDocument* doc) {
  // Climb from where the cursor stands; with no current element, stand on the root for a
  // moment and come back to where the cursor stood.
  vt::xml::Node node = doc->GetPosition().element;
  if (node.IsNull()) {
    const CXmlDocument::SPosition start = doc->GetPosition();
    doc->GoToFirstChild();
    node = doc->GetPosition().element;
    doc->SetPosition(start);
    return node;
  }
  while (node.Parent().IsElement()) node = node.Parent();
  return node;
}

} // namespace

CXmlSection CXmlSection::Find(CXmlDocument* doc, const std::string& sectionName) {
  CXmlSection section;
  section.m_strName = sectionName;
  if (!doc) return section;
  section.m_strSource = SourceOf(doc);
  section.m_element = RootElementOf(doc).ChildElement(sectionName);
  return section;
}

CXmlSection CXmlSection::Root(CXmlDocument* doc) {
  CXmlSection section;
  if (!doc) return section;
  section.m_strSource = SourceOf(doc);
  section.m_element = RootElementOf(doc);
  section.m_strName = section.m_element.Name();
  return section;
}

int CXmlSection::Count(const std::string& recordName) const {
  return m_element.CountChildElements(recordName);
}

void CXmlSection::StandBefore(CXmlDocument* doc, const vt::xml::Node& previous) const {
  // NextElement from the section with the flag false enters its first child element; from a
  // sibling with the flag true it moves to the next sibling element.
  if (previous.IsNull())
    doc->SetPosition({m_element, false});
  else
    doc->SetPosition({previous, true});
}

void CXmlSection::ReportStray(const vt::xml::Node& child, const std::string& recordName) const {
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CXmlSection::ForEachRecord",
         "Element <%s> in section <%s> of %s is not a <%s>; skipped", child.Name(),
         m_strName.c_str(), m_strSource.c_str(), recordName.c_str());
}

namespace vt::xmltable {

namespace {

bool SameName(const char* a, const char* b) {
  // Compared in line: names are a few bytes long and most candidates differ in the first.
  for (; *a != '\0'; ++a, ++b)
    if (*a != *b) return false;
  return *b == '\0';
}

} // namespace

namespace {

// Matches one attribute of the element to the wanted one of that name not found yet.
// Files list a record's attributes in the order its reader asks for them: the one after the
// last match is tried first, then the others.
SAttribute* MatchWanted(SAttribute* wanted, size_t count, size_t& next, const char* name) {
  for (size_t tried = 0; tried < count; ++tried) {
    const size_t at = next + tried < count ? next + tried : next + tried - count;
    SAttribute& candidate = wanted[at];
    if (!candidate.found && SameName(candidate.name, name)) {
      next = at + 1 < count ? at + 1 : 0;
      return &candidate;
    }
  }
  return nullptr;
}

// A byte below 32 the file wrote as a character reference (the parser turns raw tabs and line
// ends in attributes into blanks): never meant in a name, an id or a text of the game.
bool HasControlCharacter(const char* value) {
  for (const char* at = value; *at != '\0'; ++at)
    if (static_cast<unsigned char>(*at) < 0x20) return true;
  return false;
}

// `plain`: the value holds neither an "&" nor a control byte (vt::xml::PlainValues).
void Store(SAttribute& match, const char* value, bool plain) {
  match.found = true;
  // The library's vectorised length and search beat a byte loop on values of any length.
  const size_t length = std::strlen(value);
  // Emptied and appended to: the library's plain append, not its general replace.
  match.value->clear();
  match.value->append(value, length);
  // Searches the value's characters alone: no terminator is needed.
  if (!plain &&
      std::memchr(value, '&', length) != nullptr) // NOLINT(bugprone-not-null-terminated-result)
    vt::xmlscan::ReplaceEntities(*match.value);
}

} // namespace

void ReadAttributes(CXmlDocument* doc, SAttribute* wanted, size_t count,
                    EUnknownAttribute unknown) {
  const vt::xml::Node element = doc->GetPosition().element;
  if (element.IsNull() || count == 0) return;
  const vt::xml::AttributeList attributes(element);
  const vt::xml::PlainValues plainValues = doc->PlainParsedValues();
  size_t next = 0;
  for (size_t i = 0; i < attributes.size(); ++i) {
    SAttribute* match = MatchWanted(wanted, count, next, attributes[i].name);
    if (match) {
      const bool plain = plainValues.Holds(attributes[i].value);
      Store(*match, attributes[i].value, plain);
      if (!plain && HasControlCharacter(attributes[i].value))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadAttributes",
               "%s: <%s> attribute \"%s\" holds a control character (\"%s\"); kept as written",
               doc->GetWhere().c_str(), element.Name(), attributes[i].name, attributes[i].value);
    } else if (unknown == EUnknownAttribute::Report) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadAttributes",
             "%s: <%s> attribute \"%s\" is not known; ignored", doc->GetWhere().c_str(),
             element.Name(), attributes[i].name);
    }
  }
}

} // namespace vt::xmltable
