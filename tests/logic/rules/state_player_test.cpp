// The player's clicks on hotpoints and characters start the clips their rules choose.

#include "StateFixture.h"

using vt::test::StateGame;

namespace {

class PlayerClicks : public StateGame {};

} // namespace

TEST_F(PlayerClicks, AHotpointClickStartsItsRuleWithTheHotpointIndexAsContext) {
  game->HotpointAction(0, 4, "");
  EXPECT_EQ(Running(), "DOOR_LOOK");
  ASSERT_EQ(services.journal.Count("Character.PlayAnimation(Tevo, tevo_talk"), 1);
  // The context the scene reports back with is the clicked hotpoint's index.
  bool contextIsIndex = false;
  for (const auto& line : services.journal.Lines())
    if (line.rfind("Character.PlayAnimation(Tevo", 0) == 0)
      contextIsIndex = line.find("A door., 0,") != std::string::npos;
  EXPECT_TRUE(contextIsIndex);
  EXPECT_EQ(Logic("PROLOG\\hall\\door")->GetHotpointClip(4, "")->m_nClickCounter, 2);
}

TEST_F(PlayerClicks, ClicksWhileAClipRunsOrWithoutAHotpointDoNothing) {
  struct Row {
    const char* what;
    int index;
    int action;
    bool clipRuns;
    bool beingLeft = false; // a change's fade-out runs
  };
  const Row rows[] = {
      {"a clip runs", 0, 4, true},
      {"index past the hotpoints", 7, 4, false},
      {"negative index", -1, 4, false},
      {"hotpoint without a logic twin", 2, 4, false},
      {"action without a rule", 1, 4, false},
      {"the location is being left", 0, 4, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CClip blocker;
    game->StartClip(row.clipRuns ? &blocker : nullptr, 0);
    services.location.beingLeft = row.beingLeft;
    services.journal.Clear();
    game->HotpointAction(row.index, row.action, "");
    EXPECT_EQ(game->GetRunningClip(), row.clipRuns ? &blocker : nullptr);
    EXPECT_EQ(services.journal.Count("Character."), 0);
    game->StartClip(nullptr, 0);
    services.location.beingLeft = false;
  }
  EXPECT_EQ(Logic("PROLOG\\hall\\door")->GetHotpointClip(4, "")->m_nClickCounter, 1);
}

TEST_F(PlayerClicks, AnItemOnAHotpointRunsTheRuleForThatItem) {
  game->HotpointAction(0, 6, "KEY");
  EXPECT_TRUE(Trigger("door_open"));
  EXPECT_EQ(Running(), "none"); // a clip of instant actions ends within the click
}

TEST_F(PlayerClicks, ACharacterClickRunsThatCharactersOwnRuleIgnoringCase) {
  game->CharacterAction("TEVO", 2, "");
  EXPECT_EQ(Running(), "TOUCH_TEVO");
  EXPECT_EQ(game->IsTevoClicked(), 0); // only set during the click
  game->StartClip(nullptr, 0);

  game->CharacterAction("bramsel", 4, "");
  EXPECT_EQ(Running(), "LOOK_BRAMSEL");
  EXPECT_EQ(game->IsBramselClicked(), 0);
}

TEST_F(PlayerClicks, CharacterClicksThatFindNothingStartNothing) {
  game->CharacterAction("Zorro", 4, "");
  EXPECT_EQ(Running(), "none");
  CClip blocker;
  game->StartClip(&blocker, 0);
  game->CharacterAction("Tevo", 2, "");
  EXPECT_EQ(game->GetRunningClip(), &blocker);
  game->StartClip(nullptr, 0);
  services.location.beingLeft = true; // a change's fade-out runs
  game->CharacterAction("Tevo", 2, "");
  EXPECT_EQ(Running(), "none");
  services.location.beingLeft = false;
  // Before any game is loaded the characters have no rules yet.
  CGame::Release();
  CGame::GetInstance()->CharacterAction("Tevo", 2, "");
  EXPECT_EQ(CGame::GetInstance()->GetRunningClip(), nullptr);
}
