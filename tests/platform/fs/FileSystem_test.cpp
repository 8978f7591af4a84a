#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/fs/FileSystem.h"

namespace stdfs = std::filesystem;
using vt::test::ReadFile;
using vt::test::ScratchDir;
using vt::test::WriteFile;

TEST(NormalizePath, SeparatorsRunsAndDotSegments) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"a\\b\\c.png", "a/b/c.png"},
      {"a//b\\\\c", "a/b/c"},
      {"./a/./b", "a/b"},
      {".\\usermenu_scr\\", "usermenu_scr/"},
      {"a/.", "a/"},
      {".", "."},
      {"./", "."},
      {"/", "/"},
      {"\\\\server\\share", "/server/share"},
      {"/abs/./x", "/abs/x"},
      {"../up/x", "../up/x"},
      {"a/../b", "a/../b"},
      {".hidden/.x", ".hidden/.x"},
      {"..a/b..", "..a/b.."},
      {"C:\\Games\\data", "C:/Games/data"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(vt::fs::NormalizePath(in), out) << in;
}

TEST(NoCaseText, LowerAndCompareOnlyAscii) {
  EXPECT_EQ(vt::fs::ToLowerAscii("Sounds/FX/Łódź.WAV"), "sounds/fx/Łódź.wav");
  EXPECT_TRUE(vt::fs::EqualsNoCase("UserMenu_Scr", "usermenu_scr"));
  EXPECT_FALSE(vt::fs::EqualsNoCase("abc", "abcd"));
  EXPECT_FALSE(vt::fs::EqualsNoCase("a[", "a{")); // '[' and '{' are not a case pair
  // UTF-8 letters are compared byte by byte: "Ł" and "ł" differ.
  EXPECT_FALSE(vt::fs::EqualsNoCase("Ł", "ł"));
}

TEST(IsSafeRelative, RejectsEveryWayOut) {
  const std::pair<const char*, bool> cases[] = {
      {"a.png", true},          {"sounds/fx/a.wav", true}, {"sounds\\fx\\a.wav", true},
      {"..a/b..", true},        {"a/./b", true},           {"", false},
      {"..", false},            {"../a", false},           {"a/../../b", false},
      {"a\\..\\b", false},      {"a/..", false},           {"/etc/passwd", false},
      {"\\windows\\x", false},  {"C:/x", false},           {"c:x", false},
  };
  for (const auto& [path, safe] : cases) EXPECT_EQ(vt::fs::IsSafeRelative(path), safe) << path;
}

class FindNoCaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    WriteFile(dir / "Data/UserMenu_Scr/Save/SaveConfig.xml", "<a/>");
    WriteFile(dir / "Data/Sounds/fx.wav", "RIFF");
  }
  ScratchDir dir;
};

TEST_F(FindNoCaseTest, ExactPathComesBackUnchanged) {
  auto exact = dir / "Data/Sounds/fx.wav";
  EXPECT_EQ(vt::fs::FindNoCase(exact), exact);
}

TEST_F(FindNoCaseTest, EveryLevelMatchesIgnoringCase) {
  auto found = vt::fs::FindNoCase(dir / "data/usermenu_scr/SAVE/saveconfig.XML");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir / "Data/UserMenu_Scr/Save/SaveConfig.xml");
}

TEST_F(FindNoCaseTest, BackslashesFromDataFilesAreSeparators) {
  auto found = vt::fs::FindNoCase(dir.Path().string() + "\\data\\sounds\\FX.wav");
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, dir / "Data/Sounds/fx.wav");
}

TEST_F(FindNoCaseTest, MissingLevelsGiveNothing) {
  EXPECT_FALSE(vt::fs::FindNoCase(dir / "Data/Nope/fx.wav"));
  EXPECT_FALSE(vt::fs::FindNoCase(dir / "Data/Sounds/fx.wav/below"));
  EXPECT_FALSE(vt::fs::FindNoCase(""));
}

