#pragma once
// The window of a program a real-window test started, and what the test prints when it fails.
//
// The window is found by the program's process (the _NET_WM_PID its toolkit sets on it),
// with the program's title, and only once the X server shows it (viewable): never a window of
// another program with the same title, nor one the program made on its way and dropped. A
// program may still replace its window (SDL makes a new one when a render driver needs a
// window of another kind): whenever the one known is gone, the one the program shows now is
// found again.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vt::test {

class CProgramWindow {
public:
  CProgramWindow() = default;
  // The program `pid` on the display given, through xdotool (its full path).
  CProgramWindow(std::string display, std::string xdotool, pid_t pid,
                 std::string title = "Vantrelle");

  // Waits until the program shows its window; false when it showed none in the time given
  // or ended first.
  bool Wait(int timeoutMs);
  // The program's window now, as xdotool and the X tools take it: the one known while it is
  // still there, else the one the program shows now (waited for while the program runs).
  // Empty when the program shows none.
  std::string Id();
  // Every window found, in order ("none" while there was none), for a failure's message.
  std::string History() const;

private:
  // The program's window with the title that the X server shows now; empty when none.
  std::string Search() const;
  // Whether the window is still there and still the program's.
  bool StillThere(const std::string& id) const;
  bool ProgramRuns() const;
  std::string X() const;

  std::string m_display, m_xdotool, m_title;
  pid_t m_pid = -1;
  std::string m_id;
  std::vector<std::string> m_found;
};

// The number of failed checks of the running test so far.
int FailedChecks();

// What explains a failed real-window test: the program's own output (its last part), the
// windows it was found by, and every window the X server has (xwininfo -root -tree).
std::string WindowFailureReport(const std::string& display, const std::filesystem::path& output,
                                const std::string& windowHistory);

// Prints the report when checks of the running test failed since the object was made: each
// real-window fixture holds one and reports before it ends its program and its X server; a
// test without a fixture names the display and the output at the start, and the report is
// printed when the object dies.
class CWindowFailureReport {
public:
  CWindowFailureReport() : m_failedBefore(FailedChecks()) {}
  CWindowFailureReport(std::string display, std::filesystem::path output);
  ~CWindowFailureReport();
  CWindowFailureReport(const CWindowFailureReport&) = delete;
  CWindowFailureReport& operator=(const CWindowFailureReport&) = delete;
  // True when the test failed meanwhile: then prints the report, once.
  bool PrintIfFailed(const std::string& display, const std::filesystem::path& output,
                     const std::string& windowHistory);

private:
  int m_failedBefore;
  bool m_printed = false;
  std::string m_display; // set: printed at the end
  std::filesystem::path m_output;
};

} // namespace vt::test
