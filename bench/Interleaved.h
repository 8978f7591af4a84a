#pragma once
// Measures a ratio the fair way on a shared machine: the two sides run in alternation in one
// process (same heap, same caches, same neighbours), and each side's median is taken.
//
//   const SInterleaved r = Interleave(15, [&] { return Game(); }, [&] { Bare(); });
//   PrintRatio("game vs bare", r, "goal <= 3x");   // median(first) / median(second)
//
// A side that can fail returns bool, false when it failed, and says why with SideFails
// ("return SideFails("no window: " + error);"). The first failure ends the measurement: the
// result holds no figures, PrintRatio prints which side failed and why instead of them, and
// the benchmark's exit code (BenchExitCode) says it failed. A figure of a side that did not do
// its work would be the time it took to fail.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "WarmHeap.h" // every interleaved side measures warm

struct SInterleaved {
  double firstMs = 0.0;  // median of the first side, milliseconds
  double secondMs = 0.0; // median of the second side
  double ratio = 0.0;    // firstMs / secondMs
  // Why a side failed, empty while it did not; the round it failed in (1 = the first).
  std::string firstFailure, secondFailure;
  int failedRound = 0;
  int rounds = 0;
  bool Failed() const { return !firstFailure.empty() || !secondFailure.empty(); }
};

// Why the side running now failed (SideFails sets it; each timed run starts it empty).
inline std::string& SideFailureReason() {
  static std::string reason;
  return reason;
}

// Says why the side failed; returns false, for "return SideFails(...);" in a side.
inline bool SideFails(std::string why) {
  SideFailureReason() = std::move(why);
  return false;
}

// The failures this benchmark program met (PrintRatio and BenchFailed count them).
inline int& BenchFailures() {
  static int failures = 0;
  return failures;
}

// Says that a measurement of this program failed: printed, and counted for the exit code.
inline void BenchFailed(const std::string& what) {
  ++BenchFailures();
  std::printf("%s\n", what.c_str());
  std::fflush(stdout);
}

// What a benchmark's main returns: non-zero once a measurement failed.
inline int BenchExitCode() { return BenchFailures() > 0 ? 1 : 0; }

