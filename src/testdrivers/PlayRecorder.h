#pragma once
// A test hook of the game program (used by the play driver, never by a player's run): it
// stands between the game logic and the real scene, passing every request through to the
// location's bindings, its characters and the fader unchanged, and writes down what the
// logic asked and what the scene answered, so a scripted play can be traced and checked.
//
// What it checks (the counts of SPlayCounts):
// - every request made with a report is reported exactly once, within the clip run that
//   asked for it: requests and reports are counted per (clip run, ctx); a report with no
//   request left to pay for it is a double report, a request still unpaid once its run is
//   over was never reported;
// - no element asks for a report while no clip runs, and the game's pending count is never
//   below 0 (looked at after every request, report and frame).
//
// The trace: one line per event, after the play time in seconds (three decimals):
//   "clip start <id>", "clip end <id>"           the running clip changed
//   "play [<clip>#<element>] <what> ctx <n>"     a request of the logic; "(reports)" when it
//                                                waits for the end
//   "done <what> ctx <n>"                        the report handed to the game
//   "trigger <name> set|cleared", "location <from> -> <to>", "act <id> begins",
//   "game ended", "screen ...", "<character> arrives at x,y", "ERROR ...".
// Reports carry only their ctx and run, so when several requests of one run and ctx are
// owed, "done" names the oldest one whose character or fader has finished (else the oldest).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "logic/services/GameServices.h"

namespace vt::play {

struct SPlayCounts {
  int requests = 0;            // requests made with a report
  int reported = 0;            // reports handed to the game
  int doubleReports = 0;       // reports with no request left to pay (bad)
  int unreported = 0;          // requests whose clip run ended without their report (bad)
  int pendingNegative = 0;     // the game's pending count seen below 0 (bad)
  int requestsWithoutClip = 0; // a request with a report while no clip ran (bad)
  int staleReports = 0;        // reports that came after their clip run had ended (bad)
  int walks = 0;               // walks that ended
  int walksOffTarget = 0;      // walks that ended elsewhere than their destination (bad)
  int walksRedirected = 0;     // walks whose destination was not the pixel asked for
  int unwalkableSteps = 0;     // walking characters seen deep in a wall of the logic map (bad)
  int cornerCuts = 0;          // ... on a wall cell beside a walkable one (a route's corner)
};

class CPlayRecorder;
class CRecordingCharacter;
class CRecordingHotpoint;

// The location binding, wrapped. Characters and hotpoints it hands out are wrapped too (one
// wrapper per scene object, so the logic's pointer comparisons hold); a wrapped object
// passed back as an argument is unwrapped before it reaches the scene.
class CRecordingLocation : public ISceneLocation {
public:
  CRecordingLocation(CPlayRecorder& recorder, ISceneLocation* inner);
  ~CRecordingLocation() override;

  ISceneHotpoint* Unwrap(ISceneHotpoint* hotpoint) const;
  ISceneCharacter* Unwrap(ISceneCharacter* character) const;
  ISceneHotpoint* Wrap(ISceneHotpoint* hotpoint);
  ISceneCharacter* Wrap(ISceneCharacter* character);

