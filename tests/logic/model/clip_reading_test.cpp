// Reading clips: the action keyword dispatch and its parameters, the parameter split, group
// letters and delays, popup kinds, the attribute texts a child inherits from the one before
// it, clip references, and the bad input a person may write.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "foundation/XmlFile.h"
#include "logic/Clip.h"
#include "logic/ClipActions.h"
#include "logic/ClipActionsTable.h"
#include "logic/ClipAnimation.h"
#include "logic/ClipText.h"
#include "logic/DumpFields.h"

namespace {

// Reads the first child of the root of the text as a clip.
std::unique_ptr<CClip> ReadClip(const std::string& xml, bool reference = false) {
  // LoadFromBuffer is given the name of the root element it expects, NextElement steps to the
  // root's first child, and EndElement leaves that child once the clip has read it.
  CXmlFile file;
  // An EXPECT and not an ASSERT, because the fatal gtest macros return without a value and so
  // cannot stand in a function that returns a clip.
  EXPECT_EQ(file.LoadFromBuffer(std::string_view(xml), "Game"), XML_SUCCESS);
  file.NextElement();
  // The constructor that takes a text makes a reference, and "REF" is the id that GetRefClipId
  // must give back later, whatever clipId the XML holds.
  auto clip = reference ? std::make_unique<CClip>("REF") : std::make_unique<CClip>();
  // The path is given without an id. Reading adds the clip's own id, so a clip "C1" ends as
  // Game/Clips/Clip[@id="C1"].
  clip->SetPath("Game/Clips/Clip");
  clip->DeSerialize(&file);
  file.EndElement();
  return clip;
}

// Builds one action from loose texts without any XML. The result is null when the name holds no
// keyword, so callers check it or cast it before use.
std::unique_ptr<CClipAction> Build(const std::string& name, const std::string& params = "",
                                   const std::string& sfx = "", const std::string& wave = "") {
  // The order is action id, name, params, sfx, wave and a last text no test here looks at. It is a
  // named variable because CreateClipAction may write into it, as a walk does with its target.
  SClipActionTexts texts{"ID", name, params, sfx, wave, "said"};
  return CreateClipAction(texts);
}

} // namespace

// ---- keyword dispatch ---------------------------------------------------------------------

// The keyword search counts every keyword the name holds anywhere, and only those: names
// holding every byte of a keyword in another order, or a keyword cut by other bytes, hold none.
TEST(ClipActionDispatch, KeywordsAreFoundWhereverTheNameHoldsThem) {
  // The name with bytes around "fade" is written as three adjacent literals, since f, a, d and e
  // are hex digits: in one literal the escape \x82 would swallow the whole word.
  struct Row {
    const char* name;
    const char* first; // "" for none
    int count;
  } rows[] = {
      {"fade", "fade", 1},
      {"edaf", "", 0},  // the bytes of "fade", not the word
      {"fa de", "", 0}, // cut by a blank
      {"xxfadexx", "fade", 1},
      {"Fade", "", 0}, // case-sensitive
      {"setcounter setpos settrigger", "setcounter", 3},
      {"showpicturesetpos", "showpicture", 2},
      {"podejsc do obrot do", "obrot do", 2}, // the first in the search's order, not the name's
      {"\xC5\x82"
       "fade"
       "\xC5\x82",
       "fade", 1},
      {"sethotpointdept", "", 0}, // all but the last byte
      {"", "", 0},
  };
  // Both functions answer for the same name, so a row fixes which keyword wins and also how many
  // there are. "showpicturesetpos" gives "showpicture" and 2: keywords need no blank between them.
  for (const Row& row : rows) {
    EXPECT_EQ(FindActionKeyword(row.name), row.first) << row.name;
    EXPECT_EQ(CountActionKeywords(row.name), row.count) << row.name;
  }
}

