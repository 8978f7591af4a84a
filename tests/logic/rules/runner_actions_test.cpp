// The clip actions played inside clips on the small two-act game, with recording fakes of
// the scene, fader, sound and screens: the calls each makes, whether the clip goes on at
// once or waits for a report, what it changes in the game state, and the guards that keep a
// clip from waiting for a report that never comes.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "TestSupport.h"
#include "foundation/AppConfig.h"
#include "foundation/ResourcePacks.h"
#include "logic/ClipActions.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/HotpointClip.h"

using vt::test::DataPath;
using vt::test::FakeServices;

namespace {

// Hotpoint ids are act, location and name joined by backslashes. Tests also build action
// parameters from these constants, so the same text finds the hotpoint in the model and in the
// fake scene.
const char* const kDoor = "PROLOG\\hall\\door";
const char* const kKey = "PROLOG\\hall\\key";

// Plays one action at a time against fakes that write down the calls they get. Make builds the
// action, Run places it at the head of a clip with a map-opening probe behind it, and ProbeReached
// then tells whether the clip moved on or is waiting. For a waiting clip the test plays the
// scene's part by calling ContinueClip, or UpdateTimedEvents where a delay is involved. Effects
// are read from the journal, the model and the CGameState triggers.
class Actions : public vt::test::FreshGame {
protected:
  void SetUp() override {
    tevo = &services.location.AddCharacter("Tevo");
    bramsel = &services.location.AddCharacter("Bramsel");
    // Added in this order, door has index 0 and key index 1; the context numbers in the tables
    // below rely on it.
    door = &services.location.AddHotpoint(kDoor);
    key = &services.location.AddHotpoint(kKey);
    game->SetServices(services.Services());
    ASSERT_TRUE(game->LoadGameXml(DataPath("logic/model/hall_and_yard.xml").string(), "", true));
    // The expected calls name the hall's hotpoints, so a sample with another start location should
    // stop here and not in the tests.
    ASSERT_EQ(services.location.GetName(), "hall");
    // The rows that walk or turn to 5,6 count on this being where Tevo already stands.
    tevo->x = 5;
    tevo->y = 6;
    services.journal.Clear();
  }
  // Frees the clip while the rest of the fixture still exists.
  void TearDown() override { clip.reset(); }

  // An action as the clip reader builds it.
  std::unique_ptr<CClipAction> Make(const std::string& name, const std::string& params,
                                    const std::string& character = "Tevo",
                                    const std::string& wave = "", const std::string& sfx = "",
                                    const std::string& groupElem = "") {
    // The creator gets the texts alone and chooses the kind of action by the keyword in the name.
    // Character and group are set on the finished action afterwards.
    SClipActionTexts texts;
    texts.actionId = "T";
    texts.name = name;
    texts.params = params;
    texts.wave = wave;
    texts.sfx = sfx;
    auto action = CreateClipAction(texts);
    // Not a fatal check, because those cannot be used in a function that returns a value. An
    // unknown name is reported and the caller gets null.
    EXPECT_TRUE(action) << name;
    if (action) {
      action->SetCharacter(character);
      action->SetGroupElem(groupElem);
    }
    return action;
  }
  // Plays the action as its clip's first element, followed by a probe that opens the map:
  // the probe runs only when the action reported at once.
  int Run(std::unique_ptr<CClipAction> action, int ctx = -1, bool probe = true) {
    // Held by the fixture and not by this function, because a waiting clip is continued after Run
    // has returned.
    clip = std::make_unique<CClip>();
    clip->AddElement(std::move(action));
    // probe false makes the action the clip's last element, which some actions treat differently.
    if (probe) clip->AddElement(Make("otworz mape", ""));
    services.journal.Clear();
    // The result is 0 when the clip could not go on, for example because the action's character
    // does not exist.
    return game->RunClip(clip.get(), ctx);
  }
  // Exactly one map call: an action that lets the clip advance twice would not pass as a success.
  bool ProbeReached() const { return services.journal.Count("Screens.ShowMap()") == 1; }
  // Takes a full journal line with its arguments. A call made twice fails as well as one not made.
  bool Logged(const std::string& line) const { return services.journal.Count(line) == 1; }
  std::string Calls() const {
    std::string all;
    for (const auto& line : services.journal.Lines()) all += line + "\n";
    return all;
  }