  int ChangeLocation(const std::string& actFolder, const std::string& location,
                     const SLocationChange& change) override;
  std::string GetName() const override { return m_inner->GetName(); }
  bool IsBeingLeft() const override { return m_inner->IsBeingLeft(); }
  ISceneCharacter* GetCharacter(int index) override { return Wrap(m_inner->GetCharacter(index)); }
  int GetCharacterCount() const override { return m_inner->GetCharacterCount(); }
  int GetCharacterDirection(const std::string& name, int& index) override {
    return m_inner->GetCharacterDirection(name, index);
  }
  ISceneHotpoint* GetHotpoint(int index) override { return Wrap(m_inner->GetHotpoint(index)); }
  int GetHotpointCount() const override { return m_inner->GetHotpointCount(); }
  ISceneHotpoint* GetHotpointById(const std::string& id) override {
    return Wrap(m_inner->GetHotpointById(id));
  }
  bool IsEndGame() override { return m_inner->IsEndGame(); }
  int SetTechMap(const std::string& fileName) override { return m_inner->SetTechMap(fileName); }
  bool ShowStaticPicture(const std::string& file, float seconds, int ctx) override;
  bool HasStaticPicture(const std::string& file) override {
    return m_inner->HasStaticPicture(file);
  }
  void FinishAnimations() override { m_inner->FinishAnimations(); }
  void StopSounds() override { m_inner->StopSounds(); }
  void StopAnimationSounds() override { m_inner->StopAnimationSounds(); }
  bool GetStartPlacement() const override { return m_inner->GetStartPlacement(); }
  void SetStartPlacement(bool startPlacement) override {
    m_inner->SetStartPlacement(startPlacement);
  }
  bool IsIdleOnFinish() const override { return m_inner->IsIdleOnFinish(); }

private:
  CPlayRecorder& m_recorder;
  ISceneLocation* m_inner;
  std::map<ISceneCharacter*, std::unique_ptr<CRecordingCharacter>> m_characters;
  std::map<ISceneHotpoint*, std::unique_ptr<CRecordingHotpoint>> m_hotpoints;
};

class CRecordingFader : public IScreenFader {
public:
  CRecordingFader(CPlayRecorder& recorder, IScreenFader* inner)
      : m_recorder(recorder), m_inner(inner) {}
  void StartFadeIn(float seconds, SClipReport report) override;
  void StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) override;
  bool IsActive() const override { return m_inner->IsActive(); }

private:
  CPlayRecorder& m_recorder;
  IScreenFader* m_inner;
};

class CPlayRecorder {
public:
  // Installs itself between the game and the scene's services (and as the observer of the
  // scene's reports); the destructor puts the real services back.
  CPlayRecorder();
  ~CPlayRecorder();
  CPlayRecorder(const CPlayRecorder&) = delete;
  CPlayRecorder& operator=(const CPlayRecorder&) = delete;

  void SetSeconds(double seconds) { m_seconds = seconds; }
  void SetEcho(std::function<void(const std::string&)> echo) { m_echo = std::move(echo); }
  void Log(const std::string& text);
  const std::vector<std::string>& Trace() const { return m_trace; }
  // Counts with the unpaid requests of ended runs included.
  SPlayCounts Counts() const;
  SPlayCounts& MutableCounts() { return m_counts; }

  // Looks at the game and traces what changed (clip, triggers, location, act, end).
  void Observe();
  bool GameEnded() const { return m_gameEnded; }
  const std::vector<std::string>& ClipsStarted() const { return m_clipsStarted; }

  // A request of the logic: traced, and counted when it asks for a report. `finished` tells
  // whether the object asked has finished (used to name reports).
  void Request(const std::string& what, SClipReport report, std::function<bool()> finished = {});

private:
  struct SOwed {
    std::string what;
    std::function<bool()> finished;
  };
  void OnReport(int ctx, unsigned run);
  std::string ElementTag() const;
  void CheckPending();

  SGameServices m_real;
  std::unique_ptr<CRecordingLocation> m_location;
  std::unique_ptr<CRecordingFader> m_fader;
  double m_seconds = 0.0;
  std::vector<std::string> m_trace;
  std::function<void(const std::string&)> m_echo;
  SPlayCounts m_counts;
  std::map<std::pair<unsigned, int>, std::vector<SOwed>> m_owed; // (run, ctx) -> requests

  // what Observe saw last
  unsigned m_seenRun = 0;
  std::string m_seenClipId;
  std::map<std::string, bool> m_seenTriggers;
  std::string m_seenLocation = "(none)";
  std::string m_seenAct;
  bool m_gameEnded = false;
  std::vector<std::string> m_clipsStarted;
  std::map<unsigned, std::string> m_runClips; // clip run -> the clip it ran
};

} // namespace vt::play
