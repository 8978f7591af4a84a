/*
 * Exercises an array that stores either copied bytes or bare pointers, a bounded string copy, and
 * a media file search. The array and string tests stand alone. The search tests share a fixture
 * that builds a scratch tree, enters its work folder and clears the media path variable, because
 * results depend on both. Output buffers are checked along with result codes, since failing calls
 * also have defined effects on them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "foundation/FrameworkUtil.h"

namespace stdfs = std::filesystem;
using namespace vt::framework;
using vt::test::ScratchDir;
using vt::test::WriteFile;

TEST(GrowArray, ValueArrayGrowsBy16ThenDoubles) {
  CGrowArray array(CGrowArray::Values, 4);
  // Pairs of count and expected capacity: the 17th entry takes 16 to 32 and the 33rd takes 32 to
  // 64, while counts 16, 32 and 64 fill the space without growing.
  const std::pair<int, int> growth[] = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {64, 64}};
  int added = 0;
  for (const auto& [count, capacity] : growth) {
    for (; added < count; ++added) {
      uint32_t value = uint32_t(added) * 1000u + 7u;
      ASSERT_EQ(array.Add(&value), S_OK);
    }
    EXPECT_EQ(array.GetCount(), count);
    EXPECT_EQ(array.GetCapacity(), capacity);
  }
  // Every value survived the moves.
  for (int i = 0; i < 64; ++i) {
    uint32_t stored;
    std::memcpy(&stored, array.GetPtr(i), 4);
    EXPECT_EQ(stored, uint32_t(i) * 1000u + 7u);
  }
  // Entry 33 holds 33 * 1000 + 7 = 33007; no entry holds 33008. The match is by bytes, as these
  // locals have addresses of their own.
  uint32_t present = 33007, absent = 33008;
  EXPECT_TRUE(array.Contains(&present));
  EXPECT_FALSE(array.Contains(&absent));
  EXPECT_EQ(array.GetPtr(64), nullptr);
  EXPECT_EQ(array.GetPtr(-1), nullptr);
  EXPECT_EQ(array.Add(nullptr), E_INVALIDARG);
  EXPECT_EQ(array.GetCount(), 64);
}

TEST(GrowArray, ReferenceArrayKeepsPointers) {
  int a = 1, b = 2, c = 3;
  CGrowArray array(CGrowArray::References, 4);
  ASSERT_EQ(array.Add(&a), S_OK);
  ASSERT_EQ(array.Add(&b), S_OK);
  // Null is a valid entry here, though an array of values rejects it, so a null from GetPtr need
  // not mean a bad index.
  ASSERT_EQ(array.Add(nullptr), S_OK);
  EXPECT_EQ(array.GetPtr(0), &a);
  EXPECT_EQ(array.GetPtr(1), &b);
  EXPECT_EQ(array.GetPtr(2), nullptr);
  EXPECT_TRUE(array.Contains(&b));
  EXPECT_FALSE(array.Contains(&c));
  int copyOfA = 1; // equal bytes, another object
  EXPECT_FALSE(array.Contains(&copyOfA));
}

TEST(GrowArray, EntriesWithoutSizeCannotBeAdded) {
  CGrowArray array(CGrowArray::Values, 0);
  int value = 1;
  EXPECT_EQ(array.Add(&value), E_FAIL);
  EXPECT_EQ(array.GetCount(), 0);
}

TEST(CopyAnsiString, CopiesBoundedAndAlwaysEnds) {
  const struct {
    const char* in;
    int cch;
    const char* out;
  } cases[] = {{"hello", 10, "hello"},
               {"hello", 6, "hello"},
               {"hello", 5, "hell"},
               {"hello", 1, ""},
               {"", 4, ""}};
  for (const auto& c : cases) {
    char buffer[16];
    // The filler exposes both a missing terminator and a write past the limit.
    std::memset(buffer, 'x', sizeof buffer);
    // The limit counts the terminator: "hello" with 5 keeps "hell" and puts the zero at index 4,
    // leaving index 5 untouched.
    ASSERT_EQ(CopyAnsiString(buffer, c.in, c.cch), S_OK);
    EXPECT_STREQ(buffer, c.out) << c.in << " " << c.cch;
    EXPECT_EQ(buffer[c.cch], 'x'); // nothing written past cch
  }
  char buffer[4] = "abc";
  EXPECT_EQ(CopyAnsiString(nullptr, "x", 4), E_INVALIDARG);
  EXPECT_EQ(CopyAnsiString(buffer, nullptr, 4), E_INVALIDARG);
  EXPECT_EQ(CopyAnsiString(buffer, "x", 0), E_INVALIDARG);
  EXPECT_STREQ(buffer, "abc");
}

namespace {

class MediaFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    previous = stdfs::current_path();
    WriteFile(dir / "work/Layer.PNG", "png");
    WriteFile(dir / "media/Shared.png", "png");
    stdfs::current_path(dir / "work");
    // An inherited value would give the search a media folder that the not-found cases rely on
    // being absent.
    unsetenv(kMediaPathVariable);
  }
  void TearDown() override {
    // The working directory belongs to the whole process, and this leaves the scratch tree before
    // dir is destroyed.
    stdfs::current_path(previous);
    unsetenv(kMediaPathVariable);
  }
  ScratchDir dir;
  stdfs::path previous;
  char out[512];
};

} // namespace

TEST_F(MediaFileTest, AnExistingFileGivesItsFullPath) {
  ASSERT_EQ(FindMediaFile(out, sizeof out, (dir / "work/Layer.PNG").c_str()), S_OK);
  EXPECT_EQ(std::string(out), (dir / "work/Layer.PNG").string());
  // Relative, another letter case, '\' separators.
  ASSERT_EQ(FindMediaFile(out, sizeof out, ".\\layer.png"), S_OK);
  EXPECT_EQ(std::string(out), (dir / "work/Layer.PNG").string());
}

TEST_F(MediaFileTest, TheLeafNameIsLookedForInTheWorkingFolder) {
  // The leading folders do not exist here, so only the last component matters. The result is
  // relative, in the spelling found on disk.
  ASSERT_EQ(FindMediaFile(out, sizeof out, "some/other/folder/Layer.png"), S_OK);
  EXPECT_EQ(std::string(out), "Layer.PNG");
}

TEST_F(MediaFileTest, TheMediaFolderIsTheLastPlaceToLook) {
  EXPECT_EQ(FindMediaFile(out, sizeof out, "pics/shared.png"), E_FILE_NOT_FOUND);
  setenv(kMediaPathVariable, (dir / "media").c_str(), 1);
  ASSERT_EQ(FindMediaFile(out, sizeof out, "pics/shared.png"), S_OK);
  EXPECT_EQ(std::string(out), (dir / "media/Shared.png").string());
  ASSERT_EQ(GetMediaPath(out, sizeof out), S_OK);
  EXPECT_EQ(std::string(out), (dir / "media").string() + "/");
  // A buffer too short for the folder gives E_INVALIDARG here, whereas FindMediaFile gives E_FAIL
  // when its result does not fit.
  EXPECT_EQ(GetMediaPath(out, 4), E_INVALIDARG);
}

TEST_F(MediaFileTest, AMissingFileKeepsItsNameForTheCaller) {
  ASSERT_EQ(FindMediaFile(out, sizeof out, "missing\\picture.png"), E_FILE_NOT_FOUND);
  EXPECT_STREQ(out, "missing\\picture.png");
  EXPECT_LT(E_FILE_NOT_FOUND, 0);
}

TEST_F(MediaFileTest, BadArgumentsAndShortBuffers) {
  EXPECT_EQ(FindMediaFile(nullptr, 10, "x"), E_INVALIDARG);
  EXPECT_EQ(FindMediaFile(out, 10, nullptr), E_INVALIDARG);
  EXPECT_EQ(FindMediaFile(out, 0, "x"), E_INVALIDARG);
  // Old text in the buffer shows that the failing call empties it.
  std::strcpy(out, "old");
  EXPECT_EQ(FindMediaFile(out, 8, "Layer.PNG"), E_FAIL); // the full path does not fit
  EXPECT_STREQ(out, "");
  EXPECT_EQ(GetMediaPath(out, sizeof out), E_FAIL); // no media folder set
  EXPECT_STREQ(out, "");
  EXPECT_EQ(GetMediaPath(nullptr, 5), E_INVALIDARG);
}
