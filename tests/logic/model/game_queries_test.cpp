// The loaded model answering the game: look-ups by id and name, the player-action words and
// letters, the queries of the frame and the screens, clicks that choose and start clips, and
// the initial triggers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FreshGame.h"
#include "ScriptedRandom.h"
#include "TestSupport.h"
#include "logic/AnimationDef.h"
#include "logic/Constraint.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/PlayerActions.h"

using vt::test::DataPath;
using vt::test::FakeServices;
using vt::test::LogCapture;
using vt::test::ScriptedRandom;

namespace {

// Loads the sample game in act PROLOG and goes to its start location, with a fake scene of two
// characters and three hotpoints around it. Tests ask the game or click its hotpoints, then
// compare the running clip, the log or the journal. Three kinds of state are shared: the model
// inside game, the triggers held by the CGameState singleton, and what the fake scene reports,
// which tests change directly. Where a choice is drawn at random, a ScriptedRandom supplies the
// numbers.
class GameQueries : public vt::test::FreshGame {
protected:
  void SetUp() override {
    tevo = &services.location.AddCharacter("Tevo");
    bramsel = &services.location.AddCharacter("Bramsel");
    // The order matters: IsHotpointActive takes an index into the scene's hotpoints, so door is 0,
    // key 1 and painting 2.
    services.location.AddHotpoint("PROLOG\\hall\\door");
    services.location.AddHotpoint("PROLOG\\hall\\key");
    services.location.AddHotpoint("PROLOG\\hall\\painting"); // no logic twin
    game->SetServices(services.Services());
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a model
    // that did not load.
    ASSERT_TRUE(game->LoadGameXml(DataPath("logic/model/hall_and_yard.xml").string(), "", true));
    // Drops the calls of the load, so that tests count their own.
    services.journal.Clear();
  }
  // Looked up afresh at each call, because a load replaces the hotpoints and an older pointer
  // would belong to the previous model.
  CLogicHotpoint* Door() { return game->FindLogicHotpoint("PROLOG\\hall\\door"); }
  void SetTrigger(const std::string& name, bool state) {
    // The name must be a trigger of the loaded game, as the result is used without a check.
    CGameState::GetInstance()->GetTrigger(name)->SetState(state);
  }
  std::string Running() const {
    // "null" stands for no running clip, so that case can be compared as text like the others.
    return game->GetRunningClip() ? game->GetRunningClip()->GetId() : "null";
  }

  // Both point at characters held by services.location; the fixture does not own them.
  vt::test::FakeCharacter* tevo = nullptr;
  vt::test::FakeCharacter* bramsel = nullptr;
};

} // namespace

// A word must match in full, in either case: "OkO" is 4, but "OKO " with its space is not.
// Whatever is no action word, the empty text included, becomes 6, the code under which the rules
// for items are found.
TEST(PlayerActions, WordsAndCodes) {
  struct Row {
    const char* word;
    int code;
  } rows[] = {{"OUTLOC", 0}, {"nogi", 1}, {"Reka", 2}, {"USTA", 3}, {"oko", 4}, {"OkO", 4},
              {"MOVE", 5},   {"KEY", 6},  {"", 6},     {"OKO ", 6}, {"WALK", 6}};
  for (const auto& row : rows) EXPECT_EQ(CGame::ActionFromWord(row.word), row.code) << row.word;
  // Stops at 5 because code 6 stands for no particular word; it comes back as an empty text, as
  // does a negative code.
  for (int code = 0; code <= 5; ++code)
    EXPECT_EQ(CGame::ActionFromWord(CGame::WordFromAction(code)), code) << "round trip " << code;
  EXPECT_EQ(CGame::WordFromAction(1), "NOGI");
  EXPECT_EQ(CGame::WordFromAction(6), "");
  EXPECT_EQ(CGame::WordFromAction(-1), "");
}

// Directions 1 to 8 map to A to H: 3 gives 'A' + 3 - 1 = 'C', and 'C' gives 3 again. The values
// just outside, 0 and 9, give an empty text, and letters outside the range give 0.
TEST(PlayerActions, DirectionLetters) {
  for (int direction = 1; direction <= 8; ++direction) {
    const std::string letter = CGame::DirectionLetter(direction);
    // Fatal, since the next lines read the first character.
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_EQ(letter[0], 'A' + direction - 1);
    EXPECT_EQ(CGame::LetterToDirection(letter[0]), direction);
  }
  EXPECT_EQ(CGame::DirectionLetter(0), "");
  EXPECT_EQ(CGame::DirectionLetter(9), "");
  // Lower case is refused here, so a caller that accepts "b" must raise it first.
  EXPECT_EQ(CGame::LetterToDirection('a'), 0);
  EXPECT_EQ(CGame::LetterToDirection('H'), 8);
  EXPECT_EQ(CGame::LetterToDirection('I'), 0);
}

