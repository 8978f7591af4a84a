// A location's pictures past their bounds: a layer file far larger than a picture may be
// (sparse, never written) and a layer whose picture declares more pixels than a location
// picture may have. Each is refused before it is read or decoded, the location loads without
// it, and the warning names the file and says why: never "missing" for a file that is there.
// The logic map, decoded with the layers when the location is entered, has its share of the
// location's total counted from the first picture on.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "SceneFixtures.h"
#include "TestSupport.h"
#include "platform/DataLimits.h"
#include "scene/Location.h"

using namespace vt::test::scene;
using vt::test::LogCapture;

namespace {

const char* kLayers =
    R"(<Layer name="quay_front.png"><Position x="0" y="0"/><Depth z="100"/></Layer>
<Layer name="wide.png"><Position x="0" y="0"/><Depth z="200"/></Layer>
<Layer name="pillar.png"><Position x="340" y="10"/><Depth z="300"/></Layer>)";

class LocationPictureLimits : public ::testing::Test {
protected:
  void SetUp() override {
    folder = env.WriteLocation("PROLOG", "quay", SolidImage(400, 300, {30, 40, 50, 255}),
                               SolidImage(400, 300, {255, 255, 0, 255}), kLayers);
    // 3 GB on the disk's word, no block written; its ".jpg" namesake is a fine picture that
    // must not stand in for it.
    { std::ofstream create(folder / "quay_front.png", std::ios::binary); }
    stdfs::resize_file(folder / "quay_front.png", 3ull << 30);
    vt::test::WriteFile(folder / "quay_front.jpg",
                        vt::test::ReadFile(vt::test::DataPath("gfx/red_blue_16x8.jpg")));
    vt::test::WriteFile(folder / "wide.png", vt::test::PngDeclaring(8192, 2048));
    WritePng(folder / "pillar.png", SolidImage(40, 300, {90, 90, 90, 255}));
    location.SetDevice(env.device.get(), env.sprite.get());
  }

  CSceneEnv env;
  CLocation location;
  stdfs::path folder;
};

} // namespace

TEST_F(LocationPictureLimits, LayersPastTheirBoundsAreRefusedNamingFileAndReason) {
  LogCapture log;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "quay"), 0);
  // Reading the 3 GB file would take far longer (and more memory than a test has).
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  ASSERT_EQ(location.GetLayerCount(), 4);
  EXPECT_TRUE(location.GetLayer(0)->HasTexture()) << "the background";
  EXPECT_FALSE(location.GetLayer(1)->HasTexture());
  EXPECT_EQ(location.GetLayer(1)->GetFileName(), "quay_front.png") << "no .jpg stands in";
  EXPECT_FALSE(location.GetLayer(2)->HasTexture());
  EXPECT_TRUE(location.GetLayer(3)->HasTexture()) << "the rest of the location loads";

  const std::string front = (folder / "quay_front.png").string();
  EXPECT_TRUE(log.Contains(front + ": layer picture not read: it is 3221225472 bytes, more "
                                   "than the 33554432 bytes a picture may have"));
  EXPECT_FALSE(log.Contains("layer picture missing"));
  EXPECT_TRUE(log.Contains("wide.png\": picture too large: 8192 x 2048 (16777216 pixels), more "
                           "than the 8388608 pixels of a location picture"));
}

TEST_F(LocationPictureLimits, ALayerMayHaveWhatIsLeftOfTheLocationsTotal) {
  // A location whose layers so far hold all but 65536 pixels of the total: a picture of
  // twice that is refused, one of that many loads.
  const long long used = vt::limits::kMaxLocationTotalPixels - 65536;
  WritePng(folder / "small.png", SolidImage(256, 256, {1, 2, 3, 255}));
  WritePng(folder / "large.png", SolidImage(256, 512, {1, 2, 3, 255}));
  CLayer small, large;
  small.SetFileName("small.png");
  large.SetFileName("large.png");
  LogCapture log;
  EXPECT_LT(
      large.LoadTexture(env.device.get(), folder.string(), vt::limits::LocationPictureWithin(used)),
      0);
  EXPECT_TRUE(log.Contains("large.png\": picture too large: 256 x 512 (131072 pixels), more than "
                           "the 65536 pixels of what is left to its location"));
  EXPECT_EQ(
      small.LoadTexture(env.device.get(), folder.string(), vt::limits::LocationPictureWithin(used)),
      0);
  EXPECT_TRUE(small.HasTexture());
}

TEST_F(LocationPictureLimits, ALocationCountsItsLogicMapFromItsFirstPicture) {
  // The layers and the logic map, as large as the first layer, are decoded in one frame of
  // play when the location is entered: every decode is checked with the map's share counted,
  // from the first picture on. A first picture of more than half the total is refused before
  // it is decoded (never the map afterwards, past the total); after a first picture of half,
  // a layer has what the two leave.
  ASSERT_GT(2 * 3072LL * 2048, vt::limits::kMaxLocationTotalPixels);
  ASSERT_LE(3072LL * 2048, vt::limits::kMaxLocationPicturePixels);
  const stdfs::path pier = env.WriteLocation("PROLOG", "pier", SolidImage(1, 1, {1, 2, 3, 255}),
                                             SolidImage(1, 1, {255, 0, 0, 255}));
  vt::test::WriteFile(pier / "bg.png", vt::test::PngDeclaring(3072, 2048));
  LogCapture log;
  ASSERT_EQ(location.LoadFromFolder(pier.string(), "pier"), 0);
  EXPECT_FALSE(location.GetLayer(0)->HasTexture());
  EXPECT_TRUE(log.Contains("bg.png\": picture too large: 3072 x 2048 (6291456 pixels), more "
                           "than the 5242880 pixels of half of the 10485760 pixels a location's "
                           "pictures may have together (the other half is kept for its logic "
                           "map, as large)"));
  EXPECT_FALSE(log.Contains("are taken")) << "nothing is decoded past the total";

  const stdfs::path dock =
      env.WriteLocation("PROLOG", "dock", SolidImage(2048, 2048, {1, 2, 3, 255}),
                        SolidImage(2048, 2048, {255, 255, 0, 255}),
                        R"(<Layer name="post.png"><Position x="0" y="0"/><Depth z="100"/></Layer>
<Layer name="wide.png"><Position x="0" y="0"/><Depth z="200"/></Layer>)");
  WritePng(dock / "post.png", SolidImage(16, 16, {9, 9, 9, 255}));
  vt::test::WriteFile(dock / "wide.png", vt::test::PngDeclaring(2048, 1025));
  log.Clear();
  CLocation second;
  second.SetDevice(env.device.get(), env.sprite.get());
  ASSERT_EQ(second.LoadFromFolder(dock.string(), "dock"), 0);
  EXPECT_TRUE(second.GetLayer(0)->HasTexture()) << "the background";
  EXPECT_TRUE(second.GetLayer(1)->HasTexture());
  EXPECT_FALSE(second.GetLayer(2)->HasTexture());
  EXPECT_TRUE(second.HasLogicMap());
  EXPECT_TRUE(log.Contains("wide.png\": picture too large: 2048 x 1025 (2099200 pixels), more "
                           "than the 2096896 pixels of what is left to its location (8388864 of "
                           "the 10485760 pixels a location's pictures may have together are "
                           "taken)"));
}
