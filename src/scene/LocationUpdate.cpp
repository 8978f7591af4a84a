// One time step of the location (the game frame cuts its time into steps of at most
// 0.042 s): the fader, the characters, the hotpoints and background animations, the static
// picture's time, the view following the first character, the characters' scale and depth
// from the map, and the second character catching up with the first.

#include <cmath>

#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/SceneReports.h"
#include "scene/ScreenFader.h"

void CLocation::Update(float dt) {
  CScreenFader* fader = CScreenFader::GetInstance();
  fader->Update(dt);
  // Nothing moves while a fade runs.
  if (fader->IsActive())
    dt = 0.0f;
  else if (fader->GetMode() == CScreenFader::FadeOut && fader->IsPending() && pendingChange)
    pendingChange();
  for (int i = 0; i < GetCharacterCount(); ++i)
    GetCharacter(i)->Update(dt, m_cellSize > 0 ? m_cellSize : kGameCellSize);
  UpdateSceneObjects(dt);
  if (IsStaticPictureShown()) {
    m_staticTime -= dt;
    if (m_staticTime < 0.0f) {
      // To the clip run that showed it: a clip aborted meanwhile (Execute Clip) must not have
      // its picture's end taken by the clip running now.
      const int action = m_staticAction;
      const unsigned run = m_staticRun;
      HideStaticPicture();
      ReportClipDone(action, run);
    }
  }
  FollowCharacter();
  for (int i = 0; i < GetCharacterCount(); ++i) {
    CAnimatedObject* character = GetCharacter(i);
    const int g = GetScaleValue(character->GetX(), character->GetY());
    if (g <= 0) continue;
    character->SetScale(float(g + 100) * m_scalingFactor * 0.0028169013f);
    character->SetDepth(g);
  }
  FollowFirstCharacter();
}

// The second character walks to a free cell near the first once they are more than 300
// pixels apart and it stands idle.
void CLocation::FollowFirstCharacter() {
  CAnimatedObject* second = GetCharacter(1);
  if (second == nullptr || !second->IsVisible() || !second->IsIdle() ||
      CharacterDistanceSq(0, 1) <= 90000)
    return;
  CAnimatedObject* first = GetCharacter(0);
  int x = 0, y = 0;
  if (!FindFreeCellNear(&x, &y, first->GetX(), first->GetY(), 4)) return;
  second->WalkTo(x, y, m_walkGrid, m_gridColumns, m_gridRows, 10);
}

void CLocation::FinishAnimations() {
  for (auto& hotpoint : m_hotpoints) hotpoint->FinishAnimation();
  for (int i = 0; i < GetCharacterCount(); ++i) GetCharacter(i)->FinishPlayedAnimation();
}

void CLocation::StopSounds() {
  for (int i = 0; i < GetCharacterCount(); ++i) GetCharacter(i)->walkingSounds.Stop();
}

void CLocation::StopAnimationSounds() {
  for (auto& hotpoint : m_hotpoints) hotpoint->StopSound();
  for (auto& animation : m_backgroundAnims) animation->StopSound();
  for (int i = 0; i < GetCharacterCount(); ++i) GetCharacter(i)->StopAnimationSound();
}