// The target comes from the name alone. Blanks after the last word are dropped, and with nothing
// after the keyword its own last word serves, so "podejsc do" walks to "do".
TEST(ClipActionDispatch, WalksAndTurnsTakeTheLastWordOfTheName) {
  // In these rows a comma makes the word a point. Each side is read as a number and falls back to
  // 0 when it has none: "120," gives 120 and 0, "5,abc" gives 5 and 0. The text itself is kept as
  // written.
  struct Row {
    const char* name;
    const char* target;
    int x, y;
    bool point;
  } rows[] = {
      {"podejsc do hp", "hp", 0, 0, false},
      {"podejsc do", "do", 0, 0, false},
      {"podejsc do  tevoa  ", "tevoa", 0, 0, false},
      {"podejsc do 120,340", "120,340", 120, 340, true},
      {"podejsc do 120,", "120,", 120, 0, true},
      {"obrot do C", "C", 0, 0, false},
      {"obrot do 5,abc", "5,abc", 5, 0, true},
      {"podejsdo", "", 0, 0, false}, // no keyword at all
  };
  for (const Row& row : rows) {
    // The params start as a text that must not survive, so the check at the end of the loop shows
    // that they were really overwritten.
    SClipActionTexts texts{"ID", row.name, "ignored", "", "", ""};
    auto action = CreateClipAction(texts);
    // This row has no action to look into, so it must leave the loop before the checks that follow
    // the pointer.
    if (row.target[0] == '\0' && std::string(row.name) == "podejsdo") {
      EXPECT_EQ(action, nullptr);
      continue;
    }
    ASSERT_NE(action, nullptr) << row.name;
    // Walks and turns are separate classes that both hold an SMoveTarget. At most one cast
    // succeeds, and a name built as some third class leaves the pointer null and stops the test.
    const SMoveTarget* target = nullptr;
    if (auto* go = dynamic_cast<CActionGoTo*>(action.get())) target = &go->GetTarget();
    if (auto* turn = dynamic_cast<CActionTurnTo*>(action.get())) target = &turn->GetTarget();
    ASSERT_NE(target, nullptr) << row.name;
    EXPECT_EQ(target->text, row.target) << row.name;
    EXPECT_EQ(target->x, row.x) << row.name;
    EXPECT_EQ(target->y, row.y) << row.name;
    EXPECT_EQ(target->point, row.point) << row.name;
    // CreateClipAction changes the caller's texts in place. Code that reads params after the call
    // sees the target, not what was passed in.
    EXPECT_EQ(texts.params, row.target) << "the held params take the target";
  }
}

