// The clip runner: plays the running clip element by element, counts the elements that were
// started and have not reported, turns delayed elements into timed events and does the
// end-of-clip work.
//
// Safety rules on top of the plain stepping:
// - every start, end, drop and abort begins a new clip run (m_nClipRun); a step stops
//   touching the game as soon as an element's Play has ended or replaced its run (a clip that
//   loaded the next act lives on in the retired model only until the step returns);
// - a failed element drops the clip with its end-of-clip work, so a skip always ends;
// - a pass over the timed events notices a cleared list by its generation, not its size;
// - clearing the timed events releases the pending counts of the running clip's unfired ones.

#include <algorithm>

#include "platform/AsciiText.h"
#include "logic/Clip.h"
#include "logic/Game.h"
#include "platform/DataLimits.h"
#include "platform/log/Loging.h"

namespace {

// The current element starts together with the next one (the runner does not wait for it).
bool StartsTogether(const std::string& current, const std::string& next) {
  if (current.empty()) return false;
  if (current == next) return true;
  if (next.empty()) return false;
  const char c = current[0];
  const char n = next[0];
  const bool digits = c >= '0' && c <= '9' && n >= '0' && n <= '9';
  return digits && (c != '0' || n == '0');
}

// The four parts of the end-of-clip work; each does nothing the second time.
void EndOfClipWork(CGame* game) {
  game->ReturnHotpointsToIdle();
  game->StopSkipping();
  game->ResetCharactersToIdle();
  game->RestoreCharacterDirections();
}

constexpr float kSkipStep = 0.03f;

// What tells a skip that the clip moves on: a new run or element, a report, a fired event.
struct SSkipProgress {
  unsigned run = 0;
  const CClip* clip = nullptr;
  int index = -1;
  int pending = 0;
  int unfired = 0;
  bool operator==(const SSkipProgress&) const = default;
};

// The running clip's delayed elements that have not fired, and the time to the first of them.
int UnfiredEvents(const CGame& game, float* nextIn) {
  int unfired = 0;
  float next = -1.0f;
  for (const auto& event : game.GetTimedEvents()) {
    if (!event || event->fired || event->run != game.GetClipRun()) continue;
    ++unfired;
    const float left = event->delay - event->elapsed;
    if (next < 0.0f || left < next) next = left;
  }
  if (nextIn) *nextIn = next;
  return unfired;
}

SSkipProgress SkipProgressOf(const CGame& game) {
  const CClip* clip = game.GetRunningClip();
  return {game.GetClipRun(), clip, clip ? clip->m_nIndex : -1, game.GetPendingCount(),
          UnfiredEvents(game, nullptr)};
}

// The time one skip step gives the timed events. When every element still under way is a
// delayed one waiting to fire, nothing else can happen before the first of them: the time
// up to it passes in one step, so a delay of any length is skipped at once, in order.
float SkipTimeStep(const CGame& game) {
  float next = 0.0f;
  const int unfired = UnfiredEvents(game, &next);
  if (unfired == 0 || unfired != game.GetPendingCount() || !(next > kSkipStep)) return kSkipStep;
  return next;
}

} // namespace

// ---- stepping -----------------------------------------------------------------------------

// Marks a step loop on the stack: a report made while one of its elements plays is taken by
// this loop (CGame::ContinueClip counts it) instead of stepping the clip from inside the
// element, so a clip of any length never nests one step in another. A loop started inside
// another (an element that starts another clip) keeps its own count.
class CGame::CStepLoop {
public:
  CStepLoop(CGame& game, const CClip* clip)
      : m_game(game), m_clip(game.m_pSteppingClip), m_run(game.m_nSteppingRun),
        m_advances(game.m_nAdvances), m_advanceCtx(game.m_nAdvanceCtx) {
    ++m_game.m_nStepDepth;
    m_game.m_pSteppingClip = clip;
    m_game.m_nSteppingRun = game.m_nClipRun;
    m_game.m_nAdvances = 0;
  }
  ~CStepLoop() {
    --m_game.m_nStepDepth;
    m_game.m_pSteppingClip = m_clip;
    m_game.m_nSteppingRun = m_run;
    m_game.m_nAdvances = m_advances;
    m_game.m_nAdvanceCtx = m_advanceCtx;
  }
  CStepLoop(const CStepLoop&) = delete;
  CStepLoop& operator=(const CStepLoop&) = delete;

