// The fixture location "yard" (tests/data/scene/data, made by make_yard.py) read through a
// real graphics pack and from its folders, played for one second and drawn: the frame must
// match the approved golden picture. Also what the mouse finds in it.

#include <gtest/gtest.h>

#include <algorithm>

#include "CleanWorld.h"
#include "SceneFixtures.h"
#include "packer/Packer.h"
#include "platform/image/PngDecoder.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

using namespace vt::test::scene;

namespace {

const stdfs::path kData = vt::test::DataPath("scene/data");

class FixtureLocation : public vt::test::CleanWorld {
protected:
  void TearDown() override { vt::test::ReleaseWorld(); }

  // Reads the yard from the data root, plays it for a second in steps of at most 0.042 s and
  // draws it scrolled by 120, as scene_render does.
  SImageRGBA PlayAndDraw(const stdfs::path& dataRoot, const std::string& name) {
    CGlobalPaths::GetInstance()->Init(env.device.get(), dataRoot.string().c_str());
    CLocation location;
    location.SetDevice(env.device.get(), env.sprite.get());
    EXPECT_EQ(location.LoadFromFolder((dataRoot / "locations" / "TEST" / "yard").string(), "yard"),
              0);
    location.RebuildDrawList();
    location.SetScrollX(120);
    CScreenFader::Release();
    CScreenFader::GetInstance()->Update(0.0f);
    for (float now = 0.0f; now < 1.0f;) {
      const float dt = std::min(0.042f, 1.0f - now);
      location.UpdateSceneObjects(dt);
      now += dt;
    }
    EXPECT_TRUE(env.device->BeginScene());
    env.device->Clear(0xFF000000);
    EXPECT_EQ(location.Draw(false), 0);
    env.device->EndScene();
    SImageRGBA frame = env.Frame();
    PngEncoder::WritePngFile(stdfs::path(VT_TEST_OUTPUT_DIR) / ("yard_" + name + ".png"), frame);

    // What the mouse finds (location points): the crate, the flag, nothing on the fence layer.
    EXPECT_EQ(location.ObjectAt(190, 430), 0);
    EXPECT_EQ(location.ObjectAt(720, 130), 1);
    EXPECT_EQ(location.ObjectAt(702, 10), -1);
    EXPECT_EQ(location.ObjectAt(500, 355), -1);
    EXPECT_EQ(location.GetHotpoint(1)->GetIdleAnimation().GetFrameCount(), 4);
    return frame;
  }

  void ExpectGolden(const SImageRGBA& frame) {
    const std::string bytes =
        vt::test::ReadFile(vt::test::DataPath("scene/golden/yard_t1_scroll120.png"));
    SImageRGBA golden;
    ASSERT_TRUE(
        PngDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), golden));
    ASSERT_EQ(golden.width, frame.width);
    ASSERT_EQ(golden.height, frame.height);
    int different = 0;
    for (int y = 0; y < frame.height; ++y)
      for (int x = 0; x < frame.width; ++x)
        if (!Near(PixelOf(frame, x, y), PixelOf(golden, x, y), 2)) ++different;
    EXPECT_EQ(different, 0);
  }

  CSceneEnv env;
};

} // namespace

TEST_F(FixtureLocation, ThroughTheGraphicsPackMatchesTheGolden) {
  const stdfs::path packed = env.scratch / "packed";
  stdfs::create_directories(packed);
  ASSERT_TRUE(vt::packer::BuildPack(kData, packed / "graphics.pac"));
  CResourcePacks::Release();
  CResourcePacks* packs = CResourcePacks::GetInstance();
  packs->SetPath(packed.string());
  packs->OpenPacks();
  ASSERT_TRUE(packs->GetPack(CResourcePacks::GraphicsPack)->IsLoaded());
  ExpectGolden(PlayAndDraw(packed, "pack"));
}

TEST_F(FixtureLocation, FromItsFoldersMatchesTheGolden) {
  CResourcePacks::GetInstance()->SetPath(kData.string());
  ExpectGolden(PlayAndDraw(kData, "folders"));
}
