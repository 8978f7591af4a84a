/*
 * Finds a started program's window by asking xdotool through the shell, and gathers what explains
 * a failed window test. Wait polls Search until a window shows or the process is over; Id keeps
 * the known window while its process still matches and otherwise goes back to Wait. The report
 * half counts the running test's failed checks and prints when that count has grown since the
 * object was made.
 */
#include "ProgramWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <utility>

#include "TestSupport.h"
#include "XvfbSession.h"

namespace vt::test {

namespace {

// "0x3c00008 (62914568)": xdotool prints windows in decimal, the X server's errors and
// xwininfo in hexadecimal.
std::string BothWays(const std::string& id) {
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(id.c_str(), nullptr, 10));
  return std::string(hex) + " (" + id + ")";
}

// The last part of a text, for a message that stays readable.
std::string Tail(const std::string& text, size_t most = 8000) {
  // The cut counts bytes, so the kept part may begin in the middle of a line.
  return text.size() > most ? "[...]" + text.substr(text.size() - most) : text;
}

} // namespace

CProgramWindow::CProgramWindow(std::string display, std::string xdotool, pid_t pid,
                               std::string title)
    : m_display(std::move(display)), m_xdotool(std::move(xdotool)), m_title(std::move(title)),
      m_pid(pid) {}

std::string CProgramWindow::X() const { return XdotoolOn(m_display, m_xdotool); }

std::string CProgramWindow::Search() const {
  if (m_pid <= 0) return {};
  // With --all a window must match both the process and the title; xdotool would otherwise take
  // either one.
  return TrimmedShellOutput(X() + "search --all --onlyvisible --pid " + std::to_string(m_pid) +
                            " --name '" + m_title + "' 2>/dev/null | head -n 1");
}

bool CProgramWindow::StillThere(const std::string& id) const {
  // A window that is gone prints no process number, so it fails the comparison just as another
  // program's window does.
  return TrimmedShellOutput(X() + "getwindowpid " + id + " 2>/dev/null") == std::to_string(m_pid);
}

bool CProgramWindow::ProgramRuns() const {
  // A program that ended but was not waited for yet is a zombie: "pid (name) Z ...".
  const std::string stat = ReadFile("/proc/" + std::to_string(m_pid) + "/stat");
  // The name may hold brackets itself, so the last one counts: in "12 (a) b) S" it is at 8 and the
  // state at 10.
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

bool CProgramWindow::Wait(int timeoutMs) {
  std::string found;
  // The lambda leaves its last result in found, and a program that ended stops the wait before the
  // time is up.
  WaitFor([&] { return !(found = Search()).empty() || !ProgramRuns(); }, timeoutMs, 200);
  // Only a change is noted: window A twice, then nothing, then B reads "A, then none, then B".
  if (found != m_id) m_found.push_back(found.empty() ? "none" : BothWays(found));
  m_id = found;
  return !m_id.empty();
}

std::string CProgramWindow::Id() {
  if (!m_id.empty() && StillThere(m_id)) return m_id;
  Wait(kWindowDeadlineMs);
  return m_id;
}

std::string CProgramWindow::History() const {
  std::string history;
  for (const std::string& id : m_found) history += (history.empty() ? "" : ", then ") + id;
  return history.empty() ? "none looked for" : history;
}

int FailedChecks() {
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  if (test == nullptr) return 0;
  const ::testing::TestResult* result = test->result();
  int failed = 0;
  // Passed checks can be among the parts too, so the total alone would not do.
  for (int i = 0; i < result->total_part_count(); ++i)
    failed += result->GetTestPartResult(i).failed() ? 1 : 0;
  return failed;
}

std::string WindowFailureReport(const std::string& display, const std::filesystem::path& output,
                                const std::string& windowHistory) {
  std::ostringstream report;
  report << "--- the program's output (" << output.string() << "):\n"
         << (output.empty() ? std::string("(not kept)") : Tail(ReadFile(output))) << "\n"
         << "--- its window: " << windowHistory << "\n"
         << "--- the windows of the X server " << display << " (xwininfo -root -tree):\n"
         << Tail(ShellOutput("DISPLAY=" + display + " timeout 30 xwininfo -root -tree 2>&1"), 20000)
         << "---\n";
  return report.str();
}

CWindowFailureReport::CWindowFailureReport(std::string display, std::filesystem::path output)
    : m_failedBefore(FailedChecks()), m_display(std::move(display)), m_output(std::move(output)) {}

CWindowFailureReport::~CWindowFailureReport() {
  // This also runs when a fatal check returns early from the test body.
  if (!m_display.empty()) PrintIfFailed(m_display, m_output, "not looked for");
}

bool CWindowFailureReport::PrintIfFailed(const std::string& display,
                                         const std::filesystem::path& output,
                                         const std::string& windowHistory) {
  // With 2 failures at the start, a count still at 2 prints nothing and 3 prints.
  if (m_printed || FailedChecks() <= m_failedBefore) return false;
  m_printed = true;
  std::cout << WindowFailureReport(display, output, windowHistory) << std::flush;
  return true;
}

} // namespace vt::test
