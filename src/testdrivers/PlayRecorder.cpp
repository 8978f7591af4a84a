/*
 * Sits between the game's clips and the scene, writes a timed trace of what they ask for and
 * checks that each promised report comes back once. The recorder puts a wrapping location and
 * fader into the game's services; wrapped characters and hotpoints log a request, then pass it to
 * the real object. Requests that expect a report wait in m_owed under their clip run and ctx until
 * OnReport pays them off. Observe compares the game with what was last seen and logs the changes,
 * so a change undone between two calls goes unnoticed.
 */
#include "testdrivers/PlayRecorder.h"

#include <cstdio>

#include "logic/Game.h"
#include "logic/GameState.h"
#include "scene/AnimatedObject.h"
#include "scene/Hotpoint.h"
#include "scene/SceneBindings.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

namespace vt::play {

namespace {

// The part after the last backslash: "act\room\door" gives "door", and an id without one stays
// whole.
std::string ShortId(const std::string& id) {
  const size_t slash = id.find_last_of('\\');
  return slash == std::string::npos ? id : id.substr(slash + 1);
}

// A null character is allowed: the cast then gives null too, and the general name is returned.
std::string NameOf(ISceneCharacter* character) {
  auto* object = dynamic_cast<CAnimatedObject*>(character);
  return object ? object->GetName() : std::string("(character)");
}

std::string Describe(const SAnimationRequest& request) {
  std::string what = "plays " + request.name;
  if (!request.voice.empty()) what += " voice " + request.voice;
  if (!request.soundEffect.empty()) what += " sfx " + request.soundEffect;
  if (!request.text.empty()) what += " \"" + request.text + "\"";
  return what;
}

} // namespace

// A character of the scene, its requests recorded.
class CRecordingCharacter : public ISceneCharacter {
public:
  CRecordingCharacter(CPlayRecorder& recorder, CRecordingLocation& location, ISceneCharacter* inner)
      : m_recorder(recorder), m_location(location), m_inner(inner), m_name(NameOf(inner)) {}
  ISceneCharacter* Inner() const { return m_inner; }

  void GoToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) override {
    // Recorded before the real call, because a report may come from inside that call and OnReport
    // must already find the request. The other recorded moves keep the same order.
    Record("walks to " + IdOf(hotpoint), report);
    m_inner->GoToHotpoint(m_location.Unwrap(hotpoint), report);
    // A walk to a hotpoint aims at its position plus the start offset: x 200 with offset -30 is
    // checked as 170. Without a scene hotpoint behind it there is nothing to compare.
    if (CHotpoint* real = SceneHotpointOf(m_location.Unwrap(hotpoint)))
      CheckDestination(real->GetX() + real->GetStartOffsetX(),
                       real->GetY() + real->GetStartOffsetY());
  }
  void GoToAnimObject(ISceneCharacter* character, SClipReport report) override {
    Record("walks to " + NameOf(m_location.Unwrap(character)), report);
    m_inner->GoToAnimObject(m_location.Unwrap(character), report);
  }
  void GoToXY(int x, int y, int ctx) override {
    // This call has a bare ctx and no choice about reporting, so a report is always expected.
    Record("walks to " + std::to_string(x) + "," + std::to_string(y), SClipReport::To(ctx));
    m_inner->GoToXY(x, y, ctx);
    if (x >= 0) CheckDestination(x, y); // a negative x asks for a free point on a circle
  }
  void PlayAnimation(const SAnimationRequest& request) override {
    Record(Describe(request), request.report);
    m_inner->PlayAnimation(request);
  }
  // The resets carry no report, so nothing is owed and they pass through without a trace line.
  void ResetAnimation() override { m_inner->ResetAnimation(); }
  void ResetToIdle() override { m_inner->ResetToIdle(); }
  void SetPosition(int x, int y) override {
    m_inner->SetPosition(x, y);
    m_recorder.Log(m_name + " placed at " + std::to_string(x) + "," + std::to_string(y));
  }
  int GetX() const override { return m_inner->GetX(); }
  int GetY() const override { return m_inner->GetY(); }
  bool IsVisible() const override { return m_inner->IsVisible(); }
  void SetVisible(bool visible) override { m_inner->SetVisible(visible); }
  void TurnTo(int direction, SClipReport report) override {
    Record("turns to direction " + std::to_string(direction), report);
    m_inner->TurnTo(direction, report);
  }
  void TurnToDirection(int direction) override { m_inner->TurnToDirection(direction); }
  void TurnToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) override {
    Record("turns to " + IdOf(hotpoint), report);
    m_inner->TurnToHotpoint(m_location.Unwrap(hotpoint), report);
  }
  void TurnToAnimObject(ISceneCharacter* character, SClipReport report) override {
    Record("turns to " + NameOf(m_location.Unwrap(character)), report);
    m_inner->TurnToAnimObject(m_location.Unwrap(character), report);
  }
  void TurnToXY(int x, int y, SClipReport report) override {
    Record("turns to " + std::to_string(x) + "," + std::to_string(y), report);
    m_inner->TurnToXY(x, y, report);
  }

