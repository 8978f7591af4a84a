// Links in a game's data folder that lead out of it: found by the packer's look, refused by
// vtpack, and reported by vtcheck with the link named.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../tools/corrupt_table.h"
#include "RunCommand.h"
#include "TestSupport.h"
#include "packer/DataLinks.h"
#include "packer/Packer.h"

namespace {

namespace stdfs = std::filesystem;
using vt::test::ScratchDir;
using vt::test::WriteFile;

// A data folder with links of every kind beside a folder outside it.
void MakeLinks(const stdfs::path& data, const stdfs::path& outside) {
  WriteFile(outside / "secret.png", "not the game's");
  WriteFile(outside / "hall/hall.xml", "<Location/>");
  stdfs::create_directories(data / "usermenu_scr");
  stdfs::create_directories(data / "locations/PROLOG");
  stdfs::create_symlink(outside / "secret.png", data / "usermenu_scr/extra.png");
  stdfs::create_directory_symlink(outside / "hall", data / "locations/PROLOG/far");
  // A relative target is resolved from the folder that holds the link, so data/locations/near
  // leads to data/usermenu_scr.
  stdfs::create_symlink("../usermenu_scr", data / "locations/near");  // stays inside
  stdfs::create_symlink(data / "nowhere.png", data / "dangling.png"); // leads nowhere
}

} // namespace

TEST(DataLinks, EveryLinkLeadingOutIsFoundAndNoOther) {
  ScratchDir dir;
  const stdfs::path data = dir / "data";
  MakeLinks(data, dir / "outside");
  const std::vector<vt::packer::SLeavingLink> links = vt::packer::LinksLeadingOut(data);
  // Of the four links MakeLinks creates, "near" and "dangling.png" must not be listed. This is an
  // ASSERT because the lines below index both elements.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0].link, data / "locations/PROLOG/far");
  EXPECT_TRUE(links[0].folder);
  // The expected target is canonical too, so the comparison still holds when the scratch folder's
  // own path passes through a link.
  EXPECT_EQ(links[0].target, stdfs::canonical(dir / "outside/hall"));
  EXPECT_EQ(links[1].link, data / "usermenu_scr/extra.png");
  EXPECT_FALSE(links[1].folder);
  EXPECT_TRUE(vt::packer::LinksLeadingOut(dir / "outside").empty());
}

TEST(DataLinks, APackIsNeverBuiltFromAFolderWithALinkLeadingOut) {
  ScratchDir dir;
  const stdfs::path data = dir / "data";
  WriteFile(data / "usermenu_scr/a.png", "a");
  stdfs::create_symlink("a.png", data / "usermenu_scr/b.png");
  // Building once before MakeLinks shows that the folder packs as it stands, so the refusal below
  // can only come from the links added after it.
  ASSERT_TRUE(vt::packer::BuildPack(data, dir / "inside.pac")); // a link inside is packed
  // The capture starts after the first build, so the messages looked for can only come from the
  // refused one.
  vt::test::LogCapture log;
  MakeLinks(data, dir / "outside");
  EXPECT_FALSE(vt::packer::BuildPack(data, dir / "graphics.pac"));
  // A refusal must leave no file behind that could be taken for a finished pack.
  EXPECT_FALSE(stdfs::exists(dir / "graphics.pac"));
  EXPECT_TRUE(log.Contains("usermenu_scr/extra.png\" is a link leading out of the data folder"));
  EXPECT_TRUE(log.Contains("locations/PROLOG/far\" is a folder link leading out"));
}

TEST(DataLinks, VtcheckReportsEachLinkLeadingOut) {
  ASSERT_STRNE(VT_VTCHECK, "") << "vtcheck was not built";
  ScratchDir scratch;
  const stdfs::path data = scratch / "data";
  ASSERT_TRUE(vt::corrupt::LinkDataFolders(stdfs::path(VT_SOURCE_DIR) / "data/demo", data));
  MakeLinks(data, scratch / "outside");
  // "timeout" ends a hung run after 300 seconds with status 124, which the check for status 1
  // rejects. "2>&1" puts the error stream into the output searched below.
  const vt::test::SCommandRun run = vt::test::RunCommand("timeout 300 " + std::string(VT_VTCHECK) +
                                                         " \"" + data.string() + "\" 2>&1");
  EXPECT_EQ(run.status, 1) << run.output;
  for (const std::string text :
       {"usermenu_scr/extra.png\" is a link leading out of the data folder (to \"",
        "locations/PROLOG/far\" is a folder link leading out of the data folder"})
    EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
  // The link that stays inside must not be reported; the fragment follows the wording of the
  // messages above, where the quoted path comes just before "is".
  EXPECT_EQ(run.output.find("near\" is"), std::string::npos) << run.output;
}
