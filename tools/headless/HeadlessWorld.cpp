/*
 * Plays the part of the game's scene without drawing: requests become lines in a timed trace and
 * are answered after a simulated duration. MakeOwed turns a request into an SOwed, Update counts
 * it down, and Pay tells CGame::ContinueClip that it is done, while Drop ends it silently.
 * Characters, hotpoints, the fader and the static picture share one clock, one trace and the
 * m_paid ledger. Observe compares the game logic with what was last seen and logs the differences,
 * so it is called around requests and reports to keep the trace in order. Time moves only in
 * Update.
 */
#include "headless/HeadlessWorld.h"

#include <cmath>
#include <cstdio>

#include "foundation/TextNoCase.h"
#include "logic/Clip.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/LogicLocation.h"

namespace vt::headless {

// The order fixes the indices that GetCharacter takes: 0 is Tevo, 1 is Bramsel.
CHeadlessWorld::CHeadlessWorld() {
  m_characters.push_back(std::make_unique<CHeadlessCharacter>(*this, "Tevo"));
  m_characters.push_back(std::make_unique<CHeadlessCharacter>(*this, "Bramsel"));
}

CHeadlessWorld::~CHeadlessWorld() = default;

// A fixed width of nine with three decimals keeps the trace in columns: 12.5 seconds gives "
// 12.500".
std::string CHeadlessWorld::Now() const {
  char text[32];
  std::snprintf(text, sizeof text, "%9.3f", m_seconds);
  return text;
}

// The line is kept in m_trace whether or not an echo stream is set.
void CHeadlessWorld::Log(const std::string& text) {
  m_trace.push_back(Now() + " " + text);
  if (m_echo) *m_echo << m_trace.back() << '\n';
}

// Names the clip and its current element, as in "[intro#3]", so a trace line shows which element
// made the request.
std::string CHeadlessWorld::ElementTag() const {
  const CGame* game = CGame::GetInstance();
  if (!game->m_pRunningClip) return "[no clip]";
  return "[" + game->m_pRunningClip->GetId() + "#" + std::to_string(game->m_pRunningClip->m_nIndex) + "]";
}

// Observe runs first, so that a clip start is logged before the clip's first request. The current
// clip run is stored to recognise a late report in Pay. A duration of 0 does not pay at once: the
// entry stays active until its owner's next update or an explicit Pay.
SOwed CHeadlessWorld::MakeOwed(const std::string& what, SClipReport report, float seconds) {
  Observe();
  SOwed owed;
  owed.active = true;
  owed.token = m_nextToken++;
  owed.ctx = report.ctx;
  owed.report = report.report;
  owed.run = CGame::GetInstance()->GetClipRun();
  owed.remaining = seconds;
  owed.what = what;
  // Only requests that must report get a ledger entry; the others just take time and end without a
  // call to the game.
  if (owed.report) {
    ++m_counts.requests;
    m_paid[owed.token] = false;
    if (!CGame::GetInstance()->m_pRunningClip) ++m_counts.requestsWithoutClip;
  }
  Log("play " + ElementTag() + " " + what + " ctx " + std::to_string(owed.ctx) +
      (owed.report ? " (reports)" : ""));
  return owed;
}

void CHeadlessWorld::Pay(SOwed& owed) {
  if (!owed.active) return;
  owed.active = false; // before the call: the game may make a new request at once
  if (!owed.report) return;
  // An SOwed can be copied, and each copy has its own active flag. The ledger goes by token, so a
  // second copy is still caught and the game is not continued twice for one request.
  auto it = m_paid.find(owed.token);
  if (it != m_paid.end() && it->second) {
    ++m_counts.doubleReports;
    Log("ERROR " + owed.what + " reported twice");
    return;
  }
  m_paid[owed.token] = true;
  ++m_counts.reported;
  // A request made in run 7 and finished in run 8 is stale. It is counted and still passed on,
  // together with its own run number.
  const bool stale = owed.run != CGame::GetInstance()->GetClipRun();
  if (stale) ++m_counts.staleReports;
  Log("done " + owed.what + " ctx " + std::to_string(owed.ctx) + (stale ? " (its clip run has ended)" : ""));
  // The continued clip may store a new request in the very slot that owed refers to, so owed is
  // not read after this call. Observe then logs what the call changed.
  CGame::GetInstance()->ContinueClip(owed.ctx, true, owed.run);
  Observe();
}

// Ends a request without continuing the clip. The token is marked as paid, so a copy paid later is
// logged as a double report.
void CHeadlessWorld::Drop(SOwed& owed) {
  if (!owed.active) return;
  owed.active = false;
  if (!owed.report) return;
  m_paid[owed.token] = true;
  ++m_counts.dropped;
  Log("stopped " + owed.what + " (no report)");
}

// Finds the world's own object by comparing addresses, without using the pointer given. Null or a
// hotpoint that is not in the current location gives nullptr.
CHeadlessHotpoint* CHeadlessWorld::HotpointFor(ISceneHotpoint* hotpoint) {
  for (auto& own : m_hotpoints)
    if (own.get() == hotpoint) return own.get();
  return nullptr;
}

// The two change flags cover the gap between the end of the fade out and the start of the fade in,
// when nothing else may be active. Sounds are not counted, so a playing sound does not keep the
// world busy.
bool CHeadlessWorld::Busy() const {
  if (m_fade.active || m_pendingChange || m_changeOnNextStep || m_picture.active) return true;
  for (const auto& c : m_characters)
    if (c->Busy()) return true;
  for (const auto& h : m_hotpoints)
    if (h->Busy()) return true;
  return false;
}

// A step does one of three things: it runs the fader, makes the waiting location change, or moves
// characters, hotpoints and the picture. The clock advances in each case.
void CHeadlessWorld::Update(float dt) {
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
    // The empty names tell ChangeNow to use the act and location stored when the fade out began.
    ChangeNow("", "", m_pendingReport, false);
    Observe();
    return;
  }
  for (size_t i = 0; i < m_characters.size(); ++i) m_characters[i]->Update(dt);
  for (size_t i = 0; i < m_hotpoints.size(); ++i) m_hotpoints[i]->Update(dt);
  if (m_picture.active) {
    m_picture.remaining -= dt;
    // The comparison is strict, unlike the fader's: a picture of 1 second with steps of 0.25 is at
    // exactly 0 after four steps and ends on the fifth.
    if (m_picture.remaining < 0.0f) Pay(m_picture);
  }
  Observe();
}

