// The game on the sample game spoilt at its bounds (tests/app/bounds/HostileGame.h), played
// headless by the release program beside this one: for each case, its peak memory and its
// longest frame's work beside the clean sample's, the two runs interleaved, medians of a few
// rounds. The goals are the game's: under 700 MiB, no frame over a second, whatever its data.
//
//   hostile_data_bench [rounds [name]]   (only the cases whose name holds `name`;
//                                          VT_HOSTILE_GAME names another game program)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/app/bounds/HostileGame.h"
#include "Interleaved.h"

namespace {

using namespace vt::hostile;

std::string GamePath() {
  if (const char* other = std::getenv("VT_HOSTILE_GAME")) return other;
  const stdfs::path self = stdfs::read_symlink("/proc/self/exe");
  return (self.parent_path().parent_path() / "src" / "vantrelle").string();
}

// A sanitized build's allocator keeps 256 MB of freed memory by default (see the table test).
std::vector<std::string> Environment() {
  const char* own = std::getenv("ASAN_OPTIONS");
  return {std::string("ASAN_OPTIONS=") + (own ? std::string(own) + ":" : std::string()) +
          "quarantine_size_mb=16:malloc_context_size=4"};
}

// Why a run gives no figures; empty when it gives them. A case whose game stops at its start
// (with its message) has no frames: its longest frame counts as none.
std::string Failure(const SMeasuredRun& run, bool stops) {
  if (run.timedOut) return "it did not end in time";
  if (stops) return run.exitCode == 1 ? "" : "it did not stop with its message";
  if (run.exitCode != 0)
    return "it ended with " + std::to_string(run.exitCode) + " (signal " +
           std::to_string(run.signal) + ")";
  if (run.longestFrame < 0) return "it did not report its frame times";
  return "";
}

struct SSide {
  std::vector<double> peaks, frames;
  std::string failure;
};

// One run of a side, its figures kept; false (the reason kept) when it failed.
bool Measure(const SHostileCase& which, const stdfs::path& dir, const std::string& game,
             SSide& side) {
  const SMeasuredRun run = PlayCase(which, dir, game, Environment());
  side.failure = Failure(run, which.stops);
  if (!side.failure.empty()) return false;
  side.peaks.push_back(run.peakMiB);
  side.frames.push_back(std::max(run.longestFrame, 0.0) * 1000.0);
  return true;
}

// The case against the clean sample, `rounds` times each, alternating which goes first.
void Compare(const SHostileCase& hostile, const SHostileCase& clean, const stdfs::path& work,
             const std::string& game, int rounds) {
  const stdfs::path hostileDir = work / hostile.name, cleanDir = work / "clean";
  if (!PrepareCase(hostile, hostileDir)) {
    BenchFailed(std::string(hostile.name) + ": no figures: its data could not be made");
    return;
  }
  SSide spoilt, sample;
  for (int round = 0; round < rounds; ++round) {
    const bool spoiltFirst = round % 2 == 0;
    for (int turn = 0; turn < 2; ++turn) {
      const bool isSpoilt = (turn == 0) == spoiltFirst;
      if (Measure(isSpoilt ? hostile : clean, isSpoilt ? hostileDir : cleanDir, game,
                  isSpoilt ? spoilt : sample))
        continue;
      BenchFailed(std::string(hostile.name) + ": no figures: the " +
                  (isSpoilt ? "spoilt" : "clean") + " side failed in round " +
                  std::to_string(round + 1) + " of " + std::to_string(rounds) + ": " +
                  (isSpoilt ? spoilt : sample).failure);
      return;
    }
  }
  const double peak = MedianOf(spoilt.peaks), cleanPeak = MedianOf(sample.peaks);
  const double frame = MedianOf(spoilt.frames), cleanFrame = MedianOf(sample.frames);
  const bool met = peak < kMaxPeakMiB && frame < kMaxFrameSeconds * 1000.0;
  std::printf("%s: peak %.0f MiB vs %.0f MiB clean = %.2fx; ", hostile.name, peak, cleanPeak,
              peak / cleanPeak);
  if (hostile.stops)
    std::printf("no frame (it stops at its start, as it must) vs %.1f ms clean", cleanFrame);
  else
    std::printf("longest frame %.1f ms vs %.1f ms clean = %.2fx", frame, cleanFrame,
                frame / cleanFrame);
  std::printf(" (goal < %.0f MiB and < %.0f ms: %s)\n", kMaxPeakMiB, kMaxFrameSeconds * 1000.0,
              met ? "met" : "MISSED");
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const int rounds =
      SmokeRounds(argc > 1 && argv[1][0] != '-' ? std::max(1, std::atoi(argv[1])) : 5);
  const std::string game = GamePath();
  if (access(game.c_str(), X_OK) != 0) {
    BenchFailed("no figures: the game program " + game + " is not built");
    return BenchExitCode();
  }
  const stdfs::path work =
      stdfs::temp_directory_path() / ("vantrelle-hostile-" + std::to_string(getpid()));
  std::vector<SHostileCase> cases = HostileCases();
  const SHostileCase clean = cases.front(); // the sample as it is
  if (!PrepareCase(clean, work / "clean")) {
    BenchFailed("no figures: the clean sample could not be copied");
    return BenchExitCode();
  }
  std::printf("%s, %d round(s) a case, medians\n", game.c_str(), rounds);
  // A smoke run plays a sound case and a picture case: every path, in a few minutes under the
  // sanitizers.
  const std::vector<std::string> smoke = {"ButtonSoundSparseWave", "ProgressiveJpegLayers"};
  const std::string only = argc > 2 ? argv[2] : "";
  for (size_t i = 1; i < cases.size(); ++i) {
    if (SmokeRun() && std::find(smoke.begin(), smoke.end(), cases[i].name) == smoke.end()) continue;
    if (std::string(cases[i].name).find(only) == std::string::npos) continue;
    Compare(cases[i], clean, work, game, rounds);
    stdfs::remove_all(work / cases[i].name);
  }
  stdfs::remove_all(work);
  return BenchExitCode();
}
