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

// ============================================================================================

inline CHeadlessWorld::CHeadlessWorld() {
  m_characters.push_back(std::make_unique<CHeadlessCharacter>(*this, "Tevo"));
  m_characters.push_back(std::make_unique<CHeadlessCharacter>(*this, "Bramsel"));
}

inline CHeadlessWorld::~CHeadlessWorld() = default;

inline std::string CHeadlessWorld::Now() const {
  char text[32];
  std::snprintf(text, sizeof text, "%9.3f", m_seconds);
  return text;
}

inline void CHeadlessWorld::Log(const std::string& text) {
  m_trace.push_back(Now() + " " + text);
  if (m_echo) *m_echo << m_trace.back() << '\n';
}

inline std::string CHeadlessWorld::ElementTag() const {
  const CGame* game = CGame::GetInstance();
  if (!game->m_pRunningClip) return "[no clip]";
  return "[" + game->m_pRunningClip->GetId() + "#" + std::to_string(game->m_pRunningClip->m_nIndex) + "]";
}

inline SOwed CHeadlessWorld::MakeOwed(const std::string& what, SClipReport report, float seconds) {
  Observe();
  SOwed owed;
  owed.active = true;
  owed.token = m_nextToken++;
  owed.ctx = report.ctx;
  owed.report = report.report;
  owed.run = CGame::GetInstance()->GetClipRun();
  owed.remaining = seconds;
  owed.what = what;
  if (owed.report) {
    ++m_counts.requests;
    m_paid[owed.token] = false;
    if (!CGame::GetInstance()->m_pRunningClip) ++m_counts.requestsWithoutClip;
  }
  Log("play " + ElementTag() + " " + what + " ctx " + std::to_string(owed.ctx) +
      (owed.report ? " (reports)" : ""));
  return owed;
}

inline void CHeadlessWorld::Pay(SOwed& owed) {
  if (!owed.active) return;
  owed.active = false; // before the call: the game may make a new request at once
  if (!owed.report) return;
  auto it = m_paid.find(owed.token);
  if (it != m_paid.end() && it->second) {
    ++m_counts.doubleReports;
    Log("ERROR " + owed.what + " reported twice");
    return;
  }
  m_paid[owed.token] = true;
  ++m_counts.reported;
  const bool stale = owed.run != CGame::GetInstance()->GetClipRun();
  if (stale) ++m_counts.staleReports;
  Log("done " + owed.what + " ctx " + std::to_string(owed.ctx) + (stale ? " (its clip run has ended)" : ""));
  CGame::GetInstance()->ContinueClip(owed.ctx, true, owed.run);
  Observe();
}

inline void CHeadlessWorld::Drop(SOwed& owed) {
  if (!owed.active) return;
  owed.active = false;
  if (!owed.report) return;
  m_paid[owed.token] = true;
  ++m_counts.dropped;
  Log("stopped " + owed.what + " (no report)");
}

inline CHeadlessHotpoint* CHeadlessWorld::HotpointFor(ISceneHotpoint* hotpoint) {
  for (auto& own : m_hotpoints)
    if (own.get() == hotpoint) return own.get();
  return nullptr;
}

inline bool CHeadlessWorld::Busy() const {
  if (m_fade.active || m_pendingChange || m_changeOnNextStep || m_picture.active) return true;
  for (const auto& c : m_characters)
    if (c->Busy()) return true;
  for (const auto& h : m_hotpoints)
    if (h->Busy()) return true;
  return false;
}

inline void CHeadlessWorld::Update(float dt) {
  m_seconds += static_cast<double>(dt);
  // the fader; nothing else moves while it runs
  if (m_fade.active) {
    m_fade.remaining -= dt;
    if (m_fade.remaining <= 0.0f) {
      Log(std::string("fade ") + (m_fadeOut ? "out" : "in") + " ends");
      Pay(m_fade);
      if (m_fadeOut && m_pendingChange) {
        m_pendingChange = false;
        m_changeOnNextStep = true; // the loading picture shows for one step
      }
    }
    Observe();
    return;
  }
  if (m_changeOnNextStep) {
    m_changeOnNextStep = false;
    ChangeNow("", "", m_pendingReport, false);
    Observe();
    return;
  }
  for (size_t i = 0; i < m_characters.size(); ++i) m_characters[i]->Update(dt);
  for (size_t i = 0; i < m_hotpoints.size(); ++i) m_hotpoints[i]->Update(dt);
  if (m_picture.active) {
    m_picture.remaining -= dt;
    if (m_picture.remaining < 0.0f) Pay(m_picture);
  }
  Observe();
}