TEST(ClipActionDispatch, ActionsKeepTheFieldsOfTheirParameters) {
  // Blanks around the commas are trimmed and the backslashes of the id stay as they are. The three
  // parts become the hotpoint id, the value and a word that chooses the action.
  auto counter = Build("setcounter", "PROLOG\\hall\\door , 3 , key");
  auto* setCounter = dynamic_cast<CActionSetCounter*>(counter.get());
  ASSERT_NE(setCounter, nullptr);
  EXPECT_EQ(setCounter->GetHotpointId(), "PROLOG\\hall\\door");
  EXPECT_EQ(setCounter->GetValue(), 3);
  // The third word decides the action number. Here "key" gives 6 and is also kept as the item id,
  // in upper case, while "oko" below gives 4 and leaves the item id empty.
  EXPECT_EQ(setCounter->GetAction(), 6);
  EXPECT_EQ(setCounter->GetItemId(), "KEY");

  auto look = Build("setcounter", "hp,x,oko");
  auto* setLook = dynamic_cast<CActionSetCounter*>(look.get());
  ASSERT_NE(setLook, nullptr);
  EXPECT_EQ(setLook->GetAction(), 4);
  EXPECT_EQ(setLook->GetItemId(), "");
  EXPECT_EQ(setLook->GetValue(), 0) << "no number leaves 0";

  // The direction is compared without regard to case, so "IN" counts as "in".
  auto fade = Build("fade", "IN");
  EXPECT_EQ(dynamic_cast<CActionFade*>(fade.get())->IsFadeIn(), 1);
  auto fadeOut = Build("fade", "out");
  EXPECT_EQ(dynamic_cast<CActionFade*>(fadeOut.get())->IsFadeIn(), 0);

  // The id is read as a number and the state as a word in any case, with the blank after the comma
  // dropped.
  auto trigger = Build("settrigger", "12, TRUE");
  auto* setTrigger = dynamic_cast<CActionSetTrigger*>(trigger.get());
  EXPECT_EQ(setTrigger->GetTriggerId(), 12);
  EXPECT_TRUE(setTrigger->GetState());

  auto picture = Build("showpicture", "end.png, 1.5, 4");
  auto* show = dynamic_cast<CActionShowPicture*>(picture.get());
  EXPECT_EQ(show->GetFile(), "end.png");
  EXPECT_FLOAT_EQ(show->GetPictureDelay(), 1.5f);
  // One parameter fills two fields. The element's delay is the same field that a groupelem such as
  // "B2" sets, so a change to either way of setting it touches the other.
  EXPECT_FLOAT_EQ(show->GetDelay(), 1.5f) << "the element's own delay too";
  EXPECT_FLOAT_EQ(show->GetSeconds(), 4.0f);

  auto pos = Build("setpos", "Bramsel, -20, 300");
  auto* setPos = dynamic_cast<CActionSetPos*>(pos.get());
  EXPECT_EQ(setPos->GetCharacterName(), "Bramsel");
  EXPECT_EQ(setPos->GetX(), -20);
  EXPECT_EQ(setPos->GetY(), 300);

  // The word "restore" chooses restoring, and empty params mean storing.
  auto restore = Build("storepos", "restore");
  EXPECT_TRUE(dynamic_cast<CActionStorePos*>(restore.get())->IsRestore());
  auto store = Build("storepos", "");
  EXPECT_FALSE(dynamic_cast<CActionStorePos*>(store.get())->IsRestore());

  // With both sounds given the wave wins and the action is no effect. The sfx is used, and marked
  // as an effect, when the wave is empty.
  auto speech = Build("playsound", "", "fx_door", "talk_1");
  auto* speechSound = dynamic_cast<CActionPlaySound*>(speech.get());
  EXPECT_EQ(speechSound->GetSoundName(), "talk_1");
  EXPECT_FALSE(speechSound->IsEffect());
  auto effect = Build("playsound", "", "fx_door", "");
  auto* effectSound = dynamic_cast<CActionPlaySound*>(effect.get());
  EXPECT_EQ(effectSound->GetSoundName(), "fx_door");
  EXPECT_TRUE(effectSound->IsEffect());
}

// ---- the table of actions ------------------------------------------------------------------

// Each row's keyword alone is found first and builds the row's own class: no keyword shadows
// another in either search (nor holds another: a name holding two would count two), each
// factory builds the class its row names, and that class gives its base the row's kind, whose
// name it shows.
TEST(ClipActionTable, EachKeywordAloneBuildsItsOwnRow) {
  // This must be a view of the table and not a copy, because the checks below compare addresses of
  // rows.
  const auto rows = ClipActionRows();
  ASSERT_EQ(rows.size(), kClipActionCount);
  for (size_t i = 0; i < rows.size(); ++i) {
    const SClipActionRow& row = rows[i];
    // A kind doubles as the index of its row. A row inserted or moved without the same change in
    // the enum breaks the lookup by kind.
    EXPECT_EQ(size_t(row.kind), i) << row.keyword;
    EXPECT_EQ(&ClipActionRow(row.kind), &row) << row.keyword;
    // A match carries two results: the row the first search finds and the row that is built. They
    // agree for a single keyword but may differ for two: "settrigger setpos" finds settrigger
    // first and builds setpos.
    const SClipActionMatch match = MatchClipAction(row.keyword);
    EXPECT_EQ(match.first, &row) << row.keyword;
    EXPECT_EQ(match.row, &row) << row.keyword;
    EXPECT_EQ(match.count, 1) << row.keyword << " holds another keyword";
    // Every kind gets some text for each source it might read. Letters stand where numbers may be
    // wanted, so building has to succeed with parameters that do not scan.
    auto action = Build(row.keyword, "a,b,c", "s", "w");
    ASSERT_NE(action, nullptr) << row.keyword;
    EXPECT_EQ(action->GetKind(), row.kind) << row.keyword << " builds a class of another kind";
    EXPECT_STREQ(action->GetKindName(), row.kindName) << row.keyword;
  }
}

