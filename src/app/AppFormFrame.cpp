// The game frame: the input of the frame goes to the first open screen (GameScreens.h), or
// becomes game actions on the location; then the game clock advances (timed clip events,
// boredom, the location in bounded steps, the cursor and the balloons). While the user menu,
// the map or the inventory is open, game time stands still.
#include <cstring>

#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "app/FrameRules.h"
#include "app/GameScreens.h"
#include "gui/AuthorsScreen.h"
#include "gui/GameCursor.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/MessageBox.h"
#include "gui/Narrator.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "platform/gfx/Sprite.h"
#include "platform/input/KeyCodes.h"
#include "platform/image/PictureDecodes.h"
#include "scene/AnimatedObject.h"
#include "scene/Hotpoint.h"
#include "scene/Location.h"
#include "scene/ScreenFader.h"

using namespace vt::framework;
using namespace vt::input;

namespace {

constexpr int kTevo = CLocation::kFirstCharacterObject;
constexpr int kBramsel = CLocation::kSecondCharacterObject;
constexpr float kSkipStep = 0.03f;

bool ClipRuns() { return CGame::GetInstance()->IsClipRunning(); }

// The name a right click's choice of cursor is kept under: the hotpoint's id, or the
// character's name; empty for nothing.
std::string ChoiceOwner(CLocation* location, int object) {
  if (object == kTevo) return "Tevo";
  if (object == kBramsel) return "Bramsel";
  CHotpoint* hotpoint = object >= 0 ? location->GetHotpoint(object) : nullptr;
  return hotpoint ? hotpoint->GetId() : std::string();
}

} // namespace

HRESULT CAppForm::FrameMove() {
  // A modal editor tool holds the game still; the picture is still drawn.
  if (m_editor && m_editor->Paused()) return S_OK;
  if (m_editor && !m_bGameMode)
    m_editor->UpdateEditorFrame();
  else if (m_bGameMode && CGame::GetInstance()->IsSkipping())
    SkipClip();
  else
    UpdateGameFrame();
  return S_OK;
}

bool CAppForm::KeyNewlyPressed(uint8_t key) const {
  return (m_Input.keys[key] & kDownBit) && !(m_PrevKeys[key] & kDownBit);
}

bool CAppForm::KeyDown(uint8_t key) const { return (m_Input.keys[key] & kDownBit) != 0; }

void CAppForm::UpdateGameFrame() {
  // Preparation: the previous frame's buttons and keys, then this frame's snapshot.
  m_pLocation->hoveredObject = -1;
  const int oldHover = m_nOldHover;
  m_bLeftWasDown = m_Input.mouse.rgbButtons[0] != 0;
  m_bRightWasDown = m_Input.mouse.rgbButtons[1] != 0;
  m_Input.mouse.rgbButtons[0] = 0;
  m_Input.mouse.rgbButtons[1] = 0;
  std::memcpy(m_PrevKeys, m_Input.keys, sizeof m_PrevKeys);
  m_inputSnapshot.ReadInput(&m_Input);
  ContinueStart();
  if (m_editor) m_editor->FilterFrameInput(m_Input);
  CGame* game = CGame::GetInstance();
  if (IsAnyKeyDown(m_Input)) game->SetIdleElapsed(0.0f);

  ApplyWindowModeChoice();
  if (!CUserMenu::GetInstance()->IsVisible() && game->IsGameLoaded() && game->IsEndGame()) {
    CUserMenu::GetInstance()->Show(true);
    CAuthorsScreen::GetInstance()->Show(true);
  }
  if (const SGameScreen* screen = TopOpenScreen()) {
    TakeScreenInput(*screen);
  } else if (UpdatePlay(oldHover)) {
    AdvanceGameClock(m_fElapsed);
  }
  m_nOldHover = m_pLocation->hoveredObject;
}