  // Takes one advance a report asked for; its ctx into *ctx.
  bool TakeAdvance(int* ctx) {
    if (m_game.m_nAdvances == 0) return false;
    --m_game.m_nAdvances;
    *ctx = m_game.m_nAdvanceCtx;
    return true;
  }

private:
  CGame& m_game;
  const CClip* m_clip;
  unsigned m_run;
  int m_advances;
  int m_advanceCtx;
};

int CClip::Step(int ctx) {
  CGame* game = CGame::GetInstance();
  CGame::CStepLoop loop(*game, this);
  bool goOn = false;
  const int result = StepOnce(ctx, &goOn);
  // The element's own report, or its start together with the next, moves the clip on here.
  while (goOn) {
    if (!loop.TakeAdvance(&ctx) && !(!m_bWait && game->m_pLocation)) break;
    ++m_nIndex;
    StepOnce(ctx, &goOn);
  }
  return result;
}

int CClip::StepOnce(int ctx, bool* goOn) {
  CGame* game = CGame::GetInstance();
  *goOn = false;
  m_bWait = true;
  game->SetIdleElapsed(0.0f); // every step restarts the boredom clock
  const int count = GetElementCount();

  if (m_nIndex >= count) { // past the last element: the clip ends here
    if (game->m_pRunningClip == this) {
      EndOfClipWork(game);
      game->m_pRunningClip = nullptr;
      ++game->m_nClipRun;
      game->ResumeQueuedLook();
    }
    return 0;
  }
  if (game->m_pRunningClip != this) { // not the running clip: stepping it would mix two clips
    VT_LOG("Astel", WARN_LOG_LEVEL, "CClip::Step",
           "Clip \"%s\" is not the running clip; not stepped", m_strId.c_str());
    return 0;
  }
  CClipElement* element = GetElement(m_nIndex);
  if (!element) {
    VT_LOG("Astel", WARN_LOG_LEVEL, "CClip::Step",
           "Clip \"%s\" has no element at %d (not read); the clip stops", m_strId.c_str(),
           m_nIndex);
    game->DropClip();
    return 0;
  }
  if (game->PostponeStep(ctx)) return 1; // the next frame plays it
  ++game->m_nFrameElements;
  CClipElement* next = GetElement(m_nIndex + 1);
  if (next && StartsTogether(element->GetGroup(), next->GetGroup())) m_bWait = false;

  const unsigned run = game->m_nClipRun;
  int result = 1;
  if (!element->GetGroup().empty() && element->GetDelay() > 0.0f) {
    game->AddTimedEvent(element, ctx, m_nIndex == count - 1 ? 1 : 0);
    ++game->m_nPending;
  } else {
    ++game->m_nPending;
    result = element->Play(ctx);
    // Play may have ended this run (an element failed, the clip was aborted, another clip
    // started) or replaced the whole game model: touch nothing of it any more.
    if (game->m_nClipRun != run || game->m_pRunningClip != this) return result;
    if (result == 0) {
      VT_LOG("Astel", WARN_LOG_LEVEL, "CClip::Step",
             "Clip \"%s\": element %d (%s \"%s\") failed; the clip stops", m_strId.c_str(),
             m_nIndex, element->GetKindName(), element->GetId().c_str());
      game->DropClip();
      return 0;
    }
  }
  *goOn = true;
  return result;
}

bool CGame::FrameFull() const {
  return m_nFrameElements >= vt::limits::kMaxClipElementsPerFrame || (m_FrameFull && m_FrameFull());
}