// The keys of a model dump's fields in order ("*" for a word written alone).
std::string DumpedKeys(const CClipAction& action) {
  // The dump is cut at blanks and each word at its first equals sign, so "id=3 wait" gives "id *".
  // A value with a blank in it would add a stray key, which is why the action tested below gets
  // texts without blanks.
  CDumpFields fields;
  action.DumpFields(fields);
  std::string keys;
  std::istringstream words(fields.Get());
  for (std::string word; words >> word;) {
    const size_t equals = word.find('=');
    keys +=
        (keys.empty() ? "" : " ") + (equals == std::string::npos ? "*" : word.substr(0, equals));
  }
  return keys;
}

// Each row declares every parameter its action takes, each with its rule and the fields of the
// model dump it gives: the action built from the row dumps exactly those fields, in that order.
// A row that leaves out a parameter, its rule or its fields fails here (or does not compile).
TEST(ClipActionTable, EachRowDeclaresItsParametersWithTheirRulesAndDumpedFields) {
  for (const SClipActionRow& row : ClipActionRows()) {
    SCOPED_TRACE(row.keyword);
    std::string declared;
    int count = 0;
    for (const SActionParam& parameter : row.parameters) {
      // The parameters have a fixed number of places, and one with no description is unused, so it
      // counts for nothing.
      if (!parameter.what) continue;
      ++count;
      EXPECT_NE(parameter.ok, nullptr) << parameter.what;
      EXPECT_NE(std::string(parameter.dumped), "") << parameter.what << " dumps no field";
      // One parameter may give several dumped fields, written with single blanks between them.
      // Joining them the same way as DumpedKeys lets the two texts be compared directly.
      declared += (declared.empty() ? "" : " ") + std::string(parameter.dumped);
    }
    EXPECT_EQ(count == 0, row.params == EActionParams::None)
        << "a row whose action takes texts declares them; one that takes none declares none";
    // The second and third parts are numbers, so that actions wanting a number there can read one.
    // Only the keys of the dump are compared, not the values.
    auto action = Build(row.keyword, "a,1,2", "s", "w");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(DumpedKeys(*action), declared);
  }
}

// What each action tells the reference check its parameters name, in order.
class CRecordedReferences : public IActionReferences {
public:
  // Every call adds its kind and value with a blank in front. One string therefore shows which
  // references were named and in what order, and it stays empty when none were.
  std::string said;
  void Trigger(int id) override { said += " trigger " + std::to_string(id); }
  void Location(const std::string& name) override { said += " location " + name; }
  void Hotpoint(const std::string& id) override { said += " hotpoint " + id; }
  void AnimationName(const std::string& name) override { said += " animation " + name; }
  void PlayableCharacter(const std::string& name) override { said += " character " + name; }
  void Sound(const std::string& name, bool effect) override {
    said += (effect ? " effect " : " voice ") + name;
  }
};