  // These four point at objects held by services.location and are there to read or change the
  // scene's state directly.
  vt::test::FakeCharacter* tevo = nullptr;
  vt::test::FakeCharacter* bramsel = nullptr;
  vt::test::FakeHotpoint* door = nullptr;
  vt::test::FakeHotpoint* key = nullptr;
  std::unique_ptr<CClip> clip;
};

struct MoveRow {
  const char* name;
  const char* character;
  // Index of the hotpoint the clip was started for: 0 is the door, 1 the key, -1 none.
  int ctx;
  int clicked;      // 1: Tevo's own clip, 2: Bramsel's
  const char* call; // the scene call made, or "" for none
  // True when the clip must reach the probe within Run, because the scene has nothing to do and
  // would send no report.
  bool reportsAtOnce;
  // Compared just as zero or not zero; 0 means the clip stops with an error.
  int result;
};

} // namespace

TEST_F(Actions, WalksAndTurnsTable) {
  // "hp" means the hotpoint of the context. With -1 there is none, so the action goes on at once,
  // unless a character was clicked, in which case the turn is towards that character. A walk
  // without coordinates goes to 0,0. An unknown character ends the clip with 0, whereas a target
  // that cannot be turned to lets it continue.
  const MoveRow rows[] = {
      {"podejsc do hp", "Tevo", 0, 0, "Character.GoToHotpoint(Tevo, PROLOG\\hall\\door, 0, 1)",
       false, 1},
      {"podejsc do hp", "Tevo", -1, 0, "", true, 1},
      {"podejsc do 120,340", "Tevo", -1, 0, "Character.GoToXY(Tevo, 120, 340, -1)", false, 1},
      {"podejsc do", "Tevo", -1, 0, "Character.GoToXY(Tevo, 0, 0, -1)", false, 1},
      {"podejsc do 5,6", "Tevo", -1, 0, "", true, 1}, // already there: nothing would report
      {"podejsc do bramsely", "Tevo", 2, 0, "Character.GoToAnimObject(Tevo, character, 2, 1)",
       false, 1},
      {"podejsc do tevoa", "Tevo", -1, 0, "", true, 1}, // to itself
      {"podejsc do hp", "Nobody", 0, 0, "", false, 0},
      {"obrot do b", "Tevo", -1, 0, "Character.TurnTo(Tevo, 2, -1, 1)", false, 1},
      {"obrot do 10,20", "Tevo", -1, 0, "Character.TurnToXY(Tevo, 10, 20, -1, 1)", false, 1},
      {"obrot do 5,6", "Tevo", -1, 0, "", true, 1}, // where it stands: nothing would report
      {"obrot do hp", "Tevo", 1, 0, "Character.TurnToHotpoint(Tevo, PROLOG\\hall\\key, 1, 1)",
       false, 1},
      {"obrot do hp", "Tevo", -1, 0, "", true, 1},
      {"obrot do hp", "Tevo", -1, 2, "Character.TurnToAnimObject(Tevo, character, -1, 1)", false,
       1},
      {"obrot do x", "Bramsel", -1, 1, "Character.TurnToAnimObject(Bramsel, character, -1, 1)",
       false, 1},
      {"obrot do tevoa", "Tevo", -1, 0, "", true, 1},
      {"obrot do bramsely", "Tevo", -1, 0, "Character.TurnToAnimObject(Tevo, character, -1, 1)",
       false, 1},
      {"obrot do z", "Tevo", -1, 0, "", true, 1}, // no direction: nothing would report
      {"obrot do 10,20", "Ghost", -1, 0, "", false, 0},
  };
  for (const MoveRow& row : rows) {
    // Set for each row, so that a click from an earlier row does not leak into this one.
    game->SetCharacterClicked(row.clicked == 1, row.clicked == 2);
    const int result = Run(Make(row.name, "", row.character), row.ctx);
    const std::string where = std::string(row.name) + " by " + row.character;
    EXPECT_EQ(result != 0, row.result != 0) << where;
    // An empty call text starts with its terminating zero, so rows without a call skip this check.
    if (*row.call) EXPECT_TRUE(Logged(row.call)) << where << "\n" << Calls();
    EXPECT_EQ(ProbeReached(), row.reportsAtOnce) << where << "\n" << Calls();
    if (row.result == 0) EXPECT_EQ(game->GetRunningClip(), nullptr) << where;
    // The rows that wait must hold exactly one open report, and that single report must be enough
    // to reach the probe.
    if (!row.reportsAtOnce && row.result) {
      EXPECT_EQ(game->GetPendingCount(), 1) << where;
      game->ContinueClip(row.ctx, true); // the scene's report
      EXPECT_TRUE(ProbeReached()) << where;
    }
  }
}

