// The benchmarks' interleaving helper with a side that fails: the measurement ends at the
// failure, holds no figures, says which side failed, in which round and why, and the program's
// exit code says it failed; sides that do their work give figures as before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../../bench/Interleaved.h"

namespace {

// A side that fails in the round given (0: never), saying why unless `why` is empty, and
// counts its runs.
struct SSide {
  int failIn = 0;
  std::string why;
  int runs = 0;
  bool operator()() {
    ++runs;
    if (runs != failIn) return true;
    return why.empty() ? false : SideFails(why);
  }
};

// What a Google benchmark's state is told.
struct SState {
  std::string error;
  void SkipWithError(const char* message) { error = message; }
};

class BenchInterleaved : public ::testing::Test {
protected:
  void SetUp() override {
    unsetenv("VT_BENCH_SMOKE"); // every round runs
    BenchFailures() = 0;
  }
  void TearDown() override { BenchFailures() = 0; }
};

TEST_F(BenchInterleaved, AFailingSideEndsTheMeasurementWithoutFigures) {
  struct SCase {
    const char* name;
    int firstFailsIn, secondFailsIn;
    const char* why;
    const char* expected; // the text PrintRatio prints
  };
  const SCase cases[] = {
      {"the first side in the first round", 1, 0, "x11 not available",
       "start: no figures: the first side failed in round 1 of 9: x11 not available"},
      {"the second side in the third round", 0, 3, "no window",
       "start: no figures: the second side failed in round 3 of 9: no window"},
      {"a side that says nothing", 2, 0, "",
       "start: no figures: the first side failed in round 2 of 9: it failed without saying why"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    BenchFailures() = 0;
    SSide first{c.firstFailsIn, c.why}, second{c.secondFailsIn, c.why};
    const SInterleaved r = Interleave(9, first, second);
    EXPECT_TRUE(r.Failed());
    EXPECT_EQ(r.failedRound, c.firstFailsIn ? c.firstFailsIn : c.secondFailsIn);
    // No figures at all: neither the failed side's time nor the other's, nor a ratio.
    EXPECT_EQ(r.firstMs, 0.0);
    EXPECT_EQ(r.secondMs, 0.0);
    EXPECT_EQ(r.ratio, 0.0);
    // Nothing runs after the failure (the rounds alternate which side goes first).
    EXPECT_LE(first.runs, r.failedRound);
    EXPECT_LE(second.runs, r.failedRound);

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(PrintRatio("start", r, "goal <= 1.3x"));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, std::string(c.expected) + "\n");
    EXPECT_EQ(printed.find(" ms vs "), std::string::npos);
    EXPECT_EQ(BenchExitCode(), 1) << "the benchmark program must fail";
  }
}

TEST_F(BenchInterleaved, SidesThatDoTheirWorkGiveTheirFigures) {
  // A side that can fail but did not, beside one that cannot fail.
  SSide first;
  int second = 0;
  const SInterleaved r = Interleave(5, first, [&] {
    volatile double sum = 0;
    for (int i = 0; i < 200000; ++i) sum = sum + i;
    ++second;
  });
  EXPECT_FALSE(r.Failed());
  EXPECT_EQ(first.runs, 5);
  EXPECT_EQ(second, 5);
  EXPECT_GT(r.secondMs, 0.0);
  EXPECT_GT(r.ratio, 0.0);
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(PrintRatio("work", r, "goal"));
  EXPECT_NE(::testing::internal::GetCapturedStdout().find(" ms vs "), std::string::npos);
  EXPECT_EQ(BenchExitCode(), 0);
}

TEST_F(BenchInterleaved, AGoogleBenchmarkIsToldTheFailureAndSetsNoCounters) {
  SSide first, second{1, "the game did not start"};
  const SInterleaved r = Interleave(3, first, second);
  SState state;
  ::testing::internal::CaptureStdout();
  EXPECT_TRUE(SidesFailed(state, "start", r));
  ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(state.error, "start: no figures: the second side failed in round 1 of 3: the game did "
                         "not start");
  EXPECT_EQ(BenchExitCode(), 1);

  SState fine;
  EXPECT_FALSE(SidesFailed(fine, "start", Interleave(3, SSide{}, SSide{})));
  EXPECT_EQ(fine.error, "");
}

} // namespace
