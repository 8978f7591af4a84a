/*
 * Turns the name and parameter texts of a clip action into an action object. MatchClipAction finds
 * the table row whose keyword the name holds, PrepareActionArgs cuts the texts to that row's
 * shape, and the row's make function builds the object, which the caller owns. The constructors
 * then scan the texts into typed fields; a number that does not scan leaves the field's default.
 * Matches are kept per thread, so threads share just the table and the keyword byte sets, which
 * are built once.
 */
#include "logic/ClipActions.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>

#include "platform/AsciiText.h"
#include "logic/ClipText.h"
#include "logic/PlayerActions.h"

namespace {

// The bytes a text holds, as a set.
struct SByteSet {
  // One bit per byte value: the top two bits of the byte pick the word, the low six the bit in it.
  // "a" is 97, so it sets bit 33 of word 1.
  uint64_t bits[4] = {};
  static SByteSet Of(std::string_view text) {
    SByteSet set;
    for (const char c : text) {
      // char may be signed; without the cast a byte above 127 could become a negative index into
      // bits.
      const auto byte = static_cast<unsigned char>(c);
      set.bits[byte >> 6] |= uint64_t{1} << (byte & 63u);
    }
    return set;
  }
  // True when other is a subset of this set. An empty set is covered by any set.
  bool Covers(const SByteSet& other) const {
    for (int i = 0; i < 4; ++i)
      if ((other.bits[i] & ~bits[i]) != 0) return false;
    return true;
  }
};

// Looks every keyword up in the name.
SClipActionMatch FindClipAction(std::string_view name) {
  const std::span<const SClipActionRow> rows = ClipActionRows();
  // A keyword can be in the name only if each of its bytes is: one pass over the name rules
  // most keywords out before any search.
  static const std::array<SByteSet, kClipActionCount> kKeywordBytes = [] {
    // The sets are filled by kind but read by row index below, so row i of the table must be the
    // row of kind i, and the table may not have more than kClipActionCount rows.
    std::array<SByteSet, kClipActionCount> sets{};
    for (size_t i = 0; i < kClipActionCount; ++i)
      sets[i] = SByteSet::Of(ClipActionRow(EClipAction(i)).keyword);
    return sets;
  }();
  const SByteSet nameBytes = SByteSet::Of(name);
  SClipActionMatch match;
  std::array<bool, kClipActionCount> held{};
  for (size_t i = 0; i < rows.size(); ++i) {
    // The byte sets can rule a keyword out but not in, since they forget order and repeats: "tar"
    // covers "rat" without holding it. The search therefore still decides.
    if (!nameBytes.Covers(kKeywordBytes[i]) || name.find(rows[i].keyword) == std::string_view::npos)
      continue;
    held[i] = true;
    // First means first in the table, not leftmost in the name. The loop does not stop here,
    // because count and the second search need all held rows.
    if (!match.first) match.first = &rows[i];
    ++match.count;
  }
  // Without a held keyword, first is null and row becomes null too, which callers read as no
  // action.
  if (!match.first || match.first->secondSearch == kOwnRow) {
    match.row = match.first;
    return match;
  }
  // The second search: of the rows of the first one's shape, the held one placed first.
  match.row = match.first;
  // If the first row has place 2 and two other held rows of its shape have places 3 and 1, row
  // moves to the one with place 1. On equal places the earlier row stays. first and count keep the
  // result of the first search, so row and first can differ.
  for (size_t i = 0; i < rows.size(); ++i)
    if (held[i] && rows[i].params == match.first->params && rows[i].secondSearch != kOwnRow &&
        rows[i].secondSearch < match.row->secondSearch)
      match.row = &rows[i];
  return match;
}

// Names hashed as views, so a name is looked up without copying it.
struct SNameHash {
  using is_transparent = void;
  // Lookup by view needs both is_transparent here and the transparent std::equal_to<> of the map.
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

} // namespace

// An act names its actions with few distinct texts ("podejsc do hp" thousands of times), and
// a name's match depends on the name alone: each short name's match is kept, so a load
// searches the keywords once per distinct name. Kept per thread (a load may run on its own);
// the kept names are bounded in number and length, whatever the data.
SClipActionMatch MatchClipAction(std::string_view name) {
  constexpr size_t kMostNamesKept = 256, kLongestNameKept = 64;
  thread_local std::unordered_map<std::string, SClipActionMatch, SNameHash, std::equal_to<>> kept;
  // The match is returned by value, so clearing the map later cannot invalidate it. Its row
  // pointers lead into the table, which must stay in place as long as names are kept.
  if (const auto found = kept.find(name); found != kept.end()) return found->second;
  const SClipActionMatch match = FindClipAction(name);
  if (name.size() <= kLongestNameKept) {
    // A full map is emptied whole rather than entry by entry: the 257th distinct short name starts
    // it afresh. Names over 64 bytes are searched again at each call.
    if (kept.size() >= kMostNamesKept) kept.clear();
    kept.emplace(name, match);
  }
  return match;
}

// Gives the keyword of the first search, which need not belong to the row CreateClipAction builds
// from. Empty when the name holds no keyword.
std::string FindActionKeyword(const std::string& name) {
  const SClipActionMatch match = MatchClipAction(name);
  return match.first ? match.first->keyword : "";
}

int CountActionKeywords(const std::string& name) { return MatchClipAction(name).count; }

// Null when no keyword is in the name.
std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts) {
  const SClipActionMatch match = MatchClipAction(texts.name);
  return match.row ? CreateClipAction(texts, match.row->kind) : nullptr;
}

