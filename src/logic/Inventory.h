#pragma once
// The inventory: every item the story knows ("Game / Inventory / Item"), with the item
// reactions embedded. Which items the player holds is not stored here: an item is held while
// the trigger with its trigger_id is set. Never written.

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/InventoryReactions.h"

class CItem : public CXmlSerializable {
public:
  // The line of the record in its game file (0 unknown), for warnings about data.
  int GetLine() const { return m_nLine; }
  CItem() = default;

  void Serialize(CXmlDocument*) override {}
  // Steps onto the next element, reads "przedmiot", "filename", "text", "picname",
  // "cursorname", "id", the integer "trigger_id" and "displayname", appends [@id="<id>"] to
  // the path and leaves the element. A missing text stays empty; a missing trigger_id stays 0,
  // and one that is not a number, or does not fit in 32 bits, stays 0 and is logged.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);
  std::string GetNodeName() override { return "Item"; }

  // The state of the trigger trigger_id names; false when no trigger has that id (the
  // trigger look-up logs it).
  bool IsActive() const;

  const std::string& GetId() const { return m_strId; }
  const std::string& GetPrzedmiot() const { return m_strPrzedmiot; } // the item's name
  const std::string& GetFileName() const { return m_strFileName; }   // its voice
  const std::string& GetText() const { return m_strText; }
  const std::string& GetPicName() const { return m_strPicName; }
  const std::string& GetCursorName() const { return m_strCursorName; }
  const std::string& GetDisplayName() const { return m_strDisplayName; }
  int GetTriggerId() const { return m_nTriggerId; }
  // The record's own XPath: its base ("Game/Inventory/Item" unless SetPath gave another) and,
  // once read, [@id="<id>"]. Composed when asked: nothing looks it up.
  std::string GetPath() const;
  void SetPath(const std::string& path) { m_strPathBase = path; }

private:
  std::string m_strPrzedmiot;
  std::string m_strPathBase; // empty: the standard base
  std::string m_strFileName;
  std::string m_strText;
  std::string m_strPicName;
  std::string m_strCursorName;
  std::string m_strId;
  int m_nTriggerId = 0;
  std::string m_strDisplayName;
  bool m_bRead = false;

private:
  int m_nLine = 0;
};

class CInventory : public CXmlSerializable {
public:
  CInventory() = default;

  void Serialize(CXmlDocument*) override {}
  // Replaces the items with the "Item" children of the "Inventory" section under the
  // document's root (logging "items count (%d)" to "Astel"), then the reactions with the
  // "Reactions" section.
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Inventory"; }

  // The first item whose id (GetItem) or name (GetItemByName, the "przedmiot") equals the
  // argument ignoring case; null when none. Neither logs.
  CItem* GetItem(const std::string& id) const;
  CItem* GetItemByName(const std::string& name) const;
  // The reactions' clip id for the pair, in either order.
  std::string GetReactionClipId(const std::string& a, const std::string& b) const;

  // The items in document order (no null entries), as the inventory screen lists them.
  int GetItemCount() const { return static_cast<int>(m_Items.size()); }
  CItem* GetItemAt(int index) const;
  const std::vector<std::unique_ptr<CItem>>& GetItems() const { return m_Items; }
  CInventoryReactions& GetReactions() { return m_Reactions; }
  const CInventoryReactions& GetReactions() const { return m_Reactions; }

private:
  std::vector<std::unique_ptr<CItem>> m_Items;
  CInventoryReactions m_Reactions;
};
