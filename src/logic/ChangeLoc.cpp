/*
 * Holds the table that picks a clip for a location, and answers from it in two ways. GetClipId
 * evaluates conditions and stops at the first row that passes; GetClipsId gathers the clips of all
 * rows for the location whatever their conditions. Conditions are evaluated at each call, so the
 * same location can give another clip later.
 */
#include "logic/ChangeLoc.h"

#include <utility>

#include "platform/AsciiText.h"
#include "foundation/XmlSection.h"
#include "logic/Constraint.h"
#include "logic/TableLog.h"
#include "logic/XmlSections.h"

CChangeLocItem::CChangeLocItem(std::string name, std::string clipId, std::string constId)
    : m_strName(std::move(name)), m_strClipId(std::move(clipId)), m_strConstId(std::move(constId)) {
}

void CChangeLocItem::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CChangeLocItem::ReadElement(CXmlDocument* doc) {
  m_nLine = doc->GetLine();
  vt::xmltable::SAttribute attributes[] = {
      {"name", &m_strName}, {"clip_id", &m_strClipId}, {"const_id", &m_strConstId}};
  vt::xmltable::ReadAttributes(doc, attributes);
}

void CChangeLoc::DeSerialize(CXmlDocument* doc) {
  const int count = vt::logic::ReadRecordSection(doc, "ChangeLocations", "ChangeLoc", m_Rows);
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CChangeLoc::DeSerialize", "Change locations count (%d)", count);
}

std::string CChangeLoc::GetClipId(const std::string& location) const {
  return GetClipId(location, m_ConstraintFinder);
}

std::string CChangeLoc::GetClipId(const std::string& location,
                                  const CConstraintFinder& findConstraint) const {
  for (const auto& row : m_Rows) {
    if (!vt::text::EqualsNoCase(row->GetName(), location)) continue;
    // An empty std::function throws when called, so a missing finder is treated as a condition not
    // found.
    CConstraint* constraint = findConstraint ? findConstraint(row->GetConstId()) : nullptr;
    // A missing or false condition only passes over this row. With rows hall/c1 (false) and
    // hall/c2 (true), "Hall" gives c2. A passing row with an empty clip id ends the search too,
    // returning "" without a log line.
    if (constraint && constraint->Evaluate()) return row->GetClipId();
  }
  vt::logic::LogLookupMissTexts(
      "CChangeLoc::GetClipId", "Clip doesn't exist for location (%s) in change location",
      "Clip doesn't exist for location (%s)  in change location", location.c_str());
  return std::string();
}

void CChangeLoc::GetClipsId(const std::string& location, std::vector<std::string>& out) const {
  out.clear();
  for (const auto& row : m_Rows)
    if (vt::text::EqualsNoCase(row->GetName(), location) && !row->GetClipId().empty())
      out.push_back(row->GetClipId());
  if (out.empty())
    vt::logic::LogLookupMissTexts(
        "CChangeLoc::GetClipsId", "Clips doesn't exist for location (%s) in change location",
        "Clips doesn't exist for location (%s)  in change location", location.c_str());
}

const CChangeLocItem* CChangeLoc::GetRow(int index) const {
  // Checked while still signed: -1 cast to size_t would become a huge index.
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_Rows[static_cast<size_t>(index)].get();
}
