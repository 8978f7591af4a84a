#include "logic/SoundEffect.h"

#include "foundation/XmlSection.h"

void CSoundEffect::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  ReadElement(doc);
  doc->EndElement();
}

void CSoundEffect::ReadElement(CXmlDocument* doc) {
  vt::xmltable::SAttribute attributes[] = {{"name", &m_strName}, {"id", &m_strId}};
  vt::xmltable::ReadAttributes(doc, attributes);
  m_bRead = true;
}

std::string CSoundEffect::GetPath() const {
  std::string path = m_strPathBase.empty() ? "Game/SoundEffects/Sfx" : m_strPathBase;
  return m_bRead ? path + "[@id=\"" + m_strId + "\"]" : path;
}

int CSoundEffect::ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CSoundEffect>>& out) {
  out.clear();
  const CXmlSection section = CXmlSection::Find(doc, "SoundEffects");
  section.ForEachRecordElement(doc, "Sfx", [&](int) {
    auto effect = std::make_unique<CSoundEffect>();
    effect->ReadElement(doc);
    out.push_back(std::move(effect));
  });
  return static_cast<int>(out.size());
}
