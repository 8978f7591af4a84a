#pragma once
// A deterministic stand-in for the scene, the screen fader, the sound and the game screens,
// so the game logic can play a whole game without a window, a sound device or pictures.
//
// The rules it keeps (simulated time only; the wall clock is never read):
// - Time advances only through Update(dt). The trace shows it in seconds with three decimals.
// - Hotpoints have no pictures here: the graphic hotpoints of a location are made from its
//   logic hotpoints, in the act's order, and hotpoint i stands at (kHotpointX0 +
//   kHotpointSpacing * i, kHotpointY). Its walking point is that spot plus its offsets.
// - A walk takes its straight-line distance at kWalkSpeed pixels a second and ends exactly on
//   the target; the character moves only when the walk ends, so a walk cut short by another
//   request leaves it where it started. A walk to the spot where it stands takes one step. Every
//   walk that starts reports its end, a walk to a point included. An invisible character does
//   not move; a walk asked of it ends on the next update and reports (rather than leaving its
//   clip waiting for ever).
// - A turn takes kTurnSeconds whatever the angle, a turn towards the spot the character stands
//   on included (it keeps its direction); an invisible character turns at once (its report
//   comes on the next update).
// - An animation lasts kAnimationSeconds (no frame data exists headless), or, when it has a
//   line of text, kTalkSecondsPerCharacter for each character of the text if that is longer.
//   A hidden character plays nothing and reports at once, inside the call.
// - A fade lasts the seconds asked for. A location change with a fade fades out for
//   kLocationFadeSeconds, loads on the next update, places the characters, restores the
//   hotpoints, clears the timed events, runs the entry clip and fades in for
//   kLocationFadeSeconds; a change without a fade loads inside the call.
// - A static picture always "loads" and shows for its seconds, then reports.
// - A sound plays for kFxSeconds (effects) or kTalkSoundSeconds (speech).
// - The map screen opens and closes at once.
// - Direction 1 ("A") faces up the screen, and each next one is 45 degrees clockwise.
// - Every request made with a report is reported to CGame::ContinueClip exactly once, with the
//   context it was given and the clip run it was made in. A new request on a character that
//   still owes a report first pays it (a played animation does so in the game as well).
//   A location change stops the characters: what they still owed is dropped and traced.
//
// Every event goes to the trace as one line, after the simulated time:
//   "clip start <id>", "clip end <id>"             the running clip changed
//   "play [<clip>#<element>] <what> ctx <n>"       an element asked the scene for something;
//                                                  "(reports)" when it waits for the end
//   "done <what> ctx <n>"                          the completion handed to the game
//   "stopped <what> (no report)"                   dropped by a location change
//   "trigger <name> set|cleared", "location <from> -> <to>", "act <id> begins|ended",
//   "game ended", "sound ...", "screen ...", "<hotpoint> shown|hidden|idle animation ...",
//   "<character> placed at x,y", and "ERROR ..." for anything the checks refuse.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/TextNoCase.h"
#include "logic/Clip.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/LogicLocation.h"
#include "logic/services/GameServices.h"