// Logs changes by comparing with the remembered state, so a second call without a change adds
// nothing except a repeated error for a negative pending count.
void CHeadlessWorld::Observe() {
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
    // A trigger seen for the first time is recorded silently; its starting state is not a change.
    if (it == m_seenTriggers.end()) {
      m_seenTriggers[trigger->GetName()] = trigger->GetState();
    } else if (it->second != trigger->GetState()) {
      it->second = trigger->GetState();
      Log("trigger " + trigger->GetName() + (trigger->GetState() ? " set" : " cleared"));
    }
  }
  const CClip* clip = game->m_pRunningClip;
  const unsigned run = game->GetClipRun();
  // A clip restarted at once keeps the same pointer, so the run number is compared too: going from
  // run 4 to 5 logs an end and a start. The id is kept as a copy, so the old clip need not exist
  // when its end is logged.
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

int CHeadlessWorld::ChangeLocation(const std::string& actFolder, const std::string& location,
                                          const SLocationChange& change) {
  Observe();
  // A change with a fade returns 0 straight away, and a location that cannot be loaded shows up
  // later as an error in the trace. Without a fade the result of ChangeNow is returned directly.
  if (change.fadeOut) {
    Log("play " + ElementTag() + " change to " + location + " (fades out)");
    m_pendingAct = actFolder;
    m_pendingLocation = location;
    m_pendingReport = change.report;
    // The fade out gets just the context number; the caller's full report waits in m_pendingReport
    // and goes to the fade in.
    StartFadeOut(kLocationFadeSeconds, {.ctx = change.report.ctx}, EFadeOutEnd::ChangeLocation);
    return 0;
  }
  return ChangeNow(actFolder, location, change.report, change.keepLogicStates);
}