// A hidden character gets no walk order, so no arrival would be reported; the action has to report
// in its place.
TEST_F(Actions, HiddenWalkerDoesNotWalkAndTheClipGoesOn) {
  tevo->visible = false;
  Run(Make("podejsc do 100,100", ""));
  EXPECT_EQ(services.journal.Count("Character.GoToXY"), 0);
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, ChangeLocationInsideTheClipWaitsForTheFadeIn) {
  Run(Make("zmiana lokacji", "yard"), 3);
  EXPECT_TRUE(Logged("Location.SetStartPlacement(0)"));
  // The fourth argument is 1 and the context 3 is passed on: the end of the fade-in is asked to
  // report to this clip. Compare the 0 and -1 of the next test.
  EXPECT_TRUE(Logged("Location.ChangeLocation(PROLOG, yard, 1, 1, 3, 0)")) << Calls();
  EXPECT_FALSE(ProbeReached());
  game->ContinueClip(3, true); // the end of the fade-in
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, ChangeLocationAsTheLastElementEndsTheClipFirst) {
  // Skipping is switched on first to show that it ends together with the clip and does not run on
  // into the new location.
  game->RequestSkip();
  Run(Make("zmiana lokacji", "yard"), 3, false);
  // The fade-in does not report: it would advance the next location's own clip.
  EXPECT_TRUE(Logged("Location.ChangeLocation(PROLOG, yard, 1, 0, -1, 0)")) << Calls();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_FALSE(game->IsSkipping());
}

// The fake answers -1, so no fade-in follows and no report comes. Without going on by itself the
// clip would hang here.
TEST_F(Actions, ChangeLocationThatCannotStartLetsTheClipGoOn) {
  services.location.changeResult = -1;
  Run(Make("zmiana lokacji", "nowhere"));
  EXPECT_TRUE(ProbeReached());
}

// A target that climbs out with ".." or is empty must not reach the scene. The clip goes on, since
// a refused element gets no report.
TEST_F(Actions, ChangeLocationOrPictureOutsideTheGameFoldersIsRefused) {
  for (const char* target : {"../../elsewhere", ""}) {
    Run(Make("zmiana lokacji", target));
    EXPECT_EQ(services.journal.Count("Location.ChangeLocation"), 0) << target;
    EXPECT_TRUE(ProbeReached()) << target;
  }
  // The same rule holds for a picture's file name.
  Run(Make("showpicture", "../../../secret.png, 0, 5"));
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 0);
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, FadeInOrOutAndWaitForTheFader) {
  // Only the whole word "in", in either case, fades in. The empty text and "inside" fade out, so a
  // test for a mere beginning of the word would break the last row.
  struct Row {
    const char* params;
    const char* call;
  } rows[] = {{"in", "Fader.StartFadeIn(3, 1, 2)"},
              {"IN", "Fader.StartFadeIn(3, 1, 2)"},
              {"out", "Fader.StartFadeOut(3, 1, 2, 0)"},
              {"", "Fader.StartFadeOut(3, 1, 2, 0)"},
              {"inside", "Fader.StartFadeOut(3, 1, 2, 0)"}};
  for (const Row& row : rows) {
    // Context 2 appears as the third argument of both fader calls, which lets the fader's report
    // find its clip.
    Run(Make("fade", row.params), 2);
    EXPECT_TRUE(Logged(row.call)) << row.params << "\n" << Calls();
    EXPECT_FALSE(ProbeReached());
    game->ContinueClip(2, true);
    EXPECT_TRUE(ProbeReached());
  }
}

TEST_F(Actions, ShowPictureAtOnceOrAfterItsDelay) {
  // The parameters are file, delay and time on screen. With delay 0 the picture is shown within
  // Run, for 5.
  Run(Make("showpicture", "open.png, 0, 5"));
  EXPECT_TRUE(Logged("Location.ShowStaticPicture(open.png, 5, -1)")) << Calls();
  EXPECT_FALSE(ProbeReached());

  Run(Make("showpicture", "open.png, 2, 5"));
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 0);
  // Three steps of 0.5 make 1.5, still short of the delay of 2; the fourth reaches it. The value
  // 0.5 is exact in binary, so the sum has no rounding error.
  for (int i = 0; i < 3; ++i) game->UpdateTimedEvents(0.5f);
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 0);
  game->UpdateTimedEvents(0.5f);
  EXPECT_TRUE(Logged("Location.ShowStaticPicture(open.png, 5, -1)")) << Calls();
  // Showing the picture is not the end of the element: the clip waits on until its time is over.
  EXPECT_FALSE(ProbeReached());
  game->ContinueClip(-1, true); // the picture's time is over
  EXPECT_TRUE(ProbeReached());
}