namespace vt::headless {

constexpr float kWalkSpeed = 200.0f;             // pixels a second
constexpr float kTurnSeconds = 0.25f;
constexpr float kAnimationSeconds = 1.0f;
constexpr float kTalkSecondsPerCharacter = 0.05f;
constexpr float kLocationFadeSeconds = 3.0f;
constexpr float kFxSeconds = 1.0f;
constexpr float kTalkSoundSeconds = 2.0f;
constexpr int kHotpointX0 = 120;
constexpr int kHotpointSpacing = 160;
constexpr int kHotpointY = 420;

// What the checks of a run count; a sound run ends with every "Bad" figure at 0.
struct SWorldCounts {
  int requests = 0;          // requests made with a report
  int reported = 0;          // completions handed to the game
  int dropped = 0;           // owed completions dropped by a location change
  int doubleReports = 0;     // a token reported twice (bad)
  int pendingNegative = 0;   // the game's pending count seen below 0 (bad)
  int requestsWithoutClip = 0; // a request with a report made while no clip ran (bad)
  int staleReports = 0;      // completions that came after the clip run that asked had ended
};

class CHeadlessWorld;

namespace detail {

inline int CountCharacters(const std::string& text) {
  int n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n; // count UTF-8 lead bytes only
  return n;
}

inline float AnimationSeconds(const std::string& text) {
  const float talk = kTalkSecondsPerCharacter * static_cast<float>(CountCharacters(text));
  return talk > kAnimationSeconds ? talk : kAnimationSeconds;
}

// The direction 1..8 from one point towards another (1 up, clockwise); 0 when they coincide.
inline int DirectionTowards(float fromX, float fromY, float toX, float toY) {
  const float dx = toX - fromX, dy = toY - fromY;
  if (dx == 0.0f && dy == 0.0f) return 0;
  const double degrees = std::atan2(static_cast<double>(dx), static_cast<double>(-dy)) * 180.0 / std::numbers::pi;
  int sector = static_cast<int>(std::lround(degrees / 45.0));
  sector = ((sector % 8) + 8) % 8;
  return sector + 1;
}

} // namespace detail

// A completion owed to the game.
struct SOwed {
  bool active = false;
  int token = 0;
  int ctx = -1;
  unsigned run = 0;
  bool report = false;
  float remaining = 0.0f;
  std::string what; // for the trace
};

class CHeadlessCharacter;
class CHeadlessHotpoint;

// The world: scene location, fader, sound and screens in one object.
class CHeadlessWorld : public ISceneLocation, public IScreenFader, public ISoundServices,
                       public IScreenServices {
public:
  CHeadlessWorld();
  ~CHeadlessWorld() override;

  SGameServices Services() { return SGameServices{this, this, this, this}; }

  // ---- the trace
  // Lines also go to echo when it is set (the tool prints as it plays).
  void SetEcho(std::ostream* echo) { m_echo = echo; }
  const std::vector<std::string>& Trace() const { return m_trace; }
  void Log(const std::string& text);
  std::string Now() const;
  // Simulated seconds since the world was made: the sum of the steps.
  double Seconds() const { return m_seconds; }

  // ---- time
  // One scene step: fader, pending change, characters, hotpoints, picture, sounds.
  void Update(float dt);
  // True while anything owes a report or a change or fade is under way.
  bool Busy() const;
  // Looks at the game and traces what changed (clip, triggers, act, end of game).
  void Observe();

  const SWorldCounts& Counts() const { return m_counts; }
  bool GameEnded() const { return m_gameEnded; }
  // The clip ids seen starting, in order.
  const std::vector<std::string>& ClipsStarted() const { return m_clipsStarted; }

  // ---- for the characters and hotpoints
  SOwed MakeOwed(const std::string& what, SClipReport report, float seconds);
  void Pay(SOwed& owed);
  void Drop(SOwed& owed);
  CHeadlessHotpoint* HotpointFor(ISceneHotpoint* hotpoint);
  std::string ElementTag() const;

  // ---- ISceneLocation
  int ChangeLocation(const std::string& actFolder, const std::string& location,
                     const SLocationChange& change) override;
  std::string GetName() const override { return m_name; }
  ISceneCharacter* GetCharacter(int index) override;
  int GetCharacterCount() const override;
  int GetCharacterDirection(const std::string& name, int& index) override;
  ISceneHotpoint* GetHotpoint(int index) override;
  int GetHotpointCount() const override { return static_cast<int>(m_hotpoints.size()); }
  ISceneHotpoint* GetHotpointById(const std::string& id) override;
  bool IsEndGame() override;
  int SetTechMap(const std::string& fileName) override;
  void ShowStaticPicture(const std::string& file, float seconds, int ctx) override;
  void FinishAnimations() override;
  void StopSounds() override { Log("scene stop footsteps"); }
  void StopAnimationSounds() override { Log("scene stop animation sounds"); }
  bool GetStartPlacement() const override { return m_startPlacement; }
  void SetStartPlacement(bool startPlacement) override { m_startPlacement = startPlacement; }
  bool IsIdleOnFinish() const override { return false; }

  // ---- IScreenFader
  void StartFadeIn(float seconds, SClipReport report) override;
  void StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) override;
  bool IsActive() const override { return m_fade.active; }

