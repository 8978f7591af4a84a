// The random-click soak: the whole game played headless by a random player from fixed seeds,
// a minute of game time each, on a copy of the sample game. No crash (the sanitizers watch),
// no clip standing still, the heap flat once warmed up, and a clean end when closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "testdrivers/MonkeyDriver.h"
#include "platform/gfx/WindowEvents.h"
#include "scene/FrameCache.h"

namespace {

namespace stdfs = std::filesystem;

// A copy of the sample game with its player folder beside it: the game writes its saves,
// options and logs there, never into the source tree.
class SoakGame {
public:
  SoakGame() {
    stdfs::copy(std::string(VT_SOURCE_DIR) + "/data/demo", m_dir / "game",
                stdfs::copy_options::recursive);
    setenv("XDG_DATA_HOME", (m_dir / "player").c_str(), 1);
    UseHeadlessVideo();
  }
  std::string Settings() const { return (m_dir / "game/appsettings.xml").string(); }
  std::string WarningLog() const { return (m_dir / "warnings.log").string(); }

private:
  vt::test::ScratchDir m_dir;
};

constexpr int kFrames = 60 * 30; // a minute of game time at 1/30 s
constexpr int kWarmupFrames = 20 * 30;
constexpr long long kFlatBytes = 8ll << 20;

class Soak : public testing::TestWithParam<uint32_t> {};

} // namespace

TEST_P(Soak, AMinuteOfRandomPlayKeepsTheGameWholeAndItsMemoryFlat) {
  SoakGame game;
  SMonkeyOptions options;
  options.seed = GetParam();
  options.frames = kFrames;
  options.stallSeconds = 30.0f; // no element of the sample game lasts half a minute
  options.warningLog = game.WarningLog();
  CMonkeyDriver driver(options);
  const SMonkeyReport& report = driver.Run(game.Settings());

  ASSERT_TRUE(report.started);
  EXPECT_FALSE(report.endedByItself) << "frame " << report.frames;
  EXPECT_EQ(report.frames, kFrames);
  EXPECT_TRUE(report.closedCleanly);
  for (const SMonkeyStall& stall : report.stalls)
    ADD_FAILURE() << "clip \"" << stall.clip << "\" stood still at element " << stall.element
                  << " (frame " << stall.frame << ")";
  EXPECT_EQ(report.errors, 0) << vt::test::ReadFile(game.WarningLog());
  // The random player played: a game started, clips ran and ended, screens opened.
  EXPECT_GE(report.gamesStarted, 1);
  EXPECT_GT(report.clipsFinished, 5);
  EXPECT_GT(report.screenFrames.at(kMonkeyPlay), kFrames / 2);
  EXPECT_GT(report.input.clicks, 50);
  EXPECT_GT(report.input.keys, 10);
  // Memory: the frame cache within its budget, the rest flat after warm-up.
  for (const SMonkeyMemorySample& sample : report.samples)
    EXPECT_LE(sample.cacheBytes, (long long)CFrameCache::Instance().Budget())
        << "frame " << sample.frame;
  EXPECT_LT(MonkeyMemoryGrowth(report.samples, kWarmupFrames), kFlatBytes);
}

// The default run soaks one seed; the long run (label "long") two more.
INSTANTIATE_TEST_SUITE_P(Seeds, Soak, testing::Values(18u));
INSTANTIATE_TEST_SUITE_P(LongSeeds, Soak, testing::Values(1u, 2u));

// The watch itself: with a limit shorter than the sample game's clips, the first clip that
// runs longer is reported, by name and element.
TEST(SoakWatch, AClipStandingStillLongerThanTheLimitIsReported) {
  SoakGame game;
  SMonkeyOptions options;
  options.seed = 18;
  options.frames = 600;
  options.stallSeconds = 0.5f;
  CMonkeyDriver driver(options);
  const SMonkeyReport& report = driver.Run(game.Settings());
  ASSERT_FALSE(report.stalls.empty());
  EXPECT_FALSE(report.stalls.front().clip.empty());
  EXPECT_GE(report.stalls.front().frame, 15);
}

// ... and the heap's floor rises with a leak of 32 KB a frame (19 MB in 20 seconds), not
// without it.
TEST(SoakWatch, AHeapThatGrowsEveryFrameIsSeenGrowing) {
  for (const size_t leak : {size_t(0), size_t(32 * 1024)}) {
    SoakGame game;
    SMonkeyOptions options;
    options.seed = 18;
    options.frames = 600;
    std::vector<std::vector<char>> kept;
    options.onFrame = [&](int, const SMonkeyView&, const SInputState&) {
      if (leak) kept.emplace_back(leak, 'x');
    };
    CMonkeyDriver driver(options);
    const SMonkeyReport& report = driver.Run(game.Settings());
    ASSERT_EQ(report.frames, 600);
    const long long growth = MonkeyMemoryGrowth(report.samples, 60);
    if (leak)
      EXPECT_GT(growth, kFlatBytes);
    else
      EXPECT_LT(growth, kFlatBytes);
  }
}
