// Plays an act headless from a script of player actions and prints the trace: one line per
// event, stamped with simulated time. The same data, script and seed always print the same.
//
//   play_headless --data data/demo --act prolog.xml --script walk.script [--seed 1]
//                 [--saves <folder>]
// Without --script the commands are read from standard input. A script that saves writes the
// slots under --saves (default: <data>/usermenu_scr/save) and the saves map under the data
// folder, so play such scripts on a copy of the data. The exit status is 0 when the
// script ran without an error and every completion was reported once, in its clip; 1
// otherwise; 2 for a wrong command line.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "headless/HeadlessDriver.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: play_headless --data <folder> --act <file> [--script <file>] "
                       "[--seed <n>] [--saves <folder>]\n");
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  std::string data, act, script, saves;
  unsigned long seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--data") data = value;
    else if (arg == "--act") act = value;
    else if (arg == "--script") script = value;
    else if (arg == "--seed") seed = std::strtoul(value.c_str(), nullptr, 10);
    else if (arg == "--saves") saves = value;
    else return Usage();
  }
  if (data.empty() || act.empty()) return Usage();

  vt::headless::CHeadlessDriver driver(data, static_cast<uint32_t>(seed));
  driver.World().SetEcho(&std::cout);
  if (!saves.empty()) driver.SetSaveFolder(saves);
  if (!driver.LoadAct(act)) return 1;
  bool ok = true;
  if (script.empty()) {
    std::stringstream all;
    all << std::cin.rdbuf();
    ok = driver.RunScript(all.str());
  } else {
    ok = driver.RunScriptFile(script);
  }
  ok = driver.WaitIdle() && ok;
  const auto& counts = driver.World().Counts();
  std::cout << "requests " << counts.requests << ", reported " << counts.reported << ", dropped "
            << counts.dropped << ", errors " << driver.Errors() << "\n";
  const bool sound = counts.doubleReports == 0 && counts.pendingNegative == 0 &&
                     counts.requestsWithoutClip == 0 && counts.staleReports == 0 &&
                     counts.reported + counts.dropped == counts.requests;
  if (!sound)
    std::cout << "completion checks failed: reported twice " << counts.doubleReports
              << ", pending below 0 " << counts.pendingNegative << ", asked outside a clip "
              << counts.requestsWithoutClip << ", after their clip " << counts.staleReports << "\n";
  return ok && sound ? 0 : 1;
}
