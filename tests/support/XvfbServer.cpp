#include "XvfbServer.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vt::test {

std::string FindProgram(const char* name) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::filesystem::path candidate =
        std::filesystem::path(folders.substr(start, end - start)) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

namespace {

// How long a server may take to say it is ready, all tries together: long enough for a
// machine loaded many times over; a server that never answers is not waited for beyond it.
constexpr auto kReadyDeadline = std::chrono::seconds(90);

// The display number the server reports on its -displayfd pipe: its first line, empty when
// it ended, or did not answer before the deadline, without writing it.
std::string ReadReport(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string reported;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return {};
    pollfd ready{fd, POLLIN, 0};
    const int got = poll(&ready, 1, int(left.count()));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return {};
    char c = 0;
    if (read(fd, &c, 1) != 1 || c == '\n') return reported;
    reported += c;
  }
}

} // namespace

bool CXvfb::Start(const std::string& program, const std::string& screen) {
  const auto deadline = std::chrono::steady_clock::now() + kReadyDeadline;
  // Each try names a display of its own (the server takes it only when no other server
  // holds its lock: tests that start many servers at once never share one) and reports
  // through -displayfd when it is ready.
  for (int attempt = 0; attempt < 40 && std::chrono::steady_clock::now() < deadline; ++attempt) {
    const int number = 100 + int((unsigned(getpid()) * 131u + unsigned(attempt) * 7919u) % 30000u);
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const std::string display = ":" + std::to_string(number);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 2);
      execl(program.c_str(), program.c_str(), display.c_str(), "-displayfd", fd.c_str(), "-screen",
            "0", screen.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
      close(fds[0]);
      return false;
    }
    const std::string reported = ReadReport(fds[0], deadline);
    close(fds[0]);
    if (reported == std::to_string(number)) {
      m_pid = pid;
      m_display = ":" + reported;
      return true;
    }
    // The display was taken, or the server failed or did not answer in time: that server has
    // ended or is ended here.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  return false;
}

CXvfb::~CXvfb() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
}

} // namespace vt::test
