// The rules that run without a click: the change-location clip and the visit triggers when a
// location has been entered, where the characters stand on arrival, the stored positions of
// "storepos", and the boredom clips that play when nothing happens for a while.

#include <cmath>

#include "logic/ChangeLoc.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/LocationsPos.h"
#include "logic/Random.h"
#include "platform/log/Loging.h"

namespace {

// Turns a character at once, without the turn animation and without reporting: an invisible
// character takes its new direction immediately, so it is hidden for the turn.
void TurnAtOnce(ISceneCharacter* character, int direction) {
  if (!character || direction < 1 || direction > 8) return;
  const bool visible = character->IsVisible();
  character->SetVisible(false);
  character->TurnTo(direction, SClipReport::None());
  character->SetVisible(visible);
}

// Truncates a boredom bound toward zero, kept within a day so the conversion is defined for
// any value the settings hold (NaN counts as 0).
// A boredom bound as a number of seconds from 0 to a day: not a number or below 0 gives 0.
float BoundSeconds(float seconds) {
  if (!(seconds > 0.0f)) return 0.0f;
  return seconds > 86400.0f ? 86400.0f : seconds;
}

int TruncateSeconds(float seconds) {
  if (!(seconds > 0.0f)) return 0;
  if (seconds > 86400.0f) return 86400;
  return static_cast<int>(seconds);
}

} // namespace

// ---- location entry -----------------------------------------------------------------------

void CGame::OnEnterLocation(const std::string& name) {
  std::string clipId;
  if (m_pChangeLoc)
    clipId =
        m_pChangeLoc->GetClipId(name, [this](const std::string& id) { return GetConstraint(id); });
  CClip* clip = clipId.empty() ? nullptr : GetLocClip(clipId);
  if (clip && clip->IsReference() && m_pAct) {
    // A reference stands for the location's own clip of that id (null when it has none).
    if (CLogicLocation* location = m_pAct->FindLocation(name))
      clip = location->GetClip(clip->GetRefClipId());
  }
  if (clip) RunClip(clip, -1);

  CGameState* state = CGameState::GetInstance();
  if (CTrigger* visited = state->GetTrigger(name + "_visited")) {
    if (!visited->GetState()) {
      visited->SetState(true);
    } else if (CTrigger* again = state->GetTrigger(name + "_multivisited")) {
      again->SetState(true);
    }
  }
  if (CTrigger* own = state->GetTrigger(name)) own->SetState(true);
}

// ---- placement ----------------------------------------------------------------------------

void CGame::PlaceCharacters(const std::string& source, const std::string& dest) {
  ISceneCharacter* tevo = FindCharacter("Tevo");
  ISceneCharacter* bramsel = FindCharacter("Bramsel");
  if (!tevo || !bramsel || !m_pLocationsPos) return;
  int tevoX = 0, tevoY = 0, bramselX = 0, bramselY = 0;
  std::string tevoDirection, bramselDirection;
  if (!m_pLocationsPos->GetCharsPos(source, dest, tevoX, tevoY, bramselX, bramselY, tevoDirection,
                                    bramselDirection))
    return;
  tevo->SetPosition(tevoX, tevoY);
  bramsel->SetPosition(bramselX, bramselY);
  if (!tevoDirection.empty()) TurnAtOnce(tevo, LetterToDirection(tevoDirection[0]));
  if (!bramselDirection.empty()) TurnAtOnce(bramsel, LetterToDirection(bramselDirection[0]));
}

bool CGame::GetCharacterPositions(int& tevoX, int& tevoY, int& bramselX, int& bramselY) {
  ISceneCharacter* tevo = FindCharacter("Tevo");
  ISceneCharacter* bramsel = FindCharacter("Bramsel");
  if (!tevo || !bramsel) return false;
  tevoX = tevo->GetX();
  tevoY = tevo->GetY();
  bramselX = bramsel->GetX();
  bramselY = bramsel->GetY();
  return true;
}

void CGame::StorePositions() {
  GetCharacterPositions(m_nStoredTevoX, m_nStoredTevoY, m_nStoredBramselX, m_nStoredBramselY);
}