bool CGame::PostponeStep(int ctx) {
  if (!FrameFull()) return false;
  m_PostponedStep = {true, ctx, m_nClipRun};
  ++m_nPending;
  VT_LOG("Astel", TRACE_LOG_LEVEL, "CGame::PostponeStep",
         "The frame has decoded all it may; clip \"%s\" goes on in the next frame",
         m_pRunningClip ? m_pRunningClip->GetId().c_str() : "");
  return true;
}

bool CGame::RunPostponedStep() {
  m_nFrameElements = 0; // a new frame of play
  return RunPostponed();
}

bool CGame::RunPostponed() {
  if (!m_PostponedStep.set) return false;
  const SPostponedStep step = m_PostponedStep;
  m_PostponedStep = {};
  if (step.run != m_nClipRun || !m_pRunningClip) return false; // that run has ended
  if (m_nPending > 0) --m_nPending;
  m_pRunningClip->Step(step.ctx);
  return true;
}

int CGame::RunClip(CClip* clip, int ctx) {
  // A clip started from outside the runner (a click, an item used, a location entered after
  // a fade) has a frame's allowance of its own; one an element starts shares its step's.
  if (m_nStepDepth == 0) m_nFrameElements = 0;
  StartClip(clip, ctx);
  return clip ? clip->Step(ctx) : 0;
}

int CGame::ContinueClip(int ctx, bool done) {
  if (done && m_nPending > 0) --m_nPending;
  if ((m_nPending == 0 || !done) && m_pRunningClip) {
    // The step loop on the stack moves its clip on; a report for any other run steps here.
    if (m_pSteppingClip == m_pRunningClip && m_nSteppingRun == m_nClipRun) {
      ++m_nAdvances;
      m_nAdvanceCtx = ctx;
      return 1;
    }
    ++m_pRunningClip->m_nIndex;
    return m_pRunningClip->Step(ctx);
  }
  if (m_nPending == 0 && m_bEndClipRequested) {
    EndClip();
    m_bEndClipRequested = false;
  }
  return 1;
}

int CGame::ContinueClip(int ctx, bool done, unsigned run) {
  if (run != m_nClipRun) {
    VT_LOG("Astel", TRACE_LOG_LEVEL, "CGame::ContinueClip",
           "A completion of an earlier clip (run %u, now %u) is ignored", run, m_nClipRun);
    return 1;
  }
  return ContinueClip(ctx, done);
}

// ---- ending -------------------------------------------------------------------------------

void CGame::EndClip() {
  m_PostponedStep = {};
  ReturnHotpointsToIdle();
  m_bSkipping = false;
  ResetCharactersToIdle();
  m_nPending = 0;
  if (m_pRunningClip) ++m_nClipRun;
  m_pRunningClip = nullptr;
  RestoreCharacterDirections();
  ResumeQueuedLook();
}

void CGame::AbortClip() {
  m_PostponedStep = {};
  m_QueuedLooks.clear();
  if (!m_pRunningClip) return;
  ClearTimedEvents();
  m_pRunningClip = nullptr;
  m_nPending = 0;
  ++m_nClipRun;
  m_bEndClipRequested = false;
  m_AnimatingHotpoints.clear(); // they belong to a location the caller is leaving
}

void CGame::DropClip() {
  m_PostponedStep = {};
  m_QueuedLooks.clear();
  ClearTimedEvents();
  EndOfClipWork(this);
  m_pRunningClip = nullptr;
  m_nPending = 0;
  ++m_nClipRun;
  m_bEndClipRequested = false;
}

// ---- timed events -------------------------------------------------------------------------

void CGame::AddTimedEvent(CClipElement* element, int ctx, int last) {
  if (!element) return;
  auto event = std::make_unique<STimedEvent>();
  event->delay = element->GetDelay();
  event->context = ctx;
  event->target = element;
  event->last = last;
  event->run = m_nClipRun;
  m_TimedEvents.push_back(std::move(event));
}