// Replaces the hotpoints with one for each logic hotpoint. Positions are invented from the order
// in the list: the third stands at kHotpointX0 + 2 * kHotpointSpacing. A null location leaves the
// list empty.
void CHeadlessWorld::BuildHotpoints(CLogicLocation* location) {
  m_hotpoints.clear();
  if (!location) return;
  int i = 0;
  for (const auto& logic : location->GetHotpoints()) {
    m_hotpoints.push_back(std::make_unique<CHeadlessHotpoint>(
        *this, logic->GetId(), kHotpointX0 + kHotpointSpacing * i, kHotpointY));
    ++i;
  }
}

int CHeadlessWorld::ChangeNow(std::string act, std::string location, SClipReport report,
                                     bool keepLogicStates) {
  CGame* game = CGame::GetInstance();
  if (act.empty()) {
    act = m_pendingAct;
    location = m_pendingLocation;
  }
  // Copied before m_name changes, because the log line and the placement of the characters need
  // the location being left.
  const std::string left = m_name;
  for (auto& c : m_characters) c->Stop();
  CLogicLocation* logic = game->m_pAct ? game->m_pAct->FindLocation(location) : nullptr;
  // On failure the old name and hotpoints stay in place, though the characters have already been
  // stopped.
  if (!logic || !vt::text::EqualsNoCase(game->GetActId(), act)) {
    Log("ERROR location " + act + "\\" + location + " cannot be loaded");
    return -1;
  }
  // Saves the offsets and depth of the old hotpoints in their logic twins. This must happen before
  // BuildHotpoints destroys them; with keepLogicStates the logic's own values stand.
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
  // The way back: the new hotpoints take their state from the logic. Offsets are applied only
  // along with an idle animation, and a depth of -1 means that none is set.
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
  // The change's report travels with the fade in, so the clip that asked for the change goes on
  // only when the new location is fully shown.
  StartFadeIn(kLocationFadeSeconds, report);
  return 0;
}

ISceneCharacter* CHeadlessWorld::GetCharacter(int index) {
  if (index < 0 || index >= static_cast<int>(m_characters.size())) return nullptr;
  return m_characters[static_cast<size_t>(index)].get();
}

int CHeadlessWorld::GetCharacterCount() const { return static_cast<int>(m_characters.size()); }

// When no name matches, index is left untouched and 0 is returned, so the caller should set index
// beforehand.
int CHeadlessWorld::GetCharacterDirection(const std::string& name, int& index) {
  for (size_t i = 0; i < m_characters.size(); ++i)
    if (vt::text::EqualsNoCase(m_characters[i]->Name(), name)) {
      index = static_cast<int>(i);
      return m_characters[i]->Direction();
    }
  Log("no character " + name);
  return 0;
}

ISceneHotpoint* CHeadlessWorld::GetHotpoint(int index) {
  if (index < 0 || index >= static_cast<int>(m_hotpoints.size())) return nullptr;
  return m_hotpoints[static_cast<size_t>(index)].get();
}

ISceneHotpoint* CHeadlessWorld::GetHotpointById(const std::string& id) {
  for (auto& h : m_hotpoints)
    if (vt::text::EqualsNoCase(h->GetId(), id)) return h.get();
  return nullptr;
}

// Both conditions are needed: being in the location "Koniec", in upper or lower case, and the
// trigger "endgame" being set.
bool CHeadlessWorld::IsEndGame() {
  if (!vt::text::EqualsNoCase(m_name, "Koniec")) return false;
  const CTrigger* trigger = CGameState::GetInstance()->FindTrigger(std::string("endgame"));
  return trigger && trigger->GetState();
}

