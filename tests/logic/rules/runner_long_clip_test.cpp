// Clips far longer than a person writes: the runner plays their elements in a loop at one
// depth of the stack, at most a frame's allowance of them in each frame of play or of a skip,
// and a report advances the clip exactly once whether it arrives at once, inside another
// element's play or frames later.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FreshGame.h"
#include "logic/Clip.h"
#include "logic/ClipElement.h"
#include "logic/Game.h"
#include "platform/DataLimits.h"

namespace {

constexpr int kAllowance = vt::limits::kMaxClipElementsPerFrame;
constexpr int kLongClip = 100'000;

// What the plays of a long clip saw: how many, the most in one frame, and how far apart on
// the stack they ran.
struct SPlays {
  int total = 0;
  int thisFrame = 0;
  int mostInAFrame = 0;
  std::uintptr_t lowestFrame = UINTPTR_MAX;
  std::uintptr_t highestFrame = 0;

  void Count() {
    ++total;
    mostInAFrame = std::max(mostInAFrame, ++thisFrame);
    const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    lowestFrame = std::min(lowestFrame, here);
    highestFrame = std::max(highestFrame, here);
  }
  std::uintptr_t StackSpread() const { return highestFrame - lowestFrame; }
};

// An element that counts its play and reports at once (an instant action), or leaves its
// report to the test (a walk).
class CountedElement : public CClipElement {
public:
  CountedElement(SPlays& plays, bool instant, const std::string& group)
      : m_plays(plays), m_instant(instant) {
    SetGroupElem(group);
  }
  int Play(int ctx) override {
    m_plays.Count();
    ++played;
    run = CGame::GetInstance()->GetClipRun();
    if (m_instant) CGame::GetInstance()->ContinueClip(ctx, true);
    return 1;
  }
  // The report of a walk, with the run it was asked in.
  void Report() { CGame::GetInstance()->ContinueClip(-1, true, run); }
  int played = 0;
  unsigned run = 0;

private:
  SPlays& m_plays;
  bool m_instant;
};

// An element whose play makes a report of another element before its own.
class ReportingElement : public CClipElement {
public:
  ReportingElement(CountedElement& other, const std::string& group) : m_other(other) {
    SetGroupElem(group);
  }
  int Play(int ctx) override {
    ++played;
    m_other.Report();
    CGame::GetInstance()->ContinueClip(ctx, true);
    return 1;
  }
  int played = 0;

private:
  CountedElement& m_other;
};

class LongClip : public vt::test::FreshGame {
protected:
  void SetUp() override {
    services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
    game->SetServices(services.Services());
  }
  CountedElement* Add(bool instant, const std::string& group = "") {
    auto element = std::make_unique<CountedElement>(plays, instant, group);
    CountedElement* raw = element.get();
    clip.AddElement(std::move(element));
    return raw;
  }
  void AddInstant(int count, const std::string& group = "") {
    for (int i = 0; i < count; ++i) Add(true, group);
  }
  // Frames of play until the clip ends (at most limit); returns the frames.
  int PlayFrames(int limit, float dt = 0.02f) {
    int frames = 0;
    while (game->GetRunningClip() && frames < limit) {
      ++frames;
      plays.thisFrame = 0;
      game->RunPostponedStep();
      game->UpdateTimedEvents(dt);
    }
    return frames;
  }
  // Frames of a skip until it ends (at most limit); returns the frames.
  int SkipFrames(int limit) {
    int frames = 0;
    while (game->IsSkipping() && frames < limit) {
      ++frames;
      plays.thisFrame = 0;
      game->SkipClip([](float) {});
    }
    return frames;
  }

  SPlays plays;
  CClip clip;
};

} // namespace

TEST_F(LongClip, InstantActionsPlayToTheEndAFramesAllowanceAtATime) {
  struct SCase {
    const char* what;
    const char* group; // every element's group: "" one after another, "a" all together
  };
  for (const SCase& row : {SCase{"one after another", ""}, SCase{"all together", "a"}}) {
    SCOPED_TRACE(row.what);
    clip.RemoveAll();
    plays = {};
    AddInstant(kLongClip, row.group);
    game->RunClip(&clip, -1);
    EXPECT_EQ(plays.total, kAllowance) << "the first frame plays its allowance";
    const int frames = PlayFrames(2 * kLongClip / kAllowance);
    EXPECT_EQ(plays.total, kLongClip);
    EXPECT_EQ(game->GetRunningClip(), nullptr);
    EXPECT_EQ(game->GetPendingCount(), 0);
    EXPECT_FALSE(game->HasPostponedStep());
    EXPECT_EQ(frames, kLongClip / kAllowance - 1);
    EXPECT_EQ(plays.mostInAFrame, kAllowance);
    // Nested steps would stand a hundred thousand frames deep; a loop plays them all at the
    // same few depths (the click's and the frame's).
    EXPECT_LT(plays.StackSpread(), 64u * 1024u);
  }
}

