#pragma once
// Reading tables of XML files by section name, and the attributes of a record in one pass.
//
// A table of the game file (or of a save, or of the saves map) is one section element whose
// children are the table's records, e.g. Game / Triggers / Trigger. A reader finds its section
// by name under the root element and walks the section's own children, so a missing or empty
// section, or a stray element, never shifts what the next reader sees; nothing is counted by a
// query over the whole document.
//
//     const CXmlSection section = CXmlSection::Find(doc, "Triggers");
//     triggers.reserve(section.Count("Trigger"));
//     section.ForEachRecord(doc, "Trigger", [&](int) {
//       auto trigger = std::make_unique<CTrigger>();
//       trigger->DeSerialize(doc);      // positional: NextElement ... EndElement
//       triggers.push_back(std::move(trigger));
//     });
//
// For each record the cursor is stood just before the record's element, so a record's
// positional DeSerialize (NextElement onto its element, its getters, EndElement) reads exactly
// that element. Afterwards the cursor is back where it stood before the walk.
//

#include <cstddef>
#include <string>

#include "foundation/XmlDocument.h"
#include "platform/xml/XmlTree.h"

class CXmlSection {
public:
  // The first element named sectionName (exactly, as XPath compares) directly under the root
  // element. A document without it gives a section that is not found and has no records.
  // The cursor is not moved.
  static CXmlSection Find(CXmlDocument* doc, const std::string& sectionName);
  // The root element itself, for files whose root holds the records (the saves map).
  static CXmlSection Root(CXmlDocument* doc);

  bool IsFound() const { return !m_element.IsNull(); }
  const std::string& GetName() const { return m_strName; }
  // Names the document in log lines: the file name when the cursor is a file.
  const std::string& GetSource() const { return m_strSource; }

  // The number of child elements named recordName (exactly).
  int Count(const std::string& recordName) const;

  // Calls read(index) for each child element named recordName, in document order, with the
  // cursor stood so that a positional DeSerialize steps onto that element; index counts the
  // records from 0. Any other child element is skipped with a log line naming it. Returns the
  // number of records; the cursor ends where it stood before the call.
  template <class ReadRecord>
  int ForEachRecord(CXmlDocument* doc, const std::string& recordName, ReadRecord&& read) const;
  // The same, with the cursor standing on each record's element (for readers that read the
  // element in place, like the tables' ReadElement, without stepping onto and off it).
  template <class ReadRecord>
  int ForEachRecordElement(CXmlDocument* doc, const std::string& recordName,
                           ReadRecord&& read) const;

private:
  void StandBefore(CXmlDocument* doc, const vt::xml::Node& previous) const;
  void ReportStray(const vt::xml::Node& child, const std::string& recordName) const;

  vt::xml::Node m_element;
  std::string m_strName;
  std::string m_strSource;
};

template <class ReadRecord>
int CXmlSection::ForEachRecord(CXmlDocument* doc, const std::string& recordName,
                               ReadRecord&& read) const {
  if (!doc || m_element.IsNull()) return 0;
  const CXmlDocument::SPosition start = doc->GetPosition();
  int index = 0;
  vt::xml::Node previous;
  for (vt::xml::Node child = m_element.FirstChildElement(); !child.IsNull();
       child = child.NextSiblingElement()) {
    if (recordName == child.Name()) {
      StandBefore(doc, previous);
      read(index++);
    } else {
      ReportStray(child, recordName);
    }
    previous = child;
  }
  doc->SetPosition(start);
  return index;
}

template <class ReadRecord>
int CXmlSection::ForEachRecordElement(CXmlDocument* doc, const std::string& recordName,
                                      ReadRecord&& read) const {
  if (!doc || m_element.IsNull()) return 0;
  const CXmlDocument::SPosition start = doc->GetPosition();
  int index = 0;
  for (vt::xml::Node child = m_element.FirstChildElement(); !child.IsNull();
       child = child.NextSiblingElement()) {
    if (recordName == child.Name()) {
      doc->SetPosition({child, false});
      read(index++);
    } else {
      ReportStray(child, recordName);
    }
  }
  doc->SetPosition(start);
  return index;
}

namespace vt::xmltable {

// One attribute a record reads: its name and where its text goes.
struct SAttribute {
  const char* name;
  std::string* value;
  bool found = false;
};

// What ReadAttributes does with an attribute no reader asked for.
enum class EUnknownAttribute {
  Report, // logged (it may be a misspelt one) and ignored
  Ignore, // ignored silently, for elements that carry attributes other readers use
};

// Reads the wanted attributes of the cursor's current element in one pass over the element's
// attributes, each exactly as CXmlDocument::GetStringAttribute reads it (the same second
// unescape of the five entities, vt::xmlscan::ReplaceEntities); a missing one leaves its value
// unchanged and found false. Nothing happens without a current element.
// Reading each attribute with its own GetStringAttribute would search the element's attributes
// once per name; tables of thousands of rows are read this way instead.
template <size_t N>
void ReadAttributes(CXmlDocument* doc, SAttribute (&wanted)[N],
                    EUnknownAttribute unknown = EUnknownAttribute::Report);
void ReadAttributes(CXmlDocument* doc, SAttribute* wanted, size_t count,
                    EUnknownAttribute unknown = EUnknownAttribute::Report);

template <size_t N>
void ReadAttributes(CXmlDocument* doc, SAttribute (&wanted)[N], EUnknownAttribute unknown) {
  ReadAttributes(doc, wanted, N, unknown);
}

} // namespace vt::xmltable