// An action names only what has to exist in the game's data. "zakoncz akt" and "showpicture" take
// file names, which are no references, and "playnoneblokedanimation" names its animation but not
// its first parameter.
TEST(ClipActionTable, EachActionNamesWhatItsParametersName) {
  struct Row {
    const char* name;
    const char* params;
    const char* sfx;
    const char* wave;
    const char* said;
  } rows[] = {
      {"settrigger", "12, true", "", "", " trigger 12"},
      {"zmiana lokacji", "yard", "", "", " location yard"},
      {"setcounter", "door, 3, key", "", "", " hotpoint door"},
      {"sethotpointdepth", "door, 5", "", "", " hotpoint door"},
      {"set visible", "lamp, true", "", "", " hotpoint lamp"},
      {"setcurrentidleanimation", "door, wave", "", "", " hotpoint door animation wave"},
      {"playnoneblokedanimation", "door, wave", "", "", " animation wave"},
      {"setpos", "Gob, 1, 2", "", "", " character Gob"},
      {"playsound", "", "fx_door", "", " effect fx_door"},
      {"playsound", "", "fx_door", "talk_1", " voice talk_1"},
      {"podejsc do tevoa", "", "", "", ""},
      {"obrot do A", "", "", "", ""},
      {"fade", "in", "", "", ""},
      {"zakoncz akt", "akt1.xml", "", "", ""},
      {"otworz mape", "", "", "", ""},
      {"storepos", "x", "", "", ""},
      {"settechmap", "map.png", "", "", ""},
      {"showpicture", "end.png, 1, 2", "", "", ""},
  };
  // Marks each kind that some row builds. The loop at the end then fails for a kind added to the
  // table without a row here.
  std::vector<bool> seen(kClipActionCount, false);
  for (const Row& row : rows) {
    const auto action = Build(row.name, row.params, row.sfx, row.wave);
    ASSERT_NE(action, nullptr) << row.name;
    seen[size_t(action->GetKind())] = true;
    CRecordedReferences references;
    action->NameReferences(references);
    EXPECT_EQ(references.said, row.said) << row.name;
  }
  for (size_t kind = 0; kind < kClipActionCount; ++kind)
    EXPECT_TRUE(seen[kind]) << ClipActionRow(EClipAction(kind)).keyword << " is not shown here";
}

// The files an action names are those its row names, taken from the texts it reads.
TEST(ClipActionTable, FileNamesComeFromTheTextsTheActionReads) {
  struct Row {
    SClipActionTexts texts;
    const char* what; // "" for none
    const char* file;
  } rows[] = {
      {{"A", "playsound", "", "fx_door", "", ""}, "sound", "fx_door"},
      {{"A", "playsound", "", "fx_door", "talk_1", ""}, "sound", "talk_1"},
      {{"A", "zakoncz akt", "akt1.xml", "", "", ""}, "game file", "akt1.xml"},
      {{"A", "settechmap", "map2.png", "", "", ""}, "map", "map2.png"},
      {{"A", "zmiana lokacji", "yard", "", "", ""}, "location", "yard"},
      {{"A", "showpicture", "end.png, 1, 2", "", "", ""}, "picture", "end.png"},
      {{"A", "showpicture setpos", "Tevo,1,2", "", "", ""}, "", ""}, // built as setpos
      {{"A", "settrigger", "3,true", "", "", ""}, "", ""},
      {{"A", "dance", "x.png", "", "", ""}, "", ""},
  };
  for (const Row& row : rows) {
    // The files follow from the action that would be built, not from the first keyword found:
    // "showpicture setpos" builds setpos and so names no picture. A name without a keyword gives
    // an empty list.
    const auto files = ActionFileNames(row.texts);
    if (row.what[0] == '\0') {
      EXPECT_TRUE(files.empty()) << row.texts.name;
      continue;
    }
    // Stops the test before the first entry is read from a list that may be empty.
    ASSERT_EQ(files.size(), 1u) << row.texts.name;
    EXPECT_STREQ(files[0].first, row.what) << row.texts.name;
    EXPECT_EQ(files[0].second, row.file) << row.texts.name;
  }
}

// ---- text rules ---------------------------------------------------------------------------