private:
  // A walk that started for another pixel than the one asked (the scene's fallback).
  void CheckDestination(int x, int y) {
    // Read after the real call, since only then has the character chosen its destination. One that
    // is not walking, perhaps because it already stands there, is not compared.
    auto* object = dynamic_cast<CAnimatedObject*>(m_inner);
    if (!object || !object->IsWalking()) return;
    if (object->GetDestinationX() == x && object->GetDestinationY() == y) return;
    // Counted apart from the errors: asked for 300,200 and walking to 290,205 is a redirected
    // walk, not a broken one.
    ++m_recorder.MutableCounts().walksRedirected;
    m_recorder.Log(m_name + " walks to " + std::to_string(object->GetDestinationX()) + "," +
                   std::to_string(object->GetDestinationY()) + " instead of " + std::to_string(x) +
                   "," + std::to_string(y));
  }
  static std::string IdOf(ISceneHotpoint* hotpoint) {
    return hotpoint ? ShortId(hotpoint->GetId()) : "(no hotpoint)";
  }
  // Gives the request a test for being finished, the character being idle, by which OnReport tells
  // apart requests with the same ctx. The test keeps a bare pointer, so the character must outlive
  // the request. A character that is no CAnimatedObject counts as finished at once.
  void Record(const std::string& what, SClipReport report) {
    auto* object = dynamic_cast<CAnimatedObject*>(m_inner);
    m_recorder.Request(m_name + " " + what, report,
                       [object] { return !object || object->IsIdle(); });
  }

  CPlayRecorder& m_recorder;
  CRecordingLocation& m_location;
  // Not owned; the wrapper must not be used after the real character is gone.
  ISceneCharacter* m_inner;
  // Taken once when the wrapper is made, so trace lines keep one name throughout.
  std::string m_name;
};

// A graphic hotpoint of the scene, its requests and changes recorded.
class CRecordingHotpoint : public ISceneHotpoint {
public:
  CRecordingHotpoint(CPlayRecorder& recorder, ISceneHotpoint* inner)
      : m_recorder(recorder), m_inner(inner) {}
  ISceneHotpoint* Inner() const { return m_inner; }

  std::string GetId() const override { return m_inner->GetId(); }
  void PlayAnimation(const SAnimationRequest& request, EAnimationStart start) override {
    // No finished test is passed, so among hotpoint requests with the same ctx the oldest is paid
    // first.
    m_recorder.Request(ShortId(GetId()) + " " + Describe(request) +
                           (start == EAnimationStart::WhenIdle ? " when idle" : ""),
                       request.report);
    m_inner->PlayAnimation(request, start);
  }
  void ReturnToIdle() override { m_inner->ReturnToIdle(); }
  void SetIdleAnimation(const std::string& name) override {
    m_inner->SetIdleAnimation(name);
    // Changes of clip or location that are not yet logged come before this line, which keeps the
    // trace in order.
    m_recorder.Observe();
    m_recorder.Log(ShortId(GetId()) + " idle animation " + name);
  }
  bool IsVisible() const override { return m_inner->IsVisible(); }
  void SetVisible(bool visible) override {
    // Read before the call, so showing what is already visible is still passed on but adds no
    // line.
    const bool was = m_inner->IsVisible();
    m_inner->SetVisible(visible);
    if (was == visible) return;
    m_recorder.Observe();
    m_recorder.Log(ShortId(GetId()) + (visible ? " shown" : " hidden"));
  }
  int GetOffsetX() const override { return m_inner->GetOffsetX(); }
  int GetOffsetY() const override { return m_inner->GetOffsetY(); }
  void SetOffset(int x, int y) override { m_inner->SetOffset(x, y); }
  int GetDepth() const override { return m_inner->GetDepth(); }
  void SetDepth(int depth) override { m_inner->SetDepth(depth); }

private:
  CPlayRecorder& m_recorder;
  ISceneHotpoint* m_inner;
};

