// The clip runner driven with scripted elements: which elements start together, when the
// clip waits, pending counts, timed events with fixed frame steps, the end of a clip, abort,
// drop and skip.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "TestSupport.h"
#include "logic/Clip.h"
#include "logic/ClipElement.h"
#include "logic/Game.h"
#include "logic/GameState.h"

using vt::test::FakeServices;

namespace {

// An element that records its plays and either reports at once, later (Report), or fails.
class ScriptElement : public CClipElement {
public:
  enum Mode { Sync, Async, Fail };
  ScriptElement(std::vector<std::string>& log, std::string name, Mode mode,
                const std::string& groupElem)
      : m_log(log), m_mode(mode) {
    m_strId = std::move(name);
    SetGroupElem(groupElem);
  }
  int Play(int ctx) override {
    m_log.push_back("play " + m_strId);
    ++plays;
    lastCtx = ctx;
    run = CGame::GetInstance()->GetClipRun();
    if (m_mode == Fail) return 0;
    if (m_mode == Sync) CGame::GetInstance()->ContinueClip(ctx, true);
    return 1;
  }
  // The asynchronous completion, as a scene object would send it.
  void Report() {
    m_log.push_back("done " + m_strId);
    CGame::GetInstance()->ContinueClip(lastCtx, true);
  }
  void ReportWithRun() {
    m_log.push_back("done " + m_strId);
    CGame::GetInstance()->ContinueClip(lastCtx, true, run);
  }
  int plays = 0;
  int lastCtx = -99;
  unsigned run = 0;

private:
  std::vector<std::string>& m_log;
  Mode m_mode;
};

// An element whose play runs a callback (a load or a location change from inside a clip).
class CallbackElement : public CClipElement {
public:
  CallbackElement(std::function<int(int)> play, const std::string& groupElem)
      : m_play(std::move(play)) {
    SetGroupElem(groupElem);
  }
  int Play(int ctx) override { return m_play(ctx); }

private:
  std::function<int(int)> m_play;
};

class Runner : public vt::test::FreshGame {
protected:
  void SetUp() override {
    services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
    game->SetServices(services.Services());
  }
  ScriptElement* Add(CClip& clip, const std::string& name, ScriptElement::Mode mode,
                     const std::string& group = "") {
    auto element = std::make_unique<ScriptElement>(log, name, mode, group);
    ScriptElement* raw = element.get();
    clip.AddElement(std::move(element));
    return raw;
  }
  // A walk beside an element delayed 1 s after it, then one more, run and asked to skip: the
  // walk, which reports when the test says so.
  ScriptElement* SkipAWalkBesideADelayedElement(CClip& clip) {
    ScriptElement* walk = Add(clip, "walk", ScriptElement::Async, "a");
    Add(clip, "late", ScriptElement::Sync, "a1.0");
    Add(clip, "after", ScriptElement::Sync);
    game->RunClip(&clip, -1);
    game->RequestSkip();
    return walk;
  }
  // Frames of fixed length; returns after count frames.
  void Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) game->UpdateTimedEvents(dt);
  }
  int EndWorkCount() { return services.journal.Count("Character.ResetToIdle(Tevo"); }

  std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(Runner, ClipWithoutElementsEndsAtItsFirstStep) {
  CClip clip;
  EXPECT_EQ(game->RunClip(&clip, -1), 0);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(EndWorkCount(), 1);
}

TEST_F(Runner, SynchronousElementsPlayInOrderAndEndTheClipOnce) {
  CClip clip;
  Add(clip, "a", ScriptElement::Sync);
  Add(clip, "b", ScriptElement::Sync);
  Add(clip, "c", ScriptElement::Sync);
  game->RequestSkip();
  game->RunClip(&clip, 7);
  EXPECT_EQ(log, (Log{"play a", "play b", "play c"}));
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_FALSE(game->IsSkipping());
  EXPECT_EQ(EndWorkCount(), 1); // nested steps do the end-of-clip work once
}

