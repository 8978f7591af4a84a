#pragma once
// The logic side of a location ("Location" in an act): its own clips (which clip references
// name by id) and its logic hotpoints. It pairs with the scene's location of the same name.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/XmlDocument.h"
#include "logic/Clip.h"
#include "logic/LogicHotpoint.h"

class CLogicLocation : public CXmlSerializable {
public:
  CLogicLocation() = default;
  ~CLogicLocation() override;
  CLogicLocation(const CLogicLocation&) = delete;
  CLogicLocation& operator=(const CLogicLocation&) = delete;

  void Serialize(CXmlDocument* /*doc*/) override {}
  // Steps onto the next element ("Location"), reads it, its "Clips" and its "Hotpoints" (each
  // found by name), and leaves it.
  void DeSerialize(CXmlDocument* doc) override;
  // Reads the element under the cursor without stepping onto or off it. actId names the act
  // whose id every hotpoint id should start with (empty: not checked).
  void ReadElement(CXmlDocument* doc, const std::string& actId = {});
  std::string GetNodeName() override { return "Location"; }

  // Deletes every clip, then every hotpoint.
  void Clear();

  // The first hotpoint whose id equals id ignoring case; null and a logged miss when none.
  CLogicHotpoint* GetHotpoint(const std::string& id) const;
  // The same without the log line.
  CLogicHotpoint* FindHotpoint(const std::string& id) const;
  // The first clip whose id equals id ignoring case; null when none (not logged).
  CClip* GetClip(const std::string& id) const;

  std::string GetName() const { return m_strName; }
  std::string GetDisplayName() const { return m_strDisplayName; }
  std::string GetTechMap() const { return m_strTechMap; }
  const std::string& GetPath() const { return m_strPath; }
  void SetPath(std::string path) { m_strPath = std::move(path); }
  const std::vector<std::unique_ptr<CClip>>& GetClips() const { return m_Clips; }
  const std::vector<std::unique_ptr<CLogicHotpoint>>& GetHotpoints() const { return m_Hotpoints; }

  // For tests and tools.
  void SetIdentity(const std::string& name, const std::string& displayName);
  void AddClip(std::unique_ptr<CClip> clip) { m_Clips.push_back(std::move(clip)); }
  void AddHotpoint(std::unique_ptr<CLogicHotpoint> hotpoint);

  // The technical map chosen at run time ("settechmap"); a saved game keeps it.
  std::string m_strTechMap;

private:
  void ReadClips(CXmlDocument* doc);
  void ReadHotpoints(CXmlDocument* doc, const std::string& actId);

  std::string m_strName;
  std::string m_strDisplayName;
  std::vector<std::unique_ptr<CLogicHotpoint>> m_Hotpoints;
  std::vector<std::unique_ptr<CClip>> m_Clips;
  std::string m_strPath;
};

// Logs every clip of a list that has no id or repeats an earlier id (look-ups take the
// first). listName names the list for the log line.
void ReportClipIds(const std::vector<std::unique_ptr<CClip>>& clips, const std::string& listName);
