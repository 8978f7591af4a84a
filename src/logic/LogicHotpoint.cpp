/*
 * Reads a hotpoint with its rules from XML and, when the player acts on it, picks the rule that
 * answers. Execute asks GetHotpointClip for a match and hands over to that rule, so the order of
 * m_HotpointClips decides which of several matching rules runs. The hotpoint owns its rules, and
 * each rule added or read here gets a pointer back to it.
 */
#include "logic/LogicHotpoint.h"

#include "logic/Game.h"
#include "platform/log/Loging.h"
#include "logic/XmlSections.h"
#include "logic/RecordPath.h"

void LogLookupMiss(const char* function, const std::string& text) {
  CLoging* log = CLoging::GetInstance();
  log->Log(nullptr, TRACE_LOG_LEVEL, __FILE__, function, "%s", text.c_str());
  log->Log("Astel", TRACE_LOG_LEVEL, __FILE__, function, "%s", text.c_str());
}

CLogicHotpoint::~CLogicHotpoint() { DeleteHotpointClips(); }

void CLogicHotpoint::DeleteHotpointClips() { m_HotpointClips.clear(); }

void CLogicHotpoint::AddHotpointClip(std::unique_ptr<CHotpointClip> clip) {
  clip->SetOwner(this);
  if (clip->m_nAffector == 0) m_bExit = true;
  m_HotpointClips.push_back(std::move(clip));
}

void CLogicHotpoint::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CLogicHotpoint::ReadElement(CXmlDocument* doc) {
  // Puts these fields back to their defaults, since clip actions may have changed them after an
  // earlier read.
  m_bVisible = true;
  m_strIdleAnimation.clear();
  m_nOffsetX = 0;
  m_nOffsetY = 0;
  m_nDepth = -1;
  doc->GetStringAttribute("id", &m_strId);
  doc->GetStringAttribute("name", &m_strName);
  std::string display;
  doc->GetStringAttribute("display", &display);
  // Any text counts, whatever it says: display="1" hides the hotpoint just as display="0" does.
  if (!display.empty()) m_bVisible = false;
  // The id must be in the path before the rules are read, as their paths are built from it.
  vt::logic::AppendKey(m_strPath, "id", m_strId);
  DeleteHotpointClips();
  ReadHotpointClips(doc);
}

// Reads this element's own "HotpointClip" children, in document order.
void CLogicHotpoint::ReadHotpointClips(CXmlDocument* doc) {
  const CXmlDocument::SPosition position = doc->GetPosition();
  const int count = doc->CountChildren();
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CLogicHotpoint::DeSerialize", "hotpointclips (%d)", count);
  m_HotpointClips.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    if (tag == "HotpointClip") {
      auto clip = std::make_unique<CHotpointClip>();
      clip->SetOwner(this);
      clip->SetPath(vt::logic::ChildPath(m_strPath, "/HotpointClip"));
      clip->ReadElement(doc);
      m_HotpointClips.push_back(std::move(clip));
    } else {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CLogicHotpoint::DeSerialize",
             "Hotpoint \"%s\": child <%s> is not a HotpointClip; skipped", m_strId.c_str(),
             tag.c_str());
    }
    doc->EndElement();
  }
  // Puts the cursor back on the hotpoint, also after the break above, which skips EndElement.
  doc->SetPosition({position.element, true});
}

CHotpointClip* CLogicHotpoint::GetHotpointClip(int action, const std::string& item) {
  for (const auto& clip : m_HotpointClips) {
    if (!clip || clip->m_nAffector != action) continue;
    // With rules (1, "") and (1, "rope") in that order, item "rope" passes over the first and
    // takes the second, "" takes the first, and "key" finds none. Case matters here, unlike in the
    // location's id look-ups.
    if (item.empty() || clip->GetItemId() == item) return clip.get();
  }
  LogLookupMiss("CLogicHotpoint::GetHotpointClip", "Hotpointclip doesn't exist (" + item + ")");
  return nullptr;
}

void CLogicHotpoint::Execute(int ctx, int action, const std::string& item) {
  CGame* game = CGame::GetInstance();
  if (CHotpointClip* rule = GetHotpointClip(action, item)) {
    game->SetHotpointClipStarted(true);
    rule->Execute(ctx);
    return;
  }
  if (!item.empty()) game->RunClip(game->GetRandomStandardClip(), ctx);
}