// A window mode chosen in the options is applied in the first frame that has the focus.
void CAppForm::ApplyWindowModeChoice() {
  const bool windowedChoice = COptionsScreen::GetInstance()->IsWindowed() != 0;
  if (windowedChoice == m_bWindowed || !g_bHasFocus) return;
  ToggleFullscreen();
  m_GameCursor.SetCursor(CursorNormal);
}

// The open screen on top takes the frame's input; the menu and its pages show the arrow, and so
// does the map, whichever way it opened (M gives the arrow; a clip or the inventory's button
// would leave the eye or the hand over a screen that offers neither).
void CAppForm::TakeScreenInput(const SGameScreen& screen) {
  const bool arrow = screen.place != EScreenPlace::Panel || screen.id == EGameScreen::Map;
  if (arrow && m_GameCursor.GetCurrent() != CursorNormal) m_GameCursor.SetCursor(CursorNormal);
  SScreenInput input;
  input.x = m_Input.x;
  input.y = m_Input.y;
  input.left = (m_Input.mouse.rgbButtons[0] & kDownBit) ? 1 : 0;
  input.right = (m_Input.mouse.rgbButtons[1] & kDownBit) ? 1 : 0;
  input.dt = m_fElapsed;
  input.state = &m_Input;
  input.keyDown = [this](uint8_t key) { return KeyDown(key); };
  input.keyPressed = [this](uint8_t key) { return KeyNewlyPressed(key); };
  input.cursor = &m_GameCursor;
  if (screen.takeInput(input)) CloseMenu();
}

// Back from the menu to the game, unless there is no game to go back to or it has ended.
void CAppForm::CloseMenu() {
  CGame* game = CGame::GetInstance();
  if (!game->IsGameLoaded() || game->IsEndGame()) return;
  CUserMenu::GetInstance()->Show(false);
  ResumeLocationSounds();
}

// The frame while no screen is open. True when the game clock should advance.
bool CAppForm::UpdatePlay(int oldHover) {
  const int left = (m_Input.mouse.rgbButtons[0] & kDownBit) ? 1 : 0;
  const int right = (m_Input.mouse.rgbButtons[1] & kDownBit) ? 1 : 0;
  CMapScreen* map = CMapScreen::GetInstance();
  CGame* game = CGame::GetInstance();
  const bool fading = CScreenFader::GetInstance()->IsActive();
  if (KeyNewlyPressed(DIK_ESCAPE) && !ClipRuns()) {
    OpenMenuOverTheGame();
    return false;
  }
  if (KeyNewlyPressed(DIK_I) && !ClipRuns() && !fading) {
    OpenInventory();
    return false;
  }
  if (KeyNewlyPressed(DIK_M) && !ClipRuns() && !fading && !game->IsMapHidden()) {
    m_pLocation->StopSounds();
    map->Show(true);
    m_GameCursor.SetCursor(CursorNormal);
    return false;
  }
  if (KeyNewlyPressed(DIK_RETURN) && ClipRuns() && g_bEditorEnabled) {
    m_pLocation->FinishAnimations();
    game->FireAllTimedEvents();
    return true;
  }
  if (KeyNewlyPressed(DIK_SPACE) && ClipRuns()) {
    game->RequestSkip();
    return true;
  }
  const bool leftPressed = left && !m_bLeftWasDown;
  const bool rightPressed = right && !m_bRightWasDown;
  if (leftPressed && !ClipRuns()) return LeftClick();
  if (rightPressed && !ClipRuns()) {
    RightClick();
    return true;
  }
  Hover(oldHover);
  return true;
}

void CAppForm::OpenMenuOverTheGame() {
  CUserMenu::GetInstance()->Show(true);
  m_pLocation->StopSounds();
  PauseLocationSounds(true);
  m_GameCursor.SetCursor(CursorNormal);
}

void CAppForm::OpenInventory() {
  m_pLocation->StopSounds();
  CInventoryScreen::GetInstance()->SetSelected(-1);
  CInventoryScreen::GetInstance()->Show(true);
  m_GameCursor.SetCursor(CursorNormal);
}