// A delayed picture whose clip was stopped before the delay passed waits its full delay again
// the next time the clip runs.
TEST_F(Actions, DelayedPictureOfAnAbortedClipIsDelayedAgain) {
  clip = std::make_unique<CClip>();
  clip->AddElement(Make("showpicture", "open.png, 2, 5"));
  game->RunClip(clip.get(), -1);
  // Stopping the clip must drop the scheduled picture too, or the second run would leave two
  // events instead of one. The action must also forget that it has already waited, or it would
  // show the picture at once.
  game->AbortClip();
  game->RunClip(clip.get(), -1);
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 0);
  EXPECT_EQ(game->GetTimedEvents().size(), 1u);
  // One step covers the full delay, counted from the second start.
  game->UpdateTimedEvents(2.0f);
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 1);
}

TEST_F(Actions, ShowPictureWhileSkippingOrMissingGoesOnWithoutAPicture) {
  game->RequestSkip();
  Run(Make("showpicture", "open.png, 0, 5"));
  EXPECT_TRUE(ProbeReached());
  // Skipping has to be off again, or the cases below would pass without getting as far as the
  // missing file.
  game->StopSkipping();
  services.location.missingPicture = "gone.png";
  Run(Make("showpicture", "gone.png, 0, 5"));
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 0);
  EXPECT_TRUE(ProbeReached());
  // There, but its bytes do not decode: the scene shows nothing and never reports.
  services.location.undecodablePicture = "noise.png";
  Run(Make("showpicture", "noise.png, 0, 5"));
  // Here the call is made, unlike for the missing file, and only the scene's answer tells that
  // nothing will be shown. The awaited report must be taken back, so the pending count ends at 0.
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 1);
  EXPECT_TRUE(ProbeReached());
  EXPECT_EQ(game->GetPendingCount(), 0);
}

TEST_F(Actions, PlaySoundEffectOrSpeechAndStopThePreviousOne) {
  Run(Make("playsound", "", "", "", "jingle"));
  EXPECT_TRUE(Logged("Sound.PlayFx(jingle)"));
  EXPECT_TRUE(ProbeReached());
  // Both a speech and an effect are given: the speech is played. The sound of the previous clip is
  // still current and is stopped first.
  Run(Make("playsound", "", "", "talk_lamp", "jingle"));
  EXPECT_TRUE(Logged("Sound.Stop(jingle)"));
  EXPECT_TRUE(Logged("Sound.PlayTalk(talk_lamp)"));
  game->RequestSkip();
  Run(Make("playsound", "", "", "", "jingle"));
  EXPECT_TRUE(Logged("Sound.Stop(talk_lamp)"));
  // The shortened name covers PlayFx and PlayTalk alike. While skipping, the old sound is stopped
  // but no new one starts.
  EXPECT_EQ(services.journal.Count("Sound.Play"), 0);
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, SetTriggerWithItsNotificationEffect) {
  CGameState* state = CGameState::GetInstance();
  // "true" counts in either case and any other word, such as "yes", sets false. The effect is
  // heard only when an item's trigger becomes true outside skipping. The rows run in order on the
  // same triggers, so the second one turns trigger 9 off again after the first.
  struct Row {
    const char* params;
    bool skipping;
    int id;
    bool expected;
    const char* effect; // "" none
  } rows[] = {{"9, TRUE", false, 9, true, ""},
              {"9, false", false, 9, false, ""},
              {"8, true", false, 8, true, "Sound.PlayFx(item)"}, // "key" is an item's name
              {"8, yes", false, 8, false, ""},
              {"8, true", true, 8, true, ""},
              {"777, true", false, 777, false, ""}};
  for (const Row& row : rows) {
    // Set both ways, since the row that skips would otherwise affect the one after it.
    row.skipping ? game->RequestSkip() : game->StopSkipping();
    Run(Make("settrigger", row.params));
    CTrigger* trigger = state->GetTrigger(row.id);
    // Trigger 777 does not exist; for that row it is enough that no sound plays and the clip goes
    // on.
    if (trigger) EXPECT_EQ(trigger->GetState(), row.expected) << row.params;
    EXPECT_EQ(services.journal.Count("Sound.PlayFx"), *row.effect ? 1 : 0) << row.params;
    if (*row.effect) EXPECT_TRUE(Logged(row.effect));
    EXPECT_TRUE(ProbeReached()) << row.params;
  }
}

