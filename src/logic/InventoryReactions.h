#pragma once
// Item reactions ("Game / Reactions / Reaction"): which inventory clip runs when the player
// uses one item on another, or an action cursor on an item. A reaction is symmetric: the row
// (a, b) also answers (b, a). Never written.

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

class CReaction : public CXmlSerializable {
public:
  // The line of the record in its game file (0 unknown), for warnings about data.
  int GetLine() const { return m_nLine; }
  CReaction() = default;
  CReaction(std::string id1, std::string id2, std::string clipId);

  void Serialize(CXmlDocument*) override {}
  // Steps onto the next element, reads "id1", "id2", "clip_id" (a missing one stays empty) and
  // leaves the element.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);
  std::string GetNodeName() override { return "Reaction"; }

  const std::string& GetId1() const { return m_strId1; }
  const std::string& GetId2() const { return m_strId2; }
  const std::string& GetClipId() const { return m_strClipId; }

private:
  std::string m_strId1; // an item id or an action word ("OKO", "REKA", ...)
  std::string m_strId2;
  std::string m_strClipId; // a clip of "Inventory Clips"

private:
  int m_nLine = 0;
};

class CInventoryReactions : public CXmlSerializable {
public:
  CInventoryReactions() = default;

  void Serialize(CXmlDocument*) override {}
  // Replaces the rows with the "Reaction" children of the "Reactions" section under the
  // document's root. Logs "reactions count (%d)" to "Astel".
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Reactions"; }

  // The clip id of the first row pairing a and b in either order, ignoring case; "" (logged
  // twice) when there is none.
  std::string GetClipId(const std::string& a, const std::string& b) const;

  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  const CReaction* GetRow(int index) const;
  void SetRows(std::vector<std::unique_ptr<CReaction>> rows) { m_Rows = std::move(rows); }

private:
  std::vector<std::unique_ptr<CReaction>> m_Rows;
};
