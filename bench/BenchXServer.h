#pragma once
// A private X server (Xvfb) for the benchmarks that measure the game in a real window: it
// picks a free display itself (-displayfd), listens on no network port, and stops with the
// object.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

// The full path of a program on PATH; empty when it is not installed.
inline std::string FindOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  const std::string list = path ? path : "/usr/bin:/bin";
  size_t begin = 0;
  while (begin <= list.size()) {
    const size_t end = list.find(':', begin);
    const std::string dir =
        list.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    const std::filesystem::path candidate = std::filesystem::path(dir) / name;
    if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return {};
}

struct SBenchXServer {
  pid_t pid = -1;
  std::string display; // ":N" once started

  bool Start(const char* screen = "1024x768x24") {
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 2);
      const std::string fd = std::to_string(fds[1]);
      execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", screen,
            "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    char buffer[32] = {};
    const ssize_t got = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    if (got <= 0) return false;
    display = ":" + std::to_string(std::atoi(buffer));
    return true;
  }
  SBenchXServer() = default;
  SBenchXServer(const SBenchXServer&) = delete;
  SBenchXServer& operator=(const SBenchXServer&) = delete;
  ~SBenchXServer() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};
