#include "logic/Inventory.h"

#include "logic/GameState.h"
#include "logic/XmlSections.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

void CItem::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  doc->GetStringAttribute("przedmiot", &m_strPrzedmiot);
  doc->GetStringAttribute("filename", &m_strFileName);
  doc->GetStringAttribute("text", &m_strText);
  doc->GetStringAttribute("picname", &m_strPicName);
  doc->GetStringAttribute("cursorname", &m_strCursorName);
  doc->GetStringAttribute("id", &m_strId);
  vt::logic::ReadIntAttribute(doc, "trigger_id", m_nTriggerId, "Item \"" + m_strId + "\"");
  doc->GetStringAttribute("displayname", &m_strDisplayName);
  m_strPath += "[@id=\"" + m_strId + "\"]";
  doc->EndElement();
}

bool CItem::IsActive() const {
  const CTrigger* trigger = CGameState::GetInstance()->GetTrigger(m_nTriggerId);
  return trigger && trigger->GetState();
}

void CInventory::DeSerialize(CXmlDocument* doc) {
  m_Items.clear();
  const CXmlSection section = CXmlSection::Find(doc, "Inventory");
  const int count = section.Count("Item");
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CInventory::DeSerialize", "items count (%d)", count);
  m_Items.reserve(static_cast<size_t>(count));
  section.ForEachRecord(doc, "Item", [&](int) {
    auto item = std::make_unique<CItem>();
    item->SetPath("Game/Inventory/Item");
    item->DeSerialize(doc);
    m_Items.push_back(std::move(item));
  });
  m_Reactions.DeSerialize(doc);
}

CItem* CInventory::GetItem(const std::string& id) const {
  for (const auto& item : m_Items)
    if (vt::fs::EqualsNoCase(item->GetId(), id)) return item.get();
  return nullptr;
}

CItem* CInventory::GetItemByName(const std::string& name) const {
  for (const auto& item : m_Items)
    if (vt::fs::EqualsNoCase(item->GetPrzedmiot(), name)) return item.get();
  return nullptr;
}

std::string CInventory::GetReactionClipId(const std::string& a, const std::string& b) const {
  return m_Reactions.GetClipId(a, b);
}

CItem* CInventory::GetItemAt(int index) const {
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_Items[static_cast<size_t>(index)].get();
}