inline double MedianOf(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const size_t mid = values.size() / 2;
  return values.size() % 2 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

template <class Work> double TimeMs(Work&& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The processor time of the calling thread, milliseconds.
inline double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

// The processor time the work takes on the calling thread: for work that runs on this thread
// alone and waits for nothing, the fair measure on a machine others share (the time the
// thread spent waiting for a core is not counted; the page faults it takes are).
template <class Work> double ThreadCpuTimeMs(Work&& work) {
  const double start = ThreadCpuMs();
  work();
  return ThreadCpuMs() - start;
}

// The rounds a measurement takes: all of them, or one in a smoke run (VT_BENCH_SMOKE set, as
// the test suite runs each benchmark: it checks only that the benchmark runs every path and
// prints sound figures).
inline bool SmokeRun() { return std::getenv("VT_BENCH_SMOKE") != nullptr; }
inline int SmokeRounds(int rounds, int smoke = 1) {
  return SmokeRun() ? std::min(rounds, smoke) : rounds;
}
// The same for a benchmark's minimum time, in seconds.
inline double SmokeSeconds(double seconds) { return SmokeRun() ? 0.01 : seconds; }

// `between` (optional) runs untimed after each timed piece of work: the teardown of what
// the work made, when only the making is measured.
inline void NothingBetween() {}

// How a side is timed: by the wall clock (work that waits for a window, a device or other
// threads), or by the processor time of the thread (work done on this thread alone).
enum class EBenchClock { Wall, ThreadCpu };

template <class Work> double TimeWith(EBenchClock clock, Work&& work) {
  return clock == EBenchClock::Wall ? TimeMs(work) : ThreadCpuTimeMs(work);
}

// Times one run of a side; `failure` gets why it failed (a side returning false), else stays
// empty.
template <class Work> double TimeSide(EBenchClock clock, Work& work, std::string& failure) {
  SideFailureReason().clear();
  bool ok = true;
  const double ms = TimeWith(clock, [&] {
    if constexpr (std::is_same_v<decltype(work()), bool>)
      ok = work();
    else
      work();
  });
  if (!ok)
    failure = SideFailureReason().empty() ? "it failed without saying why" : SideFailureReason();
  return ms;
}

template <class First, class Second, class Between = void (*)()>
SInterleaved InterleaveWith(EBenchClock clock, int rounds, First&& first, Second&& second,
                            Between between = NothingBetween) {
  std::vector<double> a, b;
  SInterleaved result;
  result.rounds = rounds = SmokeRounds(rounds);
  for (int i = 0; i < rounds && !result.Failed(); ++i) {
    // Alternate which side goes first, so neither always meets the other's leftovers.
    if (i % 2 == 0) {
      a.push_back(TimeSide(clock, first, result.firstFailure));
      between();
      if (!result.Failed()) b.push_back(TimeSide(clock, second, result.secondFailure));
      between();
    } else {
      b.push_back(TimeSide(clock, second, result.secondFailure));
      between();
      if (!result.Failed()) a.push_back(TimeSide(clock, first, result.firstFailure));
      between();
    }
    if (result.Failed()) result.failedRound = i + 1;
  }
  if (result.Failed()) return result; // no figures: a failed side's time means nothing
  result.firstMs = MedianOf(a);
  result.secondMs = MedianOf(b);
  result.ratio = result.secondMs > 0.0 ? result.firstMs / result.secondMs : 0.0;
  return result;
}

template <class First, class Second, class Between = void (*)()>
SInterleaved Interleave(int rounds, First&& first, Second&& second,
                        Between between = NothingBetween) {
  return InterleaveWith(EBenchClock::Wall, rounds, first, second, between);
}

// Both sides timed by the thread's processor time (see ThreadCpuTimeMs).
template <class First, class Second, class Between = void (*)()>
SInterleaved InterleaveOnCpu(int rounds, First&& first, Second&& second,
                             Between between = NothingBetween) {
  return InterleaveWith(EBenchClock::ThreadCpu, rounds, first, second, between);
}

// What a failed measurement prints instead of its figures: which side failed, in which round,
// and why.
inline std::string SideFailureText(const char* name, const SInterleaved& r) {
  std::string text = std::string(name) + ": no figures:";
  for (const auto& [side, why] :
       {std::pair<const char*, const std::string*>{"first", &r.firstFailure},
        {"second", &r.secondFailure}})
    if (!why->empty())
      text += std::string(" the ") + side + " side failed in round " +
              std::to_string(r.failedRound) + " of " + std::to_string(r.rounds) + ": " + *why;
  return text;
}

// One line a reader finds in the output: "<name>: 12.3 ms vs 4.1 ms = 3.00x (goal <= 3x)"; for a
// measurement where a side failed, which side and why, and the program fails (BenchExitCode).
// False when a side failed.
inline bool PrintRatio(const char* name, const SInterleaved& r, const char* goal) {
  if (r.Failed()) {
    BenchFailed(SideFailureText(name, r));
    return false;
  }
  std::printf("%s: %.3f ms vs %.3f ms = %.2fx (%s)\n", name, r.firstMs, r.secondMs, r.ratio, goal);
  return true;
}

// For a Google benchmark whose side could not be set up or did not do its work: it ends with
// the reason as its error (it shows no counters) and the program fails.
template <class State> void FailBenchmark(State& state, const std::string& why) {
  BenchFailed(why);
  state.SkipWithError(why.c_str());
}

// For a Google benchmark: when a side failed, the benchmark ends with the failure as its error
// (it shows no counters) and the program fails; true then, so the caller sets no counters.
template <class State> bool SidesFailed(State& state, const char* name, const SInterleaved& r) {
  if (!r.Failed()) return false;
  FailBenchmark(state, SideFailureText(name, r));
  return true;
}
