/*
 * Records which windows appear and vanish on an X display by running xev on the root window and
 * reading its log. Start launches the watch, proves with a probe window that it listens, and
 * stores how many leading events belong to that proof. Events parses the log afresh at each call
 * and drops that many; Shown and Hidden build on it, so Start must have succeeded first.
 */
#include "RootWindowEvents.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <regex>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "XvfbServer.h"
#include "XvfbSession.h"

namespace vt::test {

namespace {

// Starts xev on the display with the arguments given, its output into the file.
pid_t StartXev(const std::string& display, const std::vector<std::string>& arguments,
               const std::filesystem::path& output) {
  const std::string xev = FindProgram("xev");
  const pid_t pid = fork();
  // The parent leaves here, also with -1 when fork failed, which Stop then ignores.
  if (pid != 0) return pid;
  setenv("DISPLAY", display.c_str(), 1);
  const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(out, 1);
  dup2(out, 2);
  std::vector<char*> argv{const_cast<char*>(xev.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  execv(xev.c_str(), argv.data());
  // Reached only when execv failed; _exit keeps the child from running the test program's exit
  // handlers or flushing its copied buffers.
  _exit(127);
}

void Stop(pid_t& pid) {
  // kill takes 0 or -1 as a whole group of processes, so neither may get through; the -1 set below
  // makes a second call harmless.
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// The events of an xev log, each block ("MapNotify event, ... window 0x400008 ...") read for
// its kind and its window: the last window it names (a CreateNotify names its parent first).
std::vector<CRootWindowEvents::SEvent> ParseXev(const std::string& log) {
  static const std::regex kind("^(\\w+Notify) event");
  static const std::regex window("window (0x[0-9a-f]+)");
  std::vector<CRootWindowEvents::SEvent> events;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, kind)) {
      events.push_back({match[1].str(), ""});
    } else if (line.empty()) {
      continue;
    }
    // Text before the first event has nothing to belong to. Later lines of a block still update
    // its event, each match replacing the one before.
    if (events.empty()) continue;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), window);
         it != std::sregex_iterator(); ++it)
      events.back().window = (*it)[1].str();
  }
  return events;
}

} // namespace

CRootWindowEvents::~CRootWindowEvents() { Stop(m_pid); }

bool CRootWindowEvents::Start(const std::string& display, std::string& error) {
  const std::string xdotool = FindProgram("xdotool");
  if (FindProgram("xev").empty() || xdotool.empty()) {
    error = "xev and xdotool are needed to watch the windows (x11-utils, xdotool)";
    return false;
  }
  m_pid = StartXev(display, {"-root", "-event", "substructure"}, m_dir / "xev.txt");
  // xev says nothing once it listens: a window of its own (the probe) tells, shown again and
  // again until the watch reports it; then it is destroyed, and nothing up to its end counts.
  const std::string x = XdotoolOn(display, xdotool);
  pid_t probe = StartXev(display, {"-name", "root window watch probe", "-event", "structure"},
                         m_dir / "probe.txt");
  std::string probeWindow; // as xev names it
  // Returns a position rather than a yes or no, because the index of the probe's end is needed
  // below.
  const auto has = [&](const char* kind, const std::vector<SEvent>& events) {
    return std::find_if(events.begin(), events.end(), [&](const SEvent& event) {
      return event.kind == kind && event.window == probeWindow;
    });
  };
  const bool listening = WaitFor(
      [&] {
        if (probeWindow.empty()) {
          const std::string id = TrimmedShellOutput(
              x + "search --name '^root window watch probe$' 2>/dev/null | head -n 1");
          if (id.empty()) return false;
          char hex[32];
          // xdotool prints decimal and xev hexadecimal, and the two are compared as text.
          std::snprintf(hex, sizeof hex, "0x%lx", std::strtoul(id.c_str(), nullptr, 10));
          probeWindow = hex;
        }
        const std::vector<SEvent> events = ParseXev(Log());
        if (has("MapNotify", events) != events.end()) return true;
        // The probe's first showing may have come before the watch listened; hiding and showing it
        // again makes a new MapNotify.
        Shell(x + "windowunmap " + probeWindow + " windowmap " + probeWindow + " 2>/dev/null");
        return false;
      },
      kWindowDeadlineMs, 300);
  // Ending the probe's process closes its X connection, so the server destroys its window and the
  // watch can log the DestroyNotify awaited next.
  Stop(probe);
  std::vector<SEvent> events;
  if (!listening || !WaitFor([&] {
        events = ParseXev(Log());
        return has("DestroyNotify", events) != events.end();
      })) {
    error = "xev did not report its probe window " + probeWindow + ": " + Log();
    return false;
  }
  // The one added takes in the DestroyNotify itself: found at index 4, it makes 5 events to skip.
  m_skipped = size_t(has("DestroyNotify", events) - events.begin()) + 1;
  return true;
}

std::vector<CRootWindowEvents::SEvent> CRootWindowEvents::Events() const {
  std::vector<SEvent> events = ParseXev(Log());
  // The smaller of the two counts keeps the erase within the list when the log holds fewer events.
  events.erase(events.begin(), events.begin() + long(std::min(m_skipped, events.size())));
  return events;
}

std::vector<std::string> CRootWindowEvents::Shown() const {
  std::vector<std::string> shown;
  // A window shown several times is listed once, at the place of its first showing.
  for (const SEvent& event : Events())
    if (event.kind == "MapNotify" &&
        std::find(shown.begin(), shown.end(), event.window) == shown.end())
      shown.push_back(event.window);
  return shown;
}

// The window must be written as xev does, in lowercase hexadecimal with 0x. One hidden and later
// shown again still counts as hidden.
bool CRootWindowEvents::Hidden(const std::string& window) const {
  for (const SEvent& event : Events())
    if ((event.kind == "UnmapNotify" || event.kind == "DestroyNotify") && event.window == window)
      return true;
  return false;
}

} // namespace vt::test
