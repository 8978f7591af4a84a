// The random-click soak for any length of game time: the whole game, headless, played by a
// random player from a seed on a scratch copy of the sample game (its player folder in the
// scratch copy too). Prints what it did and what it found; the exit status is 0 when the
// program never crashed, no clip stood still and the program closed cleanly.
//
//   monkey [--seconds <game seconds>] [--seed <n>] [--data <game folder>] [--stall <seconds>]
//          [--scratch <folder>] [--samples] [--trace] [--dump <frame>:<png file>]...
// --samples prints every memory sample (frame, resident set, live heap, frame cache); --trace
// every click and key with the frame and the screen it went to; --dump writes the game
// picture of a frame. The game's warnings and errors go to warnings.log in the scratch folder.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "testdrivers/MonkeyDriver.h"
#include "platform/gfx/WindowEvents.h"

namespace {

namespace stdfs = std::filesystem;

int Usage() {
  std::fprintf(
      stderr,
      "usage: monkey [--seconds <game seconds>] [--seed <n>] [--data <folder>] "
      "[--stall <seconds>] [--scratch <folder>] [--samples] [--trace] [--dump <frame>:<png>]...\n");
  return 2;
}

void TraceFrame(int frame, const SMonkeyView& view, const SInputState& input) {
  std::string keys;
  for (int key = 0; key < 256; ++key)
    if (input.keys[key]) keys += " key " + std::to_string(key);
  const bool left = input.mouse.rgbButtons[0] != 0, right = input.mouse.rgbButtons[1] != 0;
  if (keys.empty() && !left && !right && !std::getenv("MONKEY_ALL")) return;
  std::printf("%6d %-9s (%3d, %3d)%s%s%s%s\n", frame, MonkeyScreenName(view.screen), input.x,
              input.y, left ? " left" : "", right ? " right" : "", keys.c_str(),
              view.clipRunning ? " [clip]" : "");
}

void PrintReport(const SMonkeyReport& report, const SMonkeyOptions& options) {
  const double gameSeconds = report.frames * double(options.step);
  std::printf("frames %d (%.0f s of game time) in %.1f s wall time (%.1f x real time)\n",
              report.frames, gameSeconds, report.wallSeconds,
              report.wallSeconds > 0 ? gameSeconds / report.wallSeconds : 0.0);
  std::printf("clips started %d, finished %d\n", report.clipsStarted, report.clipsFinished);
  std::printf("locations visited %zu:", report.locations.size());
  for (const std::string& name : report.locations) std::printf(" %s", name.c_str());
  std::printf("\ngames started or loaded %d\nframes per screen:", report.gamesStarted);
  for (const auto& [screen, frames] : report.screenFrames)
    std::printf(" %s %d", MonkeyScreenName(screen), frames);
  std::printf(
      "\ninput: %d clicks, %d right clicks, %d keys, %d drags, %d items picked to use, %d names typed\n",
      report.input.clicks, report.input.rightClicks, report.input.keys, report.input.drags,
      report.input.itemUses, report.input.namesTyped);
  if (!report.samples.empty()) {
    const SMonkeyMemorySample& first = report.samples.front();
    const SMonkeyMemorySample& last = report.samples.back();
    std::printf(
        "memory: resident %.1f MB at start, %.1f MB at the end, peak %.1f MB; frame cache %.1f MB "
        "at the end\n",
        first.residentKb / 1024.0, last.residentKb / 1024.0, report.peakResidentKb / 1024.0,
        last.cacheBytes / 1048576.0);
    const int warmup = std::min(report.frames / 4, 3 * 60 * 30);
    std::printf("live heap %.1f MB at start, %.1f MB at the end\n", first.heapBytes / 1048576.0,
                last.heapBytes / 1048576.0);
    std::printf(
        "memory growth after warm-up (live heap less the frame cache's textures): %.1f MB\n",
        MonkeyMemoryGrowth(report.samples, warmup) / 1048576.0);
  }
  for (const SMonkeyStall& stall : report.stalls)
    std::printf("STALL: clip \"%s\" stood still at element %d (frame %d)\n", stall.clip.c_str(),
                stall.element, stall.frame);
  if (report.endedByItself) std::printf("the program ended by itself at frame %d\n", report.frames);
  if (!options.warningLog.empty())
    std::printf("log: %d warnings, %d errors (%s)\n", report.warnings, report.errors,
                options.warningLog.c_str());
  for (const std::string& line : report.firstWarnings) std::printf("  %s\n", line.c_str());
  std::printf("closed cleanly: %s\n", report.closedCleanly ? "yes" : "NO");
}

} // namespace

int main(int argc, char** argv) {
  SMonkeyOptions options;
  options.frames = 60 * 30;
  std::string data = VT_SOURCE_DIR "/data/demo";
  std::string scratch;
  bool samples = false, trace = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--samples" || arg == "--trace") {
      (arg == "--samples" ? samples : trace) = true;
      continue;
    }
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--seconds")
      options.frames = int(std::atof(value.c_str()) / options.step + 0.5);
    else if (arg == "--seed")
      options.seed = uint32_t(std::strtoul(value.c_str(), nullptr, 10));
    else if (arg == "--data")
      data = value;
    else if (arg == "--stall")
      options.stallSeconds = float(std::atof(value.c_str()));
    else if (arg == "--scratch")
      scratch = value;
    else if (arg == "--dump") {
      const size_t colon = value.find(':');
      if (colon == std::string::npos) return Usage();
      options.dumps[std::atoi(value.substr(0, colon).c_str())] = value.substr(colon + 1);
    } else
      return Usage();
  }
  if (options.frames <= 0 || options.stallSeconds <= 0) return Usage();
  if (scratch.empty())
    scratch = (stdfs::temp_directory_path() / ("vantrelle-monkey-" + std::to_string(options.seed)))
                  .string();

  // The game writes its logs beside its settings and its saves in the player folder: both
  // go to the scratch copy, never into the game's own folder.
  std::error_code error;
  stdfs::remove_all(scratch, error);
  stdfs::create_directories(scratch, error);
  stdfs::copy(data, stdfs::path(scratch) / "game", stdfs::copy_options::recursive, error);
  if (error) {
    std::fprintf(stderr, "monkey: cannot copy %s to %s: %s\n", data.c_str(), scratch.c_str(),
                 error.message().c_str());
    return 1;
  }
  setenv("XDG_DATA_HOME", (stdfs::path(scratch) / "player").c_str(), 1);
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  UseHeadlessVideo();

  std::printf("monkey: seed %u, %d frames of %.4f s, stall limit %.0f s, game copy %s\n",
              options.seed, options.frames, double(options.step), double(options.stallSeconds),
              scratch.c_str());
  if (trace) options.onFrame = TraceFrame;
  options.warningLog = (stdfs::path(scratch) / "warnings.log").string();
  CMonkeyDriver driver(options);
  const SMonkeyReport& report =
      driver.Run((stdfs::path(scratch) / "game" / "appsettings.xml").string());
  if (!report.started) {
    std::printf("the program did not start\n");
    return 1;
  }
  if (samples)
    for (const SMonkeyMemorySample& sample : report.samples)
      std::printf("sample frame %d: resident %.1f MB, heap %.1f MB, frame cache %.1f MB\n",
                  sample.frame, sample.residentKb / 1024.0, sample.heapBytes / 1048576.0,
                  sample.cacheBytes / 1048576.0);
  PrintReport(report, options);
  return report.stalls.empty() && report.closedCleanly && !report.endedByItself ? 0 : 1;
}