std::string CAppForm::HeldItemId() {
  if (m_GameCursor.GetCurrent() != CursorHeldItem) return {};
  CInventorySlot* slot = CInventoryScreen::GetInstance()->GetSelectedSlot();
  return slot ? slot->m_strItemId : std::string();
}

// A left click on the location. False when it opened a screen (the clock then stands still).
bool CAppForm::LeftClick() {
  CGame* game = CGame::GetInstance();
  const int object = ObjectUnderCursor();
  const int action = CGameCursor::IndexFromId(m_GameCursor.GetCurrent());
  const int px = m_Input.x + m_pLocation->GetScrollX(), py = m_Input.y + m_pLocation->GetScrollY();
  if (object >= 0) {
    m_pLocation->hoveredObject = object;
    if (m_GameCursor.GetCurrent() == CursorWalk)
      WalkFirstCharacterTo(px, py);
    else
      game->HotpointAction(object, action, HeldItemId());
  } else if (object == kTevo && m_GameCursor.GetCurrent() == CursorHand) {
    OpenInventory();
    return false;
  } else if (object == kTevo || object == kBramsel) {
    game->CharacterAction(object == kTevo ? "Tevo" : "Bramsel", action, HeldItemId());
  } else if (m_pLocation->IsWalkable(px, py, CLocation::kGameCellSize) &&
             m_pLocation->IsFarFromCharacter(px, py, 0)) {
    WalkFirstCharacterTo(px, py);
  }
  if (m_GameCursor.GetCurrent() == CursorHeldItem && game->HotpointClipStarted()) {
    game->SetHotpointClipStarted(false);
    m_GameCursor.DropItem();
    CInventoryScreen::GetInstance()->SetSelected(-1);
  }
  game->SetIdleElapsed(0.0f);
  return true;
}

// A right click turns the cursor to the next shape the object under it answers.
void CAppForm::RightClick() {
  CGame* game = CGame::GetInstance();
  if (m_GameCursor.GetCurrent() == CursorHeldItem) {
    m_GameCursor.DropItem();
    CInventoryScreen::GetInstance()->SetSelected(-1);
  }
  const int object = ObjectUnderCursor();
  std::vector<int> actions;
  if (object >= 0) {
    if (CHotpoint* hotpoint = m_pLocation->GetHotpoint(object))
      game->GetHotpointActions(hotpoint->GetId(), actions);
    m_pLocation->hoveredObject = object;
  } else if (object == kTevo || object == kBramsel) {
    game->GetHotpointActions(object == kTevo ? "Tevo" : "Bramsel", actions);
  }
  if (actions.empty()) return;
  const int start = m_GameCursor.GetCurrent();
  // At most one turn through the shapes: when some are missing (a damaged "cursors.xml") the
  // cursor need never come back to where it started.
  for (int turn = 0; turn <= CGameCursor::ShapeCount; ++turn) {
    m_GameCursor.NextCursor();
    const int current = m_GameCursor.GetCurrent();
    if (current == start || std::find(actions.begin(), actions.end(),
                                      CGameCursor::IndexFromId(current)) != actions.end())
      break;
  }
  m_GameCursor.ChooseFor(ChoiceOwner(m_pLocation.get(), object));
}

