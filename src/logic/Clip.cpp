#include "logic/Clip.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/DataNames.h"
#include "platform/AsciiText.h"
#include "foundation/XmlScan.h"
#include "logic/ClipActionCheck.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipAttributes.h"
#include "logic/ClipText.h"
#include "logic/RecordPath.h"
#include "platform/log/Loging.h"

namespace {

// Attribute texts a child that lacks them takes from the child before it in the same clip.
struct SHeldTexts {
  SClipActionTexts action; // from the last "ClipAction"
  std::string popup;       // these three from the last child of either kind
  std::string groupElem;
  std::string character;
};

// The one own attribute of an animation element that is not kept as read ("params"). Kept
// between elements only for its buffer: each element starts from an empty text.
struct SAnimationTexts {
  std::string params;
};

// The delay of the last "groupelem" text scanned: a clip repeats its few delays, and each is
// scanned again only when its text differs.
struct SDelayScan {
  std::string text;
  bool scanned = false;
  float delay = 0.0f;
};

// What a clip's reading keeps from one child to the next.
struct SClipReading {
  SHeldTexts held;
  SAnimationTexts animation;
  SDelayScan delay;
  vt::xml::PlainValues plain; // the values that need no scan
};

// As CClipElement::SetGroupElem reads the text.
void SetGroupElem(CClipElement& element, const std::string& text, SDelayScan& last) {
  if (text.empty()) return;
  const std::string_view rest = std::string_view(text).substr(1);
  if (!rest.empty() && rest != last.text) {
    last.text = rest;
    last.scanned = ScanFloat(rest, last.delay);
  }
  element.SetGroup(text[0], !rest.empty() && last.scanned ? &last.delay : nullptr);
}

void NoteBad(std::string& bad, const char* name) {
  if (!bad.empty()) bad += ", ";
  bad += name;
}

// An int attribute of the choice; noted in bad when missing or not a number.
void ReadChoiceInt(const SWantedAttribute& attribute, int& value, std::string& bad) {
  if (!attribute.found || !ScanInt(*attribute.value, value)) NoteBad(bad, attribute.name);
}

// The attribute names a clip's children use, each read into the slot of that name.
enum EChildField {
  kAnimationId, // "animationID"
  kActionId,    // "actionID"
  kName,        // "name"
  kWaveName,    // "wavename" (an animation's voice)
  kWave,        // "wave" (an action's voice)
  kText,
  kSfx,
  kParams,
  kPopup,
  kGroupElem,
  kCharacter,
  kChildFields,
  kNoField = kChildFields
};

// name == wanted, each byte of the wanted text compared in line with a constant (the names are
// a few bytes long and most differ early). The compares stop at the first byte that differs,
// so a shorter name is never read past its end.
template <size_t N, size_t... I>
[[gnu::always_inline]] inline bool IsEach(const char* name, const char (&wanted)[N],
                                          std::index_sequence<I...> /*bytes*/) {
  return ((name[I] == wanted[I]) && ...);
}
template <size_t N>
[[gnu::always_inline]] inline bool Is(const char* name, const char (&wanted)[N]) {
  return IsEach(name, wanted, std::make_index_sequence<N>{}); // with the terminating NUL
}

// One switch on the first byte and at most two compares, instead of a search by name.
EChildField FieldOf(const char* name) {
  switch (name[0]) {
  case 'a':
    return Is(name, "animationID") ? kAnimationId : Is(name, "actionID") ? kActionId : kNoField;
  case 'n': return Is(name, "name") ? kName : kNoField;
  case 'w': return Is(name, "wavename") ? kWaveName : Is(name, "wave") ? kWave : kNoField;
  case 't': return Is(name, "text") ? kText : kNoField;
  case 's': return Is(name, "sfx") ? kSfx : kNoField;
  case 'p': return Is(name, "params") ? kParams : Is(name, "popup") ? kPopup : kNoField;
  case 'g': return Is(name, "groupelem") ? kGroupElem : kNoField;
  case 'c': return Is(name, "character") ? kCharacter : kNoField;
  default: return kNoField;
  }
}

// Where each field's text goes; null: the element kind does not read it.
using SChildSlots = std::string* [kChildFields];

// What one pass over an attribute's value finds: its length, whether it holds a "&" (the
// second unescape has work), and whether it holds a byte below 32, which the file can only
// have written as a character reference (the parser turns raw tabs and line ends in attributes
// into blanks): never meant in a name, an id or a text of the game.
struct SValueScan {
  size_t length = 0;
  bool ampersand = false;
  bool control = false;
};

// Whether any of the eight bytes of the word is below 0x20 or is "&": the exact answer of the
// usual test for a byte below a bound (a borrow may spoil which byte it marks, never whether
// one is marked).
bool WordMayHold(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  const uint64_t below = (word - 0x20 * kOnes) & ~word & kHighs;
  const uint64_t amp = word ^ (uint64_t('&') * kOnes);
  return (below | ((amp - kOnes) & ~amp & kHighs)) != 0;
}

// Whether one of the bytes of the text holds a control byte or an "&".
void ScanBytes(const char* bytes, size_t count, SValueScan& scan) {
  for (size_t i = 0; i < count; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    scan.control |= byte < 0x20;
    scan.ampersand |= byte == '&';
  }
}

SValueScan ScanValue(const char* value) {
  SValueScan scan;
  scan.length = std::strlen(value);
  if (scan.length < 8) {
    ScanBytes(value, scan.length, scan);
    return scan;
  }
  // Eight bytes at a time, the last word overlapping the one before it; a word that may hold
  // either kind of byte is looked at byte by byte.
  uint64_t word = 0;
  for (size_t i = 0; i + 8 <= scan.length; i += 8) {
    std::memcpy(&word, value + i, 8);
    if (WordMayHold(word)) {
      ScanBytes(value + i, scan.length - i, scan);
      return scan;
    }
  }
  std::memcpy(&word, value + scan.length - 8, 8);
  if (WordMayHold(word)) ScanBytes(value + scan.length - 8, 8, scan);
  return scan;
}

// Reads the child's attributes in one walk, each into its slot, as GetStringAttribute reads
// it (the second unescape only where the text holds a "&"); an attribute without a slot is
// ignored, a missing one leaves its slot as it was. A value of the parsed text that holds
// neither kind of byte is not scanned for them.
void ReadChildAttributes(CXmlDocument* doc, const vt::xml::Node& child, const SChildSlots& slots,
                         const vt::xml::PlainValues& plain) {
  const vt::xml::AttributeList attributes(child);
  for (size_t i = 0; i < attributes.size(); ++i) {
    const EChildField field = FieldOf(attributes[i].name);
    std::string* slot = field == kNoField ? nullptr : slots[field];
    if (!slot) continue;
    const char* value = attributes[i].value;
    slot->clear();
    if (value[0] == '\0') continue; // most texts a child leaves empty
    const SValueScan scan =
        plain.Holds(value) ? SValueScan{std::strlen(value), false, false} : ScanValue(value);
    // Appended to the emptied slot: the library's plain append, not its general replace (the
    // value is never part of the slot).
    slot->append(value, scan.length);
    if (scan.ampersand) vt::xmlscan::ReplaceEntities(*slot);
    if (scan.control)
      VT_LOG(nullptr, WARN_LOG_LEVEL, "ReadAttributes",
             "%s: <%s> attribute \"%s\" holds a control character (\"%s\"); kept as written",
             doc->GetWhere().c_str(), child.Name(), attributes[i].name, value);
  }
}

// The animation element's own attributes and the three every child passes on.
std::unique_ptr<CClipElement> ReadAnimation(CXmlDocument* doc, const vt::xml::Node& child,
                                            SClipReading& reading) {
  SAnimationTexts& a = reading.animation;
  SHeldTexts& held = reading.held;
  // The element's own texts are read straight into it.
  auto animation = std::make_unique<CClipAnimation>();
  const CClipAnimation::STextSlots own = animation->TextSlots();
  a.params.clear();
  SChildSlots slots = {};
  slots[kAnimationId] = own.animationId;
  slots[kWaveName] = own.voice;
  slots[kText] = own.text;
  slots[kSfx] = own.sfx;
  slots[kParams] = &a.params;
  slots[kPopup] = &held.popup;
  slots[kGroupElem] = &held.groupElem;
  slots[kCharacter] = &held.character;
  ReadChildAttributes(doc, child, slots, reading.plain);
  // A sound whose name leaves the sounds' folders is not played.
  if (!AcceptDataName(doc, "voice", *own.voice)) own.voice->clear();
  if (!AcceptDataName(doc, "sound effect", *own.sfx)) own.sfx->clear();
  animation->SetParams(a.params);
  return animation;
}

std::unique_ptr<CClipElement> ReadAction(CXmlDocument* doc, const vt::xml::Node& child,
                                         SClipReading& reading, const std::string& clipId) {
  SHeldTexts& held = reading.held;
  SClipActionTexts& t = held.action;
  SChildSlots slots = {};
  slots[kActionId] = &t.actionId;
  slots[kName] = &t.name;
  slots[kParams] = &t.params;
  slots[kSfx] = &t.sfx;
  slots[kWave] = &t.wave;
  slots[kText] = &t.text;
  slots[kPopup] = &held.popup;
  slots[kGroupElem] = &held.groupElem;
  slots[kCharacter] = &held.character;
  ReadChildAttributes(doc, child, slots, reading.plain);
  const SClipActionMatch match = MatchClipAction(t.name);
  if (!match.row) {
    VT_LOG(
        nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
        "%s: clip \"%s\": action \"%s\" has no known keyword in its name \"%s\"; the clip stops there",
        doc->GetWhere().c_str(), clipId.c_str(), t.actionId.c_str(), t.name.c_str());
    return nullptr;
  }
  if (match.count > 1)
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
           "%s: clip \"%s\": action \"%s\" names several keywords in \"%s\"; read as \"%s\"",
           doc->GetWhere().c_str(), clipId.c_str(), t.actionId.c_str(), t.name.c_str(),
           match.first->keyword);
  const EClipAction kind = match.row->kind;
  // The texts are prepared for the row once, for the action and its checks.
  const SActionArgs args = PrepareActionArgs(t, match.row->params);
  auto action = CreateClipAction(t, args, kind);
  // Where the action stands is put into words only for an action that has something to say.
  if (!ActionArgsScan(args, kind)) CheckActionArgs(args, kind, doc->GetWhere(), clipId);
  return action;
}

