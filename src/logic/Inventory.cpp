/*
 * Loads the story's items and their reactions from XML and finds items by id, name or position.
 * CInventory fills its list from one section and then lets the reactions read theirs from the same
 * document. Whether an item is held is asked of CGameState through the item's trigger id, so
 * nothing here changes when the player gains or loses one.
 */
#include "logic/Inventory.h"

#include "foundation/DataNames.h"
#include "platform/AsciiText.h"
#include "logic/GameState.h"
#include "logic/XmlSections.h"
#include "platform/log/Loging.h"

void CItem::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CItem::ReadElement(CXmlDocument* doc) {
  m_nLine = doc->GetLine();
  std::string triggerId;
  vt::xmltable::SAttribute attributes[] = {
      {"przedmiot", &m_strPrzedmiot}, {"filename", &m_strFileName},      {"text", &m_strText},
      {"picname", &m_strPicName},     {"cursorname", &m_strCursorName},  {"id", &m_strId},
      {"trigger_id", &triggerId},     {"displayname", &m_strDisplayName}};
  vt::xmltable::ReadAttributes(doc, attributes);
  // The item's pictures are files of the inventory's folder.
  if (!AcceptDataName(doc, "item picture", m_strPicName)) m_strPicName.clear();
  // A refused name is only emptied, as with the picture: the item itself stays in the list.
  if (!AcceptDataName(doc, "item cursor", m_strCursorName)) m_strCursorName.clear();
  // Index 6 is the trigger_id row of the table above, counted from 0; a row inserted before it
  // shifts this index.
  if (attributes[6].found)
    vt::logic::ScanIntAttribute(attributes[6], m_nTriggerId,
                                doc->GetWhere() + ": item \"" + m_strId + "\"");
  m_bRead = true;
}

std::string CItem::GetPath() const {
  std::string path = m_strPathBase.empty() ? "Game/Inventory/Item" : m_strPathBase;
  return m_bRead ? path + "[@id=\"" + m_strId + "\"]" : path;
}

// Looks the trigger up at each call and keeps no pointer, because replacing the trigger list would
// leave a kept one dangling.
bool CItem::IsActive() const {
  const CTrigger* trigger = CGameState::GetInstance()->GetTrigger(m_nTriggerId);
  return trigger && trigger->GetState();
}

void CInventory::DeSerialize(CXmlDocument* doc) {
  // Frees the old items, so a CItem* from an earlier look-up must not outlive this call.
  m_Items.clear();
  const CXmlSection section = CXmlSection::Find(doc, "Inventory");
  const int count = section.ForEachRecordElement(doc, "Item", [&](int) {
    auto item = std::make_unique<CItem>();
    item->ReadElement(doc);
    m_Items.push_back(std::move(item));
  });
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CInventory::DeSerialize", "items count (%d)", count);
  m_Reactions.DeSerialize(doc);
}

CItem* CInventory::GetItem(const std::string& id) const {
  for (const auto& item : m_Items)
    if (vt::text::EqualsNoCase(item->GetId(), id)) return item.get();
  return nullptr;
}

CItem* CInventory::GetItemByName(const std::string& name) const {
  for (const auto& item : m_Items)
    if (vt::text::EqualsNoCase(item->GetPrzedmiot(), name)) return item.get();
  return nullptr;
}

std::string CInventory::GetReactionClipId(const std::string& a, const std::string& b) const {
  return m_Reactions.GetClipId(a, b);
}

CItem* CInventory::GetItemAt(int index) const {
  // With 4 items, 0 to 3 are valid; -1 and 4 give null.
  if (index < 0 || index >= GetItemCount()) return nullptr;
  return m_Items[static_cast<size_t>(index)].get();
}
