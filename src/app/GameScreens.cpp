// The list of the game's screens, top first, and what each does with the frame's input.
#include "app/GameScreens.h"

#include "gui/AuthorsScreen.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "platform/input/KeyCodes.h"

using namespace vt::input;

namespace {

template <class T> void Draw(CRenderDevice* device, CSprite* sprite) {
  T::GetInstance()->Draw(device, sprite);
}

template <class T> bool Shown() { return T::GetInstance()->IsVisible(); }

// A page that Esc closes, and the menu with it.
template <class T> bool EscapeClosesWithTheMenu(const SScreenInput& in) {
  T* screen = T::GetInstance();
  if (in.keyDown(DIK_ESCAPE)) {
    screen->Show(false);
    return true;
  }
  screen->Update(in.x, in.y, in.left, in.dt);
  screen->OnButton();
  return false;
}

const std::vector<SGameScreen> kScreens = {
    {EGameScreen::Question, "question", EScreenPlace::Over, Shown<CMessageBox>,
     [](const SScreenInput& in) {
       CMessageBox::GetInstance()->Update(in.x, in.y, in.left, in.dt);
       CMessageBox::GetInstance()->OnButton();
       return false;
     },
     Draw<CMessageBox>},
    {EGameScreen::Options, "options", EScreenPlace::Page, Shown<COptionsScreen>,
     EscapeClosesWithTheMenu<COptionsScreen>, Draw<COptionsScreen>},
    {EGameScreen::Saves, "saves", EScreenPlace::Page, Shown<CSaveScreen>,
     [](const SScreenInput& in) {
       CSaveScreen::GetInstance()->Update(in.x, in.y, in.left, in.dt, in.state);
       CSaveScreen::GetInstance()->OnButton();
       return false;
     },
     Draw<CSaveScreen>},
    {EGameScreen::Credits, "credits", EScreenPlace::Page, Shown<CAuthorsScreen>,
     EscapeClosesWithTheMenu<CAuthorsScreen>, Draw<CAuthorsScreen>},
    {EGameScreen::Menu, "menu", EScreenPlace::Page, Shown<CUserMenu>,
     [](const SScreenInput& in) {
       if (in.keyPressed(DIK_ESCAPE) && CGame::GetInstance()->IsGameLoaded()) return true;
       CUserMenu::GetInstance()->Update(in.x, in.y, in.left, in.dt);
       CUserMenu::GetInstance()->OnButton();
       return false;
     },
     Draw<CUserMenu>},
    {EGameScreen::Map, "map", EScreenPlace::Panel, Shown<CMapScreen>,
     [](const SScreenInput& in) {
       if (in.keyDown(DIK_ESCAPE) || in.keyPressed(DIK_M))
         CMapScreen::GetInstance()->Show(false);
       else
         CMapScreen::GetInstance()->Update(in.x, in.y, in.left);
       return false;
     },
     Draw<CMapScreen>},
    {EGameScreen::Inventory, "inventory", EScreenPlace::Panel, Shown<CInventoryScreen>,
     [](const SScreenInput& in) {
       if (in.keyDown(DIK_ESCAPE) || in.keyPressed(DIK_I))
         CInventoryScreen::GetInstance()->Show(false);
       else
         CInventoryScreen::GetInstance()->Update(in.x, in.y, in.left, in.right, in.dt, in.cursor);
       return false;
     },
     Draw<CInventoryScreen>},
};

} // namespace

const std::vector<SGameScreen>& GameScreens() { return kScreens; }

bool IsScreenOpen(const SGameScreen& screen) {
  if (screen.place != EScreenPlace::Panel && !CUserMenu::GetInstance()->IsVisible()) return false;
  return screen.isShown();
}

const SGameScreen* TopOpenScreen() {
  for (const SGameScreen& screen : kScreens)
    if (IsScreenOpen(screen)) return &screen;
  return nullptr;
}

const SGameScreen* TopOpenPage() {
  for (const SGameScreen& screen : kScreens)
    if (screen.place == EScreenPlace::Page && IsScreenOpen(screen)) return &screen;
  return nullptr;
}

const SGameScreen& GameScreen(EGameScreen id) {
  for (const SGameScreen& screen : kScreens)
    if (screen.id == id) return screen;
  return kScreens.front(); // every id has its row
}
