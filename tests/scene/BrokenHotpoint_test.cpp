// A hotpoint whose animation cannot be drawn (an animation file that does not parse, an idle
// animation that does not exist) is left out of the picture: everything else is drawn, the
// characters in front of it above all, and the log names the hotpoint and its file once,
// however many frames are drawn.

#include <gtest/gtest.h>

#include "CharacterScene.h"
#include "CleanWorld.h"
#include "scene/Location.h"

using namespace vt::test::scene;

namespace {

const Rgba kGround{40, 160, 90, 255};
const Rgba kLamp{250, 250, 0, 255};

struct SBrokenCase {
  const char* what;
  const char* anfText; // the crate's animation file; null: the file is not there
};

class BrokenHotpoint : public vt::test::CleanWorld,
                       public ::testing::WithParamInterface<SBrokenCase> {
protected:
  void SetUp() override {
    BeginCharacterScene(reports);
    WriteWalkingCharacters(env);
    // The crate stands behind both characters and the lamp; its frames are there.
    env.WriteFrames(env.root / "animations" / "crate_idle", "crate_idle", 2, 120, 120);
    if (GetParam().anfText != nullptr)
      vt::test::WriteFile(env.root / "animations" / "crate_idle" / "crate_idle.anf",
                          GetParam().anfText);
    const std::string sections = R"(<Miscelaneous/><Hotpoints><Size Size="2"/>
      <Hotpoint id="ACT\yard\crate" name="crate" x="300" y="200" z="10" idle_animation="crate_idle"/>
      <Hotpoint id="ACT\yard\lamp" name="lamp" x="600" y="100" z="200" bitmap="lamp_01.png"/>
      </Hotpoints><BackgroundAnimations><Size Size="0"/></BackgroundAnimations>)";
    const stdfs::path folder = env.WriteLocation("ACT", "yard", SolidImage(800, 600, kGround),
                                                 SolidImage(800, 600, kFloor), "", sections);
    WritePng(folder / "hotpoints" / "lamp" / "lamp_01.png", SolidImage(30, 30, kLamp));
    location.SetDevice(env.device.get(), env.sprite.get());
    ASSERT_EQ(location.LoadFromFolder(folder.string(), "yard"), 0);
    ASSERT_EQ(location.AddCharacter("Tevo", 0, 0, 0, 0), 0);
    ASSERT_EQ(location.AddCharacter("Bramsel", 0, 0, 0, 0), 0);
    // Both stand over the crate's box, in front of it.
    location.GetCharacter(0)->SetPosition(340, 300);
    location.GetCharacter(1)->SetPosition(380, 300);
    location.GetCharacter(0)->SetDepth(100);
    location.GetCharacter(1)->SetDepth(100);
    location.RebuildDrawList();
  }
  void TearDown() override {
    EndCharacterScene();
    vt::test::ReleaseWorld();
  }

  SImageRGBA Render() {
    EXPECT_TRUE(env.device->BeginScene());
    env.device->Clear(0xFF000000);
    location.Draw(true);
    env.device->EndScene();
    return env.Frame();
  }

  // Pixels of a character's frames (red k + 1, no green or blue) in the box around (x, y).
  static int CharacterPixels(const SImageRGBA& frame, int x0, int y0, int x1, int y1) {
    int found = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgba c = PixelOf(frame, x, y);
        found += c[0] <= 20 && c[1] == 0 && c[2] == 0;
      }
    return found;
  }

  CSceneEnv env;
  CLocation location;
  std::vector<int> reports;
};

} // namespace

TEST_P(BrokenHotpoint, TheRestIsDrawnAndTheHotpointIsLoggedOnceByName) {
  vt::test::LogCapture log;
  SImageRGBA frame;
  for (int i = 0; i < 30; ++i) frame = Render();
  PngEncoder::WritePngFile(stdfs::path(VT_TEST_OUTPUT_DIR) /
                               (std::string("scene_broken_hotpoint_") + GetParam().what + ".png"),
                           frame);
  // Each character's frame (20 x 40, drawn a little smaller at its depth's scale) shows
  // whole, in front of where the crate would be.
  EXPECT_GE(CharacterPixels(frame, 330, 290, 370, 350), 19 * 39) << "Tevo";
  EXPECT_GE(CharacterPixels(frame, 370, 290, 410, 350), 19 * 39) << "Bramsel";
  EXPECT_EQ(CharacterPixels(frame, 0, 0, 800, 600), CharacterPixels(frame, 330, 290, 410, 350));
  EXPECT_TRUE(Near(PixelOf(frame, 610, 110), kLamp)) << "an object in front of the crate";
  EXPECT_TRUE(Near(PixelOf(frame, 310, 210), kGround)) << "the crate itself is left out";
  int lines = 0;
  for (const SLogRecord& record : log.Records())
    if (record.message.find("Failed to draw some object") != std::string::npos) {
      ++lines;
      EXPECT_EQ(record.function, "CLocation::Draw");
      EXPECT_NE(record.message.find("hotpoint \"ACT\\yard\\crate\""), std::string::npos)
          << record.message;
      EXPECT_NE(record.message.find("crate_idle.anf"), std::string::npos) << record.message;
    }
  EXPECT_EQ(lines, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenHotpoint,
    ::testing::Values(SBrokenCase{"unclosed_tag", "<Document><Animation name=\"crate_idle\">"},
                      SBrokenCase{"missing_animation", nullptr}),
    [](const ::testing::TestParamInfo<SBrokenCase>& info) { return info.param.what; });
