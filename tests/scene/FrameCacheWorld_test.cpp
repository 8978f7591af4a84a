// The decoded frames, the frames on their way and the decoding's pacing belong to one world: a
// world released (as every test's and the shut-down's is) starts with none of them, so its
// first frame waits for its pictures as a fresh program's does.
#include <gtest/gtest.h>

#include <chrono>

#include "CleanWorld.h"
#include "SceneFixtures.h"
#include "foundation/Singletons.h"
#include "platform/image/PictureDecodes.h"
#include "scene/FrameCache.h"
#include "scene/SceneSingletons.h"

using namespace vt::test::scene;

namespace {

class FrameCacheWorld : public vt::test::CleanWorld {};

TEST_F(FrameCacheWorld, AReleasedWorldStartsWithNoFramesAndUnpaced) {
  vt::image::CPictureDecodes& decodes = vt::image::CPictureDecodes::Instance();
  {
    CSceneEnv env;
    WritePng(env.root / "held.png", SolidImage(16, 8, {1, 2, 3, 255}));
    decodes.SetWaitForTests(std::chrono::milliseconds(0));
    decodes.HoldForTests(true);
    CFrameCache::Instance().EndFrame(); // a frame of play drawn: paced from now on
    EXPECT_FALSE(CachedFrame(env.device.get(), env.root / "held.png", true));
    EXPECT_TRUE(decodes.WaitSpent()) << "the paced frame answered without its picture";
    EXPECT_EQ(CFrameCache::Instance().PendingCount(), 1u);
    decodes.HoldForTests(false);
    decodes.SetWaitForTests(std::chrono::milliseconds(vt::limits::kMaxPictureWaitMilliseconds));
  }
  // The scene's world went with its environment, the frame cache with it.
  EXPECT_FALSE(vt::SingletonExists(vt::singletons::kFrameCache));
  EXPECT_FALSE(decodes.WaitSpent()) << "the next world's first frame may wait again";
  EXPECT_EQ(CFrameCache::Instance().PendingCount(), 0u);
  EXPECT_EQ(CFrameCache::Instance().Stats().deferred, 0);
}

} // namespace
