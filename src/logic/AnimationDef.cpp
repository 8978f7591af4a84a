/*
 * Fills animation rows from the game file's attributes, one at a time or a whole section at once,
 * and composes each row's XPath on request. Both ways of reading rest on shared helpers that work
 * on any record type.
 */
#include "logic/AnimationDef.h"

#include <utility>

#include "platform/AsciiText.h"
#include "foundation/XmlSection.h"
#include "logic/XmlSections.h"

bool IsPlayableCharacter(const std::string& name) {
  return vt::text::EqualsNoCase(name, "Tevo") || vt::text::EqualsNoCase(name, "Bramsel");
}

CAnimationDef::CAnimationDef(std::string id, std::string name, std::string character,
                             std::string group)
    : m_strId(std::move(id)), m_strName(std::move(name)), m_strCharacter(std::move(character)),
      m_strGroup(std::move(group)) {}

void CAnimationDef::DeSerialize(CXmlDocument* doc) { vt::logic::ReadOneRecord(doc, *this); }

void CAnimationDef::ReadElement(CXmlDocument* doc) {
  vt::xmltable::SAttribute attributes[] = {{"name", &m_strName},
                                           {"id", &m_strId},
                                           {"character", &m_strCharacter},
                                           {"group", &m_strGroup}};
  vt::xmltable::ReadAttributes(doc, attributes);
  // Set even when no id was found; the path then ends in [@id=""].
  m_bRead = true;
}

std::string CAnimationDef::GetPath() const {
  // With no base set and id "12" read, this gives Game/Animations/Animation[@id="12"]. A row built
  // by the constructor was never read, so its path has no id part although it has an id.
  std::string path = m_strPathBase.empty() ? "Game/Animations/Animation" : m_strPathBase;
  return m_bRead ? path + "[@id=\"" + m_strId + "\"]" : path;
}

int CAnimationDef::ReadSection(CXmlDocument* doc,
                               std::vector<std::unique_ptr<CAnimationDef>>& out) {
  return vt::logic::ReadRecordSection(doc, "Animations", "Animation", out);
}
