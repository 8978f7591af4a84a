#include "logic/ClipActions.h"

#include <array>
#include <cstdint>
#include <iterator>

#include "foundation/TextNoCase.h"
#include "logic/ClipText.h"
#include "logic/PlayerActions.h"

namespace {

// The keywords in the order of the first search.
constexpr const char* kKeywords[] = {"obrot do",
                                     "podejsc do",
                                     "playsound",
                                     "zakoncz akt",
                                     "otworz mape",
                                     "zmiana lokacji",
                                     "fade",
                                     "storepos",
                                     "settechmap",
                                     "setcounter",
                                     "set visible",
                                     "settrigger",
                                     "setcurrentidleanimation",
                                     "playnoneblokedanimation",
                                     "sethotpointdepth",
                                     "showpicture",
                                     "setpos"};

// The bytes a text holds, as a set.
struct SByteSet {
  uint64_t bits[4] = {};
  static SByteSet Of(std::string_view text) {
    SByteSet set;
    for (const char c : text) {
      const auto byte = static_cast<unsigned char>(c);
      set.bits[byte >> 6] |= uint64_t{1} << (byte & 63u);
    }
    return set;
  }
  bool Covers(const SByteSet& other) const {
    for (int i = 0; i < 4; ++i)
      if ((other.bits[i] & ~bits[i]) != 0) return false;
    return true;
  }
};

bool Holds(const std::string& name, const char* keyword) {
  return name.find(keyword) != std::string::npos;
}

// The word after the last blank of the right-trimmed name (empty when it has no blank).
std::string LastWord(const std::string& name) {
  std::string trimmed = TrimRightWhite(name);
  size_t blank = trimmed.find_last_of(' ');
  if (blank == std::string::npos) return {};
  return trimmed.substr(blank + 1);
}

std::unique_ptr<CClipAction> MakeWalkOrTurn(SClipActionTexts& texts) {
  std::string target = LastWord(texts.name);
  texts.params = target;
  if (Holds(texts.name, "obrot do"))
    return std::make_unique<CActionTurnTo>(texts.actionId, texts.name, target);
  return std::make_unique<CActionGoTo>(texts.actionId, texts.name, target);
}

std::unique_ptr<CClipAction> MakeWholeParam(const SClipActionTexts& t) {
  if (Holds(t.name, "fade")) return std::make_unique<CActionFade>(t.actionId, t.name, t.params);
  if (Holds(t.name, "settechmap"))
    return std::make_unique<CActionSetTechMap>(t.actionId, t.name, t.params);
  if (Holds(t.name, "storepos"))
    return std::make_unique<CActionStorePos>(t.actionId, t.name, !t.params.empty());
  return std::make_unique<CActionChangeLocation>(t.actionId, t.name, t.params);
}

std::unique_ptr<CClipAction> MakeSplitParam(const SClipActionTexts& t) {
  std::string p1, p2, p3;
  SplitParams(t.params, p1, p2, p3);
  const std::string& id = t.actionId;
  const std::string& n = t.name;
  if (Holds(n, "setcounter")) return std::make_unique<CActionSetCounter>(id, n, p1, p2, p3);
  if (Holds(n, "setpos")) return std::make_unique<CActionSetPos>(id, n, p1, p2, p3);
  if (Holds(n, "set visible")) return std::make_unique<CActionSetVisible>(id, n, p1, p2);
  if (Holds(n, "setcurrentidleanimation"))
    return std::make_unique<CActionSetIdleAnimation>(id, n, p1, p2);
  if (Holds(n, "playnoneblokedanimation"))
    return std::make_unique<CActionPlayNonBlockedAnimation>(id, n, p1, p2);
  if (Holds(n, "sethotpointdepth")) return std::make_unique<CActionSetHotpointDepth>(id, n, p1, p2);
  if (Holds(n, "showpicture")) return std::make_unique<CActionShowPicture>(id, n, p1, p2, p3);
  return std::make_unique<CActionSetTrigger>(id, n, p1, p2);
}

} // namespace

std::string FindActionKeyword(const std::string& name) {
  int count = 0;
  const char* keyword = FindActionKeywords(name, count);
  return keyword ? keyword : "";
}

int CountActionKeywords(const std::string& name) {
  int count = 0;
  FindActionKeywords(name, count);
  return count;
}

const char* FindActionKeywords(const std::string& name, int& count) {
  // A keyword can be in the name only if each of its bytes is: one pass over the name rules
  // most keywords out before any search.
  static const std::array<SByteSet, std::size(kKeywords)> kKeywordBytes = [] {
    std::array<SByteSet, std::size(kKeywords)> sets{};
    for (size_t i = 0; i < std::size(kKeywords); ++i) sets[i] = SByteSet::Of(kKeywords[i]);
    return sets;
  }();
  const SByteSet nameBytes = SByteSet::Of(name);
  const char* first = nullptr;
  count = 0;
  for (size_t i = 0; i < std::size(kKeywords); ++i) {
    const char* keyword = kKeywords[i];
    if (!nameBytes.Covers(kKeywordBytes[i]) || !Holds(name, keyword)) continue;
    if (!first) first = keyword;
    ++count;
  }
  return first;
}

std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts) {
  int count = 0;
  const char* first = FindActionKeywords(texts.name, count);
  return first ? CreateClipAction(texts, first) : nullptr;
}

