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

using vt::test::ClaimingEntries;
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
  for (const SCase& c : cases) EXPECT_EQ(Declared(ClaimingEntries(c.claimed)), c.claimed);
  EXPECT_EQ(Declared("no archive at all, just text"), 0u);
  // A comment holding a second end record: the larger claim counts.
  std::string twice = ClaimingEntries(2000000) + ClaimingEntries(2);
  EXPECT_EQ(Declared(twice), 2000000u);
}

TEST(PackEntryBound, APackPastTheBoundIsRefusedBeforeItIsOpened) {
  ScratchDir dir;
  ASSERT_TRUE(vt::packer::BuildPackFromEntries({{"a.txt", "a"}, {"b.txt", "b"}}, dir / "few.pac"));
  const std::string million = ClaimingEntries(1000000);
  const std::string justPast = ClaimingEntries(vt::limits::kMaxPackEntries + 1);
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
