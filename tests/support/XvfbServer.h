#pragma once
// A private X server (Xvfb) for tests that need a real window: on a display no other server
// holds (its lock file decides), ready once it says so (-displayfd), listening on no network
// port; it stops when the object dies.

#include <string>
#include <sys/types.h>

namespace vt::test {

// The full path of a program found on PATH; empty when it is not installed.
std::string FindProgram(const char* name);

class CXvfb {
public:
  CXvfb() = default;
  CXvfb(const CXvfb&) = delete;
  CXvfb& operator=(const CXvfb&) = delete;
  ~CXvfb();

  // Starts the server with one screen of the given size ("1024x768x24"). False when it
  // could not start, or did not say it was ready within a minute and a half.
  bool Start(const std::string& program, const std::string& screen = "1024x768x24");
  // ":N" once started.
  const std::string& Display() const { return m_display; }

private:
  pid_t m_pid = -1;
  std::string m_display;
};

} // namespace vt::test
