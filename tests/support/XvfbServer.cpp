#include "XvfbServer.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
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

bool CXvfb::Start(const std::string& program, const std::string& screen) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  m_pid = fork();
  if (m_pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    const int devNull = open("/dev/null", O_WRONLY);
    dup2(devNull, 2);
    execl(program.c_str(), program.c_str(), "-displayfd", fd.c_str(), "-screen", "0",
          screen.c_str(), "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  if (m_pid < 0) return false;
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  m_display = ":" + number;
  return true;
}

CXvfb::~CXvfb() {
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
  }
}

} // namespace vt::test
