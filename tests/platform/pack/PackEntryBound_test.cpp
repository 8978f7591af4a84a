// The number of entries a pack may hold is read from the archive's end records before libzip
// opens it (opening reads the whole directory: hundreds of bytes an entry), and a pack past
// vt::limits::kMaxPackEntries is refused with a warning naming it and the bound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "ZipClaims.h"
#include "packer/Packer.h"
#include "platform/DataLimits.h"
#include "platform/pack/FileLibrary.h"
#include "platform/pack/ZipEntryCount.h"

using vt::test::LogCapture;
using vt::test::ReadFile;
using vt::test::ScratchDir;

namespace {

uint64_t Declared(const std::string& zip) {
  return vt::pack::DeclaredZipEntryCount(zip.size(), [&](uint64_t at, size_t n, uint8_t* out) {
    if (at > zip.size() || n > zip.size() - at) return false;
    std::copy(zip.begin() + std::ptrdiff_t(at), zip.begin() + std::ptrdiff_t(at + n), out);
    return true;
  });
}

} // namespace

TEST(PackEntryBound, TheEndRecordsCountIsReadAsDeclared) {
  struct SCase {
    uint64_t claimed;
  } cases[] = {{0}, {3}, {0xFFFE}, {1000000}, {uint64_t(1) << 40}};
  for (const SCase& c : cases)
    EXPECT_EQ(Declared(vt::test::ZipClaimingEntries(c.claimed)), c.claimed);
  EXPECT_EQ(Declared("no archive at all, just text"), 0u);
  // A comment holding a second end record: the larger claim counts.
  std::string twice = vt::test::ZipClaimingEntries(2000000) + vt::test::ZipClaimingEntries(2);
  EXPECT_EQ(Declared(twice), 2000000u);
}

TEST(PackEntryBound, APackPastTheBoundIsRefusedBeforeItIsOpened) {
  ScratchDir dir;
  ASSERT_TRUE(vt::packer::BuildPackFromEntries({{"a.txt", "a"}, {"b.txt", "b"}}, dir / "few.pac"));
  const std::string million = vt::test::ZipClaimingEntries(1000000);
  const std::string justPast = vt::test::ZipClaimingEntries(vt::limits::kMaxPackEntries + 1);
  vt::test::WriteFile(dir / "million.pac", million);
  const std::string manyBytes = justPast;

  struct SCase {
    const char* what;
    bool fromFile;
    std::string path;        // from a file
    const std::string* data; // from memory
    bool loads;
    const char* warning;
  } cases[] = {
      {"a pack of two", true, (dir / "few.pac").string(), nullptr, true, nullptr},
      {"a million claimed, from a file", true, (dir / "million.pac").string(), nullptr, false,
       "declares 1000000 entries, more than the 65536 a pack may hold"},
      {"one entry too many, in memory", false, "many.pac", &manyBytes, false,
       "declares 65537 entries, more than the 65536 a pack may hold"},
      {"a million claimed", false, "million.pac", &million, false,
       "Pack \"million.pac\" is not read: it declares 1000000 entries"},
  };
  for (const SCase& c : cases) {
    LogCapture log;
    CFileLibrary library;
    const bool loaded = c.fromFile ? library.Load(c.path.c_str())
                                   : library.LoadFromMemory(c.data->data(), c.data->size(), c.path);
    EXPECT_EQ(loaded, c.loads) << c.what;
    if (c.warning) EXPECT_TRUE(log.Contains(c.warning)) << c.what;
    if (loaded) EXPECT_EQ(library.GetFileCount(), 2) << c.what;
  }
}

// libzip reads a pack's whole directory (names, extra fields, comments) when it opens it: the
// directory's bytes are bounded before, from what the end record declares and from the run of
// records that really stands there (a reader goes on while records follow, whatever size
// was declared), and a pack past vt::limits::kMaxPackDirectoryBytes is refused unopened.
TEST(PackEntryBound, APackWhoseDirectoryPassesItsBytesIsRefusedBeforeItIsOpened) {
  ScratchDir dir;
  constexpr uint64_t kComment = 16 * 1024;
  const uint64_t fitting = vt::limits::kMaxPackDirectoryBytes / (kComment + 100);
  const uint64_t past = fitting + 30;
  struct SCase {
    const char* what;
    uint64_t entries, comment, declared;
    bool loads;
  } cases[] = {
      {"a few commented entries", 3, 100, 0, true},
      {"a directory just within the bound", fitting, kComment, 0, true},
      {"a directory just past the bound", past, kComment, 0, false},
      {"a directory declared small whose records run past the bound", past, kComment, 1000, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::filesystem::path pack = dir / "commented.pac";
    ASSERT_TRUE(vt::test::WriteCommentedZip(pack, c.entries, c.comment, c.declared));
    LogCapture log;
    CFileLibrary library;
    EXPECT_EQ(library.Load(pack.c_str(), 4096), c.loads);
    if (c.loads) EXPECT_EQ(library.GetFileCount(), int(c.entries));
    const std::string warning = "Pack \"" + pack.string() + "\" is not read: its directory";
    EXPECT_EQ(log.Contains(warning), !c.loads);
    EXPECT_FALSE(log.Contains("not a readable ZIP")) << "refused before libzip reads it";
  }
}

TEST(PackEntryBound, TheDirectorysBytesAreReadFromTheArchiveInMemoryToo) {
  ScratchDir dir;
  ASSERT_TRUE(vt::test::WriteCommentedZip(dir / "small.pac", 4, 10));
  ASSERT_TRUE(vt::test::WriteCommentedZip(dir / "large.pac", 1100, 16 * 1024));
  const std::string small = ReadFile(dir / "small.pac");
  const std::string large = ReadFile(dir / "large.pac");
  CFileLibrary library;
  EXPECT_TRUE(library.LoadFromMemory(small.data(), small.size(), "small.pac"));
  LogCapture log;
  EXPECT_FALSE(library.LoadFromMemory(large.data(), large.size(), "large.pac"));
  EXPECT_TRUE(log.Contains("Pack \"large.pac\" is not read: its directory"));
}