inline void CHeadlessWorld::Observe() {
  CGame* game = CGame::GetInstance();
  if (game->m_nPending < 0) {
    ++m_counts.pendingNegative;
    Log("ERROR pending count " + std::to_string(game->m_nPending));
  }
  const std::string act = game->GetActId();
  if (act != m_seenAct) {
    if (!m_seenAct.empty()) Log("act " + m_seenAct + " ended");
    if (!act.empty()) Log("act " + act + " begins");
    m_seenAct = act;
  }
  // Triggers first: an element that sets one finishes before the clip that holds it ends.
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers()) {
    auto it = m_seenTriggers.find(trigger->GetName());
    if (it == m_seenTriggers.end()) {
      m_seenTriggers[trigger->GetName()] = trigger->GetState();
    } else if (it->second != trigger->GetState()) {
      it->second = trigger->GetState();
      Log("trigger " + trigger->GetName() + (trigger->GetState() ? " set" : " cleared"));
    }
  }
  const CClip* clip = game->m_pRunningClip;
  const unsigned run = game->GetClipRun();
  if (clip != m_seenClip || (clip && run != m_seenRun)) {
    if (m_seenClip) Log("clip end " + m_seenClipId);
    m_seenClip = clip;
    m_seenClipId = clip ? clip->GetId() : std::string();
    if (clip) {
      Log("clip start " + m_seenClipId);
      m_clipsStarted.push_back(m_seenClipId);
    }
  }
  m_seenRun = run;
  if (!m_gameEnded && IsEndGame()) {
    m_gameEnded = true;
    Log("game ended");
  }
}

// ---- location ------------------------------------------------------------------------------

inline int CHeadlessWorld::ChangeLocation(const std::string& actFolder, const std::string& location,
                                          const SLocationChange& change) {
  Observe();
  if (change.fadeOut) {
    Log("play " + ElementTag() + " change to " + location + " (fades out)");
    m_pendingAct = actFolder;
    m_pendingLocation = location;
    m_pendingReport = change.report;
    StartFadeOut(kLocationFadeSeconds, {.ctx = change.report.ctx}, EFadeOutEnd::ChangeLocation);
    return 0;
  }
  return ChangeNow(actFolder, location, change.report, change.keepLogicStates);
}

inline void CHeadlessWorld::BuildHotpoints(CLogicLocation* location) {
  m_hotpoints.clear();
  if (!location) return;
  int i = 0;
  for (const auto& logic : location->GetHotpoints()) {
    m_hotpoints.push_back(std::make_unique<CHeadlessHotpoint>(
        *this, logic->GetId(), kHotpointX0 + kHotpointSpacing * i, kHotpointY));
    ++i;
  }
}

inline int CHeadlessWorld::ChangeNow(std::string act, std::string location, SClipReport report,
                                     bool keepLogicStates) {
  CGame* game = CGame::GetInstance();
  if (act.empty()) {
    act = m_pendingAct;
    location = m_pendingLocation;
  }
  const std::string left = m_name;
  for (auto& c : m_characters) c->Stop();
  CLogicLocation* logic = game->m_pAct ? game->m_pAct->FindLocation(location) : nullptr;
  if (!logic || !vt::text::EqualsNoCase(game->GetActId(), act)) {
    Log("ERROR location " + act + "\\" + location + " cannot be loaded");
    return -1;
  }
  if (!keepLogicStates)
    for (auto& h : m_hotpoints)
      if (CLogicHotpoint* twin = game->GetHotpoint(h->GetId())) {
        twin->m_nOffsetX = h->GetOffsetX();
        twin->m_nOffsetY = h->GetOffsetY();
        twin->m_nDepth = h->GetDepth();
      }
  for (auto& h : m_hotpoints) h->Stop();
  BuildHotpoints(logic);
  m_name = logic->GetName();
  Log("location " + (left.empty() ? std::string("(none)") : left) + " -> " + m_name);
  if (m_startPlacement)
    game->PlaceCharacters(m_name, "NULL");
  else
    game->PlaceCharacters(left, m_name);
  for (auto& h : m_hotpoints) {
    CLogicHotpoint* twin = game->GetHotpoint(h->GetId());
    if (!twin) {
      Log("ERROR hotpoint " + h->GetId() + " has no logic hotpoint");
      continue;
    }
    h->SetVisible(twin->m_bVisible);
    if (!twin->m_strIdleAnimation.empty()) {
      h->SetIdleAnimation(twin->m_strIdleAnimation);
      h->SetOffset(twin->m_nOffsetX, twin->m_nOffsetY);
    }
    if (twin->m_nDepth != -1) h->SetDepth(twin->m_nDepth);
  }
  game->ClearTimedEvents();
  if (game->m_bRunEntryClips) game->OnEnterLocation(m_name);
  Observe();
  StartFadeIn(kLocationFadeSeconds, report);
  return 0;
}