// Hovering chooses the cursor: exit over an exit, walk over walkable floor, eye over
// anything else that answers, normal over nothing.
void CAppForm::Hover(int oldHover) {
  const int cursor = m_GameCursor.GetCurrent();
  if (cursor == CursorHeldItem) {
    if (!ClipRuns()) m_pLocation->hoveredObject = ObjectUnderCursor();
    return;
  }
  if (ClipRuns()) return;
  const int object = ObjectUnderCursor();
  m_pLocation->hoveredObject = object;
  if (KeepsChosenCursor(object)) return;
  const int px = m_Input.x + m_pLocation->GetScrollX(), py = m_Input.y + m_pLocation->GetScrollY();
  auto setCursor = [&](int shape) {
    if (m_GameCursor.GetCurrent() != shape) m_GameCursor.SetCursor(shape);
  };
  // A shape carried over from elsewhere (after a clip, from a character) stays only where the
  // thing offers its action: a click with it must do something.
  const bool offered = cursor >= CursorHand && Offers(object, CGameCursor::IndexFromId(cursor));
  if (object >= 0) {
    if (offered && (object == oldHover || oldHover < 0)) return;
    if (CGame::GetInstance()->IsHotpointActive(object))
      setCursor(CursorExit);
    else if (!(cursor == CursorWalk && m_pLocation->IsWalkable(px, py, CLocation::kGameCellSize)))
      setCursor(CursorEye);
  } else if (object == kTevo || object == kBramsel) {
    if (!offered) setCursor(CursorEye);
  } else {
    setCursor(m_pLocation->IsWalkable(px, py, CLocation::kGameCellSize) ? CursorWalk
                                                                        : CursorNormal);
  }
}

// A shape the player chose with a right click stays while the pointer stays over the same
// object, so the cycle reaches every action the object offers (the walk shape included, which
// the hover would otherwise turn back into the eye where the point is not floor).
bool CAppForm::KeepsChosenCursor(int object) {
  if (m_GameCursor.IsChosenFor(ChoiceOwner(m_pLocation.get(), object))) return true;
  m_GameCursor.ForgetChoice();
  return false;
}

// Whether the object under the pointer answers the action (its rules name it).
bool CAppForm::Offers(int object, int action) {
  const std::string owner = ChoiceOwner(m_pLocation.get(), object);
  std::vector<int> actions;
  if (owner.empty() || !CGame::GetInstance()->GetHotpointActions(owner, actions)) return false;
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

int CAppForm::ObjectUnderCursor() {
  const int object = m_pLocation->ObjectAt(m_Input.x + m_pLocation->GetScrollX(),
                                           m_Input.y + m_pLocation->GetScrollY());
  return object >= kBramsel ? object : -1;
}

void CAppForm::AdvanceGameClock(float dt) {
  CGame* game = CGame::GetInstance();
  game->RunPostponedStep();
  game->UpdateTimedEvents(dt);
  game->UpdateBoredom(dt);
  for (float step : LocationSteps(dt)) UpdateLocation(step);
  m_GameCursor.Update(dt);
  CNarrator::GetInstance()->UpdatePopups(m_pSprite.get(), dt);
}

void CAppForm::UpdateLocation(float step) { m_pLocation->Update(step); }

void CAppForm::WalkFirstCharacterTo(int x, int y) {
  CAnimatedObject* tevo = m_pLocation->GetCharacter(0);
  if (!tevo) return;
  tevo->WalkTo(x, y, m_pLocation->WalkGrid(), m_pLocation->GetGridColumns(),
               m_pLocation->GetGridRows(), CLocation::kGameCellSize);
}

// Space during a clip: the rest of the clip runs at once, in small steps, without drawing.
void CAppForm::SkipClip() {
  CGame* game = CGame::GetInstance();
  m_pLocation->hoveredObject = -1;
  m_pLocation->StopSounds();
  m_pLocation->StopAnimationSounds();
  game->StopActionSound();
  // A frame that has waited for a picture in vain (a location entered whose pictures are slow
  // to decode) leaves the rest to the next (FrameFull, given to the game at the start).
  game->SkipClip([this](float) { UpdateLocation(kSkipStep); });
}

bool CAppForm::FrameFull() { return vt::image::CPictureDecodes::Instance().WaitSpent(); }

void CAppForm::PauseLocationSounds(bool pause) { m_pLocation->PauseSounds(pause); }

void CAppForm::ResumeLocationSounds() { PauseLocationSounds(false); }
