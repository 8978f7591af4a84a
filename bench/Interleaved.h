#pragma once
// Measures a ratio the fair way on a shared machine: the two sides run in alternation in one
// process (same heap, same caches, same neighbours), and each side's median is taken.
//
//   const SInterleaved r = Interleave(15, [&] { Game(); }, [&] { Bare(); });
//   state.counters["ratio"] = r.ratio;   // median(first) / median(second)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "WarmHeap.h" // every interleaved side measures warm

struct SInterleaved {
  double firstMs = 0.0;  // median of the first side, milliseconds
  double secondMs = 0.0; // median of the second side
  double ratio = 0.0;    // firstMs / secondMs
};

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

template <class First, class Second, class Between = void (*)()>
SInterleaved InterleaveWith(EBenchClock clock, int rounds, First&& first, Second&& second,
                            Between between = NothingBetween) {
  std::vector<double> a, b;
  rounds = SmokeRounds(rounds);
  for (int i = 0; i < rounds; ++i) {
    // Alternate which side goes first, so neither always meets the other's leftovers.
    if (i % 2 == 0) {
      a.push_back(TimeWith(clock, first));
      between();
      b.push_back(TimeWith(clock, second));
      between();
    } else {
      b.push_back(TimeWith(clock, second));
      between();
      a.push_back(TimeWith(clock, first));
      between();
    }
  }
  SInterleaved result;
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

// One line a reader finds in the output: "<name>: 12.3 ms vs 4.1 ms = 3.00x (goal <= 3x)".
inline void PrintRatio(const char* name, const SInterleaved& r, const char* goal) {
  std::printf("%s: %.3f ms vs %.3f ms = %.2fx (%s)\n", name, r.firstMs, r.secondMs, r.ratio, goal);
}
