#pragma once
// A program run through the shell with its output read back, for tests of whole programs.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace vt::test {

struct SCommandRun {
  int status = -1; // the exit code; -1 when the program did not exit by itself
  std::string output;
};

// Runs the shell command and reads all it writes to its standard output (add " 2>&1" to the
// command for its errors too).
inline SCommandRun RunCommand(const std::string& command) {
  SCommandRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    run.output.append(buffer.data(), got);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

} // namespace vt::test