TEST_F(GameQueries, LookUpsIgnoreCaseAndTakeTheFirstMatch) {
  EXPECT_EQ(game->GetAnim("tevo_talk")->GetName(), "tevo_talk");
  EXPECT_EQ(game->GetAnimByName("DOOR_OPENING")->GetId(), "DOOR_OPENING");
  EXPECT_EQ(game->GetConstraint("door_open")->GetId(), "DOOR_OPEN");
  EXPECT_EQ(game->GetInvClip("inv_key_look")->GetId(), "INV_KEY_LOOK");
  // The look-up hands out the reference itself, not the clip it names; following it is left to the
  // code that plays it.
  CClip* reference = game->GetLocClip("cl_hall");
  ASSERT_NE(reference, nullptr);
  EXPECT_TRUE(reference->IsReference());
  EXPECT_EQ(game->GetAct()->FindLocation("HALL")->GetName(), "hall");
  // The gate belongs to the yard while the scene stands in the hall: this look-up goes through the
  // act's locations, not just the one on screen.
  EXPECT_EQ(game->FindLogicHotpoint("prolog\\yard\\GATE")->GetName(), "Gate");
  EXPECT_EQ(game->GetAct()->FindLocation("hall")->GetClip("hall_intro")->GetId(), "HALL_INTRO");
}

// The odd id holds printf codes. It must reach the log as an argument and come out unchanged; used
// as part of the format, it would make the logger read arguments that were not passed.
TEST_F(GameQueries, MissesAreLoggedWithTheTextAsAnArgument) {
  LogCapture log;
  EXPECT_EQ(game->GetLocClip("%s%n"), nullptr);
  EXPECT_EQ(log.Count("Change locations clip doesn't exist (%s%n)"), 1);
  EXPECT_EQ(log.Count("Change locations doesn't exist (%s%n)"), 1);
  EXPECT_EQ(game->GetAnim("NOPE"), nullptr);
  // One failed look-up writes this line twice, hence 2 for a single call.
  EXPECT_EQ(log.Count("Animation doesn't exist (NOPE)"), 2);
  EXPECT_EQ(game->GetConstraint("NOPE"), nullptr);
  EXPECT_EQ(game->GetAnimByDirection("plain", "", "Tevo"), nullptr)
      << "an empty letter never matches";
  log.Clear();
  // One miss per location that lacks the id: hall misses, yard has it.
  EXPECT_NE(game->FindLogicHotpoint("PROLOG\\yard\\gate"), nullptr);
  // Again two lines to a miss, so the one miss in the hall counts as 2.
  EXPECT_EQ(log.Count("Hotpoint doesn't exist (PROLOG\\yard\\gate)"), 2);
}

TEST_F(GameQueries, AnimationsByDirection) {
  // Three entries share character and name and differ in the second text. The letter "b" must pick
  // "talkB", and the entry whose text is empty must neither match nor disturb the search.
  game->AddAnimation(std::make_unique<CAnimationDef>("T1", "talkA", "Tevo", "Talk"));
  game->AddAnimation(std::make_unique<CAnimationDef>("T2", "talkB", "Tevo", "Talk"));
  game->AddAnimation(std::make_unique<CAnimationDef>("T3", "", "Tevo", "Talk"));
  EXPECT_EQ(game->GetAnimByDirection("talk", "b", "tevo")->GetId(), "T2");
  EXPECT_EQ(game->GetAnimByDirection("talk", "B", "Bramsel"), nullptr);
  // A direction is a single letter; a longer text finds nothing, even though both A and B exist.
  EXPECT_EQ(game->GetAnimByDirection("talk", "AB", "Tevo"), nullptr);
}

