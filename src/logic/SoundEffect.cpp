/*
 * Reads sound-effect rows from the game XML: ReadSection fills a list through the shared template,
 * which calls ReadElement per row, while DeSerialize adds the cursor steps for a single row.
 */
#include "logic/SoundEffect.h"

#include "foundation/XmlSection.h"
#include "logic/XmlSections.h"

void CSoundEffect::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CSoundEffect::ReadElement(CXmlDocument* doc) {
  vt::xmltable::SAttribute attributes[] = {{"name", &m_strName}, {"id", &m_strId}};
  vt::xmltable::ReadAttributes(doc, attributes);
  // Set even when the id is missing, so GetPath then appends an empty one: [@id=""].
  m_bRead = true;
}

std::string CSoundEffect::GetPath() const {
  std::string path = m_strPathBase.empty() ? "Game/SoundEffects/Sfx" : m_strPathBase;
  return m_bRead ? path + "[@id=\"" + m_strId + "\"]" : path;
}

int CSoundEffect::ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CSoundEffect>>& out) {
  return vt::logic::ReadRecordSection(doc, "SoundEffects", "Sfx", out);
}
