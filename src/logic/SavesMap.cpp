/*
 * Holds one shared map of text pairs and moves it as a whole between memory and an XML file.
 * LoadFile checks the size, opens the document and lets DeSerialize replace the map; SaveFile
 * opens it for writing and lets Serialize append the pairs before Close puts them on disk.
 * SetSaveName changes memory only, so a new pair outlasts the run only after a SaveFile.
 */
#include "logic/SavesMap.h"
#include "logic/LogicSingletons.h"

#include "foundation/PlayerData.h"
#include "foundation/XmlFile.h"
#include "foundation/XmlSection.h"
#include "logic/TableLog.h"

namespace {} // namespace

using SavesMapInstance = vt::CSingleInstance<CSavesMap, vt::singletons::kSavesMap>;

CSavesMap* CSavesMap::GetInstance() {
  // The factory is a lambda inside a member function because the constructor is private.
  return SavesMapInstance::Get([] { return new CSavesMap(); });
}

void CSavesMap::Release() { SavesMapInstance::Release(); }

void CSavesMap::Serialize(CXmlDocument* doc) {
  for (const auto& [key, value] : m_Map) {
    doc->AddChild("Save");
    doc->SetStringAttribute("SaveName", key);
    doc->SetStringAttribute("name", value);
    // Steps back up so that the next Save becomes a sibling instead of a child of this one.
    doc->GoToParent();
  }
}

void CSavesMap::DeSerialize(CXmlDocument* doc) {
  m_Map.clear();
  const CXmlSection section = CXmlSection::Root(doc);
  section.ForEachRecord(doc, "Save", [&](int index) {
    doc->NextElement();
    // Each element stands alone: a missing attribute is not taken from the element before.
    std::string key;
    std::string value;
    const bool hasKey = doc->GetStringAttribute("SaveName", &key) == XML_SUCCESS;
    const bool hasValue = doc->GetStringAttribute("name", &value) == XML_SUCCESS;
    // Leaves the element before the checks below, so the early return for an incomplete record
    // cannot skip this step.
    doc->EndElement();
    if (!hasKey || !hasValue) {
      vt::logic::LogDataProblem("CSavesMap::DeSerialize", "Save %d of %s lacks \"%s\"; skipped",
                                index + 1, section.GetSource().c_str(),
                                hasKey ? "name" : "SaveName");
      return;
    }
    const auto [where, inserted] = m_Map.insert_or_assign(key, value);
    if (!inserted)
      vt::logic::LogDataProblem("CSavesMap::DeSerialize",
                                "Save \"%s\" stands twice in %s; the last one (\"%s\") is kept",
                                key.c_str(), section.GetSource().c_str(), value.c_str());
  });
}

bool CSavesMap::GetSaveName(const std::string& key, std::string& value) const {
  const auto found = m_Map.find(key);
  if (found == m_Map.end()) return false;
  value = found->second;
  return true;
}

void CSavesMap::SetSaveName(const std::string& key, const std::string& value) {
  m_Map[key] = value;
}

bool CSavesMap::LoadFile(const std::string& path) {
  // Both early returns come before DeSerialize, whose first step clears the map, so a failed open
  // keeps the old pairs.
  if (!CPlayerData::SizeAllowed(path, kMaxSavesMapFileBytes, "The saves map")) return false;
  CXmlFile file(path);
  if (file.Open(0, GetNodeName()) != XML_SUCCESS) return false; // the file layer logs why
  DeSerialize(&file);
  file.Close();
  return true;
}

bool CSavesMap::SaveFile(const std::string& path) {
  CXmlFile file(path);
  if (file.Open(1, GetNodeName()) != XML_SUCCESS) {
    vt::logic::LogDataProblem("CSavesMap::SaveFile", "Could not start the saves map \"%s\"",
                              path.c_str());
    return false;
  }
  Serialize(&file);
  return file.Close() == XML_SUCCESS; // Close saves atomically and logs a failure
}
