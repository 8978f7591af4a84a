#pragma once
// The random-click soak: the whole game program, headless, at a fixed time step, played by
// the random player of MonkeyInput.h from a seed, and watched while it plays:
//   - a clip that stands still (the same clip run, element, pending count and timed events)
//     for stallSeconds of game time while no screen is open is reported as a stall;
//   - memory is sampled every sampleEvery frames: the resident set, the live heap and the
//     decoded frames the frame cache holds;
//   - clips started and finished, the locations visited and the frames run are counted;
//   - at the end the program is closed as a closed window closes it, and must end.
// The program is the caller's to set up (settings file, player folder through XDG_DATA_HOME).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testdrivers/MonkeyInput.h"

class CAppForm;
class CLocationsEditorApp;

struct SMonkeyOptions {
  uint32_t seed = 1;
  int frames = 1800;
  float step = 1.0f / 30.0f;
  float stallSeconds = 120.0f;
  int sampleEvery = 30;
  // When set, the program's warnings and errors are written to this file from its start on
  // (a game without the editor logs nothing of its own) and counted in the report.
  std::string warningLog;
  // Frames whose game picture is written as a PNG file (frame number to path).
  std::map<int, std::string> dumps;
  // Called with each frame's view and the input fed to it (a trace for the tool).
  std::function<void(int frame, const SMonkeyView& view, const SInputState& input)> onFrame;
};

struct SMonkeyMemorySample {
  int frame = 0;
  long residentKb = 0;
  long long heapBytes = 0;  // 0 where the allocator does not say
  long long cacheBytes = 0; // decoded frames in the frame cache
};

struct SMonkeyStall {
  int frame = 0;
  std::string clip;
  int element = 0;
};

struct SMonkeyReport {
  bool started = false;
  bool endedByItself = false; // the program closed before the frames ran out
  bool closedCleanly = false;
  int frames = 0;
  int clipsStarted = 0;
  int clipsFinished = 0;
  std::set<std::string> locations;
  int gamesStarted = 0;                    // game files loaded (new games and loaded saves)
  std::map<EGameScreen, int> screenFrames; // frames each screen (or kMonkeyPlay) had the input
  std::vector<SMonkeyMemorySample> samples;
  std::vector<SMonkeyStall> stalls;
  long peakResidentKb = 0;
  int warnings = 0; // warnings and errors logged (with warningLog set)
  int errors = 0;
  std::vector<std::string> firstWarnings; // the first few, each with its frame
  SMonkeyCounts input;
  double wallSeconds = 0.0;
};

class CMonkeyDriver {
public:
  explicit CMonkeyDriver(SMonkeyOptions options);
  ~CMonkeyDriver();

  // Starts the program on the settings file (absolute path). False when it did not start.
  bool Start(const std::string& settingsPath);
  // One frame of random input. False once the program has ended by itself.
  bool Step();
  // Closes the program as its window would be closed; true when it ended then.
  bool Close();
  // Start, the frames of the options (or fewer, when the program ends), Close.
  const SMonkeyReport& Run(const std::string& settingsPath);

  const SMonkeyReport& Report() const { return m_report; }
  CAppForm* Form() const;

private:
  void WatchWarnings();
  void Watch(const SMonkeyView& view);
  void WatchClips(const SMonkeyView& view);
  void Sample();

  SMonkeyOptions m_options;
  std::unique_ptr<CLocationsEditorApp> m_app;
  CMonkeyInput m_input;
  SMonkeyReport m_report;
  // The running clip as last seen: what changes while it makes progress.
  struct SClipMark {
    const void* clip = nullptr;
    unsigned run = 0;
    int element = 0;
    int pending = 0;
    size_t timedEvents = 0;
    bool operator==(const SClipMark&) const = default;
  } m_clipMark;
  float m_stillSeconds = 0.0f;
  bool m_stallReported = false;
  const void* m_act = nullptr;
  int m_logObserver = -1;
};

// Growth of the memory that must stay flat (live heap, or the resident set, less the frames
// the frame cache holds, each held twice in a headless run) from just after warm-up to the
// end: the lowest of the last quarter of the samples after warmupFrames minus the lowest of
// their first quarter, in bytes.
long long MonkeyMemoryGrowth(const std::vector<SMonkeyMemorySample>& samples, int warmupFrames);
