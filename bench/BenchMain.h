#pragma once
// The main of a Google benchmark program that fails once a measurement failed (see
// Interleaved.h); BENCHMARK_MAIN() ends with 0 whatever happened.

#include <benchmark/benchmark.h>

#include "Interleaved.h"

inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return BenchExitCode();
}