CRecordingLocation::CRecordingLocation(CPlayRecorder& recorder, ISceneLocation* inner)
    : m_recorder(recorder), m_inner(inner) {}

CRecordingLocation::~CRecordingLocation() = default;

// Takes a wrapper or a real hotpoint and gives the real one; null stays null. Real scene objects
// must be handed their own kind, as they know nothing of the wrappers.
ISceneHotpoint* CRecordingLocation::Unwrap(ISceneHotpoint* hotpoint) const {
  auto* wrapped = dynamic_cast<CRecordingHotpoint*>(hotpoint);
  return wrapped ? wrapped->Inner() : hotpoint;
}

ISceneCharacter* CRecordingLocation::Unwrap(ISceneCharacter* character) const {
  auto* wrapped = dynamic_cast<CRecordingCharacter*>(character);
  return wrapped ? wrapped->Inner() : character;
}

// Keeps one wrapper for each real hotpoint, so asking twice gives the same pointer and comparing
// pointers still works. The map owns the wrappers and callers only borrow them.
ISceneHotpoint* CRecordingLocation::Wrap(ISceneHotpoint* hotpoint) {
  if (hotpoint == nullptr) return nullptr;
  auto& wrapped = m_hotpoints[hotpoint];
  if (!wrapped) wrapped = std::make_unique<CRecordingHotpoint>(m_recorder, hotpoint);
  return wrapped.get();
}

ISceneCharacter* CRecordingLocation::Wrap(ISceneCharacter* character) {
  if (character == nullptr) return nullptr;
  auto& wrapped = m_characters[character];
  // The character also gets this location, which it needs to unwrap the targets of its walks and
  // turns.
  if (!wrapped) wrapped = std::make_unique<CRecordingCharacter>(m_recorder, *this, character);
  return wrapped.get();
}

int CRecordingLocation::ChangeLocation(const std::string& actFolder, const std::string& location,
                                       const SLocationChange& change) {
  // The change counts as finished once the screen fader has stopped.
  m_recorder.Request("change to " + actFolder + "\\" + location +
                         (change.fadeOut ? " after a fade-out" : ""),
                     change.report, [] { return !CScreenFader::GetInstance()->IsActive(); });
  const int result = m_inner->ChangeLocation(actFolder, location, change);
  // Looks again at once, so the new location is logged here and not at some later request.
  m_recorder.Observe();
  return result;
}

bool CRecordingLocation::ShowStaticPicture(const std::string& file, float seconds, int ctx) {
  char text[64];
  std::snprintf(text, sizeof text, " for %.2f s", double(seconds));
  // A picture that cannot be shown owes no report: the element goes on at once.
  const bool shown = m_inner->ShowStaticPicture(file, seconds, ctx);
  // Recorded after the real call, unlike the other requests, because only its result tells whether
  // a report is owed. It therefore relies on the report not arriving inside that call.
  m_recorder.Request("static picture " + file + text + (shown ? "" : " (cannot be shown)"),
                     shown ? SClipReport::To(ctx) : SClipReport{ctx, false});
  return shown;
}

