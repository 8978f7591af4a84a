// Location entry (change-location clip, visit triggers), character placement, stored
// positions and the boredom clock, with a scripted random source.

#include <cmath>
#include <limits>

#include "ScriptedRandom.h"
#include "StateFixture.h"

using vt::test::ScriptedRandom;
using vt::test::StateGame;

namespace {

// Empty fixtures that add nothing to StateGame; they only give the two groups of tests below their
// own suite names.
class Entry : public StateGame {};
class Boredom : public StateGame {};

} // namespace

// The first entry sets the visited trigger and the second the multivisited one; a third changes
// nothing. The location's own trigger is set from the first entry on.
TEST_F(Entry, VisitTriggersOverThreeEntries) {
  struct Expect {
    bool visited, multivisited, own;
  };
  const Expect after[] = {{true, false, true}, {true, true, true}, {true, true, true}};
  for (int entry = 0; entry < 3; ++entry) {
    SCOPED_TRACE(entry + 1);
    game->OnEnterLocation("hall");
    EXPECT_EQ(Trigger("hall_visited"), after[entry].visited);
    EXPECT_EQ(Trigger("hall_multivisited"), after[entry].multivisited);
    EXPECT_EQ(Trigger("hall"), after[entry].own);
    // Entering may leave an entry clip running, as the first entry to the hall does, so each round
    // drops it before the next begins.
    game->StartClip(nullptr, 0);
  }
}

TEST_F(Entry, ALocationWithoutAVisitedTriggerStillSetsItsOwnTrigger) {
  game->OnEnterLocation("yard");
  EXPECT_TRUE(Trigger("yard"));
}

TEST_F(Entry, TheEntryClipFollowsTheTableAndResolvesReferencesInTheLocation) {
  game->OnEnterLocation("hall"); // first visit: the reference to the hall's own intro
  EXPECT_EQ(Running(), "HALL_INTRO");
  // The text stops before the closing bracket, so it matches by prefix whatever arguments follow
  // the -1.
  EXPECT_EQ(services.journal.Count("Character.PlayAnimation(Tevo, tevo_talk, Where are we?, -1"),
            1);
  game->StartClip(nullptr, 0);
  game->OnEnterLocation("hall"); // the condition no longer holds
  EXPECT_EQ(Running(), "none");
}

// The missing clip is passed over quietly: nothing runs, and neither character gets a call.
TEST_F(Entry, AReferenceToAClipTheLocationLacksRunsNothing) {
  game->OnEnterLocation("yard");
  EXPECT_EQ(Running(), "none");
  EXPECT_EQ(services.journal.Count("Character."), 0);
}

// Rows are found by the pair of location entered and location left, so the same hall gives Tevo x
// 300 from "NULL" and 120 from the yard. A hidden character is still moved and turned.
TEST_F(Entry, PlacementSetsPositionsAndTurnsAtOnceKeepingVisibility) {
  bramsel->visible = false;
  game->PlaceCharacters("hall", "NULL");
  EXPECT_EQ(tevo->x, 300);
  EXPECT_EQ(tevo->y, 460);
  EXPECT_EQ(bramsel->x, 380);
  EXPECT_EQ(tevo->direction, 3);
  EXPECT_EQ(bramsel->direction, 5);
  EXPECT_TRUE(tevo->visible);
  EXPECT_FALSE(bramsel->visible);
  EXPECT_EQ(services.journal.Count("Character.TurnTo(Tevo, 3, -1, 0)"), 1);

  services.journal.Clear();
  game->PlaceCharacters("hall", "yard"); // no directions: positions only
  EXPECT_EQ(tevo->x, 120);
  EXPECT_EQ(services.journal.Count("Character.TurnTo"), 0);
  services.journal.Clear();
  // The pair is ordered: hall from yard has a row, yard from hall has none, and then the
  // characters are left alone.
  game->PlaceCharacters("yard", "hall"); // no row
  EXPECT_EQ(services.journal.Count("Character."), 0);
}

TEST_F(Entry, StoredPositionsNeedBothCharacters) {
  // Four different values, so a swapped axis or character would show in the stored order: Tevo x,
  // y, then Bramsel x, y.
  tevo->x = 11, tevo->y = 12, bramsel->x = 21, bramsel->y = 22;
  game->StorePositions();
  int a = 0, b = 0, c = 0, d = 0;
  game->GetStoredPositions(a, b, c, d);
  EXPECT_EQ((std::vector<int>{a, b, c, d}), (std::vector<int>{11, 12, 21, 22}));
  game->SetCharacterPositions(1, 2, 3, 4);
  EXPECT_EQ(bramsel->y, 4);

  vt::test::FakeServices alone;
  alone.location.AddCharacter("Tevo");
  game->SetServices(alone.Services());
  game->StorePositions(); // Bramsel missing: unchanged
  game->GetStoredPositions(a, b, c, d);
  EXPECT_EQ(a, 11);
  EXPECT_FALSE(game->GetCharacterPositions(a, b, c, d));
}

