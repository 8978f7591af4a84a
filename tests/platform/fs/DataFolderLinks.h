#pragma once
// The fixture of the file layer's tests of hostile data folders.

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/fs/FileSystem.h"

// A game's data folder with links someone else made: to a file outside, to a folder outside,
// to a FIFO, and one that stays inside; beside it the player's folder, whose own links are
// the player's and are followed.
class DataFolderLinks : public ::testing::Test {
protected:
  void SetUp() override {
    vt::test::WriteFile(outside / "secret.txt", "the player's own file");
    vt::test::WriteFile(outside / "hall/hall.xml", "<Location/>");
    vt::test::WriteFile(data / "act.xml", "<Game/>");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::filesystem::create_symlink(outside / "secret.txt", data / "picture.png");
    std::filesystem::create_directory_symlink(outside / "hall", data / "hall");
    std::filesystem::create_symlink(dir / "fifo", data / "fifo.xml");
    std::filesystem::create_symlink(data / "act.xml", data / "alias.xml");
    std::filesystem::create_directories(player);
    std::filesystem::create_symlink(outside / "secret.txt", player / "options.xml");
    vt::fs::SetDataFolder(data);
  }
  void TearDown() override { vt::fs::SetDataFolder({}); }

  vt::test::ScratchDir dir;
  std::filesystem::path outside = dir / "outside";
  std::filesystem::path data = dir / "data";
  std::filesystem::path player = dir / "player";
};