TEST_F(LongClip, DelayedGroupIsScheduledAndFiredAFramesAllowanceAtATime) {
  constexpr int kCount = 20'000;
  AddInstant(kCount, "a0.5");
  game->RunClip(&clip, -1);
  EXPECT_EQ(game->GetTimedEvents().size(), static_cast<size_t>(kAllowance));
  PlayFrames(4 * kCount / kAllowance);
  EXPECT_EQ(plays.total, kCount);
  EXPECT_LE(plays.mostInAFrame, kAllowance);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);
  EXPECT_TRUE(game->GetTimedEvents().empty());
}

TEST_F(LongClip, SkipMidWayPlaysEveryRemainingElementAFramesAllowanceAtATime) {
  AddInstant(kLongClip / 2);
  CountedElement* walk = Add(false); // a walk in the middle: the skip's scene ends it
  AddInstant(kLongClip / 2);
  game->RunClip(&clip, -1);
  PlayFrames(3);
  ASSERT_EQ(plays.total, 4 * kAllowance);
  game->RequestSkip();
  int sceneSteps = 0;
  int frames = 0;
  while (game->IsSkipping() && frames < kLongClip) {
    ++frames;
    plays.thisFrame = 0;
    game->SkipClip([&](float) {
      if (walk->played == 1 && ++sceneSteps == 1) walk->Report();
    });
  }
  EXPECT_FALSE(game->IsSkipping());
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(plays.total, kLongClip + 1) << "every element played, as if watched";
  EXPECT_EQ(walk->played, 1);
  EXPECT_EQ(plays.mostInAFrame, kAllowance);
  EXPECT_LE(frames, kLongClip / kAllowance + 2);
  EXPECT_EQ(game->GetPendingCount(), 0);
}

TEST_F(LongClip, ASkipAskedBeforeTheClipStartsEndsItWhole) {
  AddInstant(kLongClip);
  game->RequestSkip();
  game->RunClip(&clip, -1);
  const int frames = SkipFrames(kLongClip);
  EXPECT_EQ(plays.total, kLongClip);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(frames, kLongClip / kAllowance - 1);
  EXPECT_EQ(plays.mostInAFrame, kAllowance);
}

TEST_F(LongClip, AbortMidWayPlaysNothingMore) {
  AddInstant(10 * kAllowance);
  game->RunClip(&clip, -1);
  PlayFrames(2);
  ASSERT_EQ(plays.total, 3 * kAllowance);
  game->AbortClip();
  EXPECT_FALSE(game->RunPostponedStep());
  game->UpdateTimedEvents(1.0f);
  EXPECT_EQ(plays.total, 3 * kAllowance);
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(game->GetPendingCount(), 0);

  // The same clip started again begins at its first element with a whole allowance.
  plays = {};
  game->RunClip(&clip, -1);
  EXPECT_EQ(plays.total, kAllowance);
}

TEST_F(LongClip, ALateReportAdvancesTheClipExactlyOnce) {
  CountedElement* walk = Add(false);
  AddInstant(2 * kAllowance);
  CountedElement* last = Add(false);
  game->RunClip(&clip, -1);
  const unsigned run = game->GetClipRun();
  PlayFrames(5);
  EXPECT_EQ(plays.total, 1) << "nothing goes on before the walk reports";

  walk->Report(); // frames later, from outside the runner
  EXPECT_EQ(plays.total, 1 + kAllowance);
  PlayFrames(1);
  EXPECT_EQ(plays.total, 1 + 2 * kAllowance);
  PlayFrames(1);
  EXPECT_EQ(last->played, 1);
  EXPECT_EQ(game->GetPendingCount(), 1);

  // A report left over from an earlier run moves nothing.
  game->ContinueClip(-1, true, run - 1);
  EXPECT_EQ(game->GetRunningClip(), &clip);
  EXPECT_EQ(game->GetPendingCount(), 1);
  last->Report();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(plays.total, 2 + 2 * kAllowance);
}

TEST_F(LongClip, AReportMadeInsideAnotherElementsPlayAdvancesOnce) {
  // A walk beside an element whose play ends the walk (as placing a character does) and then
  // reports itself: the two reports together move the clip on by one element, however many
  // follow that finish at once.
  CountedElement* walk = Add(false, "1");
  auto reporter = std::make_unique<ReportingElement>(*walk, "1");
  ReportingElement* placing = reporter.get();
  clip.AddElement(std::move(reporter));
  CountedElement* after = Add(true);
  AddInstant(10);
  CountedElement* last = Add(false);
  game->RunClip(&clip, -1);
  EXPECT_EQ(walk->played, 1);
  EXPECT_EQ(placing->played, 1);
  EXPECT_EQ(after->played, 1);
  EXPECT_EQ(plays.total, 13) << "the walk, the elements after the placing and the last";
  EXPECT_EQ(last->played, 1);
  EXPECT_EQ(game->GetPendingCount(), 1);
  last->Report();
  EXPECT_EQ(game->GetRunningClip(), nullptr);
  EXPECT_EQ(plays.total, 13);
}
