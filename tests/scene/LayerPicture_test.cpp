// A layer's picture that is missing is looked for with ".jpg" in place of its extension, and
// only its extension: "sea.front.png" falls back to "sea.front.jpg", never to "sea.jpg" (a
// picture of another layer). The checker of a game's files looks it up by the same rule.

#include <gtest/gtest.h>

#include <string>

#include "SceneFixtures.h"
#include "TestSupport.h"
#include "logic/GameFilesCheck.h"
#include "scene/Location.h"

using namespace vt::test::scene;

namespace {

struct SStandIn {
  const char* name;
  const char* standIn;
};

const SStandIn kStandIns[] = {
    {"sea.png", "sea.jpg"},
    {"sea.front.png", "sea.front.jpg"},
    {"sea.jpg", "sea.jpg"},
    {"v1.2/sea.png", "v1.2/sea.jpg"},
    {"v1.2/sea", ""}, // the dot is the folder's: no extension to replace
    {"sea", ""},
};

} // namespace

TEST(LayerPicture, TheStandInReplacesTheExtensionOnly) {
  for (const SStandIn& row : kStandIns) EXPECT_EQ(JpegStandIn(row.name), row.standIn) << row.name;
}

TEST(LayerPicture, AMissingPictureWithDotsInItsNameFallsBackToItsOwnJpeg) {
  CSceneEnv env;
  const stdfs::path folder = env.WriteLocation(
      "PROLOG", "quay", SolidImage(400, 300, {30, 40, 50, 255}),
      SolidImage(400, 300, {255, 255, 0, 255}),
      R"(<Layer name="sea.front.png"><Position x="0" y="0"/><Depth z="100"/></Layer>)");
  // Its own JPEG (16 x 8), and a picture of another size under the name cut at the first dot.
  vt::test::WriteFile(folder / "sea.front.jpg",
                      vt::test::ReadFile(vt::test::DataPath("gfx/red_blue_16x8.jpg")));
  WritePng(folder / "sea.jpg", SolidImage(40, 30, {90, 90, 90, 255}));
  CLocation location;
  location.SetDevice(env.device.get(), env.sprite.get());
  vt::test::LogCapture log;
  ASSERT_EQ(location.LoadFromFolder(folder.string(), "quay"), 0);
  ASSERT_EQ(location.GetLayerCount(), 2);
  CLayer* layer = location.GetLayer(1);
  EXPECT_EQ(layer->GetFileName(), "sea.front.jpg");
  ASSERT_TRUE(layer->HasTexture());
  EXPECT_EQ(layer->GetWidth(), 16);
  EXPECT_FALSE(log.Contains("layer picture missing"));
}
