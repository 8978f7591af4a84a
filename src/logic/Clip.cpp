#include "logic/Clip.h"

#include "foundation/DataNames.h"
#include "foundation/TextNoCase.h"
#include "logic/ClipActionCheck.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipAttributes.h"
#include "logic/ClipText.h"
#include "platform/log/Loging.h"

namespace {

// Attribute texts a child that lacks them takes from the child before it in the same clip.
struct SHeldTexts {
  SClipActionTexts action; // from the last "ClipAction"
  std::string popup;       // these three from the last child of either kind
  std::string groupElem;
  std::string character;
};

void NoteBad(std::string& bad, const char* name) {
  if (!bad.empty()) bad += ", ";
  bad += name;
}

// An int attribute of the choice; noted in bad when missing or not a number.
void ReadChoiceInt(const SWantedAttribute& attribute, int& value, std::string& bad) {
  if (!attribute.found || !ScanInt(*attribute.value, value)) NoteBad(bad, attribute.name);
}

// The animation element's own attributes and the three every child passes on.
std::unique_ptr<CClipElement> ReadAnimation(CXmlDocument* doc, SHeldTexts& held) {
  std::string animationId, voice, text, sfx, params;
  SWantedAttribute wanted[] = {{"animationID", &animationId}, {"wavename", &voice},
                               {"text", &text},               {"sfx", &sfx},
                               {"params", &params},           {"popup", &held.popup},
                               {"groupelem", &held.groupElem}, {"character", &held.character}};
  ReadAttributesOnce(doc, wanted, 8);
  // A sound whose name leaves the sounds' folders is not played.
  if (!AcceptDataName(doc, "voice", voice)) voice.clear();
  if (!AcceptDataName(doc, "sound effect", sfx)) sfx.clear();
  auto animation = std::make_unique<CClipAnimation>();
  animation->SetTexts(animationId, voice, text, sfx, params);
  return animation;
}

std::unique_ptr<CClipElement> ReadAction(CXmlDocument* doc, SHeldTexts& held,
                                         const std::string& clipId) {
  SClipActionTexts& t = held.action;
  SWantedAttribute wanted[] = {{"actionID", &t.actionId}, {"name", &t.name},
                               {"params", &t.params},     {"sfx", &t.sfx},
                               {"wave", &t.wave},         {"text", &t.text},
                               {"popup", &held.popup},    {"groupelem", &held.groupElem},
                               {"character", &held.character}};
  ReadAttributesOnce(doc, wanted, 9);
  int keywords = 0;
  const char* keyword = FindActionKeywords(t.name, keywords);
  if (!keyword) {
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
           "%s: clip \"%s\": action \"%s\" has no known keyword in its name \"%s\"; the clip stops there",
           doc->GetWhere().c_str(), clipId.c_str(), t.actionId.c_str(), t.name.c_str());
    return nullptr;
  }
  if (keywords > 1)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
           "%s: clip \"%s\": action \"%s\" names several keywords in \"%s\"; read as \"%s\"",
           doc->GetWhere().c_str(), clipId.c_str(), t.actionId.c_str(), t.name.c_str(), keyword);
  auto action = CreateClipAction(t, keyword);
  CheckActionTexts(t, keyword, doc->GetWhere(), clipId);
  return action;
}

} // namespace

CClip::CClip(const std::string& refClipId) : m_bReference(true), m_strRefClipId(refClipId) {}

CClip::~CClip() { RemoveAll(); }

std::unique_ptr<CClip> CClip::FromElement(CXmlDocument* doc, const std::string& tag,
                                          bool referencesAllowed) {
  if (tag == "Clip") return std::make_unique<CClip>();
  if (tag != "ClipReference" || !referencesAllowed) return nullptr;
  std::string refId;
  doc->GetStringAttribute("clipId", &refId);
  return std::make_unique<CClip>(refId);
}

void CClip::RemoveAll() { m_Elements.clear(); }

CClipElement* CClip::GetElement(int index) const {
  if (index < 0 || index >= GetElementCount()) return nullptr;
  return m_Elements[static_cast<size_t>(index)].get();
}

bool CClip::UsesBramsel() const {
  for (const auto& element : m_Elements)
    if (element && vt::text::EqualsNoCase(element->GetCharacter(), "Bramsel")) return true;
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
         "Clip \"%s\" of %s: %s missing or not a number; taken as empty or 0 (line %d)",
         m_strId.c_str(), owner.c_str(), m_strBadChoiceAttributes.c_str(), m_nLine);
}

void CClip::DeSerialize(CXmlDocument* doc) {
  ReadAttributes(doc);
  if (m_bReference) return;
  m_strPath += "[@id=\"" + m_strId + "\"]";
  RemoveAll();
  ReadElements(doc);
}

void CClip::ReadAttributes(CXmlDocument* doc) {
  m_nLine = doc->GetLine();
  std::string s, g, bigG;
  SWantedAttribute wanted[] = {{"id", &m_strId}, {"name", &m_strName},
                               {"constraintID", &m_strConstraintId},
                               {"S", &s}, {"N", &m_strN}, {"g", &g}, {"G", &bigG}};
  ReadAttributesOnce(doc, wanted, 7);
  m_strBadChoiceAttributes.clear();
  ReadChoiceInt(wanted[3], m_nS, m_strBadChoiceAttributes);
  if (!wanted[4].found) NoteBad(m_strBadChoiceAttributes, "N");
  ReadChoiceInt(wanted[5], m_ng, m_strBadChoiceAttributes);
  ReadChoiceInt(wanted[6], m_nG, m_strBadChoiceAttributes);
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
      element = ReadAnimation(doc, held);
    } else if (tag == "ClipAction") {
      element = ReadAction(doc, held, m_strId);
    } else {
      VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
             "%s: clip \"%s\": child <%s> is neither a ClipAnimation nor a ClipAction; the clip stops there",
             doc->GetWhere().c_str(), m_strId.c_str(), tag.c_str());
      SWantedAttribute wanted[] = {{"popup", &held.popup},
                                   {"groupelem", &held.groupElem},
                                   {"character", &held.character}};
      ReadAttributesOnce(doc, wanted, 3);
    }
    if (element) {
      element->SetLine(doc->GetLine());
      element->SetPopupKind(PopupKindFromString(held.popup));
      element->SetGroupElem(held.groupElem);
      element->SetCharacter(held.character);
    }
    m_Elements[static_cast<size_t>(i)] = std::move(element);
    doc->EndElement();
  }
  doc->SetPosition({clipPosition.element, true});
}