// The third parameter chooses the rule: an action word finds the rule of that action, other text
// is taken as an item id. Here "key" finds the rule for "KEY", although using an item on a
// hotpoint compares the case.
TEST_F(Actions, SetCounterOnTheRuleOfAnActionOrItem) {
  CLogicHotpoint* hotpoint = game->FindLogicHotpoint(kDoor);
  ASSERT_NE(hotpoint, nullptr);
  CHotpointClip* look = hotpoint->GetHotpointClip(4, "");
  CHotpointClip* useKey = hotpoint->GetHotpointClip(6, "KEY");
  ASSERT_TRUE(look && useKey);
  Run(Make("setcounter", std::string(kDoor) + ", 3, oko"));
  EXPECT_EQ(look->m_nClickCounter, 3);
  Run(Make("setcounter", std::string(kDoor) + ", 0, OKO"));
  EXPECT_EQ(look->m_nClickCounter, 1); // 0 counts as 1
  Run(Make("setcounter", std::string(kDoor) + ", -4, oko"));
  EXPECT_EQ(look->m_nClickCounter, 1); // below 1 would never match again
  Run(Make("setcounter", std::string(kDoor) + ", 2, key"));
  EXPECT_EQ(useKey->m_nClickCounter, 2);
  EXPECT_TRUE(ProbeReached());
}

// These actions change two places, the logic hotpoint and its twin in the scene. Both are checked,
// because a change in one alone would leave model and screen apart.
TEST_F(Actions, HotpointStateActions) {
  CLogicHotpoint* logicDoor = game->FindLogicHotpoint(kDoor);
  CLogicHotpoint* logicKey = game->FindLogicHotpoint(kKey);
  ASSERT_TRUE(logicDoor && logicKey);

  Run(Make("setcurrentidleanimation", std::string(kDoor) + ", DOOR_OPENING"));
  // Stored as "door_opening", not in the capitals used in the parameters.
  EXPECT_EQ(logicDoor->m_strIdleAnimation, "door_opening");
  EXPECT_TRUE(Logged("Hotpoint.SetIdleAnimation(PROLOG\\hall\\door, door_opening)"));
  EXPECT_TRUE(ProbeReached());
  // An animation that does not exist leaves the earlier idle animation in place, and the clip
  // still goes on.
  Run(Make("setcurrentidleanimation", std::string(kDoor) + ", no_such"));
  EXPECT_EQ(logicDoor->m_strIdleAnimation, "door_opening");
  EXPECT_TRUE(ProbeReached());

  Run(Make("set visible", std::string(kKey) + ", TRUE"));
  EXPECT_TRUE(logicKey->m_bVisible);
  EXPECT_TRUE(key->visible);
  Run(Make("set visible", std::string(kKey) + ", false"));
  EXPECT_FALSE(logicKey->m_bVisible);
  EXPECT_FALSE(key->visible);
  // A character's name works in place of a hotpoint id, in either case; the call carries the
  // scene's own spelling.
  Run(Make("set visible", "bramsel, false"));
  EXPECT_TRUE(Logged("Character.SetVisible(Bramsel, 0)"));

  Run(Make("sethotpointdepth", std::string(kDoor) + ", 40"));
  EXPECT_EQ(logicDoor->m_nDepth, 40);
  EXPECT_EQ(door->depth, 40);
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, SetPositionOnlyForThePlayableCharacters) {
  Run(Make("setpos", "Tevo, 10, 20"));
  EXPECT_TRUE(Logged("Character.SetPosition(Tevo, 10, 20)"));
  // A hotpoint id is ignored here: no call is made and the clip goes on.
  Run(Make("setpos", std::string(kDoor) + ", 10, 20"));
  EXPECT_EQ(services.journal.Count("Character.SetPosition"), 0);
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, StoreAndRestorePositions) {
  tevo->x = 11;
  tevo->y = 12;
  bramsel->x = 21;
  bramsel->y = 22;
  // An empty parameter stores the positions, while the single space below restores them. That one
  // character is the whole difference, so trimming the text would turn the restore into another
  // store.
  Run(Make("storepos", ""));
  // Moved away in between, so that the stored 11 and 21 cannot be mistaken for the current
  // positions.
  tevo->x = 0;
  bramsel->x = 0;
  Run(Make("storepos", " "));
  EXPECT_TRUE(Logged("Character.SetPosition(Tevo, 11, 12)")) << Calls();
  EXPECT_TRUE(Logged("Character.SetPosition(Bramsel, 21, 22)"));
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, TechnicalMapIsKeptForTheSavedGame) {
  Run(Make("settechmap", "dark.png"));
  EXPECT_TRUE(Logged("Location.SetTechMap(dark.png)"));
  // The name is also written into the location's model, not just sent to the scene.
  EXPECT_EQ(game->GetAct()->FindLocation("hall")->m_strTechMap, "dark.png");
  Run(Make("settechmap", "../../outside.png"));
  EXPECT_EQ(services.journal.Count("Location.SetTechMap"), 0);
  // A refused file changes neither side: the earlier name stays in the model.
  EXPECT_EQ(game->GetAct()->FindLocation("hall")->m_strTechMap, "dark.png");
  EXPECT_TRUE(ProbeReached());
}

