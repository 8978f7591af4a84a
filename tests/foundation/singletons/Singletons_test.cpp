// The table of objects that exist once: the shut-down releases those that exist, in the table's
// order, each once; and every class of the program that keeps one instance is in the table
// and tells it when the instance comes and goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <cctype>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "foundation/Singletons.h"

using vt::ESingleton;

namespace {

constexpr int kCount = int(ESingleton::Count);

std::vector<ESingleton>& Released() {
  static std::vector<ESingleton> released;
  return released;
}

// A release that records itself, as a class's static Release would forget its instance.
template <ESingleton Which> void FakeRelease() {
  Released().push_back(Which);
  vt::NoteSingletonReleased(Which);
}

// The text of a file that holds the marker, without any white space, so a call split over
// lines still reads as one; empty for any other file.
std::string SqueezedTextWith(const std::filesystem::path& file, const char* marker) {
  std::ifstream in(file, std::ios::binary);
  std::string whole(std::filesystem::file_size(file), '\0');
  in.read(whole.data(), std::streamsize(whole.size()));
  if (whole.find(marker) == std::string::npos) return {};
  std::string squeezed;
  squeezed.reserve(whole.size());
  for (const char c : whole)
    if (!std::isspace(static_cast<unsigned char>(c))) squeezed += c;
  return squeezed;
}

} // namespace

TEST(Singletons, ReleaseAllReleasesThoseThatExistInTheTablesOrderOnce) {
  vt::ReleaseAllSingletons();
  Released().clear();
  // Made out of order; the map screen is made and released again before the shut-down.
  vt::NoteSingletonCreated(ESingleton::Narrator, FakeRelease<ESingleton::Narrator>);
  vt::NoteSingletonCreated(ESingleton::AppConfig, FakeRelease<ESingleton::AppConfig>);
  vt::NoteSingletonCreated(ESingleton::ActBeginVisualization,
                           FakeRelease<ESingleton::ActBeginVisualization>);
  vt::NoteSingletonCreated(ESingleton::MapScreen, FakeRelease<ESingleton::MapScreen>);
  vt::NoteSingletonCreated(ESingleton::Game, FakeRelease<ESingleton::Game>);
  FakeRelease<ESingleton::MapScreen>();
  Released().clear();
  EXPECT_TRUE(vt::SingletonExists(ESingleton::Game));
  EXPECT_FALSE(vt::SingletonExists(ESingleton::MapScreen));

  vt::ReleaseAllSingletons();
  const std::vector<ESingleton> expected = {ESingleton::AppConfig, ESingleton::Game,
                                            ESingleton::Narrator,
                                            ESingleton::ActBeginVisualization};
  EXPECT_EQ(Released(), expected);
  for (int i = 0; i < kCount; ++i)
    EXPECT_FALSE(vt::SingletonExists(ESingleton(i))) << vt::SingletonName(ESingleton(i));
  vt::ReleaseAllSingletons();
  EXPECT_EQ(Released(), expected) << "a second shut-down releases nothing again";
}

TEST(Singletons, EachHasItsOwnClassName) {
  std::set<std::string> names;
  for (int i = 0; i < kCount; ++i) {
    const std::string name = vt::SingletonName(ESingleton(i));
    EXPECT_EQ(name[0], 'C') << name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
  }
  EXPECT_STREQ(vt::SingletonName(ESingleton::Count), "?");
}

// Every class with a static GetInstance is in the table (but the logger and the sound front
// end, which the shut-down releases after it), and its GetInstance and Release tell the table
// under its own entry, so no instance outlives the shut-down or a test's clean world.
TEST(Singletons, EveryClassThatKeepsOneInstanceIsInTheTable) {
  const std::filesystem::path src = std::filesystem::path(VT_SOURCE_DIR) / "src";
  const std::set<std::string> releasedAfterTheTable = {"CLoging", "CGameSound"};
  std::set<std::string> inTable;
  for (int i = 0; i < kCount; ++i) inTable.insert(vt::SingletonName(ESingleton(i)));

  std::set<std::string> declared;
  std::string sources; // every source file, squeezed, one after the other
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".cpp") sources += SqueezedTextWith(entry.path(), "::GetInstance() {");
    if (extension != ".h") continue;
    const std::string text = SqueezedTextWith(entry.path(), "GetInstance();");
    for (size_t end = text.find("*GetInstance();"); end != std::string::npos;
         end = text.find("*GetInstance();", end + 1)) {
      const size_t start = text.rfind("static", end);
      if (start != std::string::npos && text.compare(start + 6, 1, "C") == 0)
        declared.insert(text.substr(start + 6, end - start - 6));
    }
  }
  ASSERT_GE(declared.size(), inTable.size());
  for (const std::string& name : declared)
    EXPECT_TRUE(inTable.count(name) || releasedAfterTheTable.count(name))
        << name << " keeps one instance but is not in the table of singletons";
  for (const std::string& name : inTable) {
    EXPECT_TRUE(declared.count(name)) << name << " is in the table but has no GetInstance";
    const std::string entry = "vt::ESingleton::" + name.substr(1);
    EXPECT_NE(sources.find("NoteSingletonCreated(" + entry + ",&" + name + "::Release)"),
              std::string::npos)
        << name << "::GetInstance does not note its instance under " << entry;
    EXPECT_NE(sources.find("NoteSingletonReleased(" + entry + ")"), std::string::npos)
        << name << "::Release does not note the release under " << entry;
  }
}
