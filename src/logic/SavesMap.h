#pragma once
// The saves map: which game file (act file) was running when each save file was written.
// Keys are the save file's path relative to the resource folder, values the game file's path
// relative to it; both as the saved game computes them. Keys are unique and compared exactly.
//
// The file "saves_map.xml": root "Saves" with one <Save SaveName="key" name="value"/> per pair,
// in key order. It is read once at start-up and written back in full, atomically, after
// every save.

#include <map>
#include <string>

#include "foundation/XmlDocument.h"

class CSavesMap : public CXmlSerializable {
public:
  static CSavesMap* GetInstance();
  static void Release();

  // One "Save" element per pair under the cursor's current element (the root "Saves").
  void Serialize(CXmlDocument* doc) override;
  // Replaces the map with the "Save" children of the document's root. An element without
  // "SaveName" or without "name" is skipped with a log line; a key that occurs twice keeps
  // the last value read (logged). Other elements are skipped with a log line.
  void DeSerialize(CXmlDocument* doc) override;
  std::string GetNodeName() override { return "Saves"; }

  // True and the value when the key is in the map; false with value untouched otherwise.
  bool GetSaveName(const std::string& key, std::string& value) const;
  // Inserts the pair, or replaces the value of an existing key.
  void SetSaveName(const std::string& key, const std::string& value);
  void Clear() { m_Map.clear(); }
  const std::map<std::string, std::string>& GetPairs() const { return m_Map; }

  // Reads the map from the file (DeSerialize). A missing or malformed file leaves the map as
  // it was and returns false (logged).
  bool LoadFile(const std::string& path);
  // Writes the whole map to the file, replacing it atomically; false (logged) when it could
  // not be written, and the old file is then untouched.
  bool SaveFile(const std::string& path);

private:
  CSavesMap() = default;
  std::map<std::string, std::string> m_Map;
};