inline ISceneCharacter* CHeadlessWorld::GetCharacter(int index) {
  if (index < 0 || index >= static_cast<int>(m_characters.size())) return nullptr;
  return m_characters[static_cast<size_t>(index)].get();
}

inline int CHeadlessWorld::GetCharacterCount() const { return static_cast<int>(m_characters.size()); }

inline int CHeadlessWorld::GetCharacterDirection(const std::string& name, int& index) {
  for (size_t i = 0; i < m_characters.size(); ++i)
    if (vt::text::EqualsNoCase(m_characters[i]->Name(), name)) {
      index = static_cast<int>(i);
      return m_characters[i]->Direction();
    }
  Log("no character " + name);
  return 0;
}

inline ISceneHotpoint* CHeadlessWorld::GetHotpoint(int index) {
  if (index < 0 || index >= static_cast<int>(m_hotpoints.size())) return nullptr;
  return m_hotpoints[static_cast<size_t>(index)].get();
}

inline ISceneHotpoint* CHeadlessWorld::GetHotpointById(const std::string& id) {
  for (auto& h : m_hotpoints)
    if (vt::text::EqualsNoCase(h->GetId(), id)) return h.get();
  return nullptr;
}

inline bool CHeadlessWorld::IsEndGame() {
  if (!vt::text::EqualsNoCase(m_name, "Koniec")) return false;
  const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(std::string("endgame"));
  return trigger && trigger->GetState();
}

inline int CHeadlessWorld::SetTechMap(const std::string& fileName) {
  Observe();
  Log("play " + ElementTag() + " walk map " + fileName);
  return 0;
}

inline void CHeadlessWorld::ShowStaticPicture(const std::string& file, float seconds, int ctx) {
  if (m_picture.active) Pay(m_picture); // a new picture replaces the one on show
  m_picture = MakeOwed("picture " + file, SClipReport::To(ctx), seconds);
}

inline void CHeadlessWorld::FinishAnimations() {
  for (auto& c : m_characters) c->Finish();
  for (auto& h : m_hotpoints) h->Finish();
}

inline void CHeadlessWorld::StartFadeIn(float seconds, SClipReport report) {
  if (m_fade.active) Pay(m_fade);
  m_fadeOut = false;
  m_fade = MakeOwed("fade in", report, seconds);
}

inline void CHeadlessWorld::StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) {
  if (m_fade.active) Pay(m_fade);
  m_fadeOut = true;
  m_pendingChange = end == EFadeOutEnd::ChangeLocation;
  m_fade = MakeOwed("fade out", report, seconds);
}

inline SoundHandle CHeadlessWorld::PlayFx(const std::string& name) {
  Observe();
  Log("sound effect " + name);
  auto sound = std::make_shared<CHeadlessSound>(*this, kFxSeconds);
  return sound;
}

inline SoundHandle CHeadlessWorld::PlayTalk(const std::string& name) {
  if (name.empty()) return {};
  Observe();
  Log("sound speech " + name);
  return std::make_shared<CHeadlessSound>(*this, kTalkSoundSeconds);
}

// ---- characters ----------------------------------------------------------------------------

inline void CHeadlessCharacter::Begin(const std::string& what, SClipReport report, float seconds) {
  if (m_owed.active) m_world.Pay(m_owed); // what it still owed is reported first
  m_walking = false;
  m_owed = m_world.MakeOwed(m_name + " " + what, report, seconds);
}

inline void CHeadlessCharacter::Walk(float x, float y, const std::string& what, SClipReport report) {
  if (!m_visible) {
    Begin("(hidden) does not walk to " + what, report, 0.0f);
    return;
  }
  const float distance = std::hypot(x - m_x, y - m_y);
  Begin("walks to " + what, report, distance / kWalkSpeed);
  m_walking = true;
  m_toX = x;
  m_toY = y;
  if (const int d = detail::DirectionTowards(m_x, m_y, x, y)) m_direction = d;
}