TEST_F(GameQueries, HotpointQueriesFollowTheLocationOnScreen) {
  // The queries take the location's name from the scene and look up the logic location by it, so
  // changing this text is enough to move them.
  services.location.name = "hall";
  EXPECT_EQ(game->GetHotpointName("prolog\\hall\\door"), "Door");
  EXPECT_TRUE(game->IsHotpointActive(0)) << "the door has an exit rule";
  EXPECT_FALSE(game->IsHotpointActive(1));
  EXPECT_FALSE(game->IsHotpointActive(2)) << "no logic twin";
  EXPECT_FALSE(game->IsHotpointActive(7)) << "no graphic hotpoint";
  // The same vector is passed to each call. After the door's three codes Bramsel's answer is {4}
  // alone, so a query replaces the old contents instead of adding to them.
  std::vector<int> actions;
  ASSERT_TRUE(game->GetHotpointActions("PROLOG\\hall\\door", actions));
  EXPECT_EQ(actions, (std::vector<int>{4, 0, 6}));
  ASSERT_TRUE(game->GetHotpointActions("bramsel", actions));
  EXPECT_EQ(actions, (std::vector<int>{4}));
  EXPECT_FALSE(game->GetHotpointActions("PROLOG\\hall\\painting", actions));
  services.location.name = "cellar";
  EXPECT_EQ(game->GetHotpoint("PROLOG\\hall\\door"), nullptr) << "no logic location of that name";
  // With no logic location behind the scene, even a character's actions are not found.
  EXPECT_FALSE(game->GetHotpointActions("Tevo", actions));
}

// The two answers come from different sides: the hidden map is a trigger of the game state, the
// end of the game is a flag the scene reports.
TEST_F(GameQueries, MapAndEndOfGame) {
  EXPECT_FALSE(game->IsMapHidden());
  SetTrigger("hidemap", true);
  EXPECT_TRUE(game->IsMapHidden());
  EXPECT_FALSE(game->IsEndGame());
  services.location.endGame = true;
  EXPECT_TRUE(game->IsEndGame());
}

TEST_F(GameQueries, ClicksWalkThroughTheDoorClipsAndWrapAfterMaxClicks) {
  // Door, eye: "1" DOOR_LOOK_1, "2,X" DOOR_LOOK_N (S 10), reference "X,1" (never after the
  // first click); MAXCLICKS 3, RENEW 2. Draws: "g" of the one group, "G", then "S".
  CLogicHotpoint* door = Door();
  std::vector<std::string> chosen;
  ScriptedRandom draws(ScriptedRandom::Percents({50, 50, 50}));
  // Five clicks go past MAXCLICKS 3, so the counter must fall back to RENEW 2 on the way, and
  // DOOR_LOOK_1, meant for count 1, does not come up again.
  for (int click = 0; click < 5; ++click) {
    door->Execute(0, ACTION_EYE, "");
    chosen.push_back(Running());
    EXPECT_TRUE(game->HotpointClipStarted());
  }
  EXPECT_EQ(chosen, (std::vector<std::string>{"DOOR_LOOK_1", "DOOR_LOOK_N", "DOOR_LOOK_N",
                                              "DOOR_LOOK_N", "DOOR_LOOK_N"}));
  EXPECT_EQ(door->GetHotpointClip(ACTION_EYE, "")->m_nClickCounter, 2) << "1 2 3 2 3, then 2";
}

TEST_F(GameQueries, AChosenReferencePlaysTheLocationClip) {
  CHotpointClip* rule = Door()->GetHotpointClip(ACTION_EYE, "");
  SetTrigger("door_open", true); // the two looks need a closed door: only the reference stays
  ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 100}));
  // The result is compared by address: a chosen reference must lead to the location's own clip,
  // not to a copy of it or to the reference.
  EXPECT_EQ(rule->Execute(3), game->GetAct()->FindLocation("hall")->GetClip("HALL_INTRO"));
  EXPECT_EQ(Running(), "HALL_INTRO");
}

// The same click is made twice with just the trigger changed between. A rule whose conditions
// leave no candidate still answers with a standard clip.
TEST_F(GameQueries, ConditionsChooseBetweenTheDoorRules) {
  CLogicHotpoint* door = Door();
  ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 100}));
  door->Execute(0, ACTION_EXIT, "");
  EXPECT_EQ(Running(), "STD_NO") << "the door is closed: no candidate, a standard clip";
  SetTrigger("door_open", true);
  door->Execute(0, ACTION_EXIT, "");
  EXPECT_EQ(Running(), "DOOR_EXIT");
}

TEST_F(GameQueries, ItemUseMatchesTheItemIdExactly) {
  CLogicHotpoint* door = Door();
  LogCapture log;
  {
    // This script of draws ends with the block, before the next one is set up for the second half.
    ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 100}));
    door->Execute(0, ACTION_ITEM, "KEY");
    EXPECT_EQ(Running(), "DOOR_UNLOCK");
  }
  // The first use set this flag; without the reset the check after the second use would see the
  // old value.
  game->SetHotpointClipStarted(false);
  ScriptedRandom standard({0}); // the first standard clip
  // Item ids are compared with their case, unlike the look-ups by id: "key" does not find the rule
  // for "KEY".
  door->Execute(0, ACTION_ITEM, "key");
  EXPECT_FALSE(game->HotpointClipStarted());
  EXPECT_EQ(Running(), "STD_NO") << "no rule for the item: a random standard clip";
  EXPECT_EQ(log.Count("Hotpointclip doesn't exist (key)"), 2);
  // Sets the running clip to none, so that "null" below proves the hand click started nothing, and
  // STD_NO is not simply left over.
  game->StartClip(nullptr, 0);
  door->Execute(0, ACTION_HAND, "");
  EXPECT_EQ(Running(), "null") << "no rule and no item: nothing happens";
}

