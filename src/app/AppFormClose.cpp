// The window's close button. It ends the program at once unless something would be lost:
// the editor's unsaved location (the editor asks), or a running game, which gets the same
// question as the menu's quit button, asked over the menu; its yes closes the program.
#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "platform/input/KeyCodes.h"

bool CAppForm::InterceptClose(bool closeButton) {
  if (m_editor && m_editor->InterceptClose()) return true;
  // A quit the process was sent (Ctrl+C in its terminal, a shut-down) is not a person at the
  // window who could answer.
  return closeButton && AskBeforeClosingTheGame();
}

bool CAppForm::AskBeforeClosingTheGame() {
  CGame* game = CGame::GetInstance();
  if (!m_bGameMode || !m_pLocation || !game->IsGameLoaded() || game->IsEndGame()) return false;
  // The map and the inventory are drawn over the menu: they close, as Esc would close them.
  CMapScreen::GetInstance()->Show(false);
  CInventoryScreen::GetInstance()->Show(false);
  CUserMenu* menu = CUserMenu::GetInstance();
  if (!menu->IsVisible()) OpenMenuOverTheGame();
  const int left = (m_Input.mouse.rgbButtons[0] & vt::input::kDownBit) ? 1 : 0;
  return menu->AskBeforeQuitting(left);
}