std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts, EClipAction kind) {
  return CreateClipAction(texts, PrepareActionArgs(texts, ClipActionRow(kind).params), kind);
}

// args must have been prepared with the params shape of this same kind, as the row's make function
// reads them by that shape. May change texts.
std::unique_ptr<CClipAction> CreateClipAction(SClipActionTexts& texts, const SActionArgs& args,
                                              EClipAction kind) {
  const SClipActionRow& row = ClipActionRow(kind);
  // A walk's or turn's target is the held "params" the next elements inherit.
  if (row.params == EActionParams::NameTail) texts.params = args.whole;
  return row.make(args);
}

// --- the classes' constructors --------------------------------------------------------

SMoveTarget SMoveTarget::Parse(const std::string& text) {
  SMoveTarget target;
  target.text = text;
  size_t comma = text.find(',');
  // "120,340" gives x 120, y 340 and point true; "hp" gives point false and stays in text alone. A
  // comma is enough to make it a point, even if a half does not scan.
  if (comma != std::string::npos) {
    ScanInt(std::string_view(text).substr(0, comma), target.x);
    ScanInt(std::string_view(text).substr(comma + 1), target.y);
    target.point = true;
  }
  return target;
}

CActionChangeLocation::CActionChangeLocation(const std::string& id, const std::string& name,
                                             const std::string& target)
    : CClipAction(EClipAction::ChangeLocation, id, name), m_strTarget(target) {}

// Any text but "in", an empty one included, gives 0.
CActionFade::CActionFade(const std::string& id, const std::string& name, const std::string& params)
    : CClipAction(EClipAction::Fade, id, name),
      m_nFadeIn(vt::text::EqualsNoCase(params, "in") ? 1 : 0) {}

CActionFinishAct::CActionFinishAct(const std::string& id, const std::string& name,
                                   const std::string& file)
    : CClipAction(EClipAction::FinishAct, id, name), m_strGameFile(file) {}

CActionGoTo::CActionGoTo(const std::string& id, const std::string& name, const std::string& target)
    : CClipAction(EClipAction::GoTo, id, name), m_Target(SMoveTarget::Parse(target)) {}

CActionTurnTo::CActionTurnTo(const std::string& id, const std::string& name,
                             const std::string& target)
    : CClipAction(EClipAction::TurnTo, id, name), m_Target(SMoveTarget::Parse(target)) {}