TEST(ClipText, SplitParamsCutsAtTheFirstTwoCommas) {
  // Anything after the second comma stays in the third part, commas included: "a,b,c,d" gives
  // "c,d". Blanks and tabs are trimmed from each part.
  struct Row {
    const char* text;
    const char* p1;
    const char* p2;
    const char* p3;
  } rows[] = {
      {"hp, 100 ,200", "hp", "100", "200"},
      {"a,b,c,d", "a", "b", "c,d"},
      {"x", "x", "", ""},
      {"", "", "", ""},
      {"a,", "a", "", ""},
      {",b", "", "b", ""},
      {" a ,\tb\t, c ", "a", "b", "c"},
  };
  for (const Row& row : rows) {
    // The old values show that all three outputs are written. For "x" the second and third must be
    // cleared, not left as they were.
    std::string p1 = "old", p2 = "old", p3 = "old";
    SplitParams(row.text, p1, p2, p3);
    EXPECT_EQ(p1, row.p1) << row.text;
    EXPECT_EQ(p2, row.p2) << row.text;
    EXPECT_EQ(p3, row.p3) << row.text;
  }
}

// The first character is the group, even a digit, and the rest is the delay: "12" is group "1"
// with delay 2. A rest that is no number, or is not finite such as "nan" or "inf", gives 0.
TEST(ClipText, GroupElemGivesTheGroupAndItsDelay) {
  struct Row {
    const char* text;
    const char* group;
    float delay;
  } rows[] = {
      {"A", "A", 0.0f}, {"B1.5", "B", 1.5f}, {"12", "1", 2.0f},
      {"0", "0", 0.0f}, {"A-1", "A", -1.0f}, {"Cxyz", "C", 0.0f},
      {"", "", 0.0f},   {"Dnan", "D", 0.0f}, {"Einf", "E", 0.0f},
  };
  for (const Row& row : rows) {
    // A fresh element for each row, because an empty text leaves an element unchanged and would
    // otherwise show the group of the row before.
    CClipAnimation element;
    element.SetGroupElem(row.text);
    EXPECT_EQ(element.GetGroup(), row.group) << row.text;
    EXPECT_FLOAT_EQ(element.GetDelay(), row.delay) << row.text;
  }
}

// The first four numbers belong to known kinds. "POPUP_NONE" gives the same 4 as a text that is
// not known, so the number alone cannot tell them apart.
TEST(ClipText, PopupKindsIgnoreCaseAndUnknownIsFour) {
  EXPECT_EQ(PopupKindFromString("POPUP_SPEAK"), 0);
  EXPECT_EQ(PopupKindFromString("popup_think"), 1);
  EXPECT_EQ(PopupKindFromString("Popup_Scream"), 2);
  EXPECT_EQ(PopupKindFromString("POPUP_NOTAIL"), 3);
  EXPECT_EQ(PopupKindFromString("POPUP_NONE"), 4);
  EXPECT_EQ(PopupKindFromString(""), 4);
}

// ---- reading a clip -----------------------------------------------------------------------

TEST(ClipReading, ReadsItsChildrenInDocumentOrder) {
  auto clip =
      ReadClip(R"(<Game><Clip id="C1" name="look" constraintID="K" S="5" N="2,X" g="30" G="70">
      <ClipAction actionID="A1" name="podejsc do hp"/>
      <ClipAnimation animationID="TALK" wavename="v1" text="Hello" sfx="s1" params="x,TRUE" popup="popup_think"/>
      <ClipAnimation animationID="NOD"/>
    </Clip></Game>)");
  EXPECT_EQ(clip->GetId(), "C1");
  EXPECT_EQ(clip->GetName(), "look");
  EXPECT_EQ(clip->GetConstraintId(), "K");
  EXPECT_EQ(clip->GetS(), 5);
  // N is kept as text because it may hold more than a number, whereas S, g and G are read as
  // integers.
  EXPECT_EQ(clip->GetN(), "2,X");
  EXPECT_EQ(clip->GetSmallG(), 30);
  EXPECT_EQ(clip->GetBigG(), 70);
  EXPECT_EQ(clip->GetPath(), "Game/Clips/Clip[@id=\"C1\"]");
  ASSERT_EQ(clip->GetElementCount(), 3);
  EXPECT_STREQ(clip->GetElement(0)->GetKindName(), "GoTo");
  auto* talk = dynamic_cast<CClipAnimation*>(clip->GetElement(1));
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->GetAnimationId(), "TALK");
  EXPECT_EQ(talk->GetVoice(), "v1");
  EXPECT_EQ(talk->GetText(), "Hello");
  EXPECT_EQ(talk->GetSfx(), "s1");
  // The second parameter of an animation, here "TRUE" in upper case, asks for the deferred start.
  EXPECT_TRUE(talk->IsDeferredStart());
  EXPECT_EQ(talk->GetPopupKind(), 1);
  auto* nod = dynamic_cast<CClipAnimation*>(clip->GetElement(2));
  ASSERT_NE(nod, nullptr);
  EXPECT_EQ(nod->GetVoice(), "") << "the animation's own attributes are not inherited";
  EXPECT_EQ(nod->GetPopupKind(), 1) << "popup is inherited";
}