// A child that is neither kind still passes on the three texts every child passes on.
void ReadOtherChild(CXmlDocument* doc, const vt::xml::Node& child, SClipReading& reading) {
  SHeldTexts& held = reading.held;
  SChildSlots slots = {};
  slots[kPopup] = &held.popup;
  slots[kGroupElem] = &held.groupElem;
  slots[kCharacter] = &held.character;
  ReadChildAttributes(doc, child, slots, reading.plain);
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
  vt::logic::AppendKey(m_strPath, "id", m_strId);
  RemoveAll();
  ReadElements(doc);
}

void CClip::ReadAttributes(CXmlDocument* doc) {
  m_nLine = doc->GetLine();
  std::string s, g, bigG;
  SWantedAttribute wanted[] = {
      {"id", &m_strId}, {"name", &m_strName}, {"constraintID", &m_strConstraintId},
      {"S", &s},        {"N", &m_strN},       {"g", &g},
      {"G", &bigG}};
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
  m_Elements.reserve(static_cast<size_t>(count));
  SClipReading reading;
  reading.plain = doc->PlainParsedValues();
  SHeldTexts& held = reading.held;
  // The popup is held from child to child: its kind is looked up again only when it changes.
  std::string popupOfKind;
  int popupKind = PopupKindFromString(popupOfKind);
  // The children are visited directly; the cursor stands on each only so that warnings can
  // say where it is.
  for (vt::xml::Node child = clipPosition.element.FirstChildElement(); !child.IsNull();
       child = child.NextSiblingElement()) {
    doc->SetPosition({child, false});
    const char* tag = child.Name();
    std::unique_ptr<CClipElement> element;
    if (Is(tag, "ClipAnimation")) {
      element = ReadAnimation(doc, child, reading);
    } else if (Is(tag, "ClipAction")) {
      element = ReadAction(doc, child, reading, m_strId);
    } else {
      VT_LOG(
          nullptr, WARN_LOG_LEVEL, "CClip::DeSerialize",
          "%s: clip \"%s\": child <%s> is neither a ClipAnimation nor a ClipAction; the clip stops there",
          doc->GetWhere().c_str(), m_strId.c_str(), tag);
      ReadOtherChild(doc, child, reading);
    }
    if (element) {
      element->SetLine(doc->GetLine(child));
      if (held.popup != popupOfKind) {
        popupOfKind = held.popup;
        popupKind = PopupKindFromString(popupOfKind);
      }
      element->SetPopupKind(popupKind);
      SetGroupElem(*element, held.groupElem, reading.delay);
      element->SetCharacter(held.character);
    }
    m_Elements.push_back(std::move(element));
  }
  doc->SetPosition({clipPosition.element, true});
}