CActionSetIdleAnimation::CActionSetIdleAnimation(const std::string& id, const std::string& name,
                                                 const std::string& hotpointId,
                                                 const std::string& animationName)
    : CClipAction(EClipAction::SetIdleAnimation, id, name), m_strHotpointId(hotpointId),
      m_strAnimationName(animationName) {}

CActionOpenMap::CActionOpenMap(const std::string& id, const std::string& name)
    : CClipAction(EClipAction::OpenMap, id, name) {}

CActionPlayNonBlockedAnimation::CActionPlayNonBlockedAnimation(const std::string& id,
                                                               const std::string& name,
                                                               const std::string& first,
                                                               const std::string& animationName)
    : CClipAction(EClipAction::PlayNonBlockedAnimation, id, name), m_strFirst(first),
      m_strAnimationName(animationName) {}

CActionPlaySound::CActionPlaySound(const std::string& id, const std::string& name,
                                   const std::string& sound, const std::string& text)
    : CClipAction(EClipAction::PlaySound, id, name), m_strSoundName(sound), m_strText(text) {}

CActionSetCounter::CActionSetCounter(const std::string& id, const std::string& name,
                                     const std::string& hotpointId, const std::string& value,
                                     const std::string& action)
    : CClipAction(EClipAction::SetCounter, id, name), m_strHotpointId(hotpointId) {
  std::string word = ToUpperAscii(action);
  m_nAction = ActionFromWord(word);
  // The other actions leave the item id empty. The id comes from the upper-cased word, so its case
  // in the data is lost.
  if (m_nAction == ACTION_ITEM) m_strItemId = word;
  ScanInt(value, m_nValue);
}

CActionSetHotpointDepth::CActionSetHotpointDepth(const std::string& id, const std::string& name,
                                                 const std::string& hotpointId,
                                                 const std::string& depth)
    : CClipAction(EClipAction::SetHotpointDepth, id, name), m_strHotpointId(hotpointId) {
  ScanInt(depth, m_nDepth);
}

CActionSetPos::CActionSetPos(const std::string& id, const std::string& name,
                             const std::string& character, const std::string& x,
                             const std::string& y)
    : CClipAction(EClipAction::SetPos, id, name), m_strCharacterName(character) {
  // The two scans are independent: a bad x keeps its default while y is still taken.
  ScanInt(x, m_nX);
  ScanInt(y, m_nY);
}

CActionSetTechMap::CActionSetTechMap(const std::string& id, const std::string& name,
                                     const std::string& file)
    : CClipAction(EClipAction::SetTechMap, id, name), m_strFileName(file) {}

CActionSetTrigger::CActionSetTrigger(const std::string& id, const std::string& name,
                                     const std::string& triggerId, const std::string& state)
    : CClipAction(EClipAction::SetTrigger, id, name),
      m_bState(vt::text::EqualsNoCase(state, "true")) {
  // The result is kept so that an id that did not scan can be told from a real id equal to the
  // default.
  m_bTriggerScanned = ScanInt(triggerId, m_nTriggerId);
}

// Any text but "true" in any case, an empty one included, means not visible.
CActionSetVisible::CActionSetVisible(const std::string& id, const std::string& name,
                                     const std::string& target, const std::string& visible)
    : CClipAction(EClipAction::SetVisible, id, name), m_strTarget(target),
      m_bVisible(vt::text::EqualsNoCase(visible, "true")) {}

CActionShowPicture::CActionShowPicture(const std::string& id, const std::string& name,
                                       const std::string& file, const std::string& delay,
                                       const std::string& seconds)
    : CClipAction(EClipAction::ShowPicture, id, name), m_strFile(file) {
  ScanFloat(delay, m_fPictureDelay);
  ScanFloat(seconds, m_fSeconds);
  // Must follow the scan of delay, or the element would get the default instead of the scanned
  // value.
  m_fDelay = m_fPictureDelay; // the runner schedules grouped elements by the element's delay
}

// Storing and restoring share one kind, so code that switches on the kind must also look at
// m_bRestore.
CActionStorePos::CActionStorePos(const std::string& id, const std::string& name, bool restore)
    : CClipAction(EClipAction::StorePos, id, name), m_bRestore(restore) {}
