#include "platform/fs/ProcessMemory.h"

#include <cstdlib>
#include <fstream>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VT_SANITIZER_HEAP 1
#include <sanitizer/allocator_interface.h>
#endif
#endif
#if !defined(VT_SANITIZER_HEAP) && defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vt::fs {

namespace {

// The sanitizer's allocator replaces malloc and keeps freed blocks aside for a while (so the
// resident set of a sanitizer build grows for its own reasons): ask it for the live bytes.
long long HeapBytes() {
#if defined(VT_SANITIZER_HEAP)
  return (long long)__sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  return (long long)(info.uordblks + info.hblkhd);
#else
  return 0;
#endif
}

} // namespace

SProcessMemory ReadProcessMemory() {
  SProcessMemory memory;
  // Linux keeps both figures, in kB, in the process's status file; elsewhere it is absent.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) memory.residentKb = std::atol(line.c_str() + 6);
    if (line.rfind("VmHWM:", 0) == 0) memory.peakResidentKb = std::atol(line.c_str() + 6);
  }
  memory.heapBytes = HeapBytes();
  return memory;
}

} // namespace vt::fs
