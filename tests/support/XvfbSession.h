#pragma once
// What the real-window tests share: shell commands to the X tools, a program started in a
// window on a private X server, screenshots of its window, waiting for the program to end. The
// program's window is found by its process: ProgramWindow.h.

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "WindowGrab.h"
#include "platform/image/PngEncoder.h"

namespace vt::test {

inline int Shell(const std::string& command) { return std::system(command.c_str()); }

// All a command wrote to its standard output.
inline std::string ShellOutput(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

// The same without the line ends and spaces at its end (a window id, say).
inline std::string TrimmedShellOutput(const std::string& command) {
  std::string out = ShellOutput(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

// A pause between two looks at the program; never what decides a result.
inline void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// How long a real-window test waits at most for what it needs (a window, a picture, an item, a
// file): long enough for a machine loaded many times over. A test that passes waits only as
// long as the program takes.
constexpr int kWindowDeadlineMs = 90000;

// Polls until the condition holds (a slow machine gets the time it needs); false when it
// never did within the time given.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = kWindowDeadlineMs,
                    int pollMs = 100) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition()) return true;
    Sleep(pollMs);
  }
  return condition();
}

// Sends an input and waits for what it brings about. An input the program did not take (sent
// before its window was ready, or a click pressed and released between two frames of a slow
// machine) is sent again, each time after a longer wait, so that one that was taken but shows
// late is not undone by a second one; `send` is told the number of the attempt. False when the
// condition never held within the time given.
inline bool SendUntil(const std::function<void(int attempt)>& send,
                      const std::function<bool()>& taken, int timeoutMs = kWindowDeadlineMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int waitMs = 2000;
  for (int attempt = 0;; ++attempt) {
    send(attempt);
    const auto until = std::min(deadline, Clock::now() + std::chrono::milliseconds(waitMs));
    while (Clock::now() < until) {
      if (taken()) return true;
      Sleep(100);
    }
    if (taken()) return true;
    if (Clock::now() >= deadline) return false;
    waitMs = std::min(waitMs * 2, 16000);
  }
}

// A mark of a file that changes whenever it is written again (written by renaming a new file
// over it, so its time or its node changes); empty when the file is not there.
inline std::string FileMark(const std::filesystem::path& file) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(file, error);
  if (error) return {};
  const auto size = std::filesystem::file_size(file, error);
  struct stat info {};
  const bool statted = ::stat(file.c_str(), &info) == 0;
  return std::to_string(time.time_since_epoch().count()) + "/" + std::to_string(error ? 0 : size) +
         "/" + std::to_string(statted ? info.st_ino : 0);
}

// Waits until the program has written the file `times` times more: a program that writes it
// every few frames has then drawn those frames. False when it did not within the time given.
inline bool WaitForRewrites(const std::filesystem::path& file, int times,
                            int timeoutMs = kWindowDeadlineMs) {
  std::string mark = FileMark(file);
  int seen = 0;
  return WaitFor(
      [&] {
        const std::string now = FileMark(file);
        if (!now.empty() && now != mark) {
          mark = now;
          ++seen;
        }
        return seen >= times;
      },
      timeoutMs, 20);
}

// The start of an xdotool command on the display given; it gives up after a minute.
inline std::string XdotoolOn(const std::string& display, const std::string& xdotool) {
  return "DISPLAY=" + display + " timeout 60 " + xdotool + " ";
}

// Forks the program with its one argument in a window on the display given, with the
// environment variables given besides; its output goes to `outFile` unless that is empty.
inline pid_t StartInWindow(const std::string& display,
                           const std::vector<std::pair<std::string, std::string>>& env,
                           const std::filesystem::path& outFile, const char* program,
                           const std::string& argument) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // The X server's OpenGL driver is unloaded before the leak check runs, so what it keeps
  // has no module left to be told apart by; the headless tests check the program for leaks.
  setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
  for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
  if (!outFile.empty()) {
    const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(out, 2);
  }
  execl(program, program, argument.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// A window ("root" for the whole screen) as the X server shows it now, read in this process
// (WindowGrab.h); empty while it cannot be read. Also written to a PNG file for a person to look
// at, when there is a picture.
inline SImageRGBA GrabWindowToFile(const std::string& display, const std::string& window,
                                   const std::filesystem::path& file) {
  SImageRGBA image = GrabWindow(display, window);
  if (!image.Empty()) PngEncoder::WritePngFile(file, image);
  return image;
}

// Waits up to `ms` for the program to end; true with its exit code (-1 when it did not exit
// normally) once it did.
inline bool WaitForEnd(pid_t pid, int ms, int* exitCode) {
  int status = 0;
  return WaitFor(
      [&] {
        if (waitpid(pid, &status, WNOHANG) != pid) return false;
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return true;
      },
      ms, 50);
}

// The centre of an item of the editor's sheet or dialogs, in window pixels, as the program last
// wrote it to its items file ("x y label" lines; VT_TEST_ITEMS).
inline bool FindItem(const std::filesystem::path& itemsFile, const std::string& label, int* x,
                     int* y) {
  std::istringstream lines(ReadFile(itemsFile));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string rest;
    if (fields >> *x >> *y && std::getline(fields >> std::ws, rest) && rest == label) return true;
  }
  return false;
}

} // namespace vt::test
