// The game installed as a Linux program: `cmake --install` of this build into a scratch
// prefix, then the installed `vantrelle` started with no argument from another folder,
// headless: it finds the packed sample game beside itself (share/vantrelle), starts a new
// game from its menu and shows the first location; without its packs it cannot start. The
// install manifest then removes every file it wrote.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RunCommand.h"
#include "TestPictures.h"
#include "TestSupport.h"
#include "platform/image/PngDecoder.h"

#ifndef VT_BUILD_DIR
#define VT_BUILD_DIR ""
#define VT_CMAKE ""
#endif

namespace {

namespace stdfs = std::filesystem;
using vt::test::RunCommand;
using vt::test::ScratchDir;

using vt::test::DifferentShare;

SImageRGBA ReadPng(const stdfs::path& path) { return vt::test::ReadPngFile(path); }

} // namespace

TEST(GameInstall, TheInstalledGameFindsItsPackedDataAndUninstallsClean) {
  if (std::string(VT_BUILD_DIR).empty()) GTEST_SKIP() << "the game program is not built";
  ScratchDir dir;
  const stdfs::path prefix = dir / "prefix";
  const vt::test::SCommandRun install =
      RunCommand(std::string(VT_CMAKE) + " --install " + VT_BUILD_DIR + " --prefix " +
                 prefix.string() + " 2>&1");
  ASSERT_EQ(install.status, 0) << install.output;
  for (const char* file :
       {"bin/vantrelle", "bin/vtcheck", "bin/vtpack", "share/vantrelle/appsettings.xml",
        "share/vantrelle/graphics.pac", "share/vantrelle/sounds.pac",
        "share/applications/vantrelle.desktop", "share/icons/hicolor/128x128/apps/vantrelle.png"})
    EXPECT_TRUE(stdfs::is_regular_file(prefix / file)) << file;
  // The pictures, locations, animations and sounds go packed, not as loose files.
  for (const char* folder : {"locations", "animations", "cursors", "Sounds/Talks", "Sounds/Music"})
    EXPECT_FALSE(stdfs::exists(prefix / "share/vantrelle" / folder)) << folder;

  const std::string game = (prefix / "bin/vantrelle").string();
  const vt::test::SCommandRun help = RunCommand(game + " --help 2>&1");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.output.find((prefix / "share/vantrelle").string()), std::string::npos)
      << help.output;
  EXPECT_EQ(RunCommand((prefix / "bin/vtpack").string() + " 2>&1").status, 2) << "the packer runs";

  // The menu at frame 3, "New game" clicked at frame 5, the first location long after.
  vt::test::WriteFile(dir / "input.script", "5 move 400 194\n10 click 400 194\n20 move 700 560\n");
  const stdfs::path menu = dir / "menu.png", location = dir / "location.png";
  const std::string hooks =
      "cd " + (dir / "elsewhere").string() + " && XDG_DATA_HOME=" + (dir / "player").string() +
      " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy VT_TEST_FRAMES=400 VT_TEST_STEP=0.033"
      " VT_TEST_SCRIPT=" +
      (dir / "input.script").string() + " VT_TEST_DUMP=3:" + menu.string() +
      ",390:" + location.string() + " ";
  stdfs::create_directories(dir / "elsewhere");
  const vt::test::SCommandRun run = RunCommand(hooks + game + " 2>&1");
  ASSERT_EQ(run.status, 0) << run.output;
  const SImageRGBA menuPicture = ReadPng(menu), locationPicture = ReadPng(location);
  ASSERT_EQ(menuPicture.width, 800);
  ASSERT_EQ(locationPicture.width, 800);
  EXPECT_GT(DifferentShare(menuPicture, locationPicture), 0.4)
      << "the new game shows its first location";

  // Without its graphics pack the installed game has no location to show: the one above came
  // from the installed pack.
  stdfs::remove(prefix / "share/vantrelle/graphics.pac");
  stdfs::remove(location);
  const vt::test::SCommandRun bare = RunCommand(hooks + game + " 2>&1");
  EXPECT_EQ(bare.status, 0) << bare.output;
  EXPECT_GT(DifferentShare(locationPicture, ReadPng(location)), 0.5)
      << "no location without the pack";

  // Uninstalling: every file the manifest lists goes, and nothing else was written.
  std::ifstream manifest(stdfs::path(VT_BUILD_DIR) / "install_manifest.txt");
  ASSERT_TRUE(manifest.is_open());
  int listed = 0;
  for (std::string line; std::getline(manifest, line);) {
    if (line.empty()) continue;
    ++listed;
    EXPECT_EQ(line.rfind(prefix.string(), 0), 0u) << line;
    stdfs::remove(line);
  }
  EXPECT_GE(listed, 8);
  int left = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(prefix))
    if (entry.is_regular_file())
      ++left, ADD_FAILURE() << "left after uninstalling: " << entry.path();
  EXPECT_EQ(left, 0);
}
