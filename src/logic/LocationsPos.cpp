/*
 * Loads the table of character placements from XML and answers where both characters stand after a
 * given move between locations. CLocationsPos::DeSerialize has CLocationPos::ReadElement fill one
 * row per element, turning texts into integers and tidying directions, so GetCharsPos can hand out
 * stored values without further checks. Rows stay in the order they are read, which decides
 * between rows with the same pair. A bad value is logged and dropped, but its row is kept.
 */
#include "logic/LocationsPos.h"

#include "platform/AsciiText.h"
#include "logic/TableLog.h"
#include "logic/XmlSections.h"

namespace {

// Keeps a direction whose first letter is "A" to "H" (a small letter becomes its capital, as
// the turn action reads it); drops any other, so the character keeps its direction.
void CheckDirection(std::string& direction, const char* attribute, const std::string& record) {
  if (direction.empty()) return;
  const char letter = direction[0];
  // The letters are tested by range: "c" becomes 'c' - 'a' + 'A' = "C", while "x" falls through to
  // the log and is cleared. Text after the first letter stays, so "c2" is stored as "C2" and
  // logged.
  if (letter >= 'a' && letter <= 'h') direction[0] = static_cast<char>(letter - 'a' + 'A');
  if (direction[0] >= 'A' && direction[0] <= 'H') {
    if (direction.size() > 1)
      vt::logic::LogDataProblem(
          "CLocationPos::DeSerialize",
          "%s: \"%s\" is \"%s\", not one direction letter; only \"%c\" counts", record.c_str(),
          attribute, direction.c_str(), direction[0]);
    return;
  }
  vt::logic::LogDataProblem("CLocationPos::DeSerialize",
                            "%s: \"%s\" is \"%s\", not a direction \"A\" to \"H\"; the "
                            "character keeps its direction",
                            record.c_str(), attribute, direction.c_str());
  direction.clear();
}

} // namespace

std::string CLocationPos::Describe() const {
  return "Placement (" + m_strSource + ", " + m_strDest + ")";
}

void CLocationPos::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CLocationPos::ReadElement(CXmlDocument* doc) {
  m_nLine = doc->GetLine();
  std::string tevoX, tevoY, bramselX, bramselY;
  vt::xmltable::SAttribute attributes[] = {{"source", &m_strSource},
                                           {"dest", &m_strDest},
                                           {"tevo_x", &tevoX},
                                           {"tevo_y", &tevoY},
                                           {"bramsel_x", &bramselX},
                                           {"bramsel_y", &bramselY},
                                           {"tevo_direction", &m_strTevoDirection},
                                           {"bramsel_direction", &m_strBramselDirection}};
  vt::xmltable::ReadAttributes(doc, attributes);
  // The record's name is built only when a log line needs it.
  auto scan = [&](const vt::xmltable::SAttribute& attribute, int& value) {
    // Parses into a copy, so a failed parse cannot leave a partial number in value. Such a failure
    // goes on to ScanIntAttribute with the record's name for its message; an absent attribute
    // leaves value as it was.
    int scanned = value;
    if (attribute.found &&
        vt::logic::ScanInt32(*attribute.value, scanned) == vt::logic::EIdScan::Ok)
      value = scanned;
    else if (attribute.found)
      vt::logic::ScanIntAttribute(attribute, value, doc->GetWhere() + ": " + Describe());
  };
  // The indexes follow the order of the attributes table above; an entry inserted before these
  // four would shift them.
  scan(attributes[2], m_nTevoX);
  scan(attributes[3], m_nTevoY);
  scan(attributes[4], m_nBramselX);
  scan(attributes[5], m_nBramselY);
  // Testing for an empty direction here too spares building the record's name for rows that set
  // none.
  if (!m_strTevoDirection.empty())
    CheckDirection(m_strTevoDirection, "tevo_direction", doc->GetWhere() + ": " + Describe());
  if (!m_strBramselDirection.empty())
    CheckDirection(m_strBramselDirection, "bramsel_direction", doc->GetWhere() + ": " + Describe());
}

void CLocationsPos::DeSerialize(CXmlDocument* doc) {
  m_Rows.clear();
  const CXmlSection section = CXmlSection::Find(doc, "LocationsPositions");
  const int count = section.ForEachRecordElement(doc, "Locationpos", [&](int) {
    auto row = std::make_unique<CLocationPos>();
    row->ReadElement(doc);
    m_Rows.push_back(std::move(row));
  });
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CLocationsPos::DeSerialize", "locations positions count (%d)",
         count);
}

bool CLocationsPos::GetCharsPos(const std::string& source, const std::string& dest, int& tevoX,
                                int& tevoY, int& bramselX, int& bramselY,
                                std::string& tevoDirection, std::string& bramselDirection) const {
  // The pair is ordered: a row ("A", "B") answers a move from "a" to "b" but not from "b" to "a".
  // A match overwrites every output, so a row without a direction hands back "", not the caller's
  // earlier text.
  for (const auto& row : m_Rows) {
    if (!vt::text::EqualsNoCase(row->m_strSource, source) ||
        !vt::text::EqualsNoCase(row->m_strDest, dest))
      continue;
    tevoX = row->m_nTevoX;
    tevoY = row->m_nTevoY;
    bramselX = row->m_nBramselX;
    bramselY = row->m_nBramselY;
    tevoDirection = row->m_strTevoDirection;
    bramselDirection = row->m_strBramselDirection;
    return true;
  }
  vt::logic::LogLookupMiss("CLocationsPos::GetCharsPos",
                           "Characters positions doesn't exist for locations postions (%s, %s)",
                           source.c_str(), dest.c_str());
  return false;
}

const CLocationPos* CLocationsPos::GetRow(int index) const {
  // The sign is tested before the cast, since -1 as size_t would be a huge index.
  if (index < 0 || index >= GetRowCount()) return nullptr;
  return m_Rows[static_cast<size_t>(index)].get();
}
