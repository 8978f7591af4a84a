// Item use in the inventory screen: looking plays the item's voice, combinations run their
// reaction clip inside the call.

#include "StateFixture.h"

using vt::test::StateGame;

namespace {

class Items : public StateGame {
protected:
  void SetUp() override {
    StateGame::SetUp();
    SetTrigger("key", true); // the key is held
  }
};

} // namespace

TEST_F(Items, CombinationResultsTable) {
  struct Row {
    const char* what;
    const char* a;
    const char* b;
    bool coinHeld;
    bool result;
    bool clipRan; // INV_KEY_LOOK sets door_open
  };
  const Row rows[] = {
      {"item with look word", "KEY", "OKO", false, true, true},
      {"unknown item", "SPOON", "OKO", false, false, false},
      {"neither item nor word", "KEY", "SPOON", false, false, false},
      {"inactive first item", "COIN", "KEY", false, false, false},
      {"inactive second item", "KEY", "COIN", false, false, false},
      {"both active, either order", "KEY", "COIN", true, true, true},
      {"no reaction", "KEY", "REKA", false, false, false},
      {"reaction without its clip", "LAMP", "OKO", false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    SetTrigger("door_open", false);
    SetTrigger("coin", row.coinHeld);
    SetTrigger("lamp", std::string(row.a) == "LAMP");
    EXPECT_EQ(game->CombineItems(row.a, row.b), row.result);
    EXPECT_EQ(Trigger("door_open"), row.clipRan);
    EXPECT_EQ(Running(), "none");
  }
}

TEST_F(Items, LookingPlaysTheVoiceAndRunsTheReaction) {
  EXPECT_TRUE(game->UseItem("KEY", 4));
  EXPECT_EQ(services.journal.Count("Sound.PlayTalk(look_key)"), 1);
  EXPECT_TRUE(Trigger("lamp")); // the reaction's triggers changed at once
  // Looking at the lamp (no clip behind its reaction) stops the key's voice first.
  services.journal.Clear();
  EXPECT_TRUE(game->UseItem("LAMP", 4));
  ASSERT_EQ(services.journal.Lines().size(), 2u);
  EXPECT_EQ(services.journal.Lines()[0], "Sound.Stop(look_key)");
  EXPECT_EQ(services.journal.Lines()[1], "Sound.PlayTalk(look_lamp)");
  game->StopItemVoice();
  EXPECT_EQ(services.journal.Count("Sound.Stop(look_lamp)"), 1);
  game->StopItemVoice(); // stopped already: nothing more
  EXPECT_EQ(services.journal.Count("Sound.Stop"), 2);
}

TEST_F(Items, LookingAtAnItemWithoutAReactionStillSpeaks) {
  SetTrigger("coin", true);
  EXPECT_FALSE(game->UseItem("COIN", 4));
  EXPECT_EQ(services.journal.Count("Sound.PlayTalk(look_coin)"), 1);
}

TEST_F(Items, TheItemUseActionHasNoWordSoNothingHappens) {
  EXPECT_FALSE(game->UseItem("KEY", 6));
  EXPECT_EQ(services.journal.Lines().size(), 0u);
}

TEST_F(Items, AReactionThatWaitsForAWalkReturnsAndGoesOnAsTheRunningClip) {
  SetTrigger("lamp", true);
  // The walk completes only when the scene reports; the call must return all the same.
  EXPECT_TRUE(game->CombineItems("LAMP", "KEY"));
  EXPECT_EQ(Running(), "INV_WALK");
  EXPECT_FALSE(Trigger("hidemap"));
  game->ContinueClip(-1, true, game->GetClipRun()); // the walk arrives
  EXPECT_TRUE(Trigger("hidemap"));
  EXPECT_EQ(Running(), "none");
}
