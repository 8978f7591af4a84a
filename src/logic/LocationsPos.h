#pragma once
// Character placements ("Game / LocationsPositions / Locationpos"): where Tevo and Bramsel
// stand, and optionally which way they face, when they arrive in a location from another.
// One row per ordered pair (location left, location entered); at the start of an act the pair
// is (start location, "NULL"). Never written.

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

class CLocationPos : public CXmlSerializable {
public:
  // The line of the record in its game file (0 unknown), for warnings about data.
  int GetLine() const { return m_nLine; }
  CLocationPos() = default;

  void Serialize(CXmlDocument*) override {}
  // Steps onto the next element, reads "source", "dest", the integers "tevo_x", "tevo_y",
  // "bramsel_x", "bramsel_y" and the texts "tevo_direction", "bramsel_direction", and leaves
  // the element. A missing or non-numeric coordinate stays 0 (a non-numeric one is logged).
  // A direction is kept only when its first letter is "A" to "H" (a small letter is taken as
  // its capital); any other non-empty direction is logged and dropped, so the character keeps
  // the direction it had.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);
  std::string GetNodeName() override { return "Locationpos"; }
  // "Placement (<source>, <dest>)", for log lines.
  std::string Describe() const;

  std::string m_strSource;
  std::string m_strDest;
  int m_nTevoX = 0;
  int m_nTevoY = 0;
  int m_nBramselX = 0;
  int m_nBramselY = 0;
  std::string m_strTevoDirection; // "" keeps the direction; else a letter "A".."H" first
  std::string m_strBramselDirection;

private:
  int m_nLine = 0;
};

class CLocationsPos : public CXmlSerializable {
public:
  CLocationsPos() = default;

  void Serialize(CXmlDocument*) override {}
  // Replaces the rows with the "Locationpos" children of the "LocationsPositions" section under
  // the document's root. Logs "locations positions count (%d)" to "Astel".
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "LocationsPositions"; }

  // The first row whose source and dest equal the arguments ignoring case: true and its eight
  // values. False (logged twice) with the outputs untouched when there is none.
  bool GetCharsPos(const std::string& source, const std::string& dest, int& tevoX, int& tevoY,
                   int& bramselX, int& bramselY, std::string& tevoDirection,
                   std::string& bramselDirection) const;

  int GetRowCount() const { return static_cast<int>(m_Rows.size()); }
  const CLocationPos* GetRow(int index) const;
  void SetRows(std::vector<std::unique_ptr<CLocationPos>> rows) { m_Rows = std::move(rows); }

private:
  std::vector<std::unique_ptr<CLocationPos>> m_Rows;
};
