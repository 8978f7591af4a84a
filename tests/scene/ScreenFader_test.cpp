// The screen fader's grey level over a fade, its one report at the end, and the fades of no
// length.

#include <gtest/gtest.h>

#include <vector>

#include "CleanWorld.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

namespace {

// Steps the shared fader by hand with chosen time deltas, so no test waits on a real clock, then
// reads back its colour, flags and reports. A report arrives through the clip report hook, which
// appends its number to `reports`. That hook captures the fixture, so TearDown clears it before
// the fixture goes away.
class ScreenFaderTest : public vt::test::CleanWorld {
protected:
  void SetUp() override {
    SetClipReportHook([this](int ctx) {
      reports.push_back(ctx);
      return 1;
    });
    fader = CScreenFader::GetInstance();
  }
  void TearDown() override {
    SetClipReportHook({});
    vt::test::ReleaseWorld();
  }
  // The lowest byte can stand for the grey level because GreyLevelsAlongAFade also checks that the
  // other two colour channels equal it.
  static int Grey(ArgbColor c) { return int(c & 0xFF); }
  std::vector<int> reports;
  CScreenFader* fader = nullptr;
};

} // namespace

TEST_F(ScreenFaderTest, StartsBlackAndTheFirstUpdateShowsFullColour) {
  EXPECT_EQ(fader->GetColour(), 0xFF000000u);
  fader->Update(0.0f);
  EXPECT_EQ(fader->GetColour(), 0xFFFFFFFFu);
  EXPECT_FALSE(fader->IsActive());
}

TEST_F(ScreenFaderTest, FadeOutReportsOnceWhenTheTimeDropsBelowZero) {
  fader->StartFadeOut(3.0f, true, 17, true);
  int steps = 0;
  // The cap ends the loop if no report ever comes; `steps` would then be 1000 and the count below
  // fails instead of the test hanging.
  while (reports.empty() && steps < 1000) {
    fader->Update(0.042f);
    ++steps;
  }
  EXPECT_EQ(steps, 72); // 71 steps leave 0.018 s; the 72nd goes below 0
  for (int i = 0; i < 10; ++i) fader->Update(0.042f);
  EXPECT_EQ(reports, std::vector<int>({17}));
  EXPECT_EQ(fader->GetColour(), 0xFF000000u); // black until a fade-in
  EXPECT_EQ(fader->GetAction(), -1);
  EXPECT_TRUE(fader->IsPending());
  fader->StartFadeIn(3.0f, false, -1);
  EXPECT_TRUE(fader->IsPending()); // a fade-in leaves the pending flag alone
  EXPECT_EQ(fader->GetMode(), CScreenFader::FadeIn);
}

TEST_F(ScreenFaderTest, ExactlyZeroLeftDoesNotReport) {
  fader->StartFadeOut(0.5f, true, 3, false);
  // 0.5 is exact in binary, so the subtraction leaves exactly 0 with no rounding residue to tip it
  // below.
  fader->Update(0.5f);
  EXPECT_TRUE(reports.empty());
  EXPECT_TRUE(fader->IsActive());
  fader->Update(0.001f);
  EXPECT_EQ(reports, std::vector<int>({3}));
}

TEST_F(ScreenFaderTest, GreyLevelsAlongAFade) {
  struct SCase {
    int mode;
    float total, elapsed;
    int grey;
  };
  // Expected grey is the time left over the total, times 255, truncated; a fade-in takes that from
  // 255. With 0.5 of 2 s gone, 191.25 gives 191 fading out and 64 fading in. The last two cases
  // overshoot the end and must stay at the limits.
  const SCase cases[] = {
      {CScreenFader::FadeIn, 3.0f, 1.5f, 255 - 127}, // 255 - trunc(127.5)
      {CScreenFader::FadeOut, 3.0f, 1.5f, 127},
      {CScreenFader::FadeOut, 2.0f, 0.5f, int(1.5f / 2.0f * 255.0f)},
      {CScreenFader::FadeIn, 2.0f, 0.5f, 255 - int(1.5f / 2.0f * 255.0f)},
      {CScreenFader::FadeIn, 2.0f, 3.0f, 255},
      {CScreenFader::FadeOut, 2.0f, 3.0f, 0},
  };
  // All cases share one fader and the first four stop midway, so each start must replace the
  // unfinished fade before it.
  for (const SCase& c : cases) {
    if (c.mode == CScreenFader::FadeIn)
      fader->StartFadeIn(c.total, false, -1);
    else
      fader->StartFadeOut(c.total, false, -1, false);
    fader->Update(c.elapsed);
    const ArgbColor colour = fader->GetColour();
    EXPECT_EQ(Grey(colour), c.grey) << c.mode << " " << c.elapsed;
    EXPECT_EQ(colour >> 24, 0xFFu);
    EXPECT_EQ((colour >> 16) & 0xFF, colour & 0xFF);
    EXPECT_EQ((colour >> 8) & 0xFF, colour & 0xFF);
  }
}

TEST_F(ScreenFaderTest, FadesOfNoLengthEndWithoutDividingZeroByZero) {
  fader->StartFadeOut(0.0f, true, 5, false);
  fader->Update(0.0f); // 0 left of 0: finished, black
  EXPECT_EQ(fader->GetColour(), 0xFF000000u);
  fader->Update(0.01f);
  EXPECT_EQ(reports, std::vector<int>({5}));
  fader->StartFadeIn(0.0f, false, -1);
  fader->Update(0.0f);
  EXPECT_EQ(fader->GetColour(), 0xFFFFFFFFu);
  fader->StartFadeOut(-1.0f, true, 6, false); // never active: nothing to report
  fader->Update(0.5f);
  // The single entry is the 5 from the first fade.
  EXPECT_EQ(reports.size(), 1u);
}