TEST_F(Runner, ContextTravelsToEveryElement) {
  CClip clip;
  ScriptElement* a = Add(clip, "a", ScriptElement::Async);
  ScriptElement* b = Add(clip, "b", ScriptElement::Sync);
  game->RunClip(&clip, 4);
  a->Report();
  EXPECT_EQ(a->lastCtx, 4);
  EXPECT_EQ(b->lastCtx, 4);
}

// Two asynchronous elements with the groups c and n: does n start before c reports?
TEST_F(Runner, TogetherRuleTable) {
  struct Row {
    const char* current;
    const char* next;
    bool together;
  } rows[] = {{"", "", false},  {"", "a", false},  {"a", "a", true},  {"a", "b", false},
              {"a", "", false}, {"1", "2", true},  {"2", "1", true},  {"1", "0", true},
              {"0", "0", true}, {"0", "1", false}, {"3", "a", false}, {"A", "a", false}};
  for (const Row& row : rows) {
    log.clear();
    CClip clip;
    ScriptElement* c = Add(clip, "c", ScriptElement::Async, row.current);
    ScriptElement* n = Add(clip, "n", ScriptElement::Async, row.next);
    game->RunClip(&clip, -1);
    EXPECT_EQ(n->plays == 1, row.together) << row.current << " / " << row.next;
    c->Report();
    EXPECT_EQ(n->plays, 1) << row.current << " / " << row.next;
    n->Report();
    EXPECT_EQ(game->GetRunningClip(), nullptr) << row.current << " / " << row.next;
    EXPECT_EQ(game->GetPendingCount(), 0);
  }
}

TEST_F(Runner, BlockGoesOnOnlyAfterItsLastElementReports) {
  CClip clip;
  ScriptElement* first = Add(clip, "first", ScriptElement::Async, "");
  ScriptElement* one = Add(clip, "one", ScriptElement::Async, "1");
  ScriptElement* oneB = Add(clip, "oneB", ScriptElement::Async, "1");
  ScriptElement* two = Add(clip, "two", ScriptElement::Async, "2");
  ScriptElement* last = Add(clip, "last", ScriptElement::Async, "");
  game->RunClip(&clip, -1);
  EXPECT_EQ(log, (Log{"play first"}));
  first->Report();
  EXPECT_EQ(log, (Log{"play first", "done first", "play one", "play oneB", "play two"}));
  EXPECT_EQ(game->GetPendingCount(), 3);
  oneB->Report();
  two->Report();
  EXPECT_EQ(last->plays, 0);
  one->Report();
  EXPECT_EQ(last->plays, 1);
  EXPECT_EQ(game->GetPendingCount(), 1);
  last->Report();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(EndWorkCount(), 1);
}

// The wait flag belongs to the clip: after a block of elements that finish at once, the
// element after the next asynchronous element must wait for it.
TEST_F(Runner, BlockOfImmediateElementsDoesNotLetTheClipRunAhead) {
  CClip clip;
  Add(clip, "s1", ScriptElement::Sync, "1");
  Add(clip, "s2", ScriptElement::Sync, "1");
  ScriptElement* slow = Add(clip, "slow", ScriptElement::Async, "");
  ScriptElement* after = Add(clip, "after", ScriptElement::Async, "");
  game->RunClip(&clip, -1);
  EXPECT_EQ(slow->plays, 1);
  EXPECT_EQ(after->plays, 0);
  slow->Report();
  EXPECT_EQ(after->plays, 1);
}

TEST_F(Runner, WithoutASceneTheBlockStartsOneByOne) {
  game->SetSceneLocation(nullptr);
  CClip clip;
  ScriptElement* a = Add(clip, "a", ScriptElement::Async, "a");
  ScriptElement* b = Add(clip, "b", ScriptElement::Async, "a");
  game->RunClip(&clip, -1);
  EXPECT_EQ(b->plays, 0);
  a->Report();
  EXPECT_EQ(b->plays, 1);
}

