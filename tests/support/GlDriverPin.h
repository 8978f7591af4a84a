#pragma once
// Mesa's software GL driver keeps a few allocations for the life of the process; the leak
// check suppresses them by the driver's name (tests/lsan.supp). When SDL unloads the driver at
// shut-down (or between two windows), those stacks name no library any more and cannot be
// told apart from a leak of ours, so a program that opens GL windows pins the driver first.

#include <dlfcn.h>

namespace vt::test {

inline void PinGlDriver() {
  for (const char* path :
       {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so"})
    if (dlopen(path, RTLD_LAZY | RTLD_NODELETE) != nullptr) return;
}

} // namespace vt::test
