#include "logic/Clip.h"

#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipText.h"
#include "platform/fs/FileSystem.h"
#include "platform/log/Loging.h"

namespace {

// Attribute texts a child that lacks them takes from the child before it in the same clip.
struct SHeldTexts {
  SClipActionTexts action; // from the last "ClipAction"
  std::string popup;       // these three from the last child of either kind
  std::string groupElem;
  std::string character;
};

// Reads an attribute into held only when it is present, so a missing one keeps the held text.
void ReadHeld(CXmlDocument* doc, const char* name, std::string& held) {
  doc->GetStringAttribute(name, &held);
}

// Reads an int attribute of the choice; notes it in bad when missing or not a number.
void ReadChoiceInt(CXmlDocument* doc, const char* name, int& value, std::string& bad) {
  std::string text;
  if (doc->GetStringAttribute(name, &text) != XML_SUCCESS || !ScanInt(text, value)) {
    if (!bad.empty()) bad += ", ";
    bad += name;
  }
}

std::unique_ptr<CClipElement> ReadAction(CXmlDocument* doc, SHeldTexts& held,
                                         const std::string& clipId) {
  SClipActionTexts& t = held.action;
  ReadHeld(doc, "actionID", t.actionId);
  ReadHeld(doc, "name", t.name);
  ReadHeld(doc, "params", t.params);
  ReadHeld(doc, "sfx", t.sfx);
  ReadHeld(doc, "wave", t.wave);
  ReadHeld(doc, "text", t.text);
  int keywords = CountActionKeywords(t.name);
  if (keywords == 0) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
           "Clip \"%s\": action \"%s\" has no known keyword in its name \"%s\"; the clip stops there",
           clipId.c_str(), t.actionId.c_str(), t.name.c_str());
    return nullptr;
  }
  if (keywords > 1)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
           "Clip \"%s\": action \"%s\" names several keywords in \"%s\"; read as \"%s\"",
           clipId.c_str(), t.actionId.c_str(), t.name.c_str(), FindActionKeyword(t.name).c_str());
  return CreateClipAction(t);
}

} // namespace

CClip::CClip(const std::string& refClipId) : m_bReference(true), m_strRefClipId(refClipId) {}

CClip::~CClip() { RemoveAll(); }

void CClip::RemoveAll() { m_Elements.clear(); }

CClipElement* CClip::GetElement(int index) const {
  if (index < 0 || index >= GetElementCount()) return nullptr;
  return m_Elements[static_cast<size_t>(index)].get();
}

bool CClip::UsesBramsel() const {
  for (const auto& element : m_Elements)
    if (element && vt::fs::EqualsNoCase(element->GetCharacter(), "Bramsel")) return true;
  return false;
}

void CClip::SetChoice(const std::string& constraintId, const std::string& n, int s, int g,
                      int bigG) {
  m_strConstraintId = constraintId;
  m_strN = n;
  m_nS = s;
  m_ng = g;
  m_nG = bigG;
}

void CClip::ReportChoiceAttributes(const std::string& owner) const {
  if (m_strBadChoiceAttributes.empty()) return;
  VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
         "Clip \"%s\" of %s: %s missing or not a number; taken as empty or 0",
         m_strId.c_str(), owner.c_str(), m_strBadChoiceAttributes.c_str());
}

void CClip::DeSerialize(CXmlDocument* doc) {
  ReadAttributes(doc);
  if (m_bReference) return;
  m_strPath += "[@id=\"" + m_strId + "\"]";
  RemoveAll();
  ReadElements(doc);
}

void CClip::ReadAttributes(CXmlDocument* doc) {
  doc->GetStringAttribute("id", &m_strId);
  doc->GetStringAttribute("name", &m_strName);
  doc->GetStringAttribute("constraintID", &m_strConstraintId);
  m_strBadChoiceAttributes.clear();
  ReadChoiceInt(doc, "S", m_nS, m_strBadChoiceAttributes);
  if (doc->GetStringAttribute("N", &m_strN) != XML_SUCCESS)
    m_strBadChoiceAttributes += m_strBadChoiceAttributes.empty() ? "N" : ", N";
  ReadChoiceInt(doc, "g", m_ng, m_strBadChoiceAttributes);
  ReadChoiceInt(doc, "G", m_nG, m_strBadChoiceAttributes);
}

// Reads exactly this clip's own child elements, whatever their number and names.
void CClip::ReadElements(CXmlDocument* doc) {
  const CXmlDocument::SPosition clipPosition = doc->GetPosition();
  const int count = doc->CountChildren();
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CClip::DeSerialize", "animation & action clips count (%d)",
         count);
  m_Elements.resize(static_cast<size_t>(count));
  SHeldTexts held;
  for (int i = 0; i < count; ++i) {
    doc->NextElement();
    std::string tag;
    if (doc->GetTagName(&tag) != XML_SUCCESS) break;
    std::unique_ptr<CClipElement> element;
    if (tag == "ClipAnimation") {
      auto animation = std::make_unique<CClipAnimation>();
      animation->DeSerialize(doc);
      element = std::move(animation);
    } else if (tag == "ClipAction") {
      element = ReadAction(doc, held, m_strId);
    } else {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
             "Clip \"%s\": child <%s> is neither a ClipAnimation nor a ClipAction; the clip stops there",
             m_strId.c_str(), tag.c_str());
    }
    ReadHeld(doc, "popup", held.popup);
    ReadHeld(doc, "groupelem", held.groupElem);
    ReadHeld(doc, "character", held.character);
    if (element) {
      element->SetPopupKind(PopupKindFromString(held.popup));
      element->SetGroupElem(held.groupElem);
      element->SetCharacter(held.character);
    }
    m_Elements[static_cast<size_t>(i)] = std::move(element);
    doc->EndElement();
  }
  doc->SetPosition({clipPosition.element, true});
}
