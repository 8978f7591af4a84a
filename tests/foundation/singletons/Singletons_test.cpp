// The table of objects that exist once: the shut-down releases those that exist, lowest rank
// first, each once; and the one template of the singletons' GetInstance and Release tells the
// table when an instance comes and goes. (That each of the program's singletons is made under
// its own entry and released by the shut-down:
// FirstMenuFrame.AfterTheShutDownNoSingleObjectIsLeft.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/Singletons.h"

using vt::SSingleton;

namespace {

// Kinds of this test's own, ranked as the layers rank theirs (far above the program's, so a
// singleton another case left does not mix in).
constexpr SSingleton kFirst{100100, "CFirst"};
constexpr SSingleton kSecond{100200, "CSecond"};
constexpr SSingleton kThird{100300, "CThird"};
constexpr SSingleton kFourth{100400, "CFourth"};
constexpr SSingleton kFifth{100500, "CFifth"};
constexpr SSingleton kKeptOnce{100600, "CKeptOnce"};
constexpr SSingleton kKeptInSlot{100700, "CKeptInSlot"};

std::vector<std::string>& Released() {
  static std::vector<std::string> released;
  return released;
}

// A release that records itself, as a class's static Release would forget its instance.
template <const SSingleton& Which> void FakeRelease() {
  Released().push_back(Which.name);
  vt::NoteSingletonReleased(Which);
}

} // namespace

TEST(Singletons, ReleaseAllReleasesThoseThatExistByRankOnce) {
  vt::ReleaseAllSingletons();
  Released().clear();
  // Made out of order; the second is made and released again before the shut-down.
  vt::NoteSingletonCreated(kFourth, FakeRelease<kFourth>);
  vt::NoteSingletonCreated(kFirst, FakeRelease<kFirst>);
  vt::NoteSingletonCreated(kFifth, FakeRelease<kFifth>);
  vt::NoteSingletonCreated(kSecond, FakeRelease<kSecond>);
  vt::NoteSingletonCreated(kThird, FakeRelease<kThird>);
  FakeRelease<kSecond>();
  Released().clear();
  EXPECT_TRUE(vt::SingletonExists(kThird));
  EXPECT_FALSE(vt::SingletonExists(kSecond));

  vt::ReleaseAllSingletons();
  const std::vector<std::string> expected = {"CFirst", "CThird", "CFourth", "CFifth"};
  EXPECT_EQ(Released(), expected);
  for (const SSingleton* which : {&kFirst, &kSecond, &kThird, &kFourth, &kFifth})
    EXPECT_FALSE(vt::SingletonExists(*which)) << which->name;
  vt::ReleaseAllSingletons();
  EXPECT_EQ(Released(), expected) << "a second shut-down releases nothing again";
}

// A shut-down with more to do before its last singletons go releases those ranked below a
// rank first, then the rest.
TEST(Singletons, ThoseBelowARankGoFirst) {
  vt::ReleaseAllSingletons();
  Released().clear();
  vt::NoteSingletonCreated(kFifth, FakeRelease<kFifth>);
  vt::NoteSingletonCreated(kFirst, FakeRelease<kFirst>);
  vt::NoteSingletonCreated(kThird, FakeRelease<kThird>);
  vt::ReleaseSingletonsBelow(kThird.rank);
  EXPECT_EQ(Released(), std::vector<std::string>{"CFirst"});
  EXPECT_TRUE(vt::SingletonExists(kThird));
  vt::ReleaseAllSingletons();
  EXPECT_EQ(Released(), (std::vector<std::string>{"CFirst", "CThird", "CFifth"}));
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
  using Instance = vt::CSingleInstance<CKeptOnce, kKeptOnce>;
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
  using Instance = vt::CSingleInstance<CKeptInSlot, kKeptInSlot, &g_keptInSlot>;
};

TEST(Singletons, TheTemplateMakesOnceTellsTheTableAndReleasesThroughTheClass) {
  vt::ReleaseAllSingletons();
  CKeptOnce::releases = CKeptOnce::destroyed = 0;
  EXPECT_FALSE(vt::SingletonExists(kKeptOnce));
  CKeptOnce* first = CKeptOnce::GetInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CKeptOnce::GetInstance(), first);
  EXPECT_TRUE(vt::SingletonExists(kKeptOnce));

  vt::ReleaseAllSingletons();
  EXPECT_EQ(CKeptOnce::releases, 1) << "the shut-down calls the class's own Release";
  EXPECT_EQ(CKeptOnce::destroyed, 1);
  EXPECT_TRUE(CKeptOnce::seenWhileDestroyed);
  EXPECT_FALSE(vt::SingletonExists(kKeptOnce));

  CKeptOnce::GetInstance();
  EXPECT_TRUE(vt::SingletonExists(kKeptOnce)) << "made afresh after";
  CKeptOnce::Release();
  EXPECT_EQ(CKeptOnce::destroyed, 2);
  EXPECT_FALSE(vt::SingletonExists(kKeptOnce));
}

TEST(Singletons, AClassPointerOfItsOwnFollowsTheInstance) {
  vt::ReleaseAllSingletons();
  CKeptInSlot* made = CKeptInSlot::GetInstance();
  EXPECT_EQ(g_keptInSlot, made);
  EXPECT_TRUE(vt::SingletonExists(kKeptInSlot));
  vt::ReleaseAllSingletons();
  EXPECT_EQ(g_keptInSlot, nullptr);
}