TEST_F(Actions, NonBlockedAnimationPlaysWithoutReportAndReturnsToIdleAtTheEnd) {
  // The target is given by the hotpoint's name and turned into its full id. The clip runs with
  // context 1, yet the call carries -1, because nobody is to report the end of this animation.
  Run(Make("playnoneblokedanimation", "x, door_opening", "door"), 1);
  EXPECT_TRUE(
      Logged("Hotpoint.PlayAnimation(PROLOG\\hall\\door, door_opening, , -1, 0, , , 0, 0, 0)"))
      << Calls();
  EXPECT_TRUE(ProbeReached());
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  // Nothing waits for the animation, so the hotpoint is sent back to its idle state when the clip
  // ends.
  EXPECT_TRUE(Logged("Hotpoint.ReturnToIdle(PROLOG\\hall\\door)"));

  Run(Make("playnoneblokedanimation", "x, tevo_talk", "TEVO"));
  EXPECT_TRUE(Logged("Character.PlayAnimation(Tevo, tevo_talk, , -1, 0, , , 0, 0)")) << Calls();
  // An unknown animation makes no call and does not hold up the clip.
  Run(Make("playnoneblokedanimation", "x, no_such", "Tevo"));
  EXPECT_EQ(services.journal.Count("Character.PlayAnimation"), 0);
  EXPECT_TRUE(ProbeReached());
}

// "zakoncz akt" loads the next game file from inside the clip that runs it: the runner must
// not touch that clip afterwards, and nothing may point at it.
TEST_F(Actions, FinishActLoadsTheNextActFromInsideItsClip) {
  vt::test::ScratchDir scratch;
  // A copy of the same game under another name, so the new model has the same ids and the second
  // round can look its clip up again.
  vt::test::WriteFile(scratch / "next.xml",
                      vt::test::ReadFile(DataPath("logic/model/hall_and_yard.xml")));
  CResourcePacks::GetInstance()->SetPath(scratch.Path().string());
  CTrigger* key8 = CGameState::GetInstance()->GetTrigger(8);
  key8->SetState(true);

  for (int round = 0; round < 2; ++round) {        // the second load frees the first's model
    CClip* own = game->GetInvClip("INV_KEY_LOOK"); // a clip of the model being replaced
    ASSERT_NE(own, nullptr);
    // The clip belongs to the model, not to the fixture, so it gets new content in place. The
    // probe behind the load must not run.
    own->RemoveAll();
    own->AddElement(Make("zakoncz akt", "next.xml"));
    own->AddElement(Make("otworz mape", ""));
    game->RequestSkip();
    services.journal.Clear();
    game->RunClip(own, -1);
    EXPECT_EQ(game->GetRunningClip(), nullptr) << round;
    EXPECT_EQ(game->GetPendingCount(), 0);
    EXPECT_FALSE(ProbeReached());
    EXPECT_FALSE(game->IsSkipping());
    // Turned off, the flag makes a load keep the triggers. It has to be on again afterwards, or
    // the next ordinary load would keep them too.
    EXPECT_TRUE(game->LoadsInitialTriggers());
    // The addresses can be compared because the replaced clip stays in memory until the load
    // after, so the new one cannot take its place.
    EXPECT_NE(game->GetInvClip("INV_KEY_LOOK"), own); // a new model
    // The current triggers were kept, not the file's initial ones.
    EXPECT_TRUE(CGameState::GetInstance()->GetTrigger(8)->GetState());
  }
}