TEST_F(Runner, PendingCountNeverGoesNegative) {
  CClip clip;
  ScriptElement* a = Add(clip, "a", ScriptElement::Async);
  game->RunClip(&clip, -1);
  a->Report();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  for (int i = 0; i < 3; ++i) game->ContinueClip(-1, true);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(Runner, DelayedElementBecomesATimedEventAndFiresAfterItsDelay) {
  CClip clip;
  ScriptElement* delayed = Add(clip, "delayed", ScriptElement::Async, "a2.5");
  ScriptElement* partner = Add(clip, "partner", ScriptElement::Async, "a");
  game->RunClip(&clip, 3);
  EXPECT_EQ(delayed->plays, 0);
  EXPECT_EQ(partner->plays, 1); // starts at once
  ASSERT_EQ(game->GetTimedEvents().size(), 1u);
  EXPECT_EQ(game->GetPendingCount(), 2);
  Frames(4, 0.5f); // 2.0 s
  EXPECT_EQ(delayed->plays, 0);
  Frames(1, 0.5f); // 2.5 s
  EXPECT_EQ(delayed->plays, 1);
  EXPECT_EQ(delayed->lastCtx, 3);
  Frames(10, 0.5f);
  EXPECT_EQ(delayed->plays, 1); // fired once
  partner->Report();
  delayed->Report();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(Runner, GroupWithZeroDelayPlaysAtOnce) {
  CClip clip;
  ScriptElement* a = Add(clip, "a", ScriptElement::Async, "a0");
  game->RunClip(&clip, -1);
  EXPECT_EQ(a->plays, 1);
  EXPECT_TRUE(game->GetTimedEvents().empty());
}

TEST_F(Runner, DelayedLastElementRequestsTheEndAndTheClipEndsWhenItReports) {
  CClip clip;
  Add(clip, "a", ScriptElement::Sync);
  ScriptElement* last = Add(clip, "last", ScriptElement::Async, "b1.0");
  game->RunClip(&clip, -1);
  ASSERT_EQ(game->GetTimedEvents().size(), 1u);
  EXPECT_EQ(game->GetTimedEvents()[0]->last, 1);
  Frames(3, 0.25f);
  EXPECT_EQ(last->plays, 0);
  Frames(1, 0.25f);
  EXPECT_EQ(last->plays, 1);
  EXPECT_TRUE(game->IsEndClipRequested());
  EXPECT_NE(game->GetRunningClip(), nullptr);
  last->Report();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(EndWorkCount(), 1);
}

TEST_F(Runner, FireAllPlaysByDelayAndLeavesNoEvent) {
  CClip clip;
  ScriptElement* three = Add(clip, "three", ScriptElement::Async, "a3.0");
  Add(clip, "one", ScriptElement::Async, "a1.0");
  Add(clip, "two", ScriptElement::Async, "a2.0");
  Add(clip, "end", ScriptElement::Async, "");
  game->RunClip(&clip, -1);
  EXPECT_EQ(game->GetTimedEvents().size(), 3u);
  log.clear();
  game->FireAllTimedEvents();
  EXPECT_EQ(log, (Log{"play one", "play two", "play three"}));
  EXPECT_TRUE(game->GetTimedEvents().empty());
  EXPECT_FALSE(game->IsSkipping());
  EXPECT_EQ(three->plays, 1);
}

TEST_F(Runner, AbortWithoutARunningClipLeavesTheTimedEvents) {
  std::vector<std::string> unused;
  ScriptElement loose(unused, "loose", ScriptElement::Sync, "a1");
  game->AddTimedEvent(&loose, -1, 0);
  game->AddTimedEvent(nullptr, -1, 0); // nothing to play: nothing made
  game->AbortClip();
  EXPECT_EQ(game->GetTimedEvents().size(), 1u);
}

TEST_F(Runner, AbortStopsTheClipWithoutItsEndWork) {
  CClip clip;
  Add(clip, "a", ScriptElement::Async, "a");
  Add(clip, "b", ScriptElement::Async, "a5");
  game->RunClip(&clip, -1);
  game->AbortClip();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_TRUE(game->GetTimedEvents().empty());
  EXPECT_EQ(EndWorkCount(), 0);
}

// A completion left over from an aborted clip must not step the clip started after it.
TEST_F(Runner, StaleCompletionDoesNotStepTheNextClip) {
  CClip first;
  ScriptElement* walk = Add(first, "walk", ScriptElement::Async);
  game->RunClip(&first, -1);
  game->AbortClip();
  CClip second;
  ScriptElement* talk = Add(second, "talk", ScriptElement::Async);
  ScriptElement* next = Add(second, "next", ScriptElement::Async);
  game->RunClip(&second, -1);
  walk->ReportWithRun(); // the old walk arrives now
  EXPECT_EQ(next->plays, 0);
  EXPECT_EQ(game->GetPendingCount(), 1);
  talk->ReportWithRun();
  EXPECT_EQ(next->plays, 1);
}

TEST_F(Runner, FailedElementDropsTheClipAndEndsASkip) {
  CClip clip;
  Add(clip, "a", ScriptElement::Sync);
  Add(clip, "bad", ScriptElement::Fail);
  ScriptElement* never = Add(clip, "never", ScriptElement::Sync);
  game->RequestSkip();
  EXPECT_EQ(game->RunClip(&clip, -1), 1); // the first element's own result
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(never->plays, 0);
  EXPECT_FALSE(game->IsSkipping());
  EXPECT_EQ(game->GetPendingCount(), 0);
}

TEST_F(Runner, EmptySlotDropsTheClip) {
  CClip clip;
  clip.AddElement(nullptr); // an element the reader could not build
  Add(clip, "never", ScriptElement::Sync);
  EXPECT_EQ(game->RunClip(&clip, -1), 0);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(log, Log{});
}

TEST_F(Runner, FailedDelayedElementDropsTheClipInsteadOfWaiting) {
  CClip clip;
  Add(clip, "bad", ScriptElement::Fail, "a1");
  Add(clip, "partner", ScriptElement::Async, "a");
  game->RunClip(&clip, -1);
  Frames(2, 0.5f);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
}

TEST_F(Runner, SkipRunsTheTimedEventsToTheEndOfTheClip) {
  // A delay nothing else runs beside passes in one step, however long it is.
  for (const char* delay : {"z1.0", "z86400"}) {
    SCOPED_TRACE(delay);
    services.journal.Clear();
    log.clear();
    CClip clip;
    Add(clip, "talk", ScriptElement::Sync);
    Add(clip, "late", ScriptElement::Sync, delay);
    game->RunClip(&clip, -1);
    game->RequestSkip();
    const int steps = game->SkipClip({}, 2000);
    EXPECT_LE(steps, 2);
    EXPECT_EQ(log, (Log{"play talk", "play late"}));
    EXPECT_EQ(game->GetRunningClip(), nullptr);
    EXPECT_FALSE(game->IsSkipping());
    EXPECT_EQ(services.journal.Count("Location.StopSounds"), 1);
  }
}

TEST_F(Runner, SkipFiresADelayedElementOnlyAfterWhatRunsBesideItEnds) {
  CClip clip;
  ScriptElement* walk = SkipAWalkBesideADelayedElement(clip);
  int updates = 0;
  // The walk arrives after five skip steps (0.15 s of its 1 s partner's delay).
  game->SkipClip(
      [&](float) {
        if (++updates == 5) walk->Report();
      },
      2000);
  EXPECT_EQ(log, (Log{"play walk", "done walk", "play late", "play after"}));
  EXPECT_LE(updates, 7);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(Runner, SkipGoesOnInTheNextFrameOnceAFrameIsFull) {
  // A frame of play that has decoded all it may (a location entered) ends its part of the
  // skip after the step that filled it; the next frames go on until the clip ends as a whole
  // skip would end it.
  CClip clip;
  ScriptElement* walk = SkipAWalkBesideADelayedElement(clip);
  int updates = 0, frames = 0, steps = 0;
  while (game->IsSkipping() && frames < 100) {
    ++frames;
    steps += game->SkipClip(
        [&](float) {
          if (++updates == 5) walk->Report();
        },
        2000, [] { return true; });
  }
  EXPECT_EQ(log, (Log{"play walk", "done walk", "play late", "play after"}));
  EXPECT_EQ(frames, steps) << "one step a frame";
  EXPECT_GT(frames, 1);
  EXPECT_LE(updates, 7);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(Runner, AFullFramePutsTheNextElementOffToTheNextFrame) {
  // Elements that run back to back (each a picture decoded) stop at the frame that has decoded
  // all it may; the next frame plays on from there, and an element started beside the put-off
  // one that reports meanwhile does not step past it.
  CClip clip;
  ScriptElement* beside = Add(clip, "beside", ScriptElement::Async, "1");
  Add(clip, "map", ScriptElement::Sync, "1");
  Add(clip, "picture", ScriptElement::Sync);
  Add(clip, "after", ScriptElement::Sync);
  bool full = false;
  game->SetFrameFull([&] { return full; });
  full = true;
  game->RunClip(&clip, 4);
  EXPECT_TRUE(log.empty()) << "the clip's first element waits too";
  EXPECT_TRUE(game->HasPostponedStep());

  full = false; // a new frame
  EXPECT_TRUE(game->RunPostponedStep());
  EXPECT_EQ(log, (Log{"play beside", "play map"}));
  beside->Report();
  EXPECT_EQ(log, (Log{"play beside", "play map", "done beside", "play picture", "play after"}));
  EXPECT_EQ(game->GetRunningClip(), nullptr);

  CClip second;
  Add(second, "one", ScriptElement::Sync);
  ScriptElement* two = Add(second, "two", ScriptElement::Async, "1");
  Add(second, "three", ScriptElement::Sync, "1");
  Add(second, "four", ScriptElement::Sync);
  log.clear();
  int asked = 0;
  game->SetFrameFull([&] { return ++asked > 2; }); // full once two elements have played
  game->RunClip(&second, 4);
  EXPECT_EQ(log, (Log{"play one", "play two"}));
  two->Report(); // beside the put-off element: the clip must not step past "three"
  EXPECT_EQ(log, (Log{"play one", "play two", "done two"}));
  EXPECT_EQ(game->GetPendingCount(), 1);
  asked = -100; // a new frame
  EXPECT_TRUE(game->RunPostponedStep());
  EXPECT_EQ(log, (Log{"play one", "play two", "done two", "play three", "play four"}));
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_EQ(EndWorkCount(), 2);

  // A put-off step of a clip that was aborted meanwhile plays nothing.
  CClip third;
  Add(third, "gone", ScriptElement::Sync);
  game->SetFrameFull([] { return true; });
  game->RunClip(&third, 4);
  game->AbortClip();
  game->SetFrameFull({});
  EXPECT_FALSE(game->RunPostponedStep());
  EXPECT_EQ(log.back(), "play four");
}

TEST_F(Runner, AFullFrameLeavesTheDelayedElementsDueToTheNextFrame) {
  CClip clip;
  ScriptElement* first = Add(clip, "first", ScriptElement::Async, "a1.0");
  ScriptElement* second = Add(clip, "second", ScriptElement::Async, "a1.0");
  Add(clip, "after", ScriptElement::Sync);
  game->RunClip(&clip, -1);
  ASSERT_EQ(game->GetTimedEvents().size(), 2u);
  size_t playedBefore = 0; // the frame is full once an element has played in it
  game->SetFrameFull([&] { return log.size() > playedBefore; });
  Frames(1, 1.0f); // both are due: the first fills the frame
  EXPECT_EQ(log, (Log{"play first"}));
  playedBefore = log.size();
  Frames(1, 0.01f);
  EXPECT_EQ(log, (Log{"play first", "play second"}));
  game->SetFrameFull({});
  first->Report();
  second->Report();
  EXPECT_EQ(log.back(), "play after");
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(Runner, ASkipPlaysAPutOffElementInItsNextFrame) {
  CClip clip;
  Add(clip, "first", ScriptElement::Sync);
  Add(clip, "second", ScriptElement::Sync);
  size_t playedBefore = 0; // the frame is full once an element has played in it
  game->SetFrameFull([&] { return log.size() > playedBefore; });
  game->RequestSkip();
  game->RunClip(&clip, -1);
  EXPECT_EQ(log, (Log{"play first"}));
  int frames = 0;
  while (game->IsSkipping() && frames < 10) {
    ++frames;
    playedBefore = log.size(); // a new frame
    game->SkipClip([&](float) {}, 2000, [] { return false; });
  }
  game->SetFrameFull({});
  EXPECT_EQ(log, (Log{"play first", "play second"}));
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(Runner, SkipOfAClipThatNeverReportsIsBounded) {
  CClip clip;
  Add(clip, "stuck", ScriptElement::Async);
  game->RunClip(&clip, -1);
  game->RequestSkip();
  vt::test::LogCapture capture;
  int sceneUpdates = 0;
  const int steps = game->SkipClip([&](float) { ++sceneUpdates; }, 100);
  EXPECT_EQ(steps, 100);
  EXPECT_EQ(sceneUpdates, 100);
  EXPECT_TRUE(capture.Contains("did not end after 100 skip steps"));
  EXPECT_FALSE(game->IsSkipping());
  EXPECT_EQ(game->GetRunningClip(), nullptr);
}

TEST_F(Runner, EndRestoresSavedDirectionsOnce) {
  game->SetSavedDirections(3, 5);
  CClip clip;
  Add(clip, "a", ScriptElement::Sync);
  game->RunClip(&clip, -1);
  EXPECT_EQ(services.journal.Count("Character.TurnToDirection(Tevo, 3)"), 1);
  EXPECT_EQ(services.journal.Count("Character.TurnToDirection(Bramsel, 5)"), 1);
  EXPECT_EQ(game->GetSavedTevoDirection(), -1);
  EXPECT_EQ(game->GetSavedBramselDirection(), -1);
}

TEST_F(Runner, SavedDirectionsOutOfRangeAreNotTurnedTo) {
  game->SetSavedDirections(9, 2);
  game->RestoreCharacterDirections();
  EXPECT_EQ(services.journal.Count("Character.TurnToDirection(Tevo"), 0);
  EXPECT_EQ(services.journal.Count("Character.TurnToDirection(Bramsel, 2)"), 1);
}

TEST_F(Runner, AnimatingHotpointsReturnToIdleAtTheEndOnceAndAreForgottenOnAbort) {
  vt::test::FakeHotpoint& door = services.location.AddHotpoint("A\\hall\\door");
  game->AddAnimatingHotpoint(&door);
  game->AddAnimatingHotpoint(&door); // once only
  CClip clip;
  Add(clip, "a", ScriptElement::Sync);
  game->RunClip(&clip, -1);
  EXPECT_EQ(services.journal.Count("Hotpoint.ReturnToIdle"), 1);

  CClip second;
  Add(second, "b", ScriptElement::Async);
  game->RunClip(&second, -1);
  game->AddAnimatingHotpoint(&door);
  game->AbortClip();
  EXPECT_TRUE(game->GetAnimatingHotpoints().empty());

  services.location.idleOnFinish = true; // the scene returns them itself
  game->AddAnimatingHotpoint(&door);
  EXPECT_TRUE(game->GetAnimatingHotpoints().empty());
}

TEST_F(Runner, StepRestartsTheBoredomClockEvenWhenTheClipEnds) {
  game->SetIdleElapsed(17.0f);
  CClip clip;
  game->RunClip(&clip, -1);
  EXPECT_EQ(game->GetIdleElapsed(), 0.0f);
}

// The scene clears the timed events when it loads a location; a clip that goes on there must
// not wait for the delayed elements that were dropped with them.
TEST_F(Runner, ClearedTimedEventsReleaseTheirPendingCounts) {
  CClip clip;
  ScriptElement* delayed = Add(clip, "delayed", ScriptElement::Async, "a5");
  ScriptElement* change = Add(clip, "change", ScriptElement::Async, "a");
  ScriptElement* after = Add(clip, "after", ScriptElement::Async, "");
  game->RunClip(&clip, -1);
  EXPECT_EQ(game->GetPendingCount(), 2);
  game->ClearTimedEvents();
  EXPECT_EQ(game->GetPendingCount(), 1);
  change->Report();
  EXPECT_EQ(after->plays, 1);
  EXPECT_EQ(delayed->plays, 0);
  game->ClearTimedEvents(); // nothing of this clip left in the list
  EXPECT_EQ(game->GetPendingCount(), 1);
}

// A fired element that clears the list and schedules anew (a location load whose entry clip
// delays an element): the pass stops, and the new event survives for later frames.
TEST_F(Runner, EventsScheduledAfterAClearSurviveThePassAndFireAll) {
  ScriptElement later(log, "later", ScriptElement::Sync, "a0.5");
  CallbackElement loader(
      [&](int) {
        log.push_back("play loader");
        game->ClearTimedEvents();
        game->AddTimedEvent(&later, -1, 0);
        return 1;
      },
      "a1");
  ScriptElement sibling(log, "sibling", ScriptElement::Sync, "a2");
  for (int viaFireAll = 0; viaFireAll < 2; ++viaFireAll) {
    log.clear();
    game->ClearTimedEvents();
    game->AddTimedEvent(&loader, -1, 0);
    game->AddTimedEvent(&sibling, -1, 0);
    if (viaFireAll)
      game->FireAllTimedEvents();
    else
      game->UpdateTimedEvents(5.0f);
    EXPECT_EQ(log, Log{"play loader"}) << viaFireAll;
    ASSERT_EQ(game->GetTimedEvents().size(), 1u) << viaFireAll;
    EXPECT_EQ(game->GetTimedEvents()[0]->target, &later);
    EXPECT_FALSE(game->IsSkipping());
    game->UpdateTimedEvents(0.5f);
    EXPECT_EQ(log, (Log{"play loader", "play later"})) << viaFireAll;
  }
}

// A clip replaced by another (a location's entry clip) leaves its delayed elements behind:
// they must not play into the new clip.
TEST_F(Runner, DelayedElementsOfAReplacedClipDoNotPlay) {
  CClip first;
  ScriptElement* delayed = Add(first, "delayed", ScriptElement::Sync, "a1");
  Add(first, "partner", ScriptElement::Async, "a");
  game->RunClip(&first, -1);
  CClip entry;
  ScriptElement* talk = Add(entry, "talk", ScriptElement::Async);
  ScriptElement* next = Add(entry, "next", ScriptElement::Async);
  game->RunClip(&entry, -1);
  game->UpdateTimedEvents(2.0f);
  EXPECT_EQ(delayed->plays, 0);
  EXPECT_EQ(next->plays, 0);
  EXPECT_TRUE(game->GetTimedEvents().empty());
  talk->Report();
  EXPECT_EQ(next->plays, 1);
}

TEST_F(Runner, NaNDelayNeverFires) {
  ScriptElement odd(log, "odd", ScriptElement::Sync, "a");
  game->AddTimedEvent(&odd, -1, 0);
  game->GetTimedEvents()[0]->delay = std::numeric_limits<float>::quiet_NaN();
  game->UpdateTimedEvents(1000.0f);
  EXPECT_EQ(odd.plays, 0);
}
