// The clip actions' table: one row per action, in the order of the first keyword search.
#include "logic/ClipActionsTable.h"

#include "logic/ClipActionCheck.h"
#include "logic/ClipActions.h"
#include "logic/ClipText.h"

namespace {

using Shape = EActionParams;
using From = EParamText;

// The action of class A, built from the element's id and name and the given parameters.
template <class A, class... Args>
std::unique_ptr<CClipAction> NewAction(const SActionArgs& a, const Args&... args) {
  return std::make_unique<A>(a.texts.actionId, a.texts.name, args...);
}

constexpr SClipActionRow kClipActionRows[] = {
    {EClipAction::TurnTo,
     "obrot do",
     "TurnTo",
     Shape::NameTail,
     0,
     [](const SActionArgs& a) { return NewAction<CActionTurnTo>(a, a.whole); },
     {{{"turn target", From::Whole, IsTurnTarget, "target x y"}}},
     {}},
    {EClipAction::GoTo,
     "podejsc do",
     "GoTo",
     Shape::NameTail,
     1,
     [](const SActionArgs& a) { return NewAction<CActionGoTo>(a, a.whole); },
     {{{"walk target", From::Whole, IsWalkTarget, "target x y"}}},
     {}},
    {EClipAction::PlaySound,
     "playsound",
     "PlaySound",
     Shape::Sound,
     kOwnRow,
     [](const SActionArgs& a) {
       auto action = std::make_unique<CActionPlaySound>(a.texts.actionId, a.texts.name, a.sound,
                                                        a.texts.text);
       action->SetEffect(a.texts.wave.empty()); // "wave" names speech, "sfx" an effect
       return std::unique_ptr<CClipAction>(std::move(action));
     },
     {{{"sound", From::Sound, IsAnyText, "sound * text"}}},
     {"sound", From::Sound, EFileKind::Sound}},
    {EClipAction::FinishAct,
     "zakoncz akt",
     "FinishAct",
     Shape::Whole,
     kOwnRow,
     [](const SActionArgs& a) { return NewAction<CActionFinishAct>(a, a.whole); },
     {{{"game file", From::Whole, IsAnyText, "file"}}},
     {"game file", From::Whole, EFileKind::GameFile}},
    {EClipAction::OpenMap,
     "otworz mape",
     "OpenMap",
     Shape::None,
     kOwnRow,
     [](const SActionArgs& a) { return NewAction<CActionOpenMap>(a); },
     {},
     {}},
    {EClipAction::ChangeLocation,
     "zmiana lokacji",
     "ChangeLocation",
     Shape::Whole,
     3,
     [](const SActionArgs& a) { return NewAction<CActionChangeLocation>(a, a.whole); },
     {{{"location", From::Whole, IsAnyText, "target"}}},
     {"location", From::Whole, EFileKind::Location}},
    {EClipAction::Fade,
     "fade",
     "Fade",
     Shape::Whole,
     0,
     [](const SActionArgs& a) { return NewAction<CActionFade>(a, a.whole); },
     {{{"direction of the fade", From::Whole, IsFadeWord, "in"}}},
     {}},
    {EClipAction::StorePos,
     "storepos",
     "StorePos",
     Shape::Whole,
     2,
     [](const SActionArgs& a) { return NewAction<CActionStorePos>(a, !a.whole.empty()); },
     {{{"restore", From::Whole, IsAnyText, "*"}}},
     {}},
    {EClipAction::SetTechMap,
     "settechmap",
     "SetTechMap",
     Shape::Whole,
     1,
     [](const SActionArgs& a) { return NewAction<CActionSetTechMap>(a, a.whole); },
     {{{"map", From::Whole, IsAnyText, "file"}}},
     {"map", From::Whole, EFileKind::LocationMap}},
    {EClipAction::SetCounter,
     "setcounter",
     "SetCounter",
     Shape::Parts,
     0,
     [](const SActionArgs& a) { return NewAction<CActionSetCounter>(a, a.p1, a.p2, a.p3); },
     {{{"hotpoint", From::P1, IsAnyText, "hotpoint"},
       {"action", From::P3, IsAnyText, "action item"},
       {"counter", From::P2, IsWholeInt, "value"}}},
     {}},
    {EClipAction::SetVisible,
     "set visible",
     "SetVisible",
     Shape::Parts,
     2,
     [](const SActionArgs& a) { return NewAction<CActionSetVisible>(a, a.p1, a.p2); },
     {{{"hotpoint or character", From::P1, IsAnyText, "target"},
       {"visibility", From::P2, IsTruthWord, "*"}}},
     {}},
    {EClipAction::SetTrigger,
     "settrigger",
     "SetTrigger",
     Shape::Parts,
     7,
     [](const SActionArgs& a) { return NewAction<CActionSetTrigger>(a, a.p1, a.p2); },
     {{{"trigger id", From::P1, IsWholeInt, "trigger"}, {"state", From::P2, IsTruthWord, "*"}}},
     {}},
    {EClipAction::SetIdleAnimation,
     "setcurrentidleanimation",
     "SetIdleAnimation",
     Shape::Parts,
     3,
     [](const SActionArgs& a) { return NewAction<CActionSetIdleAnimation>(a, a.p1, a.p2); },
     {{{"hotpoint", From::P1, IsAnyText, "hotpoint"},
       {"animation", From::P2, IsAnyText, "animation"}}},
     {}},
    {EClipAction::PlayNonBlockedAnimation,
     "playnoneblokedanimation",
     "PlayNonBlockedAnimation",
     Shape::Parts,
     4,
     [](const SActionArgs& a) { return NewAction<CActionPlayNonBlockedAnimation>(a, a.p1, a.p2); },
     {{{"hotpoint or character", From::P1, IsAnyText, "first"},
       {"animation", From::P2, IsAnyText, "animation"}}},
     {}},
    {EClipAction::SetHotpointDepth,
     "sethotpointdepth",
     "SetHotpointDepth",
     Shape::Parts,
     5,
     [](const SActionArgs& a) { return NewAction<CActionSetHotpointDepth>(a, a.p1, a.p2); },
     {{{"hotpoint", From::P1, IsAnyText, "hotpoint"}, {"depth", From::P2, IsWholeInt, "depth"}}},
     {}},
    {EClipAction::ShowPicture,
     "showpicture",
     "ShowPicture",
     Shape::Parts,
     6,
     [](const SActionArgs& a) { return NewAction<CActionShowPicture>(a, a.p1, a.p2, a.p3); },
     {{{"picture", From::P1, IsAnyText, "file"},
       {"delay", From::P2, IsWholeFloat, "picturedelay"},
       {"seconds", From::P3, IsWholeFloat, "seconds"}}},
     {"picture", From::P1, EFileKind::StaticPicture}},
    {EClipAction::SetPos,
     "setpos",
     "SetPos",
     Shape::Parts,
     1,
     [](const SActionArgs& a) { return NewAction<CActionSetPos>(a, a.p1, a.p2, a.p3); },
     {{{"character", From::P1, IsAnyText, "character"},
       {"x", From::P2, IsWholeInt, "x"},
       {"y", From::P3, IsWholeInt, "y"}}},
     {}},
};

// --- what the compiler checks of the table -----------------------------------------------

constexpr bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Every kind has its row, in the place of its kind, with a keyword and a name. (Its factory
// and its checks' rules cannot be missing: their types have no null.)
constexpr bool EveryKindHasItsRow() {
  if (std::size(kClipActionRows) != kClipActionCount) return false;
  for (size_t i = 0; i < kClipActionCount; ++i) {
    const SClipActionRow& row = kClipActionRows[i];
    if (size_t(row.kind) != i || !row.keyword || !*row.keyword || !row.kindName || !*row.kindName)
      return false;
  }
  return true;
}
static_assert(EveryKindHasItsRow(), "every clip action kind needs its row, in kind order");

// Whether the factory of a shape is given that text (PrepareActionArgs): a check or a file
// that reads another text would always read an empty one.
constexpr bool ShapeGives(EActionParams shape, EParamText text) {
  switch (shape) {
  case EActionParams::None: return false;
  case EActionParams::Whole:
  case EActionParams::NameTail: return text == EParamText::Whole;
  case EActionParams::Parts:
    return text == EParamText::P1 || text == EParamText::P2 || text == EParamText::P3;
  case EActionParams::Sound: return text == EParamText::Sound;
  }
  return false;
}

// A row's checks and its file read texts its shape gives.
constexpr bool ChecksFitTheirShape() {
  for (const SClipActionRow& row : kClipActionRows) {
    for (const SActionParam& parameter : row.parameters)
      if (parameter.what && !ShapeGives(row.params, parameter.text)) return false;
    if (row.file.what && !ShapeGives(row.params, row.file.text)) return false;
  }
  return true;
}
static_assert(ChecksFitTheirShape(), "a row reads a text its parameter shape does not give");

// A row names a file exactly when it says of which kind: what reads the file goes by the kind.
constexpr bool FilesHaveTheirKind() {
  for (const SClipActionRow& row : kClipActionRows)
    if ((row.file.what != nullptr) != (row.file.kind != EFileKind::None)) return false;
  return true;
}
static_assert(FilesHaveTheirKind(), "a file parameter without its kind, or a kind without a file");

// No keyword holds another: a name holding a keyword that holds an earlier one would always be
// found as the earlier, and one holding a keyword that holds a later one would count as
// naming two.
constexpr bool NoKeywordHoldsAnother() {
  for (const SClipActionRow& a : kClipActionRows)
    for (const SClipActionRow& b : kClipActionRows)
      if (&a != &b && Contains(a.keyword, b.keyword)) return false;
  return true;
}
static_assert(NoKeywordHoldsAnother(), "a keyword holds another row's keyword");

// Within a shape, the rows of the second search have places of their own.
constexpr bool SecondSearchPlacesDiffer() {
  for (const SClipActionRow& a : kClipActionRows)
    for (const SClipActionRow& b : kClipActionRows)
      if (&a != &b && a.params == b.params && a.secondSearch != kOwnRow &&
          a.secondSearch == b.secondSearch)
        return false;
  return true;
}
static_assert(SecondSearchPlacesDiffer(), "two rows share a place in the second search");

// The word after the last blank of the right-trimmed name (empty when it has no blank).
std::string NameTail(const std::string& name) {
  const std::string trimmed = TrimRightWhite(name);
  const size_t blank = trimmed.find_last_of(' ');
  if (blank == std::string::npos) return {};
  return trimmed.substr(blank + 1);
}

} // namespace

const std::string& SActionArgs::Text(EParamText which) const {
  switch (which) {
  case EParamText::Whole: return whole;
  case EParamText::P1: return p1;
  case EParamText::P2: return p2;
  case EParamText::P3: return p3;
  case EParamText::Sound: return sound;
  }
  return whole; // not reached: every text is named above
}

SActionArgs PrepareActionArgs(const SClipActionTexts& texts, EActionParams shape) {
  SActionArgs args{texts, {}, {}, {}, {}, {}};
  switch (shape) {
  case EActionParams::None: break;
  case EActionParams::Whole: args.whole = texts.params; break;
  case EActionParams::NameTail: args.whole = NameTail(texts.name); break;
  case EActionParams::Parts: SplitParams(texts.params, args.p1, args.p2, args.p3); break;
  case EActionParams::Sound: args.sound = texts.wave.empty() ? texts.sfx : texts.wave; break;
  }
  return args;
}

const SClipActionRow& ClipActionRow(EClipAction kind) { return kClipActionRows[size_t(kind)]; }

std::span<const SClipActionRow> ClipActionRows() { return kClipActionRows; }

std::vector<std::pair<const char*, std::string>> ActionFileNames(const SClipActionTexts& texts,
                                                                 EClipAction kind) {
  const SClipActionRow& row = ClipActionRow(kind);
  if (!row.file.what) return {};
  return {{row.file.what, PrepareActionArgs(texts, row.params).Text(row.file.text)}};
}

std::vector<SActionFile> ActionFiles(const SClipActionTexts& texts) {
  const SClipActionMatch match = MatchClipAction(texts.name);
  if (!match.row || !match.row->file.what) return {};
  const SClipActionRow& row = *match.row;
  return {{row.file.kind, row.file.what, PrepareActionArgs(texts, row.params).Text(row.file.text)}};
}

std::vector<std::pair<const char*, std::string>> ActionFileNames(const SClipActionTexts& texts) {
  const SClipActionMatch match = MatchClipAction(texts.name);
  if (!match.row) return {};
  return ActionFileNames(texts, match.row->kind);
}
