/*
 * Forwards the game logic's scene calls to the location, its hotpoints and the fader, turning
 * request structs and enums into the plain arguments those classes take. Hotpoints reach the logic
 * through wrappers made on demand: a lookup by id finds an index, the lookup by index fetches the
 * hotpoint and reuses or replaces the wrapper cached in that slot, and SceneHotpointOf goes back
 * from wrapper to hotpoint. Fader calls go to the one fader instance, whichever binding object
 * makes them.
 */
#include "scene/SceneBindings.h"

#include "logic/GameState.h"
#include "logic/Trigger.h"
#include "platform/fs/FileSystem.h"
#include "scene/AnimatedObject.h"
#include "scene/Hotpoint.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

// ---- hotpoints ------------------------------------------------------------------------------

std::string CSceneHotpointBinding::GetId() const { return m_hotpoint->GetId(); }

void CSceneHotpointBinding::PlayAnimation(const SAnimationRequest& request, EAnimationStart start) {
  // The request is unpacked into separate arguments: the report flag becomes 1 or 0, and the last
  // argument is true only for EAnimationStart::WhenIdle, so any other start value is passed as
  // false.
  m_hotpoint->PlayAnimation(request.name, request.text, request.report.ctx, request.popupKind,
                            request.voice, request.soundEffect, request.report.report ? 1 : 0,
                            request.hold, start == EAnimationStart::WhenIdle);
}

void CSceneHotpointBinding::ReturnToIdle() { m_hotpoint->ReturnToIdle(); }
void CSceneHotpointBinding::SetIdleAnimation(const std::string& name) {
  m_hotpoint->SetIdleAnimation(name);
}
bool CSceneHotpointBinding::IsVisible() const { return m_hotpoint->IsVisible(); }
void CSceneHotpointBinding::SetVisible(bool visible) { m_hotpoint->SetVisible(visible); }
int CSceneHotpointBinding::GetOffsetX() const { return m_hotpoint->GetOffsetX(); }
int CSceneHotpointBinding::GetOffsetY() const { return m_hotpoint->GetOffsetY(); }
void CSceneHotpointBinding::SetOffset(int x, int y) { m_hotpoint->SetOffset(x, y); }
int CSceneHotpointBinding::GetDepth() const { return m_hotpoint->GetDepth(); }
void CSceneHotpointBinding::SetDepth(int depth) { m_hotpoint->SetDepth(depth); }

// ---- the location ---------------------------------------------------------------------------

int CSceneLocationBinding::ChangeLocation(const std::string& actFolder, const std::string& location,
                                          const SLocationChange& change) {
  return m_location->ChangeLocation(actFolder, location, change);
}

std::string CSceneLocationBinding::GetName() const { return m_location->GetName(); }
bool CSceneLocationBinding::IsBeingLeft() const { return m_location->IsBeingLeft(); }

bool CSceneLocationBinding::GetSize(int& width, int& height) const {
  // Both sizes must be positive before either output is written: with a width of 800 and a height
  // of 0 the caller's variables keep their old values.
  if (m_location->GetWidth() <= 0 || m_location->GetHeight() <= 0) return false;
  width = m_location->GetWidth();
  height = m_location->GetHeight();
  return true;
}

CHotpoint* SceneHotpointOf(ISceneHotpoint* hotpoint) {
  // dynamic_cast gives null for a null pointer as well as for another ISceneHotpoint class, so
  // callers need no check of their own before the call.
  auto* binding = dynamic_cast<CSceneHotpointBinding*>(hotpoint);
  return binding ? binding->Hotpoint() : nullptr;
}

ISceneCharacter* CSceneLocationBinding::GetCharacter(int index) {
  return m_location->GetCharacter(index);
}
int CSceneLocationBinding::GetCharacterCount() const { return m_location->GetCharacterCount(); }

int CSceneLocationBinding::GetCharacterDirection(const std::string& name, int& index) {
  return m_location->GetCharacterDirection(name, &index);
}