std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts, std::string_view keyword) {
  if (keyword == "obrot do" || keyword == "podejsc do") return MakeWalkOrTurn(texts);
  if (keyword == "playsound") {
    const std::string& sound = texts.wave.empty() ? texts.sfx : texts.wave;
    auto action = std::make_unique<CActionPlaySound>(texts.actionId, texts.name, sound, texts.text);
    action->SetEffect(texts.wave.empty());
    return action;
  }
  if (keyword == "zakoncz akt")
    return std::make_unique<CActionFinishAct>(texts.actionId, texts.name, texts.params);
  if (keyword == "otworz mape") return std::make_unique<CActionOpenMap>(texts.actionId, texts.name);
  if (keyword == "zmiana lokacji" || keyword == "fade" || keyword == "storepos" ||
      keyword == "settechmap")
    return MakeWholeParam(texts);
  return MakeSplitParam(texts);
}

// --- the classes' constructors --------------------------------------------------------

SMoveTarget SMoveTarget::Parse(const std::string& text) {
  SMoveTarget target;
  target.text = text;
  size_t comma = text.find(',');
  if (comma != std::string::npos) {
    ScanInt(std::string_view(text).substr(0, comma), target.x);
    ScanInt(std::string_view(text).substr(comma + 1), target.y);
    target.point = true;
  }
  return target;
}

CActionChangeLocation::CActionChangeLocation(const std::string& id, const std::string& name,
                                             const std::string& target)
    : CClipAction(id, name), m_strTarget(target) {}

CActionFade::CActionFade(const std::string& id, const std::string& name, const std::string& params)
    : CClipAction(id, name), m_nFadeIn(vt::text::EqualsNoCase(params, "in") ? 1 : 0) {}

CActionFinishAct::CActionFinishAct(const std::string& id, const std::string& name,
                                   const std::string& file)
    : CClipAction(id, name), m_strGameFile(file) {}

CActionGoTo::CActionGoTo(const std::string& id, const std::string& name, const std::string& target)
    : CClipAction(id, name), m_Target(SMoveTarget::Parse(target)) {}

CActionTurnTo::CActionTurnTo(const std::string& id, const std::string& name,
                             const std::string& target)
    : CClipAction(id, name), m_Target(SMoveTarget::Parse(target)) {}

CActionSetIdleAnimation::CActionSetIdleAnimation(const std::string& id, const std::string& name,
                                                 const std::string& hotpointId,
                                                 const std::string& animationName)
    : CClipAction(id, name), m_strHotpointId(hotpointId), m_strAnimationName(animationName) {}

CActionOpenMap::CActionOpenMap(const std::string& id, const std::string& name)
    : CClipAction(id, name) {}

CActionPlayNonBlockedAnimation::CActionPlayNonBlockedAnimation(const std::string& id,
                                                               const std::string& name,
                                                               const std::string& first,
                                                               const std::string& animationName)
    : CClipAction(id, name), m_strFirst(first), m_strAnimationName(animationName) {}

CActionPlaySound::CActionPlaySound(const std::string& id, const std::string& name,
                                   const std::string& sound, const std::string& text)
    : CClipAction(id, name), m_strSoundName(sound), m_strText(text) {}

CActionSetCounter::CActionSetCounter(const std::string& id, const std::string& name,
                                     const std::string& hotpointId, const std::string& value,
                                     const std::string& action)
    : CClipAction(id, name), m_strHotpointId(hotpointId) {
  std::string word = ToUpperAscii(action);
  m_nAction = ActionFromWord(word);
  if (m_nAction == ACTION_ITEM) m_strItemId = word;
  ScanInt(value, m_nValue);
}

CActionSetHotpointDepth::CActionSetHotpointDepth(const std::string& id, const std::string& name,
                                                 const std::string& hotpointId,
                                                 const std::string& depth)
    : CClipAction(id, name), m_strHotpointId(hotpointId) {
  ScanInt(depth, m_nDepth);
}

CActionSetPos::CActionSetPos(const std::string& id, const std::string& name,
                             const std::string& character, const std::string& x,
                             const std::string& y)
    : CClipAction(id, name), m_strCharacterName(character) {
  ScanInt(x, m_nX);
  ScanInt(y, m_nY);
}

CActionSetTechMap::CActionSetTechMap(const std::string& id, const std::string& name,
                                     const std::string& file)
    : CClipAction(id, name), m_strFileName(file) {}

CActionSetTrigger::CActionSetTrigger(const std::string& id, const std::string& name,
                                     const std::string& triggerId, const std::string& state)
    : CClipAction(id, name), m_bState(vt::text::EqualsNoCase(state, "true")) {
  ScanInt(triggerId, m_nTriggerId);
}

CActionSetVisible::CActionSetVisible(const std::string& id, const std::string& name,
                                     const std::string& target, const std::string& visible)
    : CClipAction(id, name), m_strTarget(target),
      m_bVisible(vt::text::EqualsNoCase(visible, "true")) {}

CActionShowPicture::CActionShowPicture(const std::string& id, const std::string& name,
                                       const std::string& file, const std::string& delay,
                                       const std::string& seconds)
    : CClipAction(id, name), m_strFile(file) {
  ScanFloat(delay, m_fPictureDelay);
  ScanFloat(seconds, m_fSeconds);
  m_fDelay = m_fPictureDelay; // the runner schedules grouped elements by the element's delay
}

CActionStorePos::CActionStorePos(const std::string& id, const std::string& name, bool restore)
    : CClipAction(id, name), m_bRestore(restore) {}
