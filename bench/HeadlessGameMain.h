#pragma once
// The main of the benchmarks that run the whole game program: headless video and sound, and
// a player folder of their own so no real player's files are touched. It fails when a
// measurement failed (BenchExitCode).

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Interleaved.h"
#include "platform/gfx/WindowEvents.h"

inline int RunHeadlessGameBenchmarks(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("XDG_DATA_HOME", "/tmp/vantrelle-bench", 0);
  UseHeadlessVideo();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return BenchExitCode();
}
