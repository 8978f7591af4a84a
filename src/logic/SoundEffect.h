#pragma once
// A sound-effect definition: one row of "Game / SoundEffects / Sfx" with an id and a name.
// The game keeps the table for as long as its model lives; nothing looks rows up (the
// "playsound" action plays a sound by the name written in the clip).

#include <memory>
#include <string>
#include <vector>

#include "foundation/XmlDocument.h"

class CSoundEffect : public CXmlSerializable {
public:
  CSoundEffect() = default;

  // The table is never written.
  void Serialize(CXmlDocument*) override {}
  // Steps onto the next element, reads "name" and "id" (a missing one stays empty), appends
  // [@id="<id>"] to the path and leaves the element.
  void DeSerialize(CXmlDocument* doc) override;
  // The same reading of the element the cursor stands on, without moving the cursor.
  void ReadElement(CXmlDocument* doc);

  // Reads the "Sfx" children of the "SoundEffects" section under the document's root into out
  // (replacing what it held); other elements there are skipped with a log line. Returns the
  // number read.
  static int ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CSoundEffect>>& out);

  const std::string& GetId() const { return m_strId; }
  const std::string& GetName() const { return m_strName; }
  // The record's own XPath: its base ("Game/SoundEffects/Sfx" unless SetPath gave another)
  // and, once read, [@id="<id>"]. Composed when asked: nothing looks it up.
  std::string GetPath() const;
  void SetPath(const std::string& path) { m_strPathBase = path; }

private:
  std::string m_strId;
  std::string m_strName;
  std::string m_strPathBase; // empty: the standard base
  bool m_bRead = false;
};
