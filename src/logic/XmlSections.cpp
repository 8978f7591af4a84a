#include "logic/XmlSections.h"

#include <cstring>

#include "foundation/XmlFile.h"
#include "foundation/XmlScan.h"
#include "logic/TableLog.h"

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
  if (previous.IsNull()) doc->SetPosition({m_element, false});
  else doc->SetPosition({previous, true});
}

void CXmlSection::ReportStray(const vt::xml::Node& child, const std::string& recordName) const {
  vt::logic::LogDataProblem("CXmlSection::ForEachRecord",
                            "Element <%s> in section <%s> of %s is not a <%s>; skipped",
                            child.Name(), m_strName.c_str(), m_strSource.c_str(),
                            recordName.c_str());
}

namespace vt::logic {

EIdScan ScanInt32(std::string_view text, int& value) {
  int scanned = 0;
  const vt::xmlscan::SScan scan = vt::xmlscan::ScanInt(text, scanned);
  if (scan.result != vt::xmlscan::EScan::Value) return EIdScan::NoNumber;
  if (scan.clamped) return EIdScan::OutOfRange;
  value = scanned;
  return EIdScan::Ok;
}

bool ReadIntAttribute(CXmlDocument* doc, const char* name, int& value, const std::string& record) {
  SAttribute attribute{name, nullptr};
  std::string text;
  attribute.value = &text;
  attribute.found = doc->GetStringAttribute(name, &text) == XML_SUCCESS;
  return ScanIntAttribute(attribute, value, record);
}

bool ScanIntAttribute(const SAttribute& attribute, int& value, const std::string& record) {
  if (!attribute.found) return false;
  const std::string& text = *attribute.value;
  switch (ScanInt32(text, value)) {
  case EIdScan::Ok:
    return true;
  case EIdScan::NoNumber:
    LogDataProblem("ReadIntAttribute", "%s: \"%s\" is not a number (\"%s\"); %d is kept",
                   record.c_str(), attribute.name, text.c_str(), value);
    return false;
  case EIdScan::OutOfRange:
    LogDataProblem("ReadIntAttribute", "%s: \"%s\" is out of range (\"%s\"); %d is kept",
                   record.c_str(), attribute.name, text.c_str(), value);
    return false;
  }
  return false;
}

namespace {

// The cursor's second unescape (see CXmlDocument::GetStringAttribute): each entity in turn,
// everywhere in the text, before the next.
void ReplaceEntitiesAgain(std::string& text) {
  if (text.find('&') == std::string::npos) return;
  static const struct {
    const char* entity;
    char character;
  } kEntities[] = {{"&quot;", '"'}, {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&apos;", '\''}};
  for (const auto& entry : kEntities) {
    const size_t length = std::strlen(entry.entity);
    size_t at = text.find(entry.entity);
    if (at == std::string::npos) continue;
    std::string out;
    out.reserve(text.size());
    size_t from = 0;
    for (; at != std::string::npos; at = text.find(entry.entity, from)) {
      out.append(text, from, at - from);
      out += entry.character;
      from = at + length;
    }
    out.append(text, from, std::string::npos);
    text.swap(out);
  }
}

// Attribute names are short: comparing in place beats a library call per name.
bool SameName(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

} // namespace

void ReadAttributes(CXmlDocument* doc, SAttribute* wanted, size_t count) {
  const vt::xml::Node element = doc->GetPosition().element;
  if (element.IsNull() || count == 0) return;
  // Files list a record's attributes in the order its reader asks for them: try the one after
  // the last match first, then the others.
  size_t next = 0;
  for (vt::xml::Attribute attribute = element.FirstAttribute(); !attribute.IsNull();
       attribute = attribute.Next()) {
    const char* name = attribute.Name();
    SAttribute* match = nullptr;
    for (size_t tried = 0; tried < count && !match; ++tried) {
      SAttribute& candidate = wanted[(next + tried) % count];
      if (!candidate.found && SameName(candidate.name, name)) {
        match = &candidate;
        next = (next + tried + 1) % count;
      }
    }
    if (!match) {
      LogDataProblem("ReadAttributes", "<%s>: attribute \"%s\" is not known; ignored (%s)",
                     element.Name(), name, SourceOf(doc).c_str());
      continue;
    }
    match->found = true;
    // One pass finds both the length and whether there is an entity left to replace.
    const char* value = attribute.Value();
    bool ampersand = false;
    size_t length = 0;
    for (; value[length] != '\0'; ++length) ampersand |= value[length] == '&';
    match->value->assign(value, length);
    if (ampersand) ReplaceEntitiesAgain(*match->value);
  }
}

} // namespace vt::logic
