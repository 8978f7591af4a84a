// The element "Execute Actions" builds for each of the 24 rows, with empty, one-, two- and
// three-part additional parameters, the parameters list's choice and a chosen hotpoint.

#include <gtest/gtest.h>

#include "editor/DebugActions.h"
#include "editor/DebugElement.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"

namespace {

// The element's kind, character and the fields its constructor took, as one line.
std::string Describe(const CClipElement& e) {
  std::string d = std::string(e.GetKindName()) + " by '" + e.GetCharacter() + "'";
  auto add = [&](const std::string& field) { d += " " + field; };
  if (auto* a = dynamic_cast<const CActionGoTo*>(&e)) add(a->GetTarget().text);
  if (auto* a = dynamic_cast<const CActionTurnTo*>(&e)) add(a->GetTarget().text);
  if (auto* a = dynamic_cast<const CActionChangeLocation*>(&e)) add(a->GetTarget());
  if (auto* a = dynamic_cast<const CActionSetTrigger*>(&e))
    add(std::to_string(a->GetTriggerId()) + "=" + (a->GetState() ? "1" : "0"));
  if (auto* a = dynamic_cast<const CActionSetVisible*>(&e))
    add(a->GetTarget() + "=" + (a->GetVisible() ? "1" : "0"));
  if (auto* a = dynamic_cast<const CActionFade*>(&e)) add(a->IsFadeIn() ? "in" : "out");
  if (auto* a = dynamic_cast<const CActionPlaySound*>(&e)) add(a->GetSoundName());
  if (auto* a = dynamic_cast<const CActionSetCounter*>(&e)) add(a->GetHotpointId());
  if (auto* a = dynamic_cast<const CActionFinishAct*>(&e)) add(a->GetGameFile());
  if (auto* a = dynamic_cast<const CActionSetIdleAnimation*>(&e))
    add(a->GetHotpointId() + ":" + a->GetAnimationName());
  if (auto* a = dynamic_cast<const CActionPlayNonBlockedAnimation*>(&e))
    add(a->GetFirst() + ":" + a->GetAnimationName());
  if (auto* a = dynamic_cast<const CActionSetHotpointDepth*>(&e))
    add(a->GetHotpointId() + ":" + std::to_string(a->GetDepth()));
  if (auto* a = dynamic_cast<const CActionStorePos*>(&e)) add(a->IsRestore() ? "restore" : "store");
  if (auto* a = dynamic_cast<const CClipAnimation*>(&e)) add(a->GetAnimationId());
  if (auto* a = dynamic_cast<const CActionSetPos*>(&e))
    add(a->GetCharacterName() + "@" + std::to_string(a->GetX()));
  if (auto* a = dynamic_cast<const CActionShowPicture*>(&e)) add(a->GetFile());
  if (auto* a = dynamic_cast<const CActionSetTechMap*>(&e)) add(a->GetFileName());
  return d;
}

std::string AnimationId(const std::string& name) { return name == "wave" ? "ANIM_WAVE" : ""; }

} // namespace

TEST(DebugElement, EveryRowBuildsItsElement) {
  // Each row with a typical typed text and the list's choice; the hotpoint "door" is chosen.
  struct SRow {
    int row;
    const char* text;
    const char* choice;
    const char* built;
  } rows[] = {
      {0, "", "hall", "ChangeLocation by '' hall"},
      {1, "15", "true", "SetTrigger by '' 15=1"},
      {2, "", "false", "SetVisible by '' door=0"},
      {2, "lamp", "true", "SetVisible by '' lamp=1"},
      {3, "bramsel", "", "GoTo by 'Bramsel' tevoa"},
      {4, "tevo", "", "GoTo by 'Tevo' bramsely"},
      {5, "tevo,500,400", "", "GoTo by 'tevo' 500,400"},
      {6, "bramsel", "", "TurnTo by 'Bramsel' tevoa"},
      {7, "tevo", "", "TurnTo by 'Tevo' bramsely"},
      {8, "tevo,A", "", "TurnTo by 'tevo' A"},
      {9, "", "in", "Fade by '' in"},
      {10, "", "", "OpenMap by ''"},
      {11, "alert", "", "PlaySound by '' alert"},
      {12, "5,OKO", "", "SetCounter by '' door"},
      {13, "prolog.xml", "", "FinishAct by '' prolog.xml"},
      {14, "", "wave", "SetIdleAnimation by '' door:wave"},
      {15, "tevo", "", "GoTo by 'Tevo' hp"},
      {16, "tevo", "wave", "PlayNonBlockedAnimation by 'tevo' door:wave"},
      {17, "5", "", "SetHotpointDepth by '' door:5"},
      {18, "", "", "StorePos by '' store"},
      {18, "x", "", "StorePos by '' restore"},
      {19, "tevo", "wave", "ClipAnimation by 'tevo' ANIM_WAVE"},
      {20, "tevo,500,400", "", "SetPos by '' tevo@500"},
      {21, "10_minut.png,0,5", "", "ShowPicture by '' 10_minut.png"},
      {22, "tevo,50,50", "", "TurnTo by 'tevo' 50,50"},
      {23, "map.png", "", "SetTechMap by '' map.png"},
  };
  for (const SRow& r : rows) {
    std::string error;
    const auto element = BuildDebugElement({r.row, r.text, r.choice, "door"}, AnimationId, &error);
    ASSERT_NE(element, nullptr) << DebugAction(r.row).displayName << ": " << error;
    EXPECT_EQ(Describe(*element), r.built) << DebugAction(r.row).displayName;
  }
}

