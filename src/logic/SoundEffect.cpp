#include "logic/SoundEffect.h"

#include "logic/XmlSections.h"

void CSoundEffect::DeSerialize(CXmlDocument* doc) {
  doc->NextElement();
  doc->GetStringAttribute("name", &m_strName);
  doc->GetStringAttribute("id", &m_strId);
  m_strPath += "[@id=\"" + m_strId + "\"]";
  doc->EndElement();
}

int CSoundEffect::ReadSection(CXmlDocument* doc, std::vector<std::unique_ptr<CSoundEffect>>& out) {
  out.clear();
  const CXmlSection section = CXmlSection::Find(doc, "SoundEffects");
  out.reserve(static_cast<size_t>(section.Count("Sfx")));
  section.ForEachRecord(doc, "Sfx", [&](int) {
    auto effect = std::make_unique<CSoundEffect>();
    effect->SetPath("Game/SoundEffects/Sfx");
    effect->DeSerialize(doc);
    out.push_back(std::move(effect));
  });
  return static_cast<int>(out.size());
}