void CGame::UpdateTimedEvents(float dt) {
  const unsigned generation = m_nTimedEventsGeneration;
  // The size is read on every turn: events appended while playing are visited in this pass.
  for (size_t i = 0; i < m_TimedEvents.size(); ++i) {
    STimedEvent* event = m_TimedEvents[i].get();
    if (!event) continue;
    event->elapsed += dt;
    if (!(event->elapsed >= event->delay) || !event->target) continue; // NaN never fires
    // A frame that has decoded or started all it may leaves the events due to the next one.
    if (FrameFull()) continue;
    ++m_nFrameElements;
    // Taken out of the list before it plays: Play may append, clear or refill the list.
    const std::unique_ptr<STimedEvent> fired = std::move(m_TimedEvents[i]);
    fired->fired = 1;
    if (fired->run != m_nClipRun) continue; // left over from a clip that has ended
    if (fired->last == 1) m_bEndClipRequested = true;
    const int result = fired->target->Play(fired->context);
    if (m_nTimedEventsGeneration != generation) return; // a load or location change cleared it
    if (result == 0 && fired->run == m_nClipRun && m_pRunningClip) {
      // It will never report: the clip would wait for it for ever.
      VT_LOG("Astel", WARN_LOG_LEVEL, "CGame::UpdateTimedEvents",
             "A delayed element (%s \"%s\") failed; the clip stops", fired->target->GetKindName(),
             fired->target->GetId().c_str());
      DropClip();
      return;
    }
  }
  // Fired events leave empty entries; drop them so a long stay in one location does not
  // make every frame walk a growing list.
  std::erase_if(m_TimedEvents, [](const std::unique_ptr<STimedEvent>& event) { return !event; });
}

void CGame::FireAllTimedEvents() {
  std::vector<STimedEvent*> events;
  for (const auto& event : m_TimedEvents)
    if (event) events.push_back(event.get());
  std::stable_sort(events.begin(), events.end(),
                   [](const STimedEvent* a, const STimedEvent* b) { return a->delay < b->delay; });
  const unsigned generation = m_nTimedEventsGeneration;
  m_bSkipping = true;
  for (STimedEvent* event : events) {
    // The events stay owned by the list until it is cleared, so the pointers hold.
    if (!event->target || event->fired) continue;
    if (event->last == 1) m_bEndClipRequested = true;
    event->fired = 1;
    const unsigned run = event->run;
    const int result = event->target->Play(event->context);
    if (m_nTimedEventsGeneration != generation) break;
    if (result == 0 && run == m_nClipRun && m_pRunningClip) {
      DropClip();
      break;
    }
  }
  // A list already cleared by a fired element may hold a new location's events: keep them.
  if (m_nTimedEventsGeneration == generation) ClearTimedEvents();
  m_bSkipping = false;
}

void CGame::ClearTimedEvents() {
  // Each unfired event of the running clip holds one pending count that no report will ever
  // lower (a location load clears the list while the clip goes on): release it.
  if (m_pRunningClip) {
    int unfired = 0;
    for (const auto& event : m_TimedEvents)
      if (event && !event->fired && event->run == m_nClipRun) ++unfired;
    m_nPending = std::max(0, m_nPending - unfired);
  }
  m_TimedEvents.clear();
  m_TimedEvents.shrink_to_fit();
  ++m_nTimedEventsGeneration;
}

// ---- hotpoints and characters at the end of a clip ----------------------------------------

void CGame::AddAnimatingHotpoint(ISceneHotpoint* hotpoint) {
  if (!hotpoint) return;
  if (m_pLocation && m_pLocation->IsIdleOnFinish()) return; // the scene returns them itself
  const std::string id = hotpoint->GetId();
  for (const auto& known : m_AnimatingHotpoints)
    if (vt::text::EqualsNoCase(known, id)) return;
  m_AnimatingHotpoints.push_back(id);
}

