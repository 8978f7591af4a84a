/*
 * Reads one act and its locations from the game file, then answers look-ups by walking the list in
 * document order. The act owns the locations; the start location is a bare pointer into that list,
 * so adding and clearing must keep the two in step. Pointers handed out by the look-ups end with
 * the next read or clear.
 */
#include "logic/Act.h"
#include "logic/RecordPath.h"

#include "foundation/DataNames.h"
#include "platform/AsciiText.h"
#include "platform/log/Loging.h"

CAct::~CAct() { RemoveAllLocations(); }

void CAct::RemoveAllLocations() {
  m_pStartLocation = nullptr;
  m_Locations.clear();
}

void CAct::AddLocation(std::unique_ptr<CLogicLocation> location) {
  // Only the first location added after a clear becomes the start; later ones leave it alone.
  if (!m_pStartLocation) m_pStartLocation = location.get();
  m_Locations.push_back(std::move(location));
}

void CAct::DeSerialize(CXmlDocument* doc) {
  doc->GetStringAttribute("id", &m_strId);
  doc->GetStringAttribute("name", &m_strName);
  // The id names the act's folder under "locations": one that would lead out of it is
  // reported (the scene keeps every folder it forms inside).
  AcceptDataName(doc, "act folder", m_strId);
  RemoveAllLocations();
  // Saved before the loop moves the cursor, and restored after it even when an unreadable tag
  // breaks out before EndElement.
  const CXmlDocument::SPosition act = doc->GetPosition();
  const int count = doc->CountChildren();
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CAct::DeSerialize", "locations count (%d)", count);
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    if (tag == "Location") {
      auto location = std::make_unique<CLogicLocation>();
      location->SetPath(vt::logic::ChildPath(m_strPath, "/Location"));
      location->ReadElement(doc, m_strId);
      // Looked up before the location is added, or it would find itself. A duplicate is still
      // kept, so its hotpoints stay within reach of FindLogicHotpoint.
      if (FindLocation(location->GetName()))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CAct::DeSerialize",
               "Act \"%s\": location \"%s\" appears twice; look-ups take the first",
               m_strId.c_str(), location->GetName().c_str());
      AddLocation(std::move(location));
    } else {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CAct::DeSerialize",
             "Act \"%s\": <%s> is not a Location; skipped", m_strId.c_str(), tag.c_str());
    }
    doc->EndElement();
  }
  doc->SetPosition(act);
}

CLogicLocation* CAct::FindLocation(const std::string& name) const {
  for (const auto& location : m_Locations)
    if (location && vt::text::EqualsNoCase(location->GetName(), name)) return location.get();
  return nullptr;
}

CLogicHotpoint* CAct::FindLogicHotpoint(const std::string& id) const {
  for (const auto& location : m_Locations)
    if (location)
      if (CLogicHotpoint* hotpoint = location->GetHotpoint(id)) return hotpoint;
  return nullptr;
}
