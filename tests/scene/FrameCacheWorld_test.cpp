// The decoded frames, what a frame of play decoded and its pacing belong to one world: a world
// released (as every test's and the shut-down's is) and a location emptied for other content
// start with none of them, so a first frame draws what it would draw in a fresh program.
#include <gtest/gtest.h>

#include "CleanWorld.h"
#include "foundation/Singletons.h"
#include "scene/FrameCache.h"
#include "scene/Location.h"
#include "scene/SceneSingletons.h"

namespace {

class FrameCacheWorld : public vt::test::CleanWorld {};

TEST_F(FrameCacheWorld, AReleasedWorldLeavesNoFrameCountOrStats) {
  CFrameCache& cache = CFrameCache::Instance();
  cache.BeginFrame();
  cache.CountDecoded(1000);
  ASSERT_TRUE(vt::SingletonExists(vt::singletons::kFrameCache));
  vt::test::ReleaseWorld();
  EXPECT_FALSE(vt::SingletonExists(vt::singletons::kFrameCache));
  EXPECT_EQ(CFrameCache::Instance().PixelsDecodedThisFrame(), 0);
  EXPECT_EQ(CFrameCache::Instance().Stats().deferred, 0);
}

TEST_F(FrameCacheWorld, AnEmptiedLocationLeavesNoFrameCountToTheNext) {
  CLocation location;
  CFrameCache::Instance().CountDecoded(1000);
  location.Clear();
  EXPECT_EQ(CFrameCache::Instance().PixelsDecodedThisFrame(), 0);
}

} // namespace
