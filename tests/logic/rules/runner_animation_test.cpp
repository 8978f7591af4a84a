// The animation element played on the two-act sample game: its target (character, direction
// family member, hotpoint), the voice shared by digit groups, the fallback animation and the
// completion it waits for.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FreshGame.h"
#include "TestSupport.h"
#include "logic/AnimationDef.h"
#include "logic/ClipAnimation.h"
#include "logic/Game.h"
#include "logic/GameState.h"

using vt::test::DataPath;
using vt::test::FakeServices;

namespace {

// Plays single animation elements against a fake scene and compares the calls that reach it with
// exact journal lines. SetUp loads the sample game, Make builds an element with a fixed text and
// sound, and Run puts it in a clip and starts it. The fake scene doesn't report by itself, so a
// started clip stays pending until the test calls ContinueClip.
class AnimationElement : public vt::test::FreshGame {
protected:
  void SetUp() override {
    tevo = &services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
    services.location.AddHotpoint("PROLOG\\hall\\door");
    game->SetServices(services.Services());
    ASSERT_TRUE(game->LoadGameXml(DataPath("logic/model/hall_and_yard.xml").string(), "", true));
    // Drops whatever loading wrote, because Logged needs a line to occur exactly once.
    services.journal.Clear();
  }
  void TearDown() override { clip.reset(); }
  std::unique_ptr<CClipAnimation> Make(const std::string& id, const std::string& character,
                                       const std::string& voice, const std::string& group,
                                       const std::string& params = "") {
    auto element = std::make_unique<CClipAnimation>();
    element->SetTexts(id, voice, "Hello.", "whoosh", params);
    element->SetCharacter(character);
    element->SetGroupElem(group);
    element->SetPopupKind(1);
    return element;
  }
  // Replacing clip destroys the previous one, and the game is handed only a raw pointer. A test
  // that calls Run twice therefore lets the first clip end or fail beforehand.
  int Run(std::unique_ptr<CClipAnimation> element, int ctx = -1) {
    clip = std::make_unique<CClip>();
    clip->AddElement(std::move(element));
    return game->RunClip(clip.get(), ctx);
  }
  bool Logged(const std::string& line) const { return services.journal.Count(line) == 1; }
  std::string Calls() const {
    std::string all;
    for (const auto& line : services.journal.Lines()) all += line + "\n";
    return all;
  }

  vt::test::FakeCharacter* tevo = nullptr;
  // Owns the clip the game is running, so it has to outlive the run.
  std::unique_ptr<CClip> clip;
};

} // namespace