// A missing attribute and an empty one differ. The second child has no groupelem and takes group B
// with delay 2, while the third has groupelem="" and gets neither that group nor one of its own.
TEST(ClipReading, AChildWithoutCharacterOrGroupTakesThoseOfTheChildBefore) {
  auto clip = ReadClip(R"(<Game><Clip id="C">
      <ClipAnimation animationID="TALK" character="Tevo" groupelem="B2"/>
      <ClipAction actionID="A" name="settrigger" params="3,true"/>
      <ClipAction actionID="B" name="settrigger" character="Bramsel" groupelem=""/>
    </Clip></Game>)");
  ASSERT_EQ(clip->GetElementCount(), 3);
  const CClipElement* second = clip->GetElement(1);
  EXPECT_EQ(second->GetCharacter(), "Tevo");
  EXPECT_EQ(second->GetGroup(), "B");
  EXPECT_FLOAT_EQ(second->GetDelay(), 2.0f);
  auto* third = dynamic_cast<const CActionSetTrigger*>(clip->GetElement(2));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->GetCharacter(), "Bramsel");
  EXPECT_EQ(third->GetGroup(), "") << "an empty groupelem changes nothing";
  EXPECT_EQ(third->GetTriggerId(), 3) << "params inherited from the action before";
  EXPECT_TRUE(third->GetState());
}

// Inherited texts live no longer than the reading of one clip. If they were kept between clips,
// the second would start with "Tevo" from the first.
TEST(ClipReading, TwoClipsDoNotShareHeldTexts) {
  auto first = ReadClip(
      R"(<Game><Clip id="A"><ClipAnimation animationID="X" character="Tevo"/></Clip></Game>)");
  auto second = ReadClip(R"(<Game><Clip id="B"><ClipAnimation animationID="Y"/></Clip></Game>)");
  EXPECT_EQ(first->GetElement(0)->GetCharacter(), "Tevo");
  EXPECT_EQ(second->GetElement(0)->GetCharacter(), "");
}

TEST(ClipReading, AReferenceHasNoElements) {
  // The reference holds a child animation on purpose: it must be passed over. The clipId "X" must
  // likewise not replace the id given to the constructor.
  auto clip = ReadClip(R"(<Game><ClipReference clipId="X" id="R" N="1" g="100" G="100">
      <ClipAnimation animationID="TALK"/></ClipReference></Game>)",
                       true);
  EXPECT_TRUE(clip->IsReference());
  EXPECT_EQ(clip->GetRefClipId(), "REF");
  EXPECT_EQ(clip->GetId(), "R");
  EXPECT_EQ(clip->GetElementCount(), 0);
}

