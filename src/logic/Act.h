#pragma once
// An act ("Act" under "Acts"): its logic locations in document order; the first is where
// the act starts.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/LogicLocation.h"

class CAct : public CXmlSerializable {
public:
  CAct() = default;
  ~CAct() override;
  CAct(const CAct&) = delete;
  CAct& operator=(const CAct&) = delete;

  void Serialize(CXmlDocument* /*doc*/) override {}
  // Reads the act from the "Act" element the cursor stands on, and its "Location" children.
  // The cursor ends on the act element.
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Act"; }

  void RemoveAllLocations();

  // The first location whose name equals name ignoring case; null when none (not logged).
  CLogicLocation* FindLocation(const std::string& name) const;
  // The first hotpoint of that id over the locations in document order; null when none.
  CLogicHotpoint* FindLogicHotpoint(const std::string& id) const;

  std::string GetXPath() const { return m_strPath; }
  void SetPath(std::string path) { m_strPath = std::move(path); }
  const std::string& GetId() const { return m_strId; }
  const std::string& GetName() const { return m_strName; }
  CLogicLocation* GetStartLocation() const { return m_pStartLocation; }
  const std::vector<std::unique_ptr<CLogicLocation>>& GetLocations() const { return m_Locations; }

  // For tests and tools.
  void SetIdentity(const std::string& id, const std::string& name) {
    m_strId = id;
    m_strName = name;
  }
  void AddLocation(std::unique_ptr<CLogicLocation> location);

private:
  std::string m_strId;
  std::string m_strName;
  std::vector<std::unique_ptr<CLogicLocation>> m_Locations;
  std::string m_strPath;
  CLogicLocation* m_pStartLocation = nullptr; // the first location read; not owned
};