TEST_F(AnimationElement, PlaysOnTheCharacterAndWaitsForItsReport) {
  // "TEVO" still reaches the character added as "Tevo", so the name is matched without regard to
  // case. The context 2 comes back as the fourth logged argument.
  EXPECT_EQ(Run(Make("TEVO_TALK", "TEVO", "line1", ""), 2), 1);
  EXPECT_TRUE(Logged("Character.PlayAnimation(Tevo, tevo_talk, Hello., 2, 1, line1, whoosh, 1, 0)"))
      << Calls();
  EXPECT_NE(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 1);
  game->ContinueClip(2, true); // the animation ended
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(AnimationElement, DigitGroupsShareTheVoiceOfTheLastNumberedElement) {
  clip = std::make_unique<CClip>();
  clip->AddElement(Make("TEVO_TALK", "Tevo", "first", "1"));
  // Group "0" starts together with the "1" before it, and its own voice "second" is replaced by
  // the stored "first".
  clip->AddElement(Make("BRAMSEL_TALK", "Bramsel", "second", "0"));
  clip->AddElement(Make("TEVO_TALK", "Tevo", "own", "A"));
  game->RunClip(clip.get(), -1);
  EXPECT_TRUE(
      Logged("Character.PlayAnimation(Tevo, tevo_talk, Hello., -1, 1, first, whoosh, 1, 0)"))
      << Calls();
  EXPECT_TRUE(
      Logged("Character.PlayAnimation(Bramsel, bramsel_talk, Hello., -1, 1, first, whoosh, 1, 1)"))
      << Calls();
  // Two elements are pending, so the first report only lowers the count; the second one lets the
  // "A" element start.
  game->ContinueClip(-1, true);
  game->ContinueClip(-1, true);
  EXPECT_TRUE(Logged("Character.PlayAnimation(Tevo, tevo_talk, Hello., -1, 1, own, whoosh, 1, 0)"))
      << Calls();
  EXPECT_EQ(game->GetGroupVoice(), "first"); // a letter group leaves it alone
}

TEST_F(AnimationElement, GroupZeroBeforeAnyNumberedElementSpeaksNoVoice) {
  // No numbered element has stored a voice yet, so "mine" is replaced by an empty one.
  Run(Make("TEVO_TALK", "Tevo", "mine", "0"));
  EXPECT_TRUE(Logged("Character.PlayAnimation(Tevo, tevo_talk, Hello., -1, 1, , whoosh, 1, 1)"))
      << Calls();
}

TEST_F(AnimationElement, HotpointAnimationWithDeferredStartReturnsToIdleAtTheEnd) {
  struct Row {
    // Only the second comma-separated field counts, with blanks and case ignored: "x, TRUE" defers
    // the start, while "true" alone sits in the first field and does not.
    const char* params;
    int deferred;
  } rows[] = {{",true", 1}, {"x, TRUE", 1}, {"true", 0}, {"", 0}};
  for (const Row& row : rows) {
    services.journal.Clear();
    EXPECT_EQ(Run(Make("DOOR_OPENING", "door", "", "", row.params), 0), 1);
    const std::string call =
        "Hotpoint.PlayAnimation(PROLOG\\hall\\door, door_opening, Hello., 0, 1, , whoosh, 1, 0, " +
        std::to_string(row.deferred) + ")";
    EXPECT_TRUE(Logged(call)) << row.params << "\n" << Calls();
    game->ContinueClip(0, true);
    // The return to idle is expected in every row, deferred or not.
    EXPECT_TRUE(Logged("Hotpoint.ReturnToIdle(PROLOG\\hall\\door)")) << row.params;
  }
}

TEST_F(AnimationElement, UnknownAnimationPlaysDefaultOnAnExistingTarget) {
  EXPECT_EQ(Run(Make("NO_SUCH", "door", "", "")), 1);
  EXPECT_TRUE(Logged(
      "Hotpoint.PlayAnimation(PROLOG\\hall\\door, default, Hello., -1, 1, , whoosh, 1, 0, 0)"))
      << Calls();
  // Ends the first clip before Run replaces it.
  game->ContinueClip(-1, true);
  EXPECT_EQ(Run(Make("NO_SUCH", "Bramsel", "", "")), 1);
  EXPECT_TRUE(Logged("Character.PlayAnimation(Bramsel, default, Hello., -1, 1, , whoosh, 1, 0)"));
}

TEST_F(AnimationElement, MissingTargetFailsAndDropsTheClip) {
  for (const char* character : {"window", "Ghost"}) {
    // A pending skip is set up to show that a failed start clears it too.
    game->RequestSkip();
    EXPECT_EQ(Run(Make("NO_SUCH", character, "", "")), 0) << character;
    EXPECT_EQ(game->GetRunningClip(), nullptr);
    EXPECT_FALSE(game->IsSkipping());
  }
  // Without a scene location even a known animation of a known character fails.
  game->SetSceneLocation(nullptr);
  EXPECT_EQ(Run(Make("TEVO_TALK", "Tevo", "", "")), 0);
}

TEST_F(AnimationElement, DirectionFamilyPlaysTheMemberForTheFacing) {
  game->AddAnimation(std::make_unique<CAnimationDef>("TEVO_LOOK", "tevo_look", "Tevo", "GROUP"));
  game->AddAnimation(std::make_unique<CAnimationDef>("TL_B", "tevo_look_B", "Tevo", "tevo_look"));
  game->AddAnimation(std::make_unique<CAnimationDef>("TL_C", "tevo_look_C", "Tevo", "tevo_look"));
  // Direction 3 selects the member ending in C, not the B member registered first.
  tevo->direction = 3;
  EXPECT_EQ(Run(Make("TEVO_LOOK", "Tevo", "v", "")), 1);
  EXPECT_TRUE(Logged("Character.PlayAnimation(Tevo, tevo_look_C, Hello., -1, 1, v, whoosh, 1, 0)"))
      << Calls();
  game->ContinueClip(-1, true);
  tevo->direction = 5; // no member for E
  // A family with no member for the facing fails outright; it does not fall back to "default" as
  // an unknown animation does.
  EXPECT_EQ(Run(Make("TEVO_LOOK", "Tevo", "v", "")), 0);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(AnimationElement, DirectionFamilyOfAnAbsentCharacterEndsTheClip) {
  game->AddAnimation(std::make_unique<CAnimationDef>("X_LOOK", "x_look", "Xavier", "GROUP"));
  clip = std::make_unique<CClip>();
  clip->AddElement(Make("X_LOOK", "Xavier", "", ""));
  // Could play by itself, but the failure of the element before it ends the clip, so no animation
  // call is logged.
  clip->AddElement(Make("TEVO_TALK", "Tevo", "", ""));
  EXPECT_EQ(game->RunClip(clip.get(), -1), 0);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_EQ(services.journal.Count("Character.PlayAnimation"), 0);
}
