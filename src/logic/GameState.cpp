/*
 * Holds the trigger list together with two indexes over it, by id and by lower-cased name.
 * Triggers are read from XML into a separate list, which SetTriggers then puts in place of the
 * current one. The indexes store raw pointers into the list, so RebuildIndex has to follow each
 * change of it. FindTrigger asks an index silently; GetTrigger does the same and logs a miss.
 */
#include "logic/GameState.h"
#include "logic/LogicSingletons.h"

#include <algorithm>

#include "platform/AsciiText.h"
#include "foundation/XmlSection.h"
#include "logic/TableLog.h"

namespace {} // namespace

using GameStateInstance = vt::CSingleInstance<CGameState, vt::singletons::kGameState>;

CGameState* CGameState::GetInstance() {
  return GameStateInstance::Get([] { return new CGameState(); });
}

void CGameState::Release() { GameStateInstance::Release(); }

int CGameState::ReadTriggers(CXmlDocument* doc, CTriggerList& triggers) {
  triggers.clear();
  const CXmlSection section = CXmlSection::Find(doc, "Triggers");
  section.ForEachRecordElement(doc, "Trigger", [&](int) {
    auto trigger = std::make_unique<CTrigger>();
    trigger->ReadElement(doc);
    triggers.push_back(std::move(trigger));
  });
  return static_cast<int>(triggers.size());
}

// The old triggers are destroyed before the section is looked for, so a CTrigger* taken earlier is
// dead from here on, even when the document brings no new triggers.
void CGameState::DeSerializeTriggers(CXmlDocument* doc) {
  RemoveAllTriggers();
  CTriggerList triggers;
  const int count = ReadTriggers(doc, triggers);
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CGameState::DeSerializeTriggers", "triggers count (%d)", count);
  SetTriggers(std::move(triggers));
}

void CGameState::SerializeTriggers(CXmlDocument* doc) {
  if (m_Triggers.empty()) return;
  doc->AddChild("Triggers");
  for (const auto& trigger : m_Triggers) trigger->Serialize(doc);
  doc->GoToParent();
}

void CGameState::SetTriggers(CTriggerList triggers) {
  // Nulls go first because RebuildIndex dereferences each entry.
  triggers.erase(std::remove(triggers.begin(), triggers.end(), nullptr), triggers.end());
  // The move destroys the old triggers while both indexes still point at them; no look-up may come
  // between this line and the rebuild.
  m_Triggers = std::move(triggers);
  RebuildIndex();
}

void CGameState::RemoveAllTriggers() {
  m_Triggers.clear();
  RebuildIndex();
}

// With the ids 5, 7, 5 the third emplace fails and is logged, and id 5 keeps leading to the first
// trigger. The third stays in the list, reachable by position and, if its name is unique, by name.
void CGameState::RebuildIndex() {
  m_TriggerById.clear();
  m_TriggerByName.clear();
  m_TriggerById.reserve(m_Triggers.size());
  m_TriggerByName.reserve(m_Triggers.size());
  for (const auto& trigger : m_Triggers) {
    // emplace keeps the first trigger of an id or name: the one every look-up must return.
    if (!m_TriggerById.emplace(trigger->GetId(), trigger.get()).second)
      vt::logic::LogDataProblem("CGameState::SetTriggers",
                                "Trigger \"%s\": id %d is used twice; the first trigger wins",
                                trigger->GetName().c_str(), trigger->GetId());
    if (!m_TriggerByName.emplace(vt::text::ToLowerAscii(trigger->GetName()), trigger.get()).second)
      vt::logic::LogDataProblem("CGameState::SetTriggers",
                                "Trigger name \"%s\" (id %d) is used twice; the first trigger wins",
                                trigger->GetName().c_str(), trigger->GetId());
  }
}

CTrigger* CGameState::FindTrigger(int id) const {
  const auto found = m_TriggerById.find(id);
  return found == m_TriggerById.end() ? nullptr : found->second;
}

// The name has to be lowered by the same function as the keys in RebuildIndex, or equal names
// would miss each other.
CTrigger* CGameState::FindTrigger(const std::string& name) const {
  const auto found = m_TriggerByName.find(vt::text::ToLowerAscii(name));
  return found == m_TriggerByName.end() ? nullptr : found->second;
}

CTrigger* CGameState::GetTrigger(int id) {
  CTrigger* trigger = FindTrigger(id);
  if (!trigger)
    vt::logic::LogLookupMiss("CGameState::GetTrigger", "Trigger doesn't exist (%d)", id);
  return trigger;
}

CTrigger* CGameState::GetTrigger(const std::string& name) {
  CTrigger* trigger = FindTrigger(name);
  if (!trigger)
    vt::logic::LogLookupMiss("CGameState::GetTrigger", "Trigger doesn't exist (%s)", name.c_str());
  return trigger;
}

CTrigger* CGameState::GetTriggerAt(int index) const {
  if (index < 0 || index >= GetTriggerCount()) return nullptr;
  return m_Triggers[static_cast<size_t>(index)].get();
}
