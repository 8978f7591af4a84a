#pragma once
// Benchmarks measure warm: memory a side frees stays with the process for the next round.
//
// glibc gives large blocks (above the mmap threshold, 128 kB at first, rising as it sees them
// freed) back to the system at once and trims the heap's top when more than 128 kB is free.
// A side that frees and re-allocates megabytes each round (a parsed document, a loaded act,
// a decoded picture) then pays a page fault for every page it touches again, and its time
// says more about the kernel than about the code. Both thresholds are raised before the
// benchmark's first allocation of any size, so every side keeps what it freed; page faults
// are counted apart (MinorFaults) for a benchmark that wants to show them.

#include <malloc.h>
#include <sys/resource.h>

inline bool KeepFreedMemory() {
  // 1 GiB: far above any buffer a benchmark makes, below what would change how glibc lays
  // out small blocks.
  constexpr int kKeep = 1 << 30;
  const bool trim = mallopt(M_TRIM_THRESHOLD, kKeep) == 1;
  const bool mmap = mallopt(M_MMAP_THRESHOLD, 32 << 20) == 1; // glibc's largest allowed value
  return trim && mmap;
}

// Set while the program starts, before main: every program that includes this measures warm.
inline const bool g_benchHeapKeptWarm = KeepFreedMemory();

// Page faults the process has taken so far that needed no disk (the cost of memory handed
// back and taken again).
inline long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}