TEST(ClipReading, UnknownChildrenAndActionsLeaveAnEmptySlotWithALogLine) {
  // The capture has to exist before the clip is read, since the messages are written during the
  // reading.
  vt::test::LogCapture log;
  auto clip = ReadClip(R"(<Game><Clip id="BAD">
      <ClipAction actionID="A1" name="PlaySound"/>
      <Note/>
      <ClipAction actionID="A2" name="settrigger setpos" params="a,1,2"/>
    </Clip></Game>)");
  // A child that cannot be read still takes its place, so the index of an element equals its
  // position in the document. Code that walks the elements must expect null.
  ASSERT_EQ(clip->GetElementCount(), 3);
  // "PlaySound" fails only by its capitals, as keywords are case-sensitive.
  EXPECT_EQ(clip->GetElement(0), nullptr);
  EXPECT_EQ(clip->GetElement(1), nullptr);
  ASSERT_NE(clip->GetElement(2), nullptr);
  EXPECT_STREQ(clip->GetElement(2)->GetKindName(), "SetPos");
  EXPECT_TRUE(
      log.Contains("clip \"BAD\": action \"A1\" has no known keyword in its name \"PlaySound\""));
  EXPECT_TRUE(log.Contains("clip \"BAD\": child <Note> is neither"));
  EXPECT_TRUE(
      log.Contains("names several keywords in \"settrigger setpos\"; read as \"settrigger\""));
}

// A name with two keywords is checked as the action it builds: the parameters of "setpos",
// not those of "settrigger", which the first search found.
TEST(ClipReading, ParametersAreCheckedAsTheActionBuiltReadsThem) {
  vt::test::LogCapture log;
  auto clip = ReadClip(R"(<Game><Clip id="TWO">
      <ClipAction actionID="A1" name="settrigger setpos" params="Tevo,x,2"/>
      <ClipAction actionID="A2" name="fade zmiana lokacji" params="sideways"/>
    </Clip></Game>)");
  ASSERT_EQ(clip->GetElementCount(), 2);
  EXPECT_STREQ(clip->GetElement(0)->GetKindName(), "SetPos");
  EXPECT_STREQ(clip->GetElement(1)->GetKindName(), "Fade");
  EXPECT_TRUE(log.Contains("action \"A1\" (settrigger setpos): the x \"x\" does not scan"));
  // The check against settrigger's rules would have complained about "Tevo" as a trigger id, so
  // its absence shows which rules were used.
  EXPECT_FALSE(log.Contains("trigger id \"Tevo\""));
  // The action built is the fade, so "sideways" is judged as a direction and not as the name of a
  // location.
  EXPECT_TRUE(log.Contains(
      "action \"A2\" (fade zmiana lokacji): the direction of the fade \"sideways\" does not scan"));
}

// Ids and names from the data must reach the log as arguments. Used as a format, "%s" would read
// arguments that were not passed and "%n" would write through one.
TEST(ClipReading, DataTextIsNeverTheLogFormat) {
  vt::test::LogCapture log;
  auto clip = ReadClip(
      R"(<Game><Clip id="%s%n%s"><ClipAction actionID="%d" name="%s%s%s"/></Clip></Game>)");
  EXPECT_EQ(clip->GetElement(0), nullptr);
  EXPECT_TRUE(
      log.Contains("clip \"%s%n%s\": action \"%d\" has no known keyword in its name \"%s%s%s\""));
}

TEST(ClipReading, ChoiceAttributesThatAreMissingOrNotNumbersAreReported) {
  // Covers three kinds of fault: S is a word, g starts with a digit, and N and G are missing.
  // Reading gives 0, 1, an empty text and 0.
  auto clip = ReadClip(R"(<Game><Clip id="W" S="often" g="1x"/></Game>)");
  EXPECT_EQ(clip->GetS(), 0);
  EXPECT_EQ(clip->GetSmallG(), 1) << "a number prefix is read";
  EXPECT_EQ(clip->GetBigG(), 0);
  EXPECT_EQ(clip->GetN(), "");
  // Capture starts after the reading, so the message can only come from the report called next.
  vt::test::LogCapture log;
  clip->ReportChoiceAttributes("hotpoint \"H\"");
  // The small g is not in the list, because its prefix "1" was read as a number. N is listed
  // because it is missing.
  EXPECT_TRUE(log.Contains("Clip \"W\" of hotpoint \"H\": S, N, G missing or not a number"));
}
