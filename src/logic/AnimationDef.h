#pragma once
// An animation definition: one row of the game file's animation table ("Game / Animations /
// Animation"). Clips name animations by id; the scene loads and plays them by name.
//
// Direction families: a row whose group is exactly "GROUP" (case-sensitive) heads a family of
// per-direction animations; each member has the head's name as its group, its own character
// and a name ending in the direction letter "A" to "H". `CGame::GetAnimByDirection` finds the
// member; every look-up compares ignoring case and returns the first row in document order.

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

// True for the two characters a clip's animation or action can play, "Tevo" and "Bramsel"
// (ignoring case).
bool IsPlayableCharacter(const std::string& name);

class CAnimationDef : public CXmlSerializable {
public:
  CAnimationDef() = default;
  CAnimationDef(std::string id, std::string name, std::string character, std::string group);

  // The table is never written.
  void Serialize(CXmlDocument*) override {}
  // Steps onto the next element, reads "name", "id", "character", "group" (a missing one stays
  // empty), appends [@id="<id>"] to the path and leaves the element.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);

  // Reads the "Animation" children of the "Animations" section under the document's root into
  // out (replacing what it held); other elements there are skipped with a log line. Returns
  // the number read.
  static int ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CAnimationDef>>& out);

  const std::string& GetId() const { return m_strId; }
  const std::string& GetName() const { return m_strName; }
  const std::string& GetCharacter() const { return m_strCharacter; }
  const std::string& GetGroup() const { return m_strGroup; }
  // True for the head of a direction family: the group is exactly "GROUP".
  bool IsFamilyHead() const { return m_strGroup == "GROUP"; }

  // The record's own XPath: its base ("Game/Animations/Animation" unless SetPath gave another)
  // and, once read, [@id="<id>"]. Composed when asked: nothing looks it up.
  std::string GetPath() const;
  void SetPath(const std::string& path) { m_strPathBase = path; }

private:
  std::string m_strId;
  std::string m_strName;
  std::string m_strPathBase; // empty: the standard base
  std::string m_strCharacter;
  std::string m_strGroup;
  bool m_bRead = false;
};