int CHeadlessWorld::SetTechMap(const std::string& fileName) {
  Observe();
  Log("play " + ElementTag() + " walk map " + fileName);
  return 0;
}

void CHeadlessWorld::ShowStaticPicture(const std::string& file, float seconds, int ctx) {
  if (m_picture.active) Pay(m_picture); // a new picture replaces the one on show
  m_picture = MakeOwed("picture " + file, SClipReport::To(ctx), seconds);
}

void CHeadlessWorld::FinishAnimations() {
  for (auto& c : m_characters) c->Finish();
  for (auto& h : m_hotpoints) h->Finish();
}

void CHeadlessWorld::StartFadeIn(float seconds, SClipReport report) {
  if (m_fade.active) Pay(m_fade);
  m_fadeOut = false;
  m_fade = MakeOwed("fade in", report, seconds);
}

// The running fade is paid before the flags are set, since the clip it continues may start a fade
// of its own and change them. m_pendingChange tells Update whether a location change follows.
void CHeadlessWorld::StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) {
  if (m_fade.active) Pay(m_fade);
  m_fadeOut = true;
  m_pendingChange = end == EFadeOutEnd::ChangeLocation;
  m_fade = MakeOwed("fade out", report, seconds);
}

SoundHandle CHeadlessWorld::PlayFx(const std::string& name) {
  Observe();
  Log("sound effect " + name);
  auto sound = std::make_shared<CHeadlessSound>(*this, kFxSeconds);
  return sound;
}

SoundHandle CHeadlessWorld::PlayTalk(const std::string& name) {
  // An empty name gives an empty handle and no trace line.
  if (name.empty()) return {};
  Observe();
  Log("sound speech " + name);
  return std::make_shared<CHeadlessSound>(*this, kTalkSoundSeconds);
}

// ---- characters ----------------------------------------------------------------------------

void CHeadlessCharacter::Begin(const std::string& what, SClipReport report, float seconds) {
  if (m_owed.active) m_world.Pay(m_owed); // what it still owed is reported first
  // A walk that is interrupted does not reach its target: the position changes only when Update
  // finishes a walk, so the character stays where it set out.
  m_walking = false;
  m_owed = m_world.MakeOwed(m_name + " " + what, report, seconds);
}

// The time is the straight distance divided by kWalkSpeed: from (0, 0) to (300, 400) it is 500 /
// kWalkSpeed seconds. A hidden character stays in place and its request ends on the next update.
void CHeadlessCharacter::Walk(float x, float y, const std::string& what, SClipReport report) {
  if (!m_visible) {
    Begin("(hidden) does not walk to " + what, report, 0.0f);
    return;
  }
  const float distance = std::hypot(x - m_x, y - m_y);
  Begin("walks to " + what, report, distance / kWalkSpeed);
  // Set after Begin, which clears the flag.
  m_walking = true;
  m_toX = x;
  m_toY = y;
  if (const int d = detail::DirectionTowards(m_x, m_y, x, y)) m_direction = d;
}

void CHeadlessCharacter::GoToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) {
  CHeadlessHotpoint* own = m_world.HotpointFor(hotpoint);
  if (!own) {
    m_world.Log("play " + m_world.ElementTag() + " " + m_name + " walks nowhere (no hotpoint)");
    // Without a target the report is still given, at once, so the clip does not wait for a walk
    // that never starts.
    if (report.report) {
      SOwed owed = m_world.MakeOwed(m_name + " finds no path", report, 0.0f);
      m_world.Pay(owed);
    }
    return;
  }
  Walk(own->WalkX(), own->WalkY(), own->ShortId(), report);
}

void CHeadlessCharacter::GoToAnimObject(ISceneCharacter* character, SClipReport report) {
  if (character == this) return; // neither walks nor reports
  auto* other = static_cast<CHeadlessCharacter*>(character);
  if (!other) return;
  Walk(other->m_x, other->m_y, other->m_name, report);
}