// The interval is the lower bound cut to whole seconds plus the draw modulo the span: 20 to 30
// with draw 7 gives 27, and draw 10 wraps to 20. A span of zero or less gives the lower bound
// itself. A NaN lower bound counts as 0, and a huge one is held to 86400, one day.
TEST_F(Boredom, TheIntervalIsAWholeNumberOfSecondsAndSurvivesNarrowBounds) {
  struct Row {
    float min, max;
    int draw;
    float interval;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Row rows[] = {
      {20.0f, 30.0f, 7, 27.0f},
      {20.0f, 30.0f, 10, 20.0f},
      {40.0f, 40.0f, 12345, 40.0f},
      {20.0f, 20.5f, 3, 20.0f},
      {30.0f, 20.0f, 5, 30.0f},
      {nan, 30.0f, 4, 4.0f},
      {1e30f, 1e30f, 1, 86400.0f},
      // The span is the difference of the bounds, truncated: 9.9 seconds give 9 (20 to 28).
      {20.5f, 30.4f, 9, 20.0f},
      {20.5f, 30.4f, 8, 28.0f},
      {20.9f, 21.1f, 5, 20.0f},
      {0.5f, 10.0f, 9, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.min);
    ScriptedRandom random({row.draw});
    game->SetBoredomRange(row.min, row.max);
    // The bounds must be set first, because the draw is scaled by them here.
    game->ResetIdleInterval();
    EXPECT_EQ(game->GetIdleInterval(), row.interval);
  }
}

TEST_F(Boredom, BramselHiddenGivesTevosClipsWithoutBramsel) {
  bramsel->visible = false;
  game->SetIdleInterval(5.0f);
  // No choice draw (Bramsel hidden); clip draws: 0 (uses Bramsel) then 1; then the interval.
  ScriptedRandom random({0, 1, 3});
  game->UpdateBoredom(6.0f);
  EXPECT_EQ(Running(), "BORE_TEVO");
  EXPECT_EQ(game->GetIdleElapsed(), 0.0f);
  EXPECT_EQ(random.Draws(), 4); // the step of the clip draws one more interval
}

// The clock expires when it reaches the interval, not only past it: 5 seconds against 5. Draw 1
// chooses Bramsel and the next 0 his clip. Both directions are saved while the clip runs, so that
// its end can turn them back.
TEST_F(Boredom, AVisibleBramselMayGetHisOwnClip) {
  game->SetIdleInterval(5.0f);
  ScriptedRandom random({1, 0, 0});
  game->UpdateBoredom(5.0f);
  EXPECT_EQ(Running(), "BORE_BRAMSEL");
  EXPECT_EQ(game->GetSavedTevoDirection(), 1);
  EXPECT_EQ(game->GetSavedBramselDirection(), 1);
}

// Draw 0 chooses Tevo, who is hidden, so no clip starts. The interval is still drawn anew, 20 + 4
// = 24, so the next try comes after a full wait.
TEST_F(Boredom, TevoHiddenExpiresWithoutAClipAndRestartsTheClock) {
  tevo->visible = false;
  game->SetIdleInterval(5.0f);
  ScriptedRandom random({0, 4});
  game->UpdateBoredom(9.0f);
  EXPECT_EQ(Running(), "none");
  EXPECT_EQ(game->GetIdleElapsed(), 0.0f);
  EXPECT_EQ(game->GetIdleInterval(), 24.0f);
}

TEST_F(Boredom, KeysEveryFewSecondsKeepTheClipAway) {
  ScriptedRandom random({0});
  game->SetIdleElapsed(0.0f); // interval 20
  for (int second = 0; second < 120; ++second) {
    game->UpdateBoredom(1.0f);
    // A reset after every tenth second keeps the clock at 10 or less, well short of 20. The last
    // one falls on the loop's final second, so the 25 below counts from zero.
    if (second % 10 == 9) game->SetIdleElapsed(0.0f);
  }
  EXPECT_EQ(Running(), "none");
  game->UpdateBoredom(25.0f);
  EXPECT_NE(Running(), "none");
}

// No idle clip starts in a location being left: it would go on in the next one. It comes once
// the next location is entered.
TEST_F(Boredom, TheIdleClipWaitsWhileTheLocationIsBeingLeft) {
  game->SetIdleInterval(5.0f);
  ScriptedRandom random({1, 0, 0});
  services.location.beingLeft = true;
  game->UpdateBoredom(6.0f);
  EXPECT_EQ(Running(), "none");
  services.location.beingLeft = false;
  // No time passes here, so the clip can only come from the expiry kept while waiting. The draws
  // must be unspent too: Bramsel's clip needs the leading 1.
  game->UpdateBoredom(0.0f);
  EXPECT_EQ(Running(), "BORE_BRAMSEL");
}

// Each bad value adds nothing. A NaN added to the clock would make every later comparison false, a
// negative time would put the clip off, and infinity would start it at once.
TEST_F(Boredom, ABadFrameTimeDoesNotStopTheClock) {
  ScriptedRandom random({0});
  game->SetIdleElapsed(0.0f); // interval 20
  game->UpdateBoredom(std::numeric_limits<float>::quiet_NaN());
  game->UpdateBoredom(-5.0f);
  game->UpdateBoredom(std::numeric_limits<float>::infinity());
  EXPECT_EQ(game->GetIdleElapsed(), 0.0f);
  game->UpdateBoredom(21.0f);
  EXPECT_NE(Running(), "none");
}

TEST_F(Boredom, ARunningClipHoldsTheClockAtZero) {
  CClip blocker;
  game->StartClip(&blocker, 0);
  game->SetIdleInterval(1.0f);
  game->UpdateBoredom(100.0f);
  EXPECT_EQ(game->GetIdleElapsed(), 0.0f);
  EXPECT_EQ(game->GetRunningClip(), &blocker);
  // The game holds a plain pointer to the local clip, so it is let go before the clip is
  // destroyed.
  game->StartClip(nullptr, 0);
}
