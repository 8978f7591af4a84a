#pragma once
// What the real-window tests share: shell commands to the X tools, a program started in a
// window on a private X server, screenshots read back, waiting for the program to end.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "platform/image/ImageDecoder.h"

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

inline void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls until the condition holds (a slow machine gets the time it needs); false when it
// never did within the time given.
inline bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 15000) {
  for (int waited = 0; waited < timeoutMs; waited += 200) {
    if (condition()) return true;
    Sleep(200);
  }
  return condition();
}

// The start of an xdotool command on the display given; it gives up after 20 seconds.
inline std::string XdotoolOn(const std::string& display, const std::string& xdotool) {
  return "DISPLAY=" + display + " timeout 20 " + xdotool + " ";
}

// The id of the program's window once it shows (`xdotool` as XdotoolOn gives it); empty
// when none came.
inline std::string WaitForProgramWindow(const std::string& xdotool) {
  if (Shell(xdotool + "search --sync --name Vantrelle > /dev/null") != 0) return {};
  return TrimmedShellOutput(xdotool + "search --name Vantrelle | head -n 1");
}

// Forks the program with its one argument in a window on the display given, with the
// environment variables given besides; its output goes to `outFile` unless that is empty.
inline pid_t StartInWindow(const std::string& display, const std::vector<std::pair<std::string, std::string>>& env,
                           const std::filesystem::path& outFile, const char* program, const std::string& argument) {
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

// Writes a window ("root" for the whole screen) to a PNG file with ImageMagick's import.
inline bool ImportWindow(const std::string& display, const std::string& import, const std::string& window,
                         const std::filesystem::path& file) {
  return Shell("DISPLAY=" + display + " " + import + " -window " + window + " \"" + file.string() +
               "\" 2>/dev/null") == 0;
}

// A screenshot taken with ImportWindow, decoded; empty when it could not be.
inline SImageRGBA ReadScreenshot(const std::filesystem::path& file) {
  SImageRGBA image;
  std::vector<char> bytes;
  if (vt::fs::ReadWholeFile(file, bytes))
    ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
  return image;
}

// Waits up to `ms` for the program to end; true with its exit code (-1 when it did not exit
// normally) once it did.
inline bool WaitForEnd(pid_t pid, int ms, int* exitCode) {
  int status = 0;
  for (int waited = 0; waited < ms; waited += 100) {
    if (waitpid(pid, &status, WNOHANG) == pid) {
      *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      return true;
    }
    Sleep(100);
  }
  return false;
}

} // namespace vt::test
