// The frames' share of a location's picture budget: every frame held by the cache or still in
// use counts with the layers, frames not in use make room, and a frame past what is left is
// refused with a warning naming the budget; the frame files animations hold are bounded
// together.

#include <gtest/gtest.h>

#include <filesystem>

#include "SceneFixtures.h"
#include "platform/DataLimits.h"
#include "platform/gfx/DeviceTexture.h"
#include "scene/Animation.h"
#include "scene/FrameCache.h"

using namespace vt::test::scene;
namespace stdfs = std::filesystem;

namespace {

// 2.5 million pixels: four of them fill a location's budget.
constexpr int kWide = 2560, kHigh = 1024;
constexpr long long kPixels = (long long)kWide * kHigh;

class FrameBudgets : public ::testing::Test {
protected:
  void SetUp() override {
    CFrameCache::Instance().Clear();
    CFrameCache::Instance().ResetStats();
    folder = env.root / "frames";
    WritePng(folder / "f0.png", SolidImage(kWide, kHigh, {1, 2, 3, 255}));
    for (int i = 1; i < 8; ++i)
      stdfs::copy_file(folder / "f0.png", folder / ("f" + std::to_string(i) + ".png"));
  }
  void TearDown() override { CFrameCache::Instance().Clear(); }

  std::shared_ptr<CDeviceTexture> Get(int i, bool paced = false) {
    return CachedFrame(env.device.get(), folder / ("f" + std::to_string(i) + ".png"), paced);
  }

  CSceneEnv env;
  stdfs::path folder;
};

} // namespace

TEST_F(FrameBudgets, FramesInUseCountAndAFramePastTheBudgetIsRefused) {
  ASSERT_EQ(4 * kPixels, vt::limits::kMaxLocationTotalPixels);
  std::vector<std::shared_ptr<CDeviceTexture>> inUse;
  for (int i = 0; i < 4; ++i) {
    inUse.push_back(Get(i));
    ASSERT_TRUE(inUse.back()) << i;
  }
  vt::test::LogCapture log;
  EXPECT_FALSE(Get(4)) << "four frames in use fill the budget";
  EXPECT_TRUE(log.Contains("f4.png"));
  EXPECT_TRUE(log.Contains("what is left to its location (10485760 of the 10485760 pixels a "
                           "location's pictures may have together are taken)"));
  EXPECT_LE(CFrameCache::Instance().HeldPixels(), vt::limits::kMaxLocationTotalPixels);

  // Frames no longer in use make room for new ones.
  inUse.clear();
  for (int i = 5; i < 8; ++i) {
    inUse.push_back(Get(i));
    EXPECT_TRUE(inUse.back()) << i;
    EXPECT_LE(CFrameCache::Instance().HeldPixels(), vt::limits::kMaxLocationTotalPixels);
  }
}

TEST_F(FrameBudgets, FrameFilesHeldByAnimationsStayWithinTheirTotal) {
  // Five frame files of 32 MB each (sparse, nothing on disk): only what fits is held; the
  // rest are read when shown, said once for the animation.
  const stdfs::path gull = env.root / "animations" / "gull_idle";
  stdfs::create_directories(gull);
  for (int i = 1; i <= 5; ++i) {
    const stdfs::path file = gull / CAnimation::FrameFileName("gull_idle", i - 1);
    vt::test::WriteFile(file, "");
    stdfs::resize_file(file, 32u << 20);
  }
  vt::test::LogCapture log;
  const uint64_t before = CAnimation::HeldFrameFileBytes();
  {
    CAnimation gullIdle;
    ASSERT_EQ(gullIdle.LoadFramesFrom(gull.string(), "gull_idle", "png", 0, env.device.get(),
                                      EFrameMode::HoldBytes),
              0);
    EXPECT_EQ(gullIdle.GetFrameCount(), 5);
    EXPECT_LE(CAnimation::HeldFrameFileBytes(), vt::limits::kMaxHeldFrameFileBytes);
    // The first file past the budget is refused unread, and the later ones are not tried.
    const int fit = int((vt::limits::kMaxHeldFrameFileBytes - before) / (32u << 20));
    EXPECT_EQ(log.Count("is not held in memory, nor the later frames of its animation: the "
                        "animations' frame files would pass the 67108864 bytes they may hold "
                        "together"),
              fit < 5 ? 1 : 0);
    EXPECT_LE(CAnimation::HeldFrameFileBytes() - before, uint64_t(fit) * (32u << 20));
  }
  EXPECT_EQ(CAnimation::HeldFrameFileBytes(), before) << "let go with the animation";
}
