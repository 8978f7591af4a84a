// Reference-counted handles: counting rules, and counts changed by several threads at once
// (the game's thread drops handles while the sound housekeeping thread drops the engine's).

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "sound/RefCounted.h"

namespace {

std::atomic<int> g_destroyed{0};

class CCounted : public CRefCounted {
public:
  ~CCounted() override { g_destroyed.fetch_add(1); }
  int value = 7;
};

class RefCountedTest : public ::testing::Test {
protected:
  void SetUp() override { g_destroyed = 0; }
};

} // namespace

TEST_F(RefCountedTest, ANewObjectBelongsToItsCreatorAndAttachAdoptsThatReference) {
  CRefPtr<CCounted> handle;
  EXPECT_FALSE(handle);
  handle.Attach(new CCounted);
  EXPECT_EQ(handle->GetRefCount(), 1);
  handle.Reset();
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefCountedTest, CopiesAndAssignmentsCount) {
  CRefPtr<CCounted> a;
  a.Attach(new CCounted);
  {
    CRefPtr<CCounted> b = a;
    EXPECT_EQ(a->GetRefCount(), 2);
    CRefPtr<CCounted> c;
    c = b;
    EXPECT_EQ(a->GetRefCount(), 3);
    c = a.Get(); // another handle of the same object
    EXPECT_EQ(a->GetRefCount(), 3);
    CRefPtr<CCounted> moved = std::move(c);
    EXPECT_FALSE(c);
    EXPECT_EQ(a->GetRefCount(), 3);
  }
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(g_destroyed, 0);
}

TEST_F(RefCountedTest, AssigningAHandleItsOwnObjectKeepsItAlive) {
  CRefPtr<CCounted> a;
  a.Attach(new CCounted);
  CRefPtr<CCounted>& same = a;
  a = same;
  a = a.Get();
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(a->value, 7);
}

TEST_F(RefCountedTest, AssigningNullReleasesAndTheLastHandleDestroys) {
  CRefPtr<CCounted> a;
  a.Attach(new CCounted);
  CRefPtr<CCounted> b = a;
  a = nullptr;
  EXPECT_FALSE(a);
  EXPECT_EQ(g_destroyed, 0);
  b = nullptr;
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(RefCountedTest, AttachDropsTheOldObjectWithoutAddingToTheNew) {
  CRefPtr<CCounted> a;
  a.Attach(new CCounted);
  auto* fresh = new CCounted;
  a.Attach(fresh);
  EXPECT_EQ(g_destroyed, 1);
  EXPECT_EQ(a.Get(), fresh);
  EXPECT_EQ(fresh->GetRefCount(), 1);
  CCounted* raw = a.Detach();
  EXPECT_FALSE(a);
  EXPECT_EQ(raw->GetRefCount(), 1);
  a.Attach(raw);
}

TEST_F(RefCountedTest, EmptyHandlesCopyAssignAndReleaseLikeAnyOther) {
  CRefPtr<CCounted> empty;
  CRefPtr<CCounted> copy = empty;
  CRefPtr<CCounted> assigned;
  assigned = empty;
  assigned = std::move(copy);
  assigned.Reset();
  empty.Attach(nullptr);
  EXPECT_FALSE(empty);
  EXPECT_TRUE(empty == nullptr);
  EXPECT_EQ(g_destroyed, 0);
}

// The fault of a plain integer count: two threads each dropping one of two references can
// both see the count at 1 and free twice, or neither free. Each round hands two handles of
// a fresh object to two threads that drop them at the same moment; every object must be
// destroyed exactly once.
TEST_F(RefCountedTest, TwoThreadsDroppingTheLastTwoReferencesDestroyOnce) {
  constexpr int kRounds = 2000;
  std::vector<CRefPtr<CCounted>> left(kRounds), right(kRounds);
  for (int i = 0; i < kRounds; ++i) {
    left[i].Attach(new CCounted);
    right[i] = left[i];
  }
  std::atomic<int> ready{0};
  auto drop = [&](std::vector<CRefPtr<CCounted>>& handles) {
    ready.fetch_add(1);
    while (ready.load() < 2) {}
    for (auto& handle : handles) handle.Reset();
  };
  std::thread a(drop, std::ref(left)), b(drop, std::ref(right));
  a.join();
  b.join();
  EXPECT_EQ(g_destroyed, kRounds);
}

TEST_F(RefCountedTest, CopiesOnManyThreadsKeepTheCountExact) {
  CRefPtr<CCounted> shared;
  shared.Attach(new CCounted);
  constexpr int kThreads = 4;
  constexpr int kCopies = 20000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&shared] {
      std::vector<CRefPtr<CCounted>> held;
      held.reserve(64);
      for (int i = 0; i < kCopies; ++i) {
        held.push_back(shared);
        if (held.size() == 64) held.clear();
      }
    });
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(shared->GetRefCount(), 1);
  EXPECT_EQ(g_destroyed, 0);
  shared.Reset();
  EXPECT_EQ(g_destroyed, 1);
}
