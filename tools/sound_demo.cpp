// Plays a sound file through the real output device with the game's sound engine (its two
// worker threads, a streamed or one-shot buffer), printing what the engine does over time.
//
//   sound_demo [options] [file]
//     file            an Ogg Vorbis or WAVE file (default: the sample game's menu music)
//     --seconds S     stop after S seconds (default: 8, or when a non-looping sound ends)
//     --oneshot       play it as a one-shot buffer instead of a stream
//     --no-loop       do not loop it
//     --volume P      volume in percent (default 100)
//     --pause-at T    pause it (as the game menu does) at T seconds ...
//     --resume-at T   ... and resume it at T seconds
//     --dummy         use SDL's dummy audio driver (no sound card needed; for CI)
// Exit status 0 when the sound played, 1 when it could not.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "foundation/GlobalPaths.h"
#include "platform/fs/FileSystem.h"
#include "sound/SoundEngine.h"

namespace {

struct SOptions {
  std::string file;
  double seconds = 8.0;
  bool oneShot = false;
  bool loop = true;
  float volume = 100.0f;
  double pauseAt = -1.0;
  double resumeAt = -1.0;
  bool dummy = false;
};

void SetEnvironment(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value);
#else
  setenv(name, value, 1);
#endif
}

bool ParseOptions(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--oneshot") {
      options.oneShot = true;
    } else if (arg == "--no-loop") {
      options.loop = false;
    } else if (arg == "--dummy") {
      options.dummy = true;
    } else if (arg == "--seconds" || arg == "--volume" || arg == "--pause-at" ||
               arg == "--resume-at") {
      const char* value = next();
      if (!value) return false;
      const double number = std::atof(value);
      if (arg == "--seconds") options.seconds = number;
      if (arg == "--volume") options.volume = float(number);
      if (arg == "--pause-at") options.pauseAt = number;
      if (arg == "--resume-at") options.resumeAt = number;
    } else if (!arg.empty() && arg[0] == '-') {
      return false;
    } else {
      options.file = arg;
    }
  }
  return true;
}

std::string DefaultFile() {
  const std::string relative = "data/demo/Sounds/Music/menu.ogg";
  if (std::filesystem::exists(relative)) return relative;
  const auto source = std::filesystem::path(__FILE__).parent_path().parent_path() / relative;
  return source.string();
}

} // namespace

int main(int argc, char** argv) {
  SOptions options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "usage: sound_demo [--seconds S] [--oneshot] [--no-loop] [--volume P] "
                         "[--pause-at T --resume-at T] [--dummy] [file]\n");
    return 2;
  }
  if (options.file.empty()) options.file = DefaultFile();
  if (options.dummy) SetEnvironment("SDL_AUDIODRIVER", "dummy");

  std::vector<char> bytes;
  if (!vt::fs::ReadWholeFile(options.file, bytes) || bytes.empty()) {
    std::fprintf(stderr, "sound_demo: cannot read \"%s\"\n", options.file.c_str());
    return 1;
  }
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  const bool isOgg = vt::fs::ToLowerAscii(options.file).find(".ogg") != std::string::npos;

  CSoundEngine engine;
  engine.Init(nullptr, 2);
  if (engine.IsDisabled()) {
    std::fprintf(stderr, "sound_demo: no audio device\n");
    return 1;
  }
  const int32_t volume = int32_t(CGlobalPaths::VolumeToDecibels(options.volume));
  CRefPtr<CSoundBuffer> sound =
      options.oneShot
          ? engine.PlayStatic(std::move(data), isOgg, options.loop, volume, 0, 0, options.file)
          : engine.PlayStreaming(std::move(data), isOgg, options.loop, volume, 0, 0, options.file);
  if (!sound) {
    std::fprintf(stderr, "sound_demo: \"%s\" cannot be played\n", options.file.c_str());
    return 1;
  }
  std::printf("playing \"%s\" (%s, %s, %u ms, %u Hz, %u channel(s)) at %d/100 dB\n",
              options.file.c_str(), options.oneShot ? "one-shot" : "stream",
              options.loop ? "looped" : "once", sound->GetLengthMs(),
              sound->GetFormat().samplesPerSec, sound->GetFormat().channels, volume);

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  bool played = false, paused = false, resumed = false;
  double nextReport = 0.0;
  for (;;) {
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    if (t >= options.seconds) break;
    const bool playing = sound->IsPlaying();
    played = played || playing;
    if (options.pauseAt >= 0 && !paused && t >= options.pauseAt) {
      sound->StopByCaller();
      paused = true;
      std::printf("%6.2f s  paused\n", t);
    }
    if (paused && !resumed && options.resumeAt >= 0 && t >= options.resumeAt) {
      sound->Play(0, options.loop || !options.oneShot ? vt::audio::kPlayLooping : 0, volume, -1, 0);
      resumed = true;
      std::printf("%6.2f s  resumed\n", t);
    }
    if (t >= nextReport) {
      const SSoundEngineStats stats = engine.GetStats();
      std::printf("%6.2f s  %s  position %6u ms  slots %2d/16  one-shots %d  stale halves %llu\n",
                  t, playing ? "playing" : "stopped", sound->GetPositionMs(), stats.streamSlotsUsed,
                  stats.oneShotSounds, (unsigned long long)stats.staleHalves);
      nextReport += 0.5;
    }
    if (!playing && !paused && played) break; // a sound that ended by itself
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  sound.Reset();
  engine.Shutdown();
  std::printf("%s\n", played ? "done" : "the sound never played");
  return played ? 0 : 1;
}