// Draw 1 picks STD_SHRUG and draw 0 picks STD_NO. While Bramsel is hidden a clip of hers is thrown
// away and drawn again, so 1, 1, 1, 0 takes four draws.
TEST_F(GameQueries, StandardClipsAvoidBramselWhileHeIsHidden) {
  bramsel->visible = false;
  ScriptedRandom draws({1, 1, 1, 0}); // STD_SHRUG (Bramsel's) three times, then STD_NO
  EXPECT_EQ(game->GetRandomStandardClip()->GetId(), "STD_NO");
  EXPECT_EQ(draws.Draws(), 4);
  bramsel->visible = true;
  ScriptedRandom again({1});
  EXPECT_EQ(game->GetRandomStandardClip()->GetId(), "STD_SHRUG");
}

TEST_F(GameQueries, InitialTriggersAreReadOnlyWhenAsked) {
  SetTrigger("key", true);
  // With the flag off, a load replaces the model but leaves the triggers in CGameState alone,
  // which is how play carries over into another act.
  game->SetLoadInitialTriggers(false);
  ASSERT_TRUE(game->LoadGameXml(DataPath("logic/model/hall_and_yard.xml").string(), "AKT1", false));
  EXPECT_TRUE(CGameState::GetInstance()->GetTrigger("key")->GetState()) << "the triggers survive";
  game->SetLoadInitialTriggers(true);
  // A game with no triggers in it: once the flag is on again the old set is replaced, so the count
  // must fall to 0.
  const std::string noTriggers =
      "<Game><BramselClips/><TevoClips/><Acts><Act id=\"A\"/></Acts></Game>";
  ASSERT_TRUE(game->LoadGameFromBuffer(noTriggers.data(), noTriggers.size(), "t.xml", "", false));
  EXPECT_EQ(CGameState::GetInstance()->GetTriggerCount(), 0);
}

TEST_F(GameQueries, ClearEmptiesTheModelButKeepsTheInventory) {
  game->Clear();
  EXPECT_EQ(game->GetInvClip("INV_KEY_LOOK"), nullptr);
  EXPECT_EQ(game->FindLogicHotpoint("PROLOG\\hall\\door"), nullptr);
  // With no standard clips left the answer is null; there is nothing to draw from.
  EXPECT_EQ(game->GetRandomStandardClip(), nullptr);
  EXPECT_EQ(game->GetInventory().GetItemCount(), 1);
}

TEST_F(GameQueries, ALoadDuringAClipDetachesTheRunningClip) {
  ScriptedRandom draws(ScriptedRandom::Percents({1, 1, 100}));
  Door()->Execute(0, ACTION_EYE, "");
  CClip* running = game->GetRunningClip();
  ASSERT_NE(running, nullptr);
  // Set by hand to show that a load also clears the count of reports still awaited; otherwise the
  // next clip would wait for reports meant for the old one.
  game->SetPendingCount(2);
  // A clip's own element loads the next act (the finish-act action does): the clip stops
  // running, but its memory stays valid until the load after, so the step in progress can
  // finish reading it.
  ASSERT_TRUE(game->LoadGameXml(DataPath("logic/model/hall_and_yard.xml").string(), "AKT1", false));
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  // Reads the old clip after the load on purpose. If the load freed the old model straight away,
  // this would read freed memory.
  EXPECT_EQ(running->GetId(), "DOOR_LOOK_1");
  EXPECT_EQ(running->m_nIndex, 0);
}

TEST_F(GameQueries, TheActionSoundStopsOnce) {
  // GetCurrentSound gives a reference to the stored handle, so the test can put a playing sound
  // there directly.
  game->GetCurrentSound() = services.sound.PlayFx("door");
  game->StopActionSound();
  // The first stop clears the handle, so this second one finds nothing and makes no call.
  game->StopActionSound();
  EXPECT_EQ(services.journal.Count("Sound.Stop(door)"), 1);
  EXPECT_EQ(game->GetCurrentSound(), nullptr);
}
