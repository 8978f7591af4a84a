// The game frame: input becomes game actions, then the game clock advances.
#include <cstring>

#include "app/AppForm.h"
#include "gui/Narrator.h"
#include "logic/Game.h"
#include "platform/gfx/Sprite.h"
#include "platform/input/KeyCodes.h"

using namespace vt::framework;
using namespace vt::input;

HRESULT CAppForm::FrameMove() {
  if (m_bGameMode && CGame::GetInstance()->m_bSkipping)
    SkipClip();
  else
    UpdateGameFrame();
  return S_OK;
}

void CAppForm::UpdateGameFrame() {
  // Preparation: what the previous frame held, then this frame's snapshot.
  m_Input.mouse.rgbButtons[0] = 0;
  m_Input.mouse.rgbButtons[1] = 0;
  std::memcpy(m_PrevKeys, m_Input.keys, sizeof m_PrevKeys);
  m_inputSnapshot.ReadInput(&m_Input);
  CGame* game = CGame::GetInstance();
  if (IsAnyKeyDown(m_Input)) game->SetIdleElapsed(0.0f);

  const float dt = m_fElapsed;
  game->UpdateTimedEvents(dt);
  game->UpdateBoredom(dt);
  CNarrator::GetInstance()->UpdatePopups(m_pSprite.get(), dt);
}

void CAppForm::SkipClip() {
  CGame* game = CGame::GetInstance();
  game->StopActionSound();
  game->SkipClip({});
}