ISceneHotpoint* CSceneLocationBinding::GetHotpoint(int index) {
  CHotpoint* hotpoint = m_location->GetHotpoint(index);
  // This is the only range check: the index is used on the vector below just because the location
  // returned a hotpoint for it.
  if (hotpoint == nullptr) return nullptr;
  // The cache only grows. Going from 3 slots to 5 adds two empty ones, and wrappers already handed
  // out stay where they are, since the vector moves their unique_ptrs and not the objects.
  if (m_hotpoints.size() < size_t(m_location->GetHotpointCount()))
    m_hotpoints.resize(size_t(m_location->GetHotpointCount()));
  auto& binding = m_hotpoints[size_t(index)];
  // A slot is matched by the hotpoint's address. Replacing the wrapper destroys the old one, so an
  // ISceneHotpoint pointer must not be kept across a change of the location's hotpoints.
  if (!binding || binding->Hotpoint() != hotpoint)
    binding = std::make_unique<CSceneHotpointBinding>(hotpoint);
  return binding.get();
}

int CSceneLocationBinding::GetHotpointCount() const { return m_location->GetHotpointCount(); }

ISceneHotpoint* CSceneLocationBinding::GetHotpointById(const std::string& id) {
  const int index = m_location->FindHotpoint(id);
  // A negative index means the id was not found; otherwise the lookup by index is used, so both
  // ways of asking return the same wrapper.
  return index < 0 ? nullptr : GetHotpoint(index);
}

// In the location "Koniec" once the trigger "endgame" is set.
bool CSceneLocationBinding::IsEndGame() {
  // The name is tested first and the trigger second, so the sounds are released only when both
  // hold. This query therefore has a side effect, repeated at each call that answers true.
  if (!vt::fs::EqualsNoCase(m_location->GetName(), "Koniec")) return false;
  CTrigger* trigger = CGameState::GetInstance()->GetTrigger(std::string("endgame"));
  if (trigger == nullptr || !trigger->GetState()) return false;
  // At the end the location falls silent before the credits' music.
  m_location->ReleaseLocationSounds();
  return true;
}

int CSceneLocationBinding::SetTechMap(const std::string& fileName) {
  // Any negative result becomes -1 and any other becomes 0, so a result of 3 reaches the logic as
  // 0.
  return m_location->SetTechMap(fileName) < 0 ? -1 : 0;
}

bool CSceneLocationBinding::ShowStaticPicture(const std::string& file, float seconds, int ctx) {
  return m_location->ShowStaticPicture(file, seconds, ctx) >= 0;
}

bool CSceneLocationBinding::HasStaticPicture(const std::string& file) {
  return m_location->HasStaticPicture(file);
}
void CSceneLocationBinding::FinishAnimations() { m_location->FinishAnimations(); }
void CSceneLocationBinding::StopSounds() { m_location->StopSounds(); }
void CSceneLocationBinding::StopAnimationSounds() { m_location->StopAnimationSounds(); }
bool CSceneLocationBinding::GetStartPlacement() const { return m_location->arriveWithoutSource; }
void CSceneLocationBinding::SetStartPlacement(bool startPlacement) {
  // The flag is a field of the location itself, so the getter above sees at once what is set here
  // or by the location.
  m_location->arriveWithoutSource = startPlacement;
}
bool CSceneLocationBinding::IsIdleOnFinish() const { return m_location->returnToIdle; }

// ---- the fader ------------------------------------------------------------------------------

void CScreenFaderBinding::StartFadeIn(float seconds, SClipReport report) {
  CScreenFader::GetInstance()->StartFadeIn(seconds, report.report, report.ctx);
}

void CScreenFaderBinding::StartFadeOut(float seconds, SClipReport report, EFadeOutEnd end) {
  // The report's ctx travels as the fader's action and comes back as the ctx of the clip report
  // when the fade ends. Only EFadeOutEnd::ChangeLocation marks the fade as pending.
  CScreenFader::GetInstance()->StartFadeOut(seconds, report.report, report.ctx,
                                            end == EFadeOutEnd::ChangeLocation);
}

bool CScreenFaderBinding::IsActive() const { return CScreenFader::GetInstance()->IsActive(); }