void CRecordingFader::StartFadeIn(float seconds, SClipReport report) {
  // The test runs later, when a report arrives, so it does not matter that the fader has not
  // started yet.
  m_recorder.Request("fade in", report, [this] { return !m_inner->IsActive(); });
  m_inner->StartFadeIn(seconds, report);
}

void CRecordingFader::StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) {
  m_recorder.Request("fade out", report, [this] { return !m_inner->IsActive(); });
  m_inner->StartFadeOut(seconds, report, end);
}

// The real services are kept first, as the wrappers are built around them and the destructor needs
// them. Only the location and the fader are exchanged in the copy; the other services stay real.
// The scene location is set as well, because the game takes it separately.
CPlayRecorder::CPlayRecorder() {
  CGame* game = CGame::GetInstance();
  m_real = game->GetServices();
  m_location = std::make_unique<CRecordingLocation>(*this, m_real.location);
  m_fader = std::make_unique<CRecordingFader>(*this, m_real.fader);
  SGameServices services = m_real;
  services.location = m_location.get();
  services.fader = m_fader.get();
  game->SetServices(services);
  game->SetSceneLocation(m_location.get());
  SetClipReportObserver([this](int ctx, unsigned run) { OnReport(ctx, run); });
}

// The observer holds this recorder's pointer, so it is cleared first. The real services go back
// before the members are destroyed, or the game would be left with pointers to dead wrappers.
CPlayRecorder::~CPlayRecorder() {
  SetClipReportObserver({});
  CGame* game = CGame::GetInstance();
  game->SetServices(m_real);
  game->SetSceneLocation(m_real.location);
}

void CPlayRecorder::Log(const std::string& text) {
  char stamp[32];
  // The time is padded to nine places, so 12.5 becomes "   12.500 " and the lines align.
  std::snprintf(stamp, sizeof stamp, "%9.3f ", m_seconds);
  m_trace.push_back(stamp + text);
  if (m_echo) m_echo(m_trace.back());
}

// Names the running clip and its current index: clip "intro" at 4 gives "[intro#4]".
std::string CPlayRecorder::ElementTag() const {
  const CClip* clip = CGame::GetInstance()->GetRunningClip();
  if (!clip) return "[no clip]";
  return "[" + clip->GetId() + "#" + std::to_string(clip->m_nIndex) + "]";
}

void CPlayRecorder::Request(const std::string& what, SClipReport report,
                            std::function<bool()> finished) {
  // Brings the trace up to date first, so a clip's start is logged before its first request and
  // debts of an earlier run are settled.
  Observe();
  CGame* game = CGame::GetInstance();
  Log("play " + ElementTag() + " " + what + " ctx " + std::to_string(report.ctx) +
      (report.report ? " (reports)" : ""));
  // A request that expects no report is only logged and never enters m_owed.
  if (!report.report) return;
  ++m_counts.requests;
  if (!game->IsClipRunning()) {
    ++m_counts.requestsWithoutClip;
    Log("ERROR a report asked for while no clip runs: " + what);
  }
  // The run is part of the key because a later clip may use the same ctx numbers. Requests with an
  // equal key queue in the order they were asked. One made while no clip runs is owed too, after
  // its error.
  m_owed[{game->GetClipRun(), report.ctx}].push_back({what, std::move(finished)});
}

void CPlayRecorder::OnReport(int ctx, unsigned run) {
  CGame* game = CGame::GetInstance();
  auto owed = m_owed.find({run, ctx});
  // Nothing is owed under this run and ctx: the report came twice, or Observe has already written
  // the request off as never reported.
  if (owed == m_owed.end() || owed->second.empty()) {
    ++m_counts.doubleReports;
    auto clip = m_runClips.find(run);
    Log("ERROR a report with no request to pay: ctx " + std::to_string(ctx) + " of the run of " +
        (clip == m_runClips.end() ? std::string("no clip") : "clip " + clip->second));
    return;
  }
  auto& list = owed->second;
  size_t pick = 0;
  // Takes the first request that says it is finished, or the oldest when none does. If a walk
  // still under way and a completed turn share a ctx, the turn at index 1 is paid and the walk
  // stays owed.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].finished && list[i].finished()) {
      pick = i;
      break;
    }
  ++m_counts.reported;
  Log("done " + list[pick].what + " ctx " + std::to_string(ctx));
  list.erase(list.begin() + long(pick));
  // The list lives inside this map entry, so neither may be touched after the erase.
  if (list.empty()) m_owed.erase(owed);
  // The request is still paid, but a report for a run that is no longer the current one counts as
  // stale.
  if (run != game->GetClipRun()) {
    ++m_counts.staleReports;
    Log("ERROR the report came after its clip run had ended");
  }
  CheckPending();
}