TEST_F(Actions, FinishActFromATimedEventEndsThePass) {
  vt::test::ScratchDir scratch;
  vt::test::WriteFile(scratch / "next.xml",
                      vt::test::ReadFile(DataPath("logic/model/hall_and_yard.xml")));
  CResourcePacks::GetInstance()->SetPath(scratch.Path().string());
  CClip* own = game->GetInvClip("INV_KEY_LOOK");
  own->RemoveAll();
  // "a0.5" puts the load into group a, half a second late. The picture is in the same group
  // without a delay, so it starts at once and schedules itself for 0.6.
  own->AddElement(Make("zakoncz akt", "next.xml", "Tevo", "", "", "a0.5"));
  own->AddElement(Make("showpicture", "late.png, 0.6, 1", "Tevo", "", "", "a"));
  game->RunClip(own, -1);
  ASSERT_EQ(game->GetTimedEvents().size(), 2u); // the load, and the picture scheduling itself
  // One step of 1.0 makes both events due in the same pass. The load at 0.5 replaces the game, so
  // the pass has to stop there; going on to the picture would use an event of the clip that has
  // just been dropped.
  game->UpdateTimedEvents(1.0f);
  EXPECT_TRUE(game->GetTimedEvents().empty());
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(services.journal.Count("Location.ShowStaticPicture"), 0);
}

TEST_F(Actions, FinishActWithAMissingOrUnsafeFileKeepsTheActAndGoesOn) {
  vt::test::ScratchDir scratch;
  // The folder is empty, so a plain file name is not found either.
  CResourcePacks::GetInstance()->SetPath(scratch.Path().string());
  for (const char* file : {"missing.xml", "../../etc/passwd", ""}) {
    Run(Make("zakoncz akt", file));
    EXPECT_TRUE(game->IsGameLoaded()) << file;
    // The act stays as it was, and the clip goes on to its next element instead of waiting for a
    // new game.
    EXPECT_EQ(game->GetActId(), "PROLOG");
    EXPECT_TRUE(ProbeReached()) << file;
  }
}

