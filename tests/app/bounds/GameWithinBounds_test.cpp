// The real game on the sample game spoilt at its bounds (see HostileGame.h): each row plays
// headless and must stay under 700 MiB of memory with no frame's work over a second, end by
// itself (or, where the game cannot go on, stop with its message), and say in its log which
// file it refused and why. The default run keeps a row of each kind it passes (sounds,
// pictures, screens, packs); the rows named "Long_" take minutes under the sanitizers, and
// those of frame files and of a sound read whole still pass the frame bound (a frame reads or
// decodes them whole).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "HostileGame.h"
#include "TestSupport.h"

#ifndef VT_GAME_PROGRAM
#define VT_GAME_PROGRAM ""
#endif

namespace {

using namespace vt::hostile;

// The sanitizers' allocator keeps freed memory in a quarantine (256 MB by default) and a stack
// for each allocation: both count as the game's memory though the game does not hold them. A
// small quarantine still catches a use after free of the last few megabytes freed.
std::vector<std::string> SanitizerEnvironment() {
  const char* own = std::getenv("ASAN_OPTIONS");
  return {std::string("ASAN_OPTIONS=") + (own ? std::string(own) + ":" : std::string()) +
          "quarantine_size_mb=16:malloc_context_size=4"};
}

// Whether this test, and so the game it runs, is built with the address sanitizer.
constexpr bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// A sanitized game runs its code about three times slower.
constexpr double kSlowdown = Sanitized() ? 3.0 : 1.0;

// One line of the log says every word: the file refused, and the reason.
void ExpectLineSaying(const std::vector<std::string>& words, const std::string& output) {
  if (words.empty()) return;
  std::istringstream lines(output);
  bool found = false;
  for (std::string line; !found && std::getline(lines, line);) {
    found = true;
    for (const std::string& word : words) found = found && line.find(word) != std::string::npos;
  }
  EXPECT_TRUE(found) << "no line says all of: " << ::testing::PrintToString(words) << "\n"
                     << output;
}

// The case's words, on a line of their own for each file it names.
void ExpectSaid(const SHostileCase& hostile, const std::string& output) {
  if (hostile.saidOfEach.empty()) ExpectLineSaying(hostile.said, output);
  for (const std::string& file : hostile.saidOfEach) {
    std::vector<std::string> words = hostile.said;
    words.push_back(file);
    ExpectLineSaying(words, output);
  }
}

class GameWithinBounds : public ::testing::TestWithParam<SHostileCase> {};

} // namespace

TEST_P(GameWithinBounds, KeepsToItsMemoryAndFrameTimeAndSaysWhatItRefused) {
  if (std::string(VT_GAME_PROGRAM).empty()) GTEST_SKIP() << "the game program is not built";
  const SHostileCase& hostile = GetParam();
  vt::test::ScratchDir dir;
  ASSERT_TRUE(PrepareCase(hostile, dir.Path()));
  const SMeasuredRun run = PlayCase(hostile, dir.Path(), VT_GAME_PROGRAM, SanitizerEnvironment());
  ASSERT_FALSE(run.timedOut) << run.output;
  std::printf("%s: peak %.0f MiB, longest frame %.3f s (%.3f s of processor time), start %.3f s\n",
              hostile.name, run.peakMiB, run.longestFrame, run.longestFrameCpu, run.startSeconds);
  ASSERT_GT(run.peakMiB, 0.0) << "its memory could not be read";
  EXPECT_LT(run.peakMiB, kMaxPeakMiB) << run.output;
  ExpectSaid(hostile, run.output);
  if (hostile.stops) {
    EXPECT_EQ(run.exitCode, 1) << "signal " << run.signal << "\n" << run.output;
    return;
  }
  ASSERT_EQ(run.exitCode, 0) << "signal " << run.signal << "\n" << run.output;
  ASSERT_GE(run.longestFrameCpu, 0.0) << "the game did not report its frame times\n" << run.output;
  // The frame's processor time: on a machine running many tests at once the wall clock counts
  // the waits for a core as well. A sanitized game runs its code about three times slower (the
  // clean sample's longest frame, the quay's loading, takes 1.5 s of it so): its bound is three
  // seconds. The benchmark measures the release game by the wall clock against the second.
  EXPECT_LT(run.longestFrameCpu, kMaxFrameSeconds * kSlowdown) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Sample, GameWithinBounds, ::testing::ValuesIn(HostileCases()),
                         [](const ::testing::TestParamInfo<SHostileCase>& info) {
                           return std::string(info.param.longRun ? "Long_" : "") + info.param.name;
                         });
