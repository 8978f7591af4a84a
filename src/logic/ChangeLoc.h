#pragma once
// The change-location table ("Game / ChangeLocations / ChangeLoc"): which clip runs when the
// player arrives in a location. Rows name a location, a clip among the game's "Change
// locations Clips" and a condition; several rows may name one location, and the first (in
// document order) whose condition exists and holds gives the clip. Never written.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

class CConstraint;

// Finds a condition by id (ignoring case; the first match), or null. The game passes its own
// `CGame::GetConstraint`.
using CConstraintFinder = std::function<CConstraint*(const std::string& id)>;

class CChangeLocItem : public CXmlSerializable {
public:
  // The line of the record in its game file (0 unknown), for warnings about data.
  int GetLine() const { return m_nLine; }
  CChangeLocItem() = default;
  CChangeLocItem(std::string name, std::string clipId, std::string constId);

  void Serialize(CXmlDocument*) override {}
  // Steps onto the next element, reads "name", "clip_id", "const_id" (a missing one stays
  // empty) and leaves the element.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);
  std::string GetNodeName() override { return "ChangeLoc"; }

  const std::string& GetName() const { return m_strName; }
  const std::string& GetClipId() const { return m_strClipId; }
  const std::string& GetConstId() const { return m_strConstId; }

private:
  std::string m_strName;    // the location, compared ignoring case
  std::string m_strClipId;  // a clip of "Change locations Clips"
  std::string m_strConstId; // the condition that must hold

private:
  int m_nLine = 0;
};

class CChangeLoc : public CXmlSerializable {
public:
  CChangeLoc() = default;

  void Serialize(CXmlDocument*) override {}
  // Replaces the rows with the "ChangeLoc" children of the "ChangeLocations" section under the
  // document's root (none when the section is missing or empty). Logs "Change locations count
  // (%d)" to "Astel"; other elements in the section are skipped with a log line.
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "ChangeLocations"; }

  // Where GetClipId looks conditions up. Without a finder no condition exists.
  void SetConstraintFinder(CConstraintFinder finder) { m_ConstraintFinder = std::move(finder); }

  // The clip id of the first row whose name equals location ignoring case and whose condition
  // exists and evaluates true; "" (logged twice) when there is none.
  std::string GetClipId(const std::string& location) const;
  std::string GetClipId(const std::string& location, const CConstraintFinder& findConstraint) const;
  // Empties out, then appends the clip id of every row for the location whose clip id is not
  // empty, in document order; conditions are not evaluated. Logs twice when none is found.
  void GetClipsId(const std::string& location, std::vector<std::string>& out) const;

  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  const CChangeLocItem* GetRow(int index) const;
  // Replaces the rows (for tools and tests that build a table without a file).
  void SetRows(std::vector<std::unique_ptr<CChangeLocItem>> rows) { m_Rows = std::move(rows); }

private:
  std::vector<std::unique_ptr<CChangeLocItem>> m_Rows;
  CConstraintFinder m_ConstraintFinder;
};