// Counts each check that finds the value below zero, so one drop that lasts over several checks is
// counted several times.
void CPlayRecorder::CheckPending() {
  if (CGame::GetInstance()->GetPendingCount() < 0) {
    ++m_counts.pendingNegative;
    Log("ERROR the pending count is below 0");
  }
}

// Adds to a copy the debts that Observe has not written off yet. Those of a clip still running are
// left out, as they may still be paid; with no clip running every debt counts. Observe removes
// what it counts, so nothing is counted twice.
SPlayCounts CPlayRecorder::Counts() const {
  SPlayCounts counts = m_counts;
  const unsigned run = CGame::GetInstance()->GetClipRun();
  const bool clipRuns = CGame::GetInstance()->IsClipRunning();
  for (const auto& [key, list] : m_owed)
    if (key.first != run || !clipRuns) counts.unreported += int(list.size());
  return counts;
}

void CPlayRecorder::Observe() {
  CGame* game = CGame::GetInstance();
  CheckPending();
  const CClip* clip = game->GetRunningClip();
  const unsigned run = game->GetClipRun();
  // Both are compared: the run number catches the same clip starting again, and the id catches a
  // clip that ends without a new run.
  if (run != m_seenRun || (clip ? clip->GetId() : "") != m_seenClipId) {
    if (!m_seenClipId.empty()) Log("clip end " + m_seenClipId);
    // Requests of the run that ended and were never paid.
    for (auto it = m_owed.begin(); it != m_owed.end();) {
      // Debts of the current run stay even when its clip is gone, since their reports can still
      // arrive; Counts includes them meanwhile.
      if (it->first.first == run) {
        ++it;
        continue;
      }
      for (const SOwed& owed : it->second) Log("ERROR never reported: " + owed.what);
      m_counts.unreported += int(it->second.size());
      it = m_owed.erase(it);
    }
    m_seenRun = run;
    m_seenClipId = clip ? clip->GetId() : "";
    if (clip) {
      // Kept by run, so OnReport can name the clip of a run that is long over.
      m_runClips[run] = m_seenClipId;
      Log("clip start " + m_seenClipId);
      m_clipsStarted.push_back(m_seenClipId);
    }
  }
  if (game->GetActId() != m_seenAct) {
    m_seenAct = game->GetActId();
    if (!m_seenAct.empty()) Log("act " + m_seenAct + " begins");
  }
  const std::string location = m_location->GetName().empty() ? "(none)" : m_location->GetName();
  if (location != m_seenLocation) {
    Log("location " + m_seenLocation + " -> " + location);
    m_seenLocation = location;
  }
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers()) {
    // Only zero and non-zero are told apart, so a trigger going from 1 to 2 logs nothing.
    const bool state = trigger->GetState() != 0;
    auto seen = m_seenTriggers.find(trigger->GetName());
    if (seen != m_seenTriggers.end() && seen->second == state) continue;
    const bool known = seen != m_seenTriggers.end();
    m_seenTriggers[trigger->GetName()] = state;
    // A trigger seen for the first time is logged only when set, which keeps the trace from
    // opening with a list of cleared ones.
    if (known || state) Log("trigger " + trigger->GetName() + (state ? " set" : " cleared"));
  }
  // Once noted, the end stays noted for this recorder's life and is logged a single time. A loaded
  // game is asked for before its end is tested.
  if (!m_gameEnded && game->IsGameLoaded() && game->IsEndGame()) {
    m_gameEnded = true;
    Log("game ended");
  }
}

} // namespace vt::play