inline void CHeadlessCharacter::GoToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) {
  CHeadlessHotpoint* own = m_world.HotpointFor(hotpoint);
  if (!own) {
    m_world.Log("play " + m_world.ElementTag() + " " + m_name + " walks nowhere (no hotpoint)");
    if (report.report) {
      SOwed owed = m_world.MakeOwed(m_name + " finds no path", report, 0.0f);
      m_world.Pay(owed);
    }
    return;
  }
  Walk(own->WalkX(), own->WalkY(), own->ShortId(), report);
}

inline void CHeadlessCharacter::GoToAnimObject(ISceneCharacter* character, SClipReport report) {
  if (character == this) return; // neither walks nor reports
  auto* other = static_cast<CHeadlessCharacter*>(character);
  if (!other) return;
  Walk(other->m_x, other->m_y, other->m_name, report);
}

inline void CHeadlessCharacter::GoToXY(int x, int y, int ctx) {
  Walk(static_cast<float>(x), static_cast<float>(y), std::to_string(x) + "," + std::to_string(y),
       SClipReport::To(ctx));
}

inline void CHeadlessCharacter::PlayAnimation(const SAnimationRequest& request) {
  std::string what = "plays " + request.name;
  if (!request.voice.empty()) what += " voice " + request.voice;
  if (!request.soundEffect.empty()) what += " sfx " + request.soundEffect;
  if (!m_visible) {
    if (m_owed.active) m_world.Pay(m_owed);
    SOwed owed = m_world.MakeOwed(m_name + " (hidden) " + what, request.report, 0.0f);
    m_world.Pay(owed);
    return;
  }
  if (!request.text.empty()) what += " \"" + request.text + "\"";
  Begin(what, request.report, detail::AnimationSeconds(request.text));
}

inline void CHeadlessCharacter::Turn(int direction, const std::string& what, SClipReport report) {
  Begin("turns to " + what, report, m_visible ? kTurnSeconds : 0.0f);
  if (direction >= 1 && direction <= 8) m_turnTo = direction;
}

inline void CHeadlessCharacter::TurnTo(int direction, SClipReport report) {
  if (!m_visible && !report.report) { // the quiet turn of a placement
    if (direction >= 1 && direction <= 8) m_direction = direction;
    return;
  }
  Turn(direction, std::to_string(direction), report);
}

inline void CHeadlessCharacter::TurnToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) {
  CHeadlessHotpoint* own = m_world.HotpointFor(hotpoint);
  const int d = own ? detail::DirectionTowards(m_x, m_y, own->WalkX(), own->WalkY()) : 0;
  Turn(d, own ? own->ShortId() : std::string("nothing"), report);
}

inline void CHeadlessCharacter::TurnToAnimObject(ISceneCharacter* character, SClipReport report) {
  auto* other = static_cast<CHeadlessCharacter*>(character);
  const int d = other ? detail::DirectionTowards(m_x, m_y, other->m_x, other->m_y) : 0;
  Turn(d, other ? other->m_name : std::string("nobody"), report);
}

inline void CHeadlessCharacter::TurnToXY(int x, int y, SClipReport report) {
  const int d = detail::DirectionTowards(m_x, m_y, static_cast<float>(x), static_cast<float>(y));
  Turn(d, std::to_string(x) + "," + std::to_string(y), report);
}

inline void CHeadlessCharacter::Update(float dt) {
  if (!m_owed.active) return;
  m_owed.remaining -= dt;
  if (m_owed.remaining > 0.0f) return;
  if (m_walking) {
    m_x = m_toX;
    m_y = m_toY;
    m_walking = false;
  }
  if (m_turnTo) {
    m_direction = m_turnTo;
    m_turnTo = 0;
  }
  m_world.Pay(m_owed);
}

// ---- hotpoints -----------------------------------------------------------------------------

inline void CHeadlessHotpoint::PlayAnimation(const SAnimationRequest& request,
                                             EAnimationStart start) {
  if (m_owed.active) m_world.Pay(m_owed);
  std::string what = ShortId() + " plays " + request.name;
  if (!request.voice.empty()) what += " voice " + request.voice;
  if (!request.soundEffect.empty()) what += " sfx " + request.soundEffect;
  if (start == EAnimationStart::WhenIdle) what += " after its idle";
  if (!request.text.empty()) what += " \"" + request.text + "\"";
  m_owed = m_world.MakeOwed(what, request.report, detail::AnimationSeconds(request.text));
}

} // namespace vt::headless
