// scene_render reads the settings of the game folder it is given, not those of the folder it
// is run from: the game's "resource_path" leads it to the resources, and a broken settings
// file in the working folder changes nothing.

#include <gtest/gtest.h>

#include <filesystem>

#include "RunCommand.h"
#include "TestSupport.h"
#include "platform/image/ImageDecoder.h"

namespace stdfs = std::filesystem;

TEST(SceneRender, ReadsTheSettingsOfTheGameFolderItIsGiven) {
  ASSERT_STRNE(VT_SCENE_RENDER, "") << "scene_render was not built";
  vt::test::ScratchDir dir;
  const stdfs::path demo = stdfs::path(VT_SOURCE_DIR) / "data" / "demo";
  const stdfs::path game = dir / "game", resources = game / "res", elsewhere = dir / "elsewhere";
  stdfs::create_directories(resources / "locations" / "PROLOG");
  stdfs::copy(demo / "locations" / "PROLOG" / "quay", resources / "locations" / "PROLOG" / "quay",
              stdfs::copy_options::recursive);
  stdfs::copy(demo / "animations", resources / "animations", stdfs::copy_options::recursive);
  vt::test::WriteFile(game / "appsettings.xml",
                      "<AppSettings><resource_path>res</resource_path></AppSettings>");
  // The working folder's settings would send it elsewhere, if it read them.
  vt::test::WriteFile(elsewhere / "appsettings.xml",
                      "<AppSettings><resource_path>nowhere</resource_path></AppSettings>");
  const stdfs::path out = dir / "frames";
  const vt::test::SCommandRun run = vt::test::RunCommand(
      "cd '" + elsewhere.string() + "' && timeout 120 " + std::string(VT_SCENE_RENDER) + " '" +
      game.string() + "' PROLOG quay --out '" + out.string() + "' 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.find("nowhere"), std::string::npos) << run.output;
  const std::string png = vt::test::ReadFile(out / "quay_0.png");
  SImageRGBA frame;
  ASSERT_TRUE(
      ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), frame));
  // The quay's picture, not a black frame.
  int lit = 0;
  for (int y = 0; y < frame.height; y += 10)
    for (int x = 0; x < frame.width; x += 10) {
      const uint8_t* p = frame.At(x, y);
      lit += p[0] + p[1] + p[2] > 60;
    }
  EXPECT_GT(lit, 60 * 80 / 2) << "most of the frame shows the location";
}
