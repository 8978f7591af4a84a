#include "logic/SoundEffect.h"

#include "logic/XmlSections.h"

void CSoundEffect::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  vt::logic::SAttribute attributes[] = {{"name", &m_strName}, {"id", &m_strId}};
  vt::logic::ReadAttributes(doc, attributes);
  m_strPath.append("[@id=\"").append(m_strId).append("\"]");
  doc->EndElement();
}

int CSoundEffect::ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CSoundEffect>>& out) {
  out.clear();
  const CXmlSection section = CXmlSection::Find(doc, "SoundEffects");
  section.ForEachRecord(doc, "Sfx", [&](int) {
    auto effect = std::make_unique<CSoundEffect>();
    effect->SetPath("Game/SoundEffects/Sfx");
    effect->DeSerialize(doc);
    out.push_back(std::move(effect));
  });
  return static_cast<int>(out.size());
}
