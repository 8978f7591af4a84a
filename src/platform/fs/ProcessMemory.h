#pragma once
// How much memory this process holds: for soak runs and benchmarks that watch memory over
// time. Zero where the system does not say.

namespace vt::fs {

struct SProcessMemory {
  long residentKb = 0;     // resident set now
  long peakResidentKb = 0; // highest resident set so far
  long long heapBytes = 0; // allocated and not yet freed, as the allocator counts it
};

SProcessMemory ReadProcessMemory();

} // namespace vt::fs
