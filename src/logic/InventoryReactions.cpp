/*
 * Reads the table of item pairs with their clip ids and finds the clip id for a pair. Rows are
 * scanned from the first on, so the earlier of two rows for the same pair decides.
 */
#include "logic/InventoryReactions.h"

#include <utility>

#include "platform/AsciiText.h"
#include "foundation/XmlSection.h"
#include "logic/TableLog.h"
#include "logic/XmlSections.h"

CReaction::CReaction(std::string id1, std::string id2, std::string clipId)
    : m_strId1(std::move(id1)), m_strId2(std::move(id2)), m_strClipId(std::move(clipId)) {}

void CReaction::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CReaction::ReadElement(CXmlDocument* doc) {
  m_nLine = doc->GetLine();
  vt::xmltable::SAttribute attributes[] = {
      {"id1", &m_strId1}, {"id2", &m_strId2}, {"clip_id", &m_strClipId}};
  vt::xmltable::ReadAttributes(doc, attributes);
}

void CInventoryReactions::DeSerialize(CXmlDocument* doc) {
  const int count = vt::logic::ReadRecordSection(doc, "Reactions", "Reaction", m_Rows);
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CInventoryReactions::DeSerialize", "reactions count (%d)",
         count);
}

std::string CInventoryReactions::GetClipId(const std::string& a, const std::string& b) const {
  using vt::text::EqualsNoCase;
  for (const auto& row : m_Rows) {
    // Both ids must match in one direction. For a row "rope", "hook" the call ("Hook", "ROPE")
    // matches backward; testing each id against either argument would let a row "rope", "rope"
    // answer for "rope" and "hook".
    const bool forward = EqualsNoCase(row->GetId1(), a) && EqualsNoCase(row->GetId2(), b);
    const bool backward = EqualsNoCase(row->GetId1(), b) && EqualsNoCase(row->GetId2(), a);
    if (forward || backward) return row->GetClipId();
  }
  vt::logic::LogLookupMiss("CInventoryReactions::GetClipId",
                           "Clip id doesn't exist for reaction (%s, %s)", a.c_str(), b.c_str());
  // A matching row without a clip_id also yields an empty string, but without this log line.
  return std::string();
}

const CReaction* CInventoryReactions::GetRow(int index) const {
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_Rows[static_cast<size_t>(index)].get();
}
