// Listings of real folders: name order without regard to case, files apart from folders,
// extension filters, look-ups that ignore case, and folders that cannot be read.

#include <gtest/gtest.h>

#include "editor/FolderListing.h"
#include "TestSupport.h"

namespace stdfs = std::filesystem;
using namespace vt::editor;

namespace {

// A folder with mixed-case names, files and folders side by side:
//   act2/ Act1/ act1b/ empty/   b.XML a.xml C.anf notes.txt
struct SFolder {
  SFolder() {
    for (const char* d : {"act2", "Act1", "act1b", "empty", "act2/loc"})
      stdfs::create_directories(dir / d);
    for (const char* f : {"b.XML", "a.xml", "C.anf", "notes.txt", "act2/loc/x.png"})
      vt::test::WriteFile(dir / f, "x");
  }
  vt::test::ScratchDir dir;
};

} // namespace

TEST(FolderListing, SubFoldersAndFilesAreListedApartInNameOrder) {
  SFolder f;
  EXPECT_EQ(ListSubFolders(f.dir.Path()),
            (std::vector<std::string>{"Act1", "act1b", "act2", "empty"}));
  EXPECT_EQ(ListFiles(f.dir.Path()),
            (std::vector<std::string>{"a.xml", "b.XML", "C.anf", "notes.txt"}));
  EXPECT_EQ(CountFiles(f.dir.Path()), 4);
  EXPECT_EQ(CountFiles(f.dir / "empty"), 0);
  EXPECT_TRUE(HasSubFolders(f.dir / "act2"));
  EXPECT_FALSE(HasSubFolders(f.dir / "Act1"));
}

TEST(FolderListing, ExtensionFiltersIgnoreCase) {
  SFolder f;
  struct SRow {
    std::vector<std::string> extensions;
    std::vector<std::string> listed;
  } rows[] = {
      {{".xml"}, {"a.xml", "b.XML"}},
      {{".ANF"}, {"C.anf"}},
      {{".xml", ".anf"}, {"a.xml", "b.XML", "C.anf"}},
      {{".png"}, {}},
  };
  for (const SRow& row : rows)
    EXPECT_EQ(ListFiles(f.dir.Path(), row.extensions), row.listed) << row.extensions[0];
}

TEST(FolderListing, NameOrderIsTotal) {
  EXPECT_TRUE(NameLess("Abc", "abd"));
  EXPECT_TRUE(NameLess("ABC", "abc")); // equal but for case: the exact bytes decide
  EXPECT_FALSE(NameLess("abc", "ABC"));
  EXPECT_FALSE(NameLess("a", "a"));
}

TEST(FolderListing, EntriesAreFoundWithoutRegardToCase) {
  SFolder f;
  struct SRow {
    const char* asked;
    const char* found; // "" when none
  } rows[] = {
      {"a.xml", "a.xml"}, {"A.XML", "a.xml"}, {"b.xml", "b.XML"}, {"ACT1", "Act1"},
      {"missing", ""},    {"", ""},           {"..", ""},         {"act2/loc", ""},
  };
  for (const SRow& row : rows) {
    const auto found = FindEntry(f.dir.Path(), row.asked);
    if (*row.found) {
      ASSERT_TRUE(found) << row.asked;
      EXPECT_EQ(found->filename().string(), row.found);
    } else {
      EXPECT_FALSE(found) << row.asked;
    }
  }
}

TEST(FolderListing, AMissingFolderListsAsEmpty) {
  vt::test::ScratchDir dir;
  vt::test::WriteFile(dir / "file", "x");
  for (const stdfs::path& p : {dir / "gone", dir / "file"}) {
    EXPECT_TRUE(ListSubFolders(p).empty());
    EXPECT_TRUE(ListFiles(p).empty());
    EXPECT_EQ(CountFiles(p), 0);
    EXPECT_FALSE(FindEntry(p, "x"));
  }
}

TEST(FolderListing, NormalFoldersHaveNoTrailingSeparator) {
  EXPECT_EQ(NormalFolder("/a/b/"), stdfs::path("/a/b"));
  EXPECT_EQ(NormalFolder("/a/b/../c/."), stdfs::path("/a/c"));
  EXPECT_EQ(NormalFolder("/"), stdfs::path("/"));
}
