/*
 * Reads one rule of a hotpoint from XML and answers a click with one of its clips. ReadElement
 * takes the action, the item and the counter limits, then the clips; Execute chooses by the
 * counter, moves it on, resolves a reference and hands the result to CGame. An owner, when set,
 * supplies the name for warnings and the location in which references are looked up.
 */
#include "logic/HotpointClip.h"

#include "logic/ClipChoice.h"
#include "logic/ClipText.h"
#include "logic/Game.h"
#include "logic/LogicHotpoint.h"
#include "logic/LogicLocation.h"
#include "logic/PlayerActions.h"
#include "platform/log/Loging.h"
#include "logic/XmlSections.h"
#include "logic/RecordPath.h"

CHotpointClip::~CHotpointClip() { DeleteClips(); }

void CHotpointClip::DeleteClips() { m_Clips.clear(); }

// INT_MAX stands for no limit, which also keeps AdvanceCounter from overflowing: at that value it
// wraps instead of adding. A negative limit is kept, and then each click sends the counter
// straight to its restart value.
void CHotpointClip::SetLimits(int maxClicks, int renew) {
  m_nMaxClicks = maxClicks == 0 ? INT_MAX : maxClicks;
  m_nRenew = renew;
}

void CHotpointClip::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CHotpointClip::ReadElement(CXmlDocument* doc) {
  std::string affector;
  doc->GetStringAttribute("affector", &affector);
  affector = TrimWhite(affector);
  m_nAffector = ActionFromWord(affector);
  // Cleared first, so that a rule read again as a plain action does not keep the item of its
  // earlier reading.
  m_strItemId.clear();
  if (m_nAffector == ACTION_ITEM) doc->GetStringAttribute("item_id", &m_strItemId);
  // Has to come before ReadClips, which builds the clips' paths from this one.
  vt::logic::AppendKey(m_strPath, "affector", affector);
  int maxClicks = 0;
  int renew = 0;
  doc->GetIntAttribute("MAXCLICKS", &maxClicks);
  doc->GetIntAttribute("RENEW", &renew);
  SetLimits(maxClicks, renew);
  m_nClickCounter = 1;
  DeleteClips();
  // The owner must be set before the rule is read, or its exit mark is not made.
  if (m_pOwner && m_nAffector == ACTION_EXIT) m_pOwner->m_bExit = true;
  ReportReadProblems(affector);
  ReadClips(doc);
}

// Only logs; the values stay as read. An item rule is silent when affector and item_id are the
// same text: "key" with "key" passes, while "key" with "rope", or with "Key", is reported, since
// this comparison minds case.
void CHotpointClip::ReportReadProblems(const std::string& affectorText) const {
  const char* hotpoint = m_pOwner ? m_pOwner->GetId().c_str() : "";
  if (m_nAffector == ACTION_ITEM && m_strItemId.empty())
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpointClip::DeSerialize",
           "Hotpoint \"%s\": affector \"%s\" is no action word and there is no item_id; "
           "the rule never answers",
           hotpoint, affectorText.c_str());
  else if (m_nAffector == ACTION_ITEM && m_strItemId != affectorText)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpointClip::DeSerialize",
           "Hotpoint \"%s\": affector \"%s\" is no action word; read as the use of item \"%s\"",
           hotpoint, affectorText.c_str(), m_strItemId.c_str());
  if (m_nRenew < 0)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpointClip::DeSerialize",
           "Hotpoint \"%s\": RENEW %d is below 1; the counter starts again at 1", hotpoint,
           m_nRenew);
}

// Reads this element's own "Clip" and "ClipReference" children, in document order.
void CHotpointClip::ReadClips(CXmlDocument* doc) {
  const CXmlDocument::SPosition position = doc->GetPosition();
  const int count = doc->CountChildren();
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CHotpointClip::DeSerialize", "clips (%d)", count);
  // The rule as warnings name it: written out only for one.
  const auto owner = [this] {
    return "hotpoint \"" + (m_pOwner ? m_pOwner->GetId() : std::string()) + "\" affector " +
           std::to_string(m_nAffector);
  };
  // Sized at once so that entry i belongs to child i. A skipped child, or those after an early
  // break, leave null entries, which users of the list must expect.
  m_Clips.resize(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    std::unique_ptr<CClip> clip = CClip::FromElement(doc, tag, true);
    if (!clip) {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CHotpointClip::DeSerialize",
             "%s: child <%s> is neither a Clip nor a ClipReference; skipped", owner().c_str(),
             tag.c_str());
    } else {
      clip->SetPath(vt::logic::ChildPath(m_strPath, "/Clip"));
      clip->DeSerialize(doc);
      if (clip->HasBadChoiceAttributes()) clip->ReportChoiceAttributes(owner());
    }
    m_Clips[static_cast<size_t>(i)] = std::move(clip);
    doc->EndElement();
  }
  // Puts the cursor back on this rule's element, also after a break that left a child without
  // EndElement.
  doc->SetPosition({position.element, true});
}

// Passes the clips on as plain pointers, nulls included. The counter is only read, so asking again
// before AdvanceCounter chooses with the same click number.
CClip* CHotpointClip::ChooseClip() {
  std::vector<CClip*> clips;
  clips.reserve(m_Clips.size());
  for (const auto& clip : m_Clips) clips.push_back(clip.get());
  CGame* game = CGame::GetInstance();
  SClipChoiceRules rules;
  rules.condition = [game](const CClip& clip) { return game->EvaluateClipCondition(clip); };
  rules.standardClip = [game]() { return game->GetRandomStandardClip(); };
  return ChooseClipAmong(clips, m_nClickCounter, rules);
}

// With MAXCLICKS 3 and RENEW 2 the counter runs 1, 2, 3, 2, 3; with RENEW 0 it runs 1, 2, 3, 1.
void CHotpointClip::AdvanceCounter() {
  if (m_nClickCounter >= m_nMaxClicks) // the next click passes MAXCLICKS
    m_nClickCounter = m_nRenew > 0 ? m_nRenew : 1;
  else
    ++m_nClickCounter;
}

CClip* CHotpointClip::Execute(int ctx) {
  CClip* clip = ChooseClip();
  // Moves on even when no clip was chosen, and before RunClip, so that a counter value set by the
  // clip while it is stepped there is not advanced again.
  AdvanceCounter();
  // Resolved at the click and not while reading, so a reference may name a clip that is read after
  // this rule.
  if (clip && clip->IsReference() && m_pOwner && m_pOwner->GetLocation())
    clip = m_pOwner->GetLocation()->GetClip(clip->GetRefClipId());
  CGame::GetInstance()->RunClip(clip, ctx);
  return clip;
}