TEST(DebugElement, EveryRowBuildsWithAnyNumberOfParts) {
  for (int row = 0; row < kDebugActionCount; ++row)
    for (const char* text : {"", "a", "a,b", "a,b,c"}) {
      std::string error;
      const auto element = BuildDebugElement({row, text, "wave", "door"}, AnimationId, &error);
      EXPECT_NE(element, nullptr) << DebugAction(row).displayName << " with '" << text
                                  << "': " << error;
    }
}

TEST(DebugElement, AnAnimationWithoutDefinitionBuildsNothingAndSaysSo) {
  std::string error;
  EXPECT_EQ(BuildDebugElement({19, "tevo", "nothing", ""}, AnimationId, &error), nullptr);
  EXPECT_EQ(error, "Animation doesn't exist!");
  EXPECT_EQ(BuildDebugElement({kDebugActionCount, "", "", ""}, AnimationId, &error), nullptr);
  EXPECT_EQ(error, "");
}

TEST(DebugElement, RowControlsFollowTheKeyword) {
  struct SRow {
    int row;
    EDebugChoices choices;
    bool readOnly, choiceEnabled, hotpointEnabled;
  } rows[] = {
      {0, EDebugChoices::Locations, true, true, false},
      {9, EDebugChoices::InOut, true, true, false},
      {1, EDebugChoices::TrueFalse, false, true, false},
      {2, EDebugChoices::TrueFalse, false, true, true},
      {3, EDebugChoices::None, false, false, true},
      {10, EDebugChoices::None, true, false, false},
      {11, EDebugChoices::None, false, false, false},
      {12, EDebugChoices::None, false, false, true},
      {14, EDebugChoices::Animations, true, true, true},
      {16, EDebugChoices::Animations, false, true, true},
      {19, EDebugChoices::Animations, false, true, true},
      {17, EDebugChoices::None, false, false, true},
      {21, EDebugChoices::None, false, false, false},
  };
  for (const SRow& r : rows) {
    const SDebugRowControls c = DebugRowControls(r.row);
    EXPECT_EQ(c.choices, r.choices) << r.row;
    EXPECT_EQ(c.readOnly, r.readOnly) << r.row;
    EXPECT_EQ(c.choiceEnabled, r.choiceEnabled) << r.row;
    EXPECT_EQ(c.hotpointEnabled, r.hotpointEnabled) << r.row;
  }
}

// Each row's element carries the keyword of its kind as a clip would, and the dialog offers
// every kind of clip action.
TEST(DebugElement, RowsNameTheirElementByItsKeywordAndOfferEveryKind) {
  std::vector<bool> offered(kClipActionCount, false);
  for (int row = 0; row < kDebugActionCount; ++row) {
    const SDebugAction& action = DebugAction(row);
    if (!action.action) {
      EXPECT_STREQ(action.Keyword(), "Animation") << action.displayName;
      continue;
    }
    offered[size_t(*action.action)] = true;
    std::string error;
    const auto element = BuildDebugElement({row, "a,b,c", "wave", "door"}, AnimationId, &error);
    const auto* built = dynamic_cast<const CClipAction*>(element.get());
    ASSERT_NE(built, nullptr) << action.displayName;
    EXPECT_EQ(built->GetParams(), action.Keyword()) << action.displayName;
    EXPECT_STREQ(built->GetKindName(), ClipActionRow(*action.action).kindName)
        << action.displayName;
  }
  for (size_t kind = 0; kind < kClipActionCount; ++kind)
    EXPECT_TRUE(offered[kind]) << ClipActionRow(EClipAction(kind)).keyword << " is not offered";
}
