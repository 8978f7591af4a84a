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

namespace {

// The test game with a look at the key that speaks a line (an element that waits for Tevo's
// animation, so the look goes on as the running clip while the inventory stays open).
class LookLines : public vt::test::FreshGameText {
protected:
  void SetUp() override {
    FreshGameText::SetUp();
    services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
    services.location.name = "hall";
    Replace("<Reaction id1=\"KEY\" id2=\"OKO\" clip_id=\"INV_KEY_LOOK\"/>",
            "<Reaction id1=\"KEY\" id2=\"OKO\" clip_id=\"INV_KEY_LINE\"/>"
            "<Reaction id1=\"COIN\" id2=\"OKO\" clip_id=\"INV_COIN_LINE\"/>");
    Replace("  <Clips groupname=\"Inventory Clips\">\n",
            "  <Clips groupname=\"Inventory Clips\">\n" + LineClip("INV_KEY_LINE", "A key.") +
                LineClip("INV_COIN_LINE", "A coin."));
    ASSERT_TRUE(Load(text));
    for (const char* held : {"key", "coin", "lamp"})
      CGameState::GetInstance()->FindTrigger(held)->SetState(true);
  }
  // An inventory clip of one line of Tevo's.
  static std::string LineClip(const std::string& id, const std::string& line) {
    return "    <Clip id=\"" + id +
           "\" name=\"a look\" constraintID=\"\" S=\"0\" N=\"1,X\" g=\"100\" G=\"100\">"
           "<ClipAnimation animationID=\"TEVO_TALK\" wavename=\"look\" text=\"" +
           line +
           "\" sfx=\"\" params=\"\" popup=\"POPUP_SPEAK\" groupelem=\"\" "
           "character=\"Tevo\"/></Clip>\n";
  }
  void Replace(const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
  }
  std::string Running() const {
    return game->GetRunningClip() ? game->GetRunningClip()->GetId() : "none";
  }
  int LinesSaid(const std::string& line = "A key.") const {
    return services.journal.Count("Character.PlayAnimation(Tevo, tevo_talk, " + line);
  }
  // The line said runs out (Tevo's talk reports); the next runs, if any.
  void LineEnds() { game->ContinueClip(-1, true, game->GetClipRun()); }
};

} // namespace

// A look, then a combination that finishes at once, in one opening of the inventory: the
// combination's work is done and the look's line is said all the same.
TEST_F(LookLines, ACombinationThatFinishesAtOnceKeepsTheLooksLine) {
  EXPECT_TRUE(game->UseItem("KEY", 4));
  EXPECT_EQ(Running(), "INV_KEY_LINE");
  EXPECT_EQ(LinesSaid(), 1);
  const unsigned lookRun = game->GetClipRun();
  services.journal.Clear();
  EXPECT_TRUE(game->CombineItems("COIN", "KEY")); // INV_KEY_LOOK: two triggers at once
  EXPECT_TRUE(CGameState::GetInstance()->FindTrigger("door_open")->GetState());
  EXPECT_EQ(Running(), "INV_KEY_LINE") << "the look's line was lost";
  EXPECT_EQ(LinesSaid(), 1) << "the line starts again where it waited";
  game->ContinueClip(-1, true, lookRun); // the dropped line's report belongs to a run that is over
  EXPECT_EQ(Running(), "INV_KEY_LINE");
  game->ContinueClip(-1, true, game->GetClipRun()); // the line is said
  EXPECT_EQ(Running(), "none");
}

// A combination that waits itself has the last word: the look's line gives way for good.
TEST_F(LookLines, ACombinationThatWaitsReplacesTheLooksLine) {
  EXPECT_TRUE(game->UseItem("KEY", 4));
  services.journal.Clear();
  EXPECT_TRUE(game->CombineItems("LAMP", "KEY")); // INV_WALK waits for a walk
  EXPECT_EQ(Running(), "INV_WALK");
  EXPECT_EQ(LinesSaid(), 0);
  game->ContinueClip(-1, true, game->GetClipRun()); // the walk arrives
  EXPECT_EQ(Running(), "none");
  EXPECT_EQ(LinesSaid(), 0);
}

// Two looks in one opening of the inventory: the first look's line waits while the screen is
// open, the second queues behind it, and both are said once it closes, in the order looked.
TEST_F(LookLines, TwoLooksInOneOpeningSayBothLinesInTheirOrder) {
  EXPECT_TRUE(game->UseItem("COIN", 4));
  EXPECT_TRUE(game->UseItem("KEY", 4));
  EXPECT_EQ(Running(), "INV_COIN_LINE") << "the first look is said first";
  EXPECT_EQ(game->GetQueuedLookCount(), 1u);
  services.journal.Clear();
  LineEnds();
  EXPECT_EQ(Running(), "INV_KEY_LINE") << "the second look's line was lost";
  EXPECT_EQ(LinesSaid("A key."), 1);
  LineEnds();
  EXPECT_EQ(Running(), "none");
  EXPECT_EQ(LinesSaid("A coin."), 0) << "each line is said once";
}

// An item looked at again, waiting or queued, is said once, where it was first looked at.
TEST_F(LookLines, AnItemLookedAtAgainIsSaidOnce) {
  EXPECT_TRUE(game->UseItem("KEY", 4));
  EXPECT_TRUE(game->UseItem("COIN", 4));
  EXPECT_TRUE(game->UseItem("COIN", 4));
  EXPECT_TRUE(game->UseItem("KEY", 4));
  EXPECT_EQ(game->GetQueuedLookCount(), 1u);
  EXPECT_EQ(Running(), "INV_KEY_LINE");
  LineEnds();
  EXPECT_EQ(Running(), "INV_COIN_LINE");
  LineEnds();
  EXPECT_EQ(Running(), "none");
}

// A combination that waits drops the looks queued before it, as it drops the waiting one.
TEST_F(LookLines, ACombinationThatWaitsDropsTheQueuedLooks) {
  EXPECT_TRUE(game->UseItem("KEY", 4));
  EXPECT_TRUE(game->UseItem("COIN", 4));
  EXPECT_TRUE(game->CombineItems("LAMP", "KEY"));
  EXPECT_EQ(Running(), "INV_WALK");
  EXPECT_EQ(game->GetQueuedLookCount(), 0u);
}