void CHeadlessCharacter::GoToXY(int x, int y, int ctx) {
  Walk(static_cast<float>(x), static_cast<float>(y), std::to_string(x) + "," + std::to_string(y),
       SClipReport::To(ctx));
}

void CHeadlessCharacter::PlayAnimation(const SAnimationRequest& request) {
  std::string what = "plays " + request.name;
  if (!request.voice.empty()) what += " voice " + request.voice;
  if (!request.soundEffect.empty()) what += " sfx " + request.soundEffect;
  // A hidden character answers within this call, through a local SOwed instead of m_owed. What it
  // still owed is paid first, which keeps the reports in order.
  if (!m_visible) {
    if (m_owed.active) m_world.Pay(m_owed);
    SOwed owed = m_world.MakeOwed(m_name + " (hidden) " + what, request.report, 0.0f);
    m_world.Pay(owed);
    return;
  }
  if (!request.text.empty()) what += " \"" + request.text + "\"";
  Begin(what, request.report, detail::AnimationSeconds(request.text));
}

void CHeadlessCharacter::Turn(int direction, const std::string& what, SClipReport report) {
  Begin("turns to " + what, report, m_visible ? kTurnSeconds : 0.0f);
  // The new direction waits in m_turnTo until Update finishes the request. Values outside 1 to 8,
  // such as the 0 for a missing target, keep the old direction, but the request still takes its
  // time and reports.
  if (direction >= 1 && direction <= 8) m_turnTo = direction;
}

void CHeadlessCharacter::TurnTo(int direction, SClipReport report) {
  if (!m_visible && !report.report) { // the quiet turn of a placement
    if (direction >= 1 && direction <= 8) m_direction = direction;
    return;
  }
  Turn(direction, std::to_string(direction), report);
}

void CHeadlessCharacter::TurnToHotpoint(ISceneHotpoint* hotpoint, SClipReport report) {
  CHeadlessHotpoint* own = m_world.HotpointFor(hotpoint);
  const int d = own ? detail::DirectionTowards(m_x, m_y, own->WalkX(), own->WalkY()) : 0;
  Turn(d, own ? own->ShortId() : std::string("nothing"), report);
}

void CHeadlessCharacter::TurnToAnimObject(ISceneCharacter* character, SClipReport report) {
  auto* other = static_cast<CHeadlessCharacter*>(character);
  const int d = other ? detail::DirectionTowards(m_x, m_y, other->m_x, other->m_y) : 0;
  Turn(d, other ? other->m_name : std::string("nobody"), report);
}

void CHeadlessCharacter::TurnToXY(int x, int y, SClipReport report) {
  const int d = detail::DirectionTowards(m_x, m_y, static_cast<float>(x), static_cast<float>(y));
  Turn(d, std::to_string(x) + "," + std::to_string(y), report);
}

void CHeadlessCharacter::Update(float dt) {
  if (!m_owed.active) return;
  m_owed.remaining -= dt;
  if (m_owed.remaining > 0.0f) return;
  // There are no positions in between: the character jumps to the target when the time is up.
  // Position and direction are set before Pay, so the clip it continues already finds the
  // character in its new place.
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

void CHeadlessHotpoint::PlayAnimation(const SAnimationRequest& request,
                                             EAnimationStart start) {
  // Pays the earlier request before m_owed is overwritten below; otherwise its report would be
  // lost.
  if (m_owed.active) m_world.Pay(m_owed);
  std::string what = ShortId() + " plays " + request.name;
  if (!request.voice.empty()) what += " voice " + request.voice;
  if (!request.soundEffect.empty()) what += " sfx " + request.soundEffect;
  // Starting after the idle changes the trace text alone; the duration still comes from the spoken
  // text.
  if (start == EAnimationStart::WhenIdle) what += " after its idle";
  if (!request.text.empty()) what += " \"" + request.text + "\"";
  m_owed = m_world.MakeOwed(what, request.report, detail::AnimationSeconds(request.text));
}

} // namespace vt::headless