TEST_F(Actions, OpenMap) {
  // Run without the probe, because the action under test makes the very call that ProbeReached
  // counts; a second one would make the count 2.
  Run(Make("otworz mape", ""), -1, false);
  EXPECT_TRUE(ProbeReached());
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

// The door's unlock clip of the sample game, driven by the reports a scene would send: a walk
// with a door animation half a second later, three state actions, and a picture delayed by
// itself as the clip's last element.
TEST_F(Actions, SampleUnlockClipRunsToItsEnd) {
  CHotpointClip* rule = game->FindLogicHotpoint(kDoor)->GetHotpointClip(6, "KEY");
  ASSERT_TRUE(rule && !rule->GetClips().empty());
  // A clip owned by the loaded model; the test just borrows it.
  CClip* unlock = rule->GetClips()[0].get();
  services.journal.Clear();
  game->RunClip(unlock, 0);
  EXPECT_TRUE(Logged("Character.GoToXY(Tevo, 120, 340, 0)")) << Calls();
  EXPECT_EQ(game->GetPendingCount(), 2); // the walk and the delayed door animation
  // 0.25 is half of the delay of 0.5, so the door must not move yet; the second quarter completes
  // it.
  game->UpdateTimedEvents(0.25f);
  EXPECT_EQ(services.journal.Count("Hotpoint.PlayAnimation"), 0);
  game->UpdateTimedEvents(0.25f);
  EXPECT_TRUE(Logged(
      "Hotpoint.PlayAnimation(PROLOG\\hall\\door, door_opening, , 0, 0, , door_creak, 1, 0, 1)"))
      << Calls();
  game->ContinueClip(0, true); // the walk arrives
  // One of two reports has come in. The elements behind the group wait for both, so the trigger is
  // still off.
  EXPECT_FALSE(CGameState::GetInstance()->GetTrigger(9)->GetState());
  game->ContinueClip(0, true); // the door has opened
  EXPECT_TRUE(CGameState::GetInstance()->GetTrigger(9)->GetState());
  EXPECT_EQ(game->FindLogicHotpoint(kDoor)->GetHotpointClip(4, "")->m_nClickCounter, 1);
  ASSERT_EQ(game->GetTimedEvents().size(), 1u); // the picture waits for its own delay
  // The event remembers that its action is the clip's last element, though it runs long after the
  // clip got there.
  EXPECT_EQ(game->GetTimedEvents()[0]->last, 1);
  game->UpdateTimedEvents(0.5f);
  EXPECT_TRUE(Logged("Location.ShowStaticPicture(open.png, 2, 0)")) << Calls();
  // The clip is still running while its last picture is on screen; the report after it is what
  // ends the clip.
  EXPECT_NE(game->GetRunningClip(), nullptr);
  game->ContinueClip(0, true); // the picture's time is over
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_TRUE(Logged("Hotpoint.ReturnToIdle(PROLOG\\hall\\door)"));
}

// Two characters on one point give no direction to turn in, so the scene would have nothing to do
// and would not report.
TEST_F(Actions, TurnToACharacterOnTheSameSpotGoesOn) {
  bramsel->x = tevo->x;
  bramsel->y = tevo->y;
  Run(Make("obrot do bramsely", "", "Tevo"));
  EXPECT_EQ(services.journal.Count("Character.TurnToAnimObject"), 0);
  EXPECT_TRUE(ProbeReached());
}

// ---- every kind's Play is tested above ------------------------------------------------------

namespace {

// The case above that plays each kind: a kind added to the table without its case here fails
// the test below, and so does a case renamed or removed.
struct SPlayCase {
  EClipAction kind;
  // Plain text that the compiler does not check against the test names, which is why IsActionsCase
  // looks it up at run time.
  const char* test;
};
// Entries are found by kind, so their order is free, and one test may stand for several kinds.
const SPlayCase kPlayCases[] = {
    {EClipAction::TurnTo, "WalksAndTurnsTable"},
    {EClipAction::GoTo, "WalksAndTurnsTable"},
    {EClipAction::PlaySound, "PlaySoundEffectOrSpeechAndStopThePreviousOne"},
    {EClipAction::FinishAct, "FinishActLoadsTheNextActFromInsideItsClip"},
    {EClipAction::OpenMap, "OpenMap"},
    {EClipAction::ChangeLocation, "ChangeLocationInsideTheClipWaitsForTheFadeIn"},
    {EClipAction::Fade, "FadeInOrOutAndWaitForTheFader"},
    {EClipAction::StorePos, "StoreAndRestorePositions"},
    {EClipAction::SetTechMap, "TechnicalMapIsKeptForTheSavedGame"},
    {EClipAction::SetCounter, "SetCounterOnTheRuleOfAnActionOrItem"},
    {EClipAction::SetVisible, "HotpointStateActions"},
    {EClipAction::SetTrigger, "SetTriggerWithItsNotificationEffect"},
    {EClipAction::SetIdleAnimation, "HotpointStateActions"},
    {EClipAction::PlayNonBlockedAnimation,
     "NonBlockedAnimationPlaysWithoutReportAndReturnsToIdleAtTheEnd"},
    {EClipAction::SetHotpointDepth, "HotpointStateActions"},
    {EClipAction::ShowPicture, "ShowPictureAtOnceOrAfterItsDelay"},
    {EClipAction::SetPos, "SetPositionOnlyForThePlayableCharacters"},
};

// Searches the framework's list of registered tests. The total counts include tests left out by a
// filter, so running this check alone still finds the cases.
bool IsActionsCase(const std::string& name) {
  const ::testing::UnitTest& tests = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < tests.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *tests.GetTestSuite(s);
    // Turned into a string so that the characters are compared and not the addresses.
    if (std::string(suite.name()) != "Actions") continue;
    for (int t = 0; t < suite.total_test_count(); ++t)
      if (suite.GetTestInfo(t)->name() == name) return true;
  }
  return false;
}

} // namespace

TEST(ActionPlayCases, EveryKindHasItsCase) {
  // Casts the numbers from 0 up to the count to kinds, so the enum's values must stay consecutive
  // and start at 0.
  for (size_t kind = 0; kind < kClipActionCount; ++kind) {
    const char* keyword = ClipActionRow(EClipAction(kind)).keyword;
    const SPlayCase* found = nullptr;
    for (const SPlayCase& playCase : kPlayCases)
      if (playCase.kind == EClipAction(kind)) found = &playCase;
    // The failure is noted and the loop goes on, so one run lists all kinds without a case. The
    // continue also keeps the null pointer from being used below.
    if (!found) {
      ADD_FAILURE() << "\"" << keyword << "\" has no test of its Play";
      continue;
    }
    EXPECT_TRUE(IsActionsCase(found->test)) << "\"" << keyword << "\": no case " << found->test;
  }
}
