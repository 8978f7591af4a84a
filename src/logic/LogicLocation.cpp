/*
 * Loads a location's clips and hotpoints from XML, owns them and finds them by id. ReadElement
 * takes the name first, since the children's paths and the expected id prefix are formed from it,
 * then lets ReadClips and ReadHotpoints each search from the location's element and return the
 * cursor there. Ids are compared without case; missing, repeated or wrongly prefixed ones are
 * logged but their records are kept, and look-ups take the first match.
 */
#include "logic/LogicLocation.h"

#include <unordered_set>

#include "foundation/DataNames.h"
#include "platform/AsciiText.h"
#include "platform/log/Loging.h"
#include "logic/XmlSections.h"
#include "logic/RecordPath.h"

void ReportClipIds(const std::vector<std::unique_ptr<CClip>>& clips, const std::string& listName) {
  std::unordered_set<std::string> seen;
  for (const auto& clip : clips) {
    if (!clip) continue;
    // A clip without an id is reported and not entered in seen, so two of them give two of these
    // warnings and no duplicate warning.
    if (clip->GetId().empty()) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
             "A clip of %s has no id; no reference or look-up can reach it", listName.c_str());
      continue;
    }
    // Lower case matches the way GetClip compares: "Door" and "door" count as the same id. The
    // second member of insert's result is false when the id is already there.
    if (!seen.insert(vt::text::ToLowerAscii(clip->GetId())).second)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
             "Clip id \"%s\" appears twice in %s; look-ups take the first", clip->GetId().c_str(),
             listName.c_str());
  }
}

CLogicLocation::~CLogicLocation() { Clear(); }

void CLogicLocation::Clear() {
  m_Clips.clear();
  m_Hotpoints.clear();
}

void CLogicLocation::SetIdentity(const std::string& name, const std::string& displayName) {
  m_strName = name;
  m_strDisplayName = displayName;
}

void CLogicLocation::AddHotpoint(std::unique_ptr<CLogicHotpoint> hotpoint) {
  // The pointer back does not own the location; hotpoint must not be null.
  hotpoint->SetLocation(this);
  m_Hotpoints.push_back(std::move(hotpoint));
}

void CLogicLocation::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CLogicLocation::ReadElement(CXmlDocument* doc, const std::string& actId) {
  doc->GetStringAttribute("displayname", &m_strDisplayName);
  doc->GetStringAttribute("name", &m_strName);
  // The name names the location's folder and file: one that would lead out of the act's
  // folder is reported (the scene keeps every folder it forms inside).
  AcceptDataName(doc, "location folder", m_strName);
  vt::logic::AppendKey(m_strPath, "name", m_strName);
  // Drops what an earlier read left, so reading again replaces both lists instead of adding to
  // them. m_strTechMap is not touched.
  Clear();
  ReadClips(doc);
  ReadHotpoints(doc, actId);
  // Its clip references are checked with the rest of the game (CheckGameReferences).
  doc->SetPosition({doc->GetPosition().element, true});
}

void CLogicLocation::ReadClips(CXmlDocument* doc) {
  const CXmlDocument::SPosition location = doc->GetPosition();
  const bool found = doc->GoToChild("Clips") == XML_SUCCESS;
  // A location without a "Clips" child counts 0, so the loop is skipped and the list stays empty.
  const int count = found ? doc->CountChildren() : 0;
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CLogicLocation::DeSerialize", "clips (%d)", count);
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    if (tag == "Clip") {
      auto clip = std::make_unique<CClip>();
      clip->SetPath(vt::logic::ChildPath(m_strPath, "/Clips/Clip"));
      clip->DeSerialize(doc);
      m_Clips.push_back(std::move(clip));
    } else {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CLogicLocation::DeSerialize",
             "Location \"%s\": <%s> in Clips is not a Clip; skipped", m_strName.c_str(),
             tag.c_str());
    }
    doc->EndElement();
  }
  ReportClipIds(m_Clips, "location \"" + m_strName + "\"");
  // ReadHotpoints runs next and looks for its section among the location's children, so the cursor
  // must be back on the location.
  doc->SetPosition(location);
}

void CLogicLocation::ReadHotpoints(CXmlDocument* doc, const std::string& actId) {
  const CXmlDocument::SPosition location = doc->GetPosition();
  const bool found = doc->GoToChild("Hotpoints") == XML_SUCCESS;
  const int count = found ? doc->CountChildren() : 0;
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CLogicLocation::DeSerialize", "hotpoints (%d)", count);
  // For act "Act1" and location "Cellar" the prefix is "Act1\Cellar\": the id "act1\cellar\door"
  // passes, "Act1\Attic\door" is logged.
  const std::string prefix = actId + "\\" + m_strName + "\\";
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    if (tag == "Hotpoint") {
      auto hotpoint = std::make_unique<CLogicHotpoint>();
      // Set before reading, so the hotpoint already knows its location while its rules are read.
      hotpoint->SetLocation(this);
      hotpoint->SetPath(vt::logic::ChildPath(m_strPath, "/Hotpoints/Hotpoint"));
      hotpoint->ReadElement(doc);
      const std::string& id = hotpoint->GetId();
      // For an id shorter than the prefix, substr returns the whole id, which then compares
      // unequal. A mismatch is only logged; the hotpoint is still added.
      if (!actId.empty() && !vt::text::EqualsNoCase(id.substr(0, prefix.size()), prefix))
        VT_LOG(nullptr, WARN_LOG_LEVEL, "CLogicLocation::DeSerialize",
               "Hotpoint id \"%s\" does not start with \"%s\"; no graphic hotpoint of this "
               "location will pair with it",
               id.c_str(), prefix.c_str());
      m_Hotpoints.push_back(std::move(hotpoint));
    } else {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CLogicLocation::DeSerialize",
             "Location \"%s\": <%s> in Hotpoints is not a Hotpoint; skipped", m_strName.c_str(),
             tag.c_str());
    }
    doc->EndElement();
  }
  doc->SetPosition(location);
}

// Every clip reference of the hotpoints' rules must name a clip of this location.
CLogicHotpoint* CLogicLocation::FindHotpoint(const std::string& id) const {
  for (const auto& hotpoint : m_Hotpoints)
    if (hotpoint && vt::text::EqualsNoCase(hotpoint->GetId(), id)) return hotpoint.get();
  return nullptr;
}

CLogicHotpoint* CLogicLocation::GetHotpoint(const std::string& id) const {
  if (CLogicHotpoint* hotpoint = FindHotpoint(id)) return hotpoint;
  LogLookupMiss("CLogicLocation::GetHotpoint", "Hotpoint doesn't exist (" + id + ")");
  return nullptr;
}

CClip* CLogicLocation::GetClip(const std::string& id) const {
  for (const auto& clip : m_Clips)
    if (clip && vt::text::EqualsNoCase(clip->GetId(), id)) return clip.get();
  return nullptr;
}
