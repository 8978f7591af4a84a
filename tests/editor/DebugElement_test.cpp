// The element "Execute Actions" builds for each of its rows, with empty, one-, two- and
// three-part additional parameters, the parameters list's choice and a chosen hotpoint.

#include <gtest/gtest.h>

#include "editor/DebugActions.h"
#include "editor/DebugElement.h"
#include "logic/ClipActions.h"
#include "logic/ClipAnimation.h"
#include "logic/ModelDump.h"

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

std::string AnimationId(const std::string& name) {
  if (name == "wave") return "ANIM_WAVE";
  return name == "dance" ? "ANIM_DANCE" : "";
}

// The location and the animation an action names.
struct SNamed : IActionReferences {
  std::string location, animation;
  void Trigger(int /*id*/) override {}
  void Location(const std::string& name) override { location = name; }
  void Hotpoint(const std::string& /*id*/) override {}
  void AnimationName(const std::string& name) override { animation = name; }
  void PlayableCharacter(const std::string& /*name*/) override {}
  void Sound(const std::string& /*name*/, bool /*effect*/) override {}
};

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

// The element a row builds, as the model dump shows it ("" for none).
std::string Built(int row, const char* text, const char* choice, const char* hotpoint) {
  std::string error;
  const auto element = BuildDebugElement({row, text, choice, hotpoint}, AnimationId, &error);
  return element ? DumpClipElement(element.get()) : "";
}

// The two entries of a list of choices the tests choose from.
struct SChoicePair {
  const char* first;
  const char* second;
};
SChoicePair ChoicesOf(EDebugChoices choices) {
  switch (choices) {
  case EDebugChoices::Locations: return {"hall", "yard"};
  case EDebugChoices::InOut: return {"in", "out"};
  case EDebugChoices::TrueFalse: return {"true", "false"};
  case EDebugChoices::Animations: return {"wave", "dance"};
  case EDebugChoices::None: break;
  }
  return {"wave", "in"};
}

// What a row's controls offer is what its element is built from: a field that is only read,
// or a list that cannot be used, changes nothing of the element; and each entry of the
// row's list builds an element of its own.
TEST(DebugElement, RowControlsOfferWhatTheElementIsBuiltFrom) {
  for (int row = 0; row < kDebugActionCount; ++row) {
    const SDebugRowControls c = DebugRowControls(row);
    const std::string name = DebugAction(row).displayName;
    EXPECT_EQ(c.choiceEnabled, c.choices != EDebugChoices::None) << name;
    const SChoicePair choice = ChoicesOf(c.choices);
    for (const char* text : {"", "tevo", "tevo,A", "tevo,500,400"}) {
      const std::string built = Built(row, text, choice.first, "door");
      ASSERT_NE(built, "") << name << " with \"" << text << "\"";
      if (c.readOnly) {
        EXPECT_EQ(Built(row, "lamp,7,8", choice.first, "door"), built) << name;
      }
      if (!c.hotpointEnabled) {
        EXPECT_EQ(Built(row, text, choice.first, "lamp"), built) << name;
      }
      const std::string otherChoice = Built(row, text, choice.second, "door");
      EXPECT_EQ(otherChoice == built, c.choices == EDebugChoices::None)
          << name << " with \"" << text << "\"";
    }
  }
}

// A list of places or of animations builds an element that names the chosen one.
TEST(DebugElement, TheChosenPlaceOrAnimationIsWhatTheElementNames) {
  for (int row = 0; row < kDebugActionCount; ++row) {
    const EDebugChoices choices = DebugRowControls(row).choices;
    if (choices != EDebugChoices::Locations && choices != EDebugChoices::Animations) continue;
    const std::string name = DebugAction(row).displayName;
    std::string error;
    const auto element = BuildDebugElement({row, "tevo", "dance", "door"}, AnimationId, &error);
    ASSERT_NE(element, nullptr) << name;
    if (const auto* animation = dynamic_cast<const CClipAnimation*>(element.get())) {
      EXPECT_EQ(animation->GetAnimationId(), AnimationId("dance")) << name;
      continue;
    }
    const auto* action = dynamic_cast<const CClipAction*>(element.get());
    ASSERT_NE(action, nullptr) << name;
    SNamed named;
    action->NameReferences(named);
    EXPECT_EQ(choices == EDebugChoices::Locations ? named.location : named.animation, "dance")
        << name;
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
