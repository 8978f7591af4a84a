// The table of objects that exist once: the shut-down releases those that exist, in the table's
// order, each once; and the one template of the singletons' GetInstance and Release tells the
// table when an instance comes and goes. (That each of the program's singletons is made under
// its own entry and released by the shut-down:
// FirstMenuFrame.AfterTheShutDownNoSingleObjectIsLeft.)
#include <gtest/gtest.h>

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

// A class kept once through the one template, as the program's singletons are: made on first
// use and told to the table, the same instance after, reachable while its destructor runs,
// released by the shut-down through its own Release, and made afresh after.
class CKeptOnce {
public:
  static CKeptOnce* GetInstance() {
    return Instance::Get([] { return new CKeptOnce(); });
  }
  static void Release() {
    ++releases;
    Instance::Release();
  }
  ~CKeptOnce() {
    ++destroyed;
    seenWhileDestroyed = Instance::Existing() == this;
  }
  static inline int releases = 0, destroyed = 0;
  static inline bool seenWhileDestroyed = false;

private:
  using Instance = vt::CSingleInstance<CKeptOnce, ESingleton::LoadingScreen>;
  CKeptOnce() = default;
};

// A class whose instance other layers read through a pointer of its own (as g_pGame).
class CKeptInSlot;
CKeptInSlot* g_keptInSlot = nullptr;
class CKeptInSlot {
public:
  static CKeptInSlot* GetInstance() {
    return Instance::Get([] { return new CKeptInSlot(); });
  }
  static void Release() { Instance::Release(); }

private:
  using Instance = vt::CSingleInstance<CKeptInSlot, ESingleton::MessageBox, &g_keptInSlot>;
};

TEST(Singletons, TheTemplateMakesOnceTellsTheTableAndReleasesThroughTheClass) {
  vt::ReleaseAllSingletons();
  CKeptOnce::releases = CKeptOnce::destroyed = 0;
  EXPECT_FALSE(vt::SingletonExists(ESingleton::LoadingScreen));
  CKeptOnce* first = CKeptOnce::GetInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CKeptOnce::GetInstance(), first);
  EXPECT_TRUE(vt::SingletonExists(ESingleton::LoadingScreen));

  vt::ReleaseAllSingletons();
  EXPECT_EQ(CKeptOnce::releases, 1) << "the shut-down calls the class's own Release";
  EXPECT_EQ(CKeptOnce::destroyed, 1);
  EXPECT_TRUE(CKeptOnce::seenWhileDestroyed);
  EXPECT_FALSE(vt::SingletonExists(ESingleton::LoadingScreen));

  CKeptOnce::GetInstance();
  EXPECT_TRUE(vt::SingletonExists(ESingleton::LoadingScreen)) << "made afresh after";
  CKeptOnce::Release();
  EXPECT_EQ(CKeptOnce::destroyed, 2);
  EXPECT_FALSE(vt::SingletonExists(ESingleton::LoadingScreen));
}

TEST(Singletons, AClassPointerOfItsOwnFollowsTheInstance) {
  vt::ReleaseAllSingletons();
  CKeptInSlot* made = CKeptInSlot::GetInstance();
  EXPECT_EQ(g_keptInSlot, made);
  EXPECT_TRUE(vt::SingletonExists(ESingleton::MessageBox));
  vt::ReleaseAllSingletons();
  EXPECT_EQ(g_keptInSlot, nullptr);
}