void CGame::GetStoredPositions(int& tevoX, int& tevoY, int& bramselX, int& bramselY) const {
  tevoX = m_nStoredTevoX;
  tevoY = m_nStoredTevoY;
  bramselX = m_nStoredBramselX;
  bramselY = m_nStoredBramselY;
}

void CGame::SetCharacterPositions(int tevoX, int tevoY, int bramselX, int bramselY) {
  ISceneCharacter* tevo = FindCharacter("Tevo");
  ISceneCharacter* bramsel = FindCharacter("Bramsel");
  if (!tevo || !bramsel) return;
  tevo->SetPosition(tevoX, tevoY);
  bramsel->SetPosition(bramselX, bramselY);
}

// ---- boredom ------------------------------------------------------------------------------

void CGame::SetIdleElapsed(float t) {
  m_fIdleElapsed = t;
  if (t == 0.0f) ResetIdleInterval();
}

void CGame::ResetIdleInterval() {
  const int draw = CRandom::Next();
  // The span is the bounds' difference truncated (20.5 to 30.4 spans 9 seconds, not the 10
  // of 30 minus 20); a bound that is not a number or is out of range counts as 0 or a day.
  const float low = BoundSeconds(m_fBoredomMin);
  const int base = TruncateSeconds(low);
  const int span = TruncateSeconds(BoundSeconds(m_fBoredomMax) - low);
  // Bounds less than a second apart (40 and 40, or 20 and 20.5) give the lower bound itself
  // instead of a division by zero.
  m_fIdleInterval = static_cast<float>(span >= 1 ? base + draw % span : base);
}

void CGame::UpdateBoredom(float dt) {
  // A frame time that is negative, infinite or NaN would stop the clock for good.
  if (!(dt >= 0.0f) || std::isinf(dt)) dt = 0.0f;
  m_fIdleElapsed += dt;
  if (m_pRunningClip) {
    m_fIdleElapsed = 0.0f;
    ResetIdleInterval();
  }
  if (!(m_fIdleInterval <= m_fIdleElapsed)) return; // not yet (or a NaN)
  // Not in a location being left: the idle clip comes once the next one is entered.
  if (m_pLocation && m_pLocation->IsBeingLeft()) return;

  int tevoDirection = 0, bramselDirection = 0;
  ISceneCharacter* tevo = FindCharacter("Tevo", &tevoDirection);
  ISceneCharacter* bramsel = FindCharacter("Bramsel", &bramselDirection);
  // Restored when the next clip ends, whichever clip that is.
  m_nSavedTevoDirection = tevo ? tevoDirection : 0;
  m_nSavedBramselDirection = bramsel ? bramselDirection : 0;

  CClip* clip = nullptr;
  if (bramsel) {
    const bool bramselVisible = bramsel->IsVisible();
    const int choice = bramselVisible ? CRandom::Next() % 2 : 0;
    if (!(tevo && !tevo->IsVisible()))
      clip = choice == 1 ? GetRandomBoringBramselClip() : GetRandomBoringTevoClip(bramselVisible);
  } else {
    clip = GetRandomBoringTevoClip(false);
  }
  if (clip) RunClip(clip, -1);
  m_fIdleElapsed = 0.0f;
  ResetIdleInterval();
}

CClip* CGame::GetRandomBoringBramselClip() {
  if (m_BoringBramselClips.empty()) return nullptr;
  return m_BoringBramselClips[static_cast<size_t>(CRandom::Next()) % m_BoringBramselClips.size()]
      .get();
}

CClip* CGame::GetRandomBoringTevoClip(bool bramselVisible) {
  if (m_BoringTevoClips.empty()) return nullptr;
  CClip* clip = nullptr;
  for (int draw = 0; draw < 100; ++draw) {
    clip = m_BoringTevoClips[static_cast<size_t>(CRandom::Next()) % m_BoringTevoClips.size()].get();
    if (clip && (bramselVisible || !clip->UsesBramsel())) return clip;
  }
  return clip;
}