  // ---- ISoundServices
  SoundHandle PlayFx(const std::string& name) override;
  SoundHandle PlayTalk(const std::string& name) override;

  // ---- IScreenServices
  void BeginActIntro(const std::string& title) override { Log("screen act intro \"" + title + "\""); }
  void NextActIntroFrame() override {}
  void EndActIntro() override { Log("screen act intro ends"); }
  void RenderLoadingFrame() override {}
  void ShowMap() override {
    Observe();
    Log("screen map opened and closed");
  }

private:
  int ChangeNow(std::string act, std::string location, SClipReport report, bool keepLogicStates);
  void BuildHotpoints(CLogicLocation* location);

  std::vector<std::unique_ptr<CHeadlessCharacter>> m_characters;
  std::vector<std::unique_ptr<CHeadlessHotpoint>> m_hotpoints;
  std::string m_name;
  bool m_startPlacement = false;

  // the fader and a change that waits for its fade-out
  SOwed m_fade;
  bool m_fadeOut = false;
  bool m_pendingChange = false;
  bool m_changeOnNextStep = false;
  std::string m_pendingAct, m_pendingLocation;
  SClipReport m_pendingReport;

  SOwed m_picture;
  std::vector<std::shared_ptr<ISoundBuffer>> m_sounds;

  double m_seconds = 0.0;
  int m_nextToken = 1;
  std::map<int, bool> m_paid; // token -> reported
  SWorldCounts m_counts;

  // what Observe saw last
  const CClip* m_seenClip = nullptr;
  unsigned m_seenRun = 0;
  std::string m_seenClipId;
  std::map<std::string, bool> m_seenTriggers;
  std::string m_seenAct;
  bool m_gameEnded = false;
  std::vector<std::string> m_clipsStarted;

  std::vector<std::string> m_trace;
  std::ostream* m_echo = nullptr;
};

// A walking character.
class CHeadlessCharacter : public ISceneCharacter {
public:
  CHeadlessCharacter(CHeadlessWorld& world, std::string name) : m_world(world), m_name(std::move(name)) {}
  const std::string& Name() const { return m_name; }
  int Direction() const { return m_direction; }

  void GoToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) override;
  void GoToAnimObject(ISceneCharacter* character, SClipReport report) override;
  void GoToXY(int x, int y, int ctx) override;
  void PlayAnimation(const SAnimationRequest& request) override;
  void ResetAnimation() override { m_direction = 1; }
  void ResetToIdle() override {}
  void SetPosition(int x, int y) override {
    m_x = static_cast<float>(x);
    m_y = static_cast<float>(y);
    m_world.Log(m_name + " placed at " + std::to_string(x) + "," + std::to_string(y));
  }
  int GetX() const override { return static_cast<int>(m_x); }
  int GetY() const override { return static_cast<int>(m_y); }
  bool IsVisible() const override { return m_visible; }
  void SetVisible(bool visible) override {
    m_visible = visible; // not traced: every quiet turn of a placement hides it a moment
  }
  void TurnTo(int direction, SClipReport report) override;
  void TurnToDirection(int direction) override {
    if (direction >= 1 && direction <= 8) m_direction = direction;
  }
  void TurnToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) override;
  void TurnToAnimObject(ISceneCharacter* character, SClipReport report) override;
  void TurnToXY(int x, int y, SClipReport report) override;

  // The scene step: moves a walk, counts down a turn or an animation, reports what ended.
  void Update(float dt);
  bool Busy() const { return m_owed.active; }
  // A location change stops the character; what it owed is dropped.
  void Stop() {
    if (m_owed.active) m_world.Drop(m_owed);
    m_walking = false;
  }
  // The animation ends now (the next update reports it).
  void Finish() {
    if (m_owed.active && !m_walking) m_owed.remaining = 0.0f;
  }

