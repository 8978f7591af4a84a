#pragma once
// A private X server (Xvfb) for the benchmarks that measure the game in a real window: the
// tests' own (tests/support/XvfbServer.h), on a display no other server holds (its lock file
// decides, never a low number every program tries first), ready within a deadline, listening
// on no network port; it stops with the object.

#include <string>

#include "../tests/support/XvfbServer.h"

// The full path of a program on PATH; empty when it is not installed.
inline std::string FindOnPath(const char* name) { return vt::test::FindProgram(name); }

struct SBenchXServer {
  std::string display; // ":N" once started

  // False when Xvfb is not installed, or did not start in time.
  bool Start(const char* screen = "1024x768x24") {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty() || !m_server.Start(xvfb, screen)) return false;
    display = m_server.Display();
    return true;
  }

private:
  vt::test::CXvfb m_server;
};