void CGame::ReturnHotpointsToIdle() {
  if (m_pLocation && m_pLocation->IsIdleOnFinish()) return;
  // Resolved by id now: hotpoints of a location left meanwhile are simply not found.
  if (m_pLocation)
    for (const auto& id : m_AnimatingHotpoints)
      if (ISceneHotpoint* hotpoint = m_pLocation->GetHotpointById(id)) hotpoint->ReturnToIdle();
  m_AnimatingHotpoints.clear();
}

void CGame::ResetCharactersToIdle() {
  if (!m_pLocation) return;
  const int count = m_pLocation->GetCharacterCount();
  for (int i = 0; i < count; ++i)
    if (ISceneCharacter* character = m_pLocation->GetCharacter(i)) character->ResetToIdle();
}

void CGame::RestoreCharacterDirections() {
  const int tevoDirection = m_nSavedTevoDirection;
  const int bramselDirection = m_nSavedBramselDirection;
  m_nSavedTevoDirection = -1;
  m_nSavedBramselDirection = -1;
  if (tevoDirection == -1 || bramselDirection == -1 || !m_pLocation) return;
  int tevoIndex = -1, bramselIndex = -1;
  ISceneCharacter* tevo = m_pLocation->GetCharacterDirection("Tevo", tevoIndex)
                              ? m_pLocation->GetCharacter(tevoIndex)
                              : nullptr;
  ISceneCharacter* bramsel = m_pLocation->GetCharacterDirection("Bramsel", bramselIndex)
                                 ? m_pLocation->GetCharacter(bramselIndex)
                                 : nullptr;
  if (!tevo || !bramsel) return;
  // Only real directions are turned to; anything else would reach the scene's tables.
  if (tevoDirection >= 1 && tevoDirection <= 8) tevo->TurnToDirection(tevoDirection);
  if (bramselDirection >= 1 && bramselDirection <= 8) bramsel->TurnToDirection(bramselDirection);
}

// ---- skipping -----------------------------------------------------------------------------

int CGame::SkipClip(const std::function<void(float dt)>& updateScene, int maxSteps,
                    const std::function<bool()>& frameFull) {
  const std::function<bool()>& full = frameFull ? frameFull : m_FrameFull;
  if (!m_bSkipping) return 0;
  if (m_pLocation) m_pLocation->StopSounds();
  StopActionSound();
  m_nFrameElements = 0; // each frame of a skip calls it once
  int steps = 0;
  int still = 0; // steps in a row in which the clip did not move on
  while (m_bSkipping && still < maxSteps) {
    const SSkipProgress before = SkipProgressOf(*this);
    RunPostponed();
    UpdateTimedEvents(SkipTimeStep(*this));
    // However long an element would play, it ends now; the next scene step reports it.
    if (m_bSkipping && m_pLocation) m_pLocation->FinishAnimations();
    if (updateScene) updateScene(kSkipStep);
    ++steps;
    still = SkipProgressOf(*this) == before ? still + 1 : 0;
    // The next frame goes on: a clip of many elements is skipped over several frames, each
    // starting at most the allowance of a frame of play.
    if (m_bSkipping &&
        ((full && full()) || m_nFrameElements >= vt::limits::kMaxClipElementsPerFrame))
      return steps;
  }
  if (m_bSkipping) { // something never reports: end the clip rather than spin
    VT_LOG(nullptr, WARN_LOG_LEVEL, "CGame::SkipClip",
           "Clip \"%s\" did not end after %d skip steps (element %d waited through the last %d); "
           "it is stopped and its remaining elements are not played",
           m_pRunningClip ? m_pRunningClip->GetId().c_str() : "", steps,
           m_pRunningClip ? m_pRunningClip->m_nIndex : -1, still);
    DropClip();
  }
  return steps;
}

ISceneHotpoint* CGame::GetClickedHotpoint(int ctx) {
  return m_pLocation ? m_pLocation->GetHotpoint(ctx) : nullptr;
}
