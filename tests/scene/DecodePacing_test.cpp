// No frame of play waits for a picture still decoding: a shown animation frame or a layer whose
// picture is on its way is drawn without it, the frame returns, and the picture shows in a
// later frame once it has arrived. The decoding thread holds its pictures here (a test hook),
// so "still on its way" is a fact of the test, not of the machine's speed; frames are counted,
// never timed.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "SceneFixtures.h"
#include "TestSupport.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/image/PictureDecodes.h"
#include "scene/FrameCache.h"
#include "scene/Layer.h"

using namespace vt::test::scene;
namespace stdfs = std::filesystem;

namespace {

class DecodePacing : public ::testing::Test {
protected:
  void SetUp() override {
    WritePng(env.root / "f0.png", SolidImage(64, 32, {1, 2, 3, 255}));
    WritePng(env.root / "f1.png", SolidImage(64, 32, {4, 5, 6, 255}));
    WritePng(env.root / "layer.png", SolidImage(120, 60, {7, 8, 9, 255}));
    // No wait at all: a picture held is answered "not yet" at once.
    decodes.SetWaitForTests(std::chrono::milliseconds(0));
    decodes.HoldForTests(true);
    CFrameCache::Instance().EndFrame(); // frames of play are drawn: they are paced
  }
  void TearDown() override {
    decodes.HoldForTests(false);
    decodes.SetWaitForTests(std::chrono::milliseconds(vt::limits::kMaxPictureWaitMilliseconds));
    decodes.StartUnpaced();
  }

  std::shared_ptr<CDeviceTexture> Shown(const char* name) {
    return CachedFrame(env.device.get(), env.root / name, true);
  }

  // Frames of play until the frame arrives (the decoding thread let go): how many it took.
  int FramesUntilShown(const char* name) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (int frames = 1; std::chrono::steady_clock::now() < giveUp; ++frames) {
      CFrameCache::Instance().EndFrame();
      if (Shown(name)) return frames;
    }
    return -1;
  }

  CSceneEnv env;
  vt::image::CPictureDecodes& decodes = vt::image::CPictureDecodes::Instance();
};

} // namespace

TEST_F(DecodePacing, AShownFrameOnItsWayIsDrawnInALaterFrameOfPlay) {
  CFrameCache& cache = CFrameCache::Instance();
  const long started = decodes.Stats().started;
  EXPECT_FALSE(Shown("f0.png")) << "the frame of play does not wait for it";
  EXPECT_FALSE(Shown("f0.png")) << "asked again in the same frame: still on its way";
  EXPECT_EQ(decodes.Stats().started, started + 1) << "one decode, not one a request";
  EXPECT_EQ(cache.Stats().deferred, 2);
  EXPECT_EQ(cache.Stats().failures, 0) << "a frame on its way is not a failure";
  decodes.HoldForTests(false);
  EXPECT_GE(FramesUntilShown("f0.png"), 1);
  EXPECT_EQ(cache.Stats().decodes, 1);
  EXPECT_TRUE(Shown("f0.png")) << "kept once made";
}

TEST_F(DecodePacing, AFrameNoLongerAskedForIsLetGo) {
  CFrameCache& cache = CFrameCache::Instance();
  EXPECT_FALSE(Shown("f0.png"));
  cache.EndFrame(); // the frame that asked for it is drawn
  EXPECT_FALSE(Shown("f1.png")) << "the animation went on to its next frame";
  EXPECT_EQ(cache.PendingCount(), 2u);
  cache.EndFrame(); // f0 was not asked for in that frame
  EXPECT_EQ(cache.PendingCount(), 1u);
  decodes.HoldForTests(false);
  EXPECT_GE(FramesUntilShown("f1.png"), 1);
  EXPECT_EQ(cache.PendingCount(), 0u);
}

TEST_F(DecodePacing, ALayerOnItsWayIsNotDrawnAndShowsOnceItArrives) {
  const long long heldBefore = CLayer::HeldPixels();
  CLayer layer;
  layer.SetFileName("layer.png");
  ASSERT_EQ(layer.LoadTexture(env.device.get(), env.root.string()), 0);
  EXPECT_FALSE(layer.HasTexture());
  EXPECT_TRUE(layer.IsPicturePending());
  EXPECT_EQ(layer.GetWidth(), 120) << "the size its header declares";
  EXPECT_EQ(CLayer::HeldPixels() - heldBefore, 120 * 60) << "counted while on its way";
  const SRectI view{0, 0, 799, 599};
  EXPECT_EQ(layer.Draw(env.device.get(), env.sprite.get(), &view, 0, 0, 0xFFFFFFFF), 0)
      << "drawn without its picture, not failed";
  EXPECT_FALSE(layer.HasTexture());
  decodes.HoldForTests(false);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!layer.HasTexture() && std::chrono::steady_clock::now() < giveUp) {
    CFrameCache::Instance().EndFrame();
    EXPECT_EQ(layer.Draw(env.device.get(), env.sprite.get(), &view, 0, 0, 0xFFFFFFFF), 0);
  }
  ASSERT_TRUE(layer.HasTexture());
  EXPECT_EQ(layer.GetTexture()->Width(), 120);
  EXPECT_FALSE(layer.IsPicturePending());
  layer.ReleaseTexture();
  EXPECT_EQ(CLayer::HeldPixels(), heldBefore);
}