private:
  void Begin(const std::string& what, SClipReport report, float seconds);
  void Walk(float x, float y, const std::string& what, SClipReport report);
  void Turn(int direction, const std::string& what, SClipReport report);

  CHeadlessWorld& m_world;
  std::string m_name;
  float m_x = 0.0f, m_y = 0.0f;
  int m_direction = 1;
  bool m_visible = true;
  bool m_walking = false;
  float m_toX = 0.0f, m_toY = 0.0f;
  int m_turnTo = 0;
  SOwed m_owed;
};

// A graphic hotpoint.
class CHeadlessHotpoint : public ISceneHotpoint {
public:
  CHeadlessHotpoint(CHeadlessWorld& world, std::string id, int x, int y)
      : m_world(world), m_id(std::move(id)), m_x(x), m_y(y) {}
  std::string GetId() const override { return m_id; }
  void PlayAnimation(const SAnimationRequest& request, EAnimationStart start) override;
  void ReturnToIdle() override {
    if (m_owed.active) m_world.Pay(m_owed); // an unfinished animation still reports once
  }
  void SetIdleAnimation(const std::string& name) override {
    m_idle = name;
    m_world.Observe();
    m_world.Log(ShortId() + " idle animation " + name);
  }
  bool IsVisible() const override { return m_visible; }
  void SetVisible(bool visible) override {
    if (visible == m_visible) return;
    m_visible = visible;
    m_world.Observe();
    m_world.Log(ShortId() + (visible ? " shown" : " hidden"));
  }
  int GetOffsetX() const override { return m_offsetX; }
  int GetOffsetY() const override { return m_offsetY; }
  void SetOffset(int x, int y) override { m_offsetX = x; m_offsetY = y; }
  int GetDepth() const override { return m_depth; }
  void SetDepth(int depth) override { m_depth = depth; }

  float WalkX() const { return static_cast<float>(m_x + m_offsetX); }
  float WalkY() const { return static_cast<float>(m_y + m_offsetY); }
  const std::string& Idle() const { return m_idle; }
  std::string ShortId() const {
    const size_t slash = m_id.find_last_of('\\');
    return slash == std::string::npos ? m_id : m_id.substr(slash + 1);
  }
  void Update(float dt) {
    if (!m_owed.active) return;
    m_owed.remaining -= dt;
    if (m_owed.remaining <= 0.0f) m_world.Pay(m_owed);
  }
  void Finish() {
    if (m_owed.active) m_owed.remaining = 0.0f;
  }
  bool Busy() const { return m_owed.active; }
  void Stop() {
    if (m_owed.active) m_world.Drop(m_owed);
  }

private:
  CHeadlessWorld& m_world;
  std::string m_id;
  int m_x, m_y;
  bool m_visible = true;
  int m_offsetX = 0, m_offsetY = 0, m_depth = 0;
  std::string m_idle;
  SOwed m_owed;
};

// A sound that plays for a fixed stretch of simulated time.
class CHeadlessSound : public ISoundBuffer {
public:
  CHeadlessSound(const CHeadlessWorld& world, float seconds)
      : m_world(world), m_end(world.Seconds() + static_cast<double>(seconds)) {}
  bool IsPlaying() const override { return !m_stopped && m_world.Seconds() < m_end; }
  void Stop() override { m_stopped = true; }

private:
  const CHeadlessWorld& m_world;
  double m_end;
  bool m_stopped = false;
};

} // namespace vt::headless