TEST_F(FindNoCaseTest, RelativePathsResolveAgainstTheWorkingFolder) {
  auto previous = stdfs::current_path();
  stdfs::current_path(dir.Path());
  auto found = vt::fs::FindNoCase("DATA/sounds/FX.WAV");
  stdfs::current_path(previous);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, stdfs::path("Data/Sounds/fx.wav"));
}

TEST(ReadWholeFile, ReadsBytesExactly) {
  ScratchDir dir;
  std::string bytes("a\0b\r\n\xff", 6);
  WriteFile(dir / "Bin.dat", bytes);
  std::vector<char> read;
  ASSERT_TRUE(vt::fs::ReadWholeFile(dir / "bin.DAT", read));
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);

  WriteFile(dir / "empty", "");
  ASSERT_TRUE(vt::fs::ReadWholeFile(dir / "empty", read));
  EXPECT_TRUE(read.empty());
}

TEST(ReadWholeFile, MissingFileOrFolderFailsAndLeavesNothing) {
  ScratchDir dir;
  stdfs::create_directories(dir / "folder");
  std::vector<char> read = {'x'};
  EXPECT_FALSE(vt::fs::ReadWholeFile(dir / "missing.xml", read));
  EXPECT_TRUE(read.empty());
  read = {'x'};
  EXPECT_FALSE(vt::fs::ReadWholeFile(dir / "folder", read));
  EXPECT_TRUE(read.empty());
}

TEST(ReadWholeFileBuffer, PadsWithZerosAndRefusesOversizedFiles) {
  ScratchDir dir;
  WriteFile(dir / "text.txt", "0123456789");
  size_t size = 0;
  auto buffer = vt::fs::ReadWholeFileBuffer(dir / "TEXT.txt", 3, 100, size);
  ASSERT_TRUE(buffer);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(buffer.get(), 10), "0123456789");
  for (int i = 10; i < 13; ++i) EXPECT_EQ(buffer[i], '\0');

  size = 77;
  EXPECT_FALSE(vt::fs::ReadWholeFileBuffer(dir / "text.txt", 1, 9, size));
  EXPECT_FALSE(vt::fs::ReadWholeFileBuffer(dir / "none.txt", 1, 100, size));
  EXPECT_EQ(size, 77u);
}

TEST(WriteFileAtomically, ReplacesTheWholeFileAndLeavesNoTemporary) {
  ScratchDir dir;
  WriteFile(dir / "1.sav", "an old and much longer save file");
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir / "1.sav", std::string_view("new")));
  EXPECT_EQ(ReadFile(dir / "1.sav"), "new");
  ASSERT_TRUE(vt::fs::WriteFileAtomically(dir / "empty.sav", std::string_view("")));
  EXPECT_TRUE(stdfs::exists(dir / "empty.sav"));
  EXPECT_EQ(stdfs::file_size(dir / "empty.sav"), 0u);
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : stdfs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 2);
}

TEST(WriteFileAtomically, FailureKeepsTheOldContentAndCleansUp) {
  ScratchDir dir;
  // The target is a folder that holds a file: the rename must fail.
  WriteFile(dir / "slot/keep.txt", "kept");
  EXPECT_FALSE(vt::fs::WriteFileAtomically(dir / "slot", std::string_view("data")));
  EXPECT_EQ(ReadFile(dir / "slot/keep.txt"), "kept");
  int entries = 0;
  for ([[maybe_unused]] const auto& entry : stdfs::directory_iterator(dir.Path())) ++entries;
  EXPECT_EQ(entries, 1);
  // A folder that does not exist.
  EXPECT_FALSE(vt::fs::WriteFileAtomically(dir / "no/such/folder/x", std::string_view("x")));
}

TEST(ExecutableFolder, HoldsTheRunningProgram) {
  stdfs::path folder = vt::fs::ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_TRUE(stdfs::exists(folder / "platform_FileSystem"));
}
