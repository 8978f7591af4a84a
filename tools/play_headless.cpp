// Plays the game headless through the real program from a script of player actions and
// prints the trace: one line per event, stamped with play time. The program starts in its
// menu and the menu's "new game" button starts the game; every command becomes the clicks
// and keys a player would give. The same data, script and seed always print the same.
//
//   play_headless --data data/demo --script walk.script [--seed 1] [--scratch <folder>]
// Without --script the commands are read from standard input. The settings, the player's
// folder (saves, options) and the pictures "dump" writes go into --scratch (default: a new
// folder under /tmp). The exit status is 0 when the script ran without an error and every
// request was reported once, in its clip; 1 otherwise (a game that cannot start is reported
// with the program's reason); 2 for a wrong command line.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "testdrivers/PlayDriver.h"

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: play_headless --data <folder> [--script <file>] [--seed <n>] [--scratch <folder>]\n");
  return 2;
}

bool Sound(const vt::play::SPlayCounts& c) {
  return c.doubleReports == 0 && c.unreported == 0 && c.pendingNegative == 0 &&
         c.requestsWithoutClip == 0 && c.staleReports == 0 && c.walksOffTarget == 0 &&
         c.unwalkableSteps == 0;
}

} // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string data, script, scratch;
  unsigned long seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--data")
      data = value;
    else if (arg == "--script")
      script = value;
    else if (arg == "--seed")
      seed = std::strtoul(value.c_str(), nullptr, 10);
    else if (arg == "--scratch")
      scratch = value;
    else
      return Usage();
  }
  if (data.empty()) return Usage();
  if (scratch.empty()) {
    char pattern[] = "/tmp/play_headless.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    scratch = pattern;
  }

  vt::play::CPlayDriver driver(
      {std::filesystem::absolute(data).string(), scratch, uint32_t(seed), {}});
  if (!driver.StartProgram()) {
    // Nothing was played: no trace, no counts; the program's own reason when it gave one.
    const std::string reason = driver.StartupError();
    std::cout << "play_headless: the game could not start"
              << (reason.empty() ? std::string(" (see the log above)") : ": " + reason) << "\n";
    return 1;
  }
  bool ok = true;
  driver.Recorder().SetEcho([](const std::string& line) { std::cout << line << "\n"; });
  ok = ok && driver.Start();
  if (ok) {
    if (script.empty()) {
      std::stringstream all;
      all << std::cin.rdbuf();
      ok = driver.RunScript(all.str());
    } else {
      ok = driver.RunScriptFile(script);
    }
    ok = driver.WaitIdle() && ok;
  }
  const vt::play::SPlayCounts c = driver.Counts();
  std::cout << "requests " << c.requests << ", reported " << c.reported << ", walks " << c.walks
            << ", errors " << driver.Errors() << "\n";
  if (!Sound(c))
    std::cout << "checks failed: reported twice " << c.doubleReports << ", never reported "
              << c.unreported << ", pending below 0 " << c.pendingNegative
              << ", asked outside a clip " << c.requestsWithoutClip << ", after their clip "
              << c.staleReports << ", walks off target " << c.walksOffTarget
              << ", unwalkable steps " << c.unwalkableSteps << "\n";
  return ok && Sound(c) ? 0 : 1;
}
