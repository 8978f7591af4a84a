// Listings, folder creation and the file probes keep to the data folder as reads and writes
// do: a link someone put in a game's folder never lets the program list, create or open
// anything outside it. The file choosers' listing is the one that goes anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "DataFolderLinks.h"
#include "TestSupport.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/FolderEntries.h"

namespace stdfs = std::filesystem;
using vt::test::ScratchDir;
using vt::test::WriteFile;

namespace {

std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> EntryNames(const std::vector<vt::fs::SFolderEntry>& entries) {
  std::vector<std::string> names;
  for (const vt::fs::SFolderEntry& entry : entries) names.push_back(entry.name);
  return Sorted(names);
}

// The hostile data folder, with a folder of its own and a link to nothing besides.
class FolderEntries : public DataFolderLinks {
protected:
  void SetUp() override {
    DataFolderLinks::SetUp();
    WriteFile(data / "rooms/cabin/cabin.xml", "<Location/>");
    stdfs::create_symlink(data / "gone.xml", data / "dangling.xml");
  }
};

} // namespace

TEST_F(FolderEntries, AFolderLeadingOutOfTheDataFolderIsNotListedButChoosersGoAnywhere) {
  // The data folder's own entries, each under its own name, folders and regular files told.
  EXPECT_EQ(EntryNames(vt::fs::ListFolder(data)),
            (std::vector<std::string>{"act.xml", "alias.xml", "dangling.xml", "fifo.xml", "hall",
                                      "picture.png", "rooms"}));
  EXPECT_EQ(Sorted(vt::fs::FolderNames(data)), (std::vector<std::string>{"hall", "rooms"}));
  // A FIFO and a dangling link are no files; a link's target is judged when it is read.
  EXPECT_EQ(Sorted(vt::fs::FileNames(data)),
            (std::vector<std::string>{"act.xml", "alias.xml", "picture.png"}));
  EXPECT_EQ(vt::fs::FolderNames(data / "rooms"), std::vector<std::string>{"cabin"});
  // Each link is told as one, whatever it leads to, so a walk can keep out of folder links.
  std::vector<std::string> links;
  for (const vt::fs::SFolderEntry& entry : vt::fs::ListFolder(data))
    if (entry.isLink) links.push_back(entry.name);
  EXPECT_EQ(Sorted(links), (std::vector<std::string>{"alias.xml", "dangling.xml", "fifo.xml",
                                                     "hall", "picture.png"}));

  vt::test::LogCapture log;
  EXPECT_TRUE(vt::fs::ListFolder(data / "hall").empty());
  EXPECT_TRUE(vt::fs::FileNames(data / "hall").empty());
  EXPECT_TRUE(log.Contains("leads out of the data folder")) << "the refusal is told";
  // The author's file chooser browses wherever it is pointed.
  EXPECT_EQ(EntryNames(vt::fs::ListAnyFolder(data / "hall")), std::vector<std::string>{"hall.xml"});
  // Without a data folder nothing is confined.
  vt::fs::SetDataFolder({});
  EXPECT_EQ(vt::fs::FileNames(data / "hall"), std::vector<std::string>{"hall.xml"});
}

TEST_F(FolderEntries, FoldersAreCreatedOnlyInsideTheDataFolder) {
  EXPECT_TRUE(vt::fs::CreateFolders(data / "animations/gull"));
  EXPECT_TRUE(stdfs::is_directory(data / "animations/gull"));
  EXPECT_TRUE(vt::fs::CreateFolders(data / "animations/gull")) << "an existing folder is fine";

  vt::test::LogCapture log;
  EXPECT_FALSE(vt::fs::CreateFolders(data / "hall/new/deeper"));
  EXPECT_FALSE(stdfs::exists(outside / "hall/new")) << "nothing made outside through the link";
  EXPECT_TRUE(log.Contains("leads out of the data folder"));
  // A file standing where the folder goes.
  EXPECT_FALSE(vt::fs::CreateFolders(data / "act.xml/sub"));
  // The player's folder is not the data folder's to judge.
  EXPECT_TRUE(vt::fs::CreateFolders(player / "saves"));
}

TEST_F(FolderEntries, FileProbesRefuseLinksOutSpecialFilesAndWhatCannotBeOpened) {
  struct Row {
    stdfs::path path;
    bool readable; // IsReadableFile
    bool plain;    // IsPlainFile
  } rows[] = {
      {data / "act.xml", true, true},
      {data / "alias.xml", true, false},     // a link that stays inside: read, never replaced
      {data / "picture.png", false, false},  // a link leading out
      {data / "hall/hall.xml", false, true}, // through a folder link leading out
      {data / "fifo.xml", false, false},     // a link to a FIFO: never opened, it would block
      {data / "dangling.xml", false, false},
      {data / "missing.xml", false, false},
      {data / "rooms", false, false},        // a folder
      {player / "options.xml", true, false}, // the player's own link is followed
  };
  for (const Row& row : rows) {
    EXPECT_EQ(vt::fs::IsReadableFile(row.path), row.readable) << row.path;
    EXPECT_EQ(vt::fs::IsPlainFile(row.path), row.plain) << row.path;
  }
}
