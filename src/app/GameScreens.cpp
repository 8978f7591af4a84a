// The list of the game's screens, top first, and what each does with the frame's input.
#include "app/GameScreens.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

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

// These small templates turn a singleton's methods into plain functions whose addresses fit the
// columns of a row. The instance is fetched at each call, so the table itself holds no screen.
template <class T> void Draw(CRenderDevice* device, CSprite* sprite) {
  T::GetInstance()->Draw(device, sprite);
}

template <class T> bool Shown() { return T::GetInstance()->IsVisible(); }

// A page that Esc closes, and the menu with it.
template <class T> bool EscapeClosesWithTheMenu(const SScreenInput& in) {
  T* screen = T::GetInstance();
  // Esc hides the page and returns true, which asks the caller to close the menu as well; the page
  // gets no Update or OnButton in that frame.
  if (in.keyDown(DIK_ESCAPE)) {
    screen->Show(false);
    return true;
  }
  screen->Update(in.x, in.y, in.left, in.dt);
  screen->OnButton();
  return false;
}

template <class T> void MakeDeviceObjects(CRenderDevice* device) {
  T::GetInstance()->InitDeviceObjects(device);
}

template <class T> void DeleteDeviceObjects() { T::GetInstance()->DeleteDeviceObjects(); }

// Hands on a reference, so the name must live in the screen and not in a temporary.
template <class T> const std::string& HoverName() { return T::GetInstance()->GetHoverName(); }

// The folder of the user menu and its pages in the data folder.
std::filesystem::path MenuFolder(const std::filesystem::path& dataRoot) {
  return dataRoot / "usermenu_scr";
}

// The order of the rows is a rule, not a matter of taste: the searches below stop at the first
// match, so a row placed higher takes input before those under it. The lambdas capture nothing,
// which lets them convert to function pointers and the table stay constexpr.
constexpr SGameScreen kScreens[] = {
    {EGameScreen::Question, "question", EScreenPlace::Over, Shown<CMessageBox>,
     [](const SScreenInput& in) {
       CMessageBox::GetInstance()->Update(in.x, in.y, in.left, in.dt);
       CMessageBox::GetInstance()->OnButton();
       return false;
     },
     Draw<CMessageBox>,
     [](const std::filesystem::path& root) {
       CMessageBox::GetInstance()->Load(MenuFolder(root) / "message" / "messagebox.xml");
     },
     MakeDeviceObjects<CMessageBox>, DeleteDeviceObjects<CMessageBox>, nullptr, false},
    {EGameScreen::Options, "options", EScreenPlace::Page, Shown<COptionsScreen>,
     EscapeClosesWithTheMenu<COptionsScreen>, Draw<COptionsScreen>,
     [](const std::filesystem::path& root) {
       COptionsScreen::GetInstance()->Load(MenuFolder(root) / "options" / "optionsconfig.xml");
     },
     MakeDeviceObjects<COptionsScreen>, DeleteDeviceObjects<COptionsScreen>, nullptr, false},
    {EGameScreen::Saves, "saves", EScreenPlace::Page, Shown<CSaveScreen>,
     [](const SScreenInput& in) {
       // Unlike the options and credits rows, this one does not test Esc and never asks for the
       // menu to close; it also hands on the raw input state.
       CSaveScreen::GetInstance()->Update(in.x, in.y, in.left, in.dt, in.state);
       CSaveScreen::GetInstance()->OnButton();
       return false;
     },
     Draw<CSaveScreen>,
     [](const std::filesystem::path& root) {
       const std::filesystem::path folder = MenuFolder(root) / "save";
       CSaveScreen::GetInstance()->Load(folder / "saveconfig.xml", folder / "savenames.xml");
     },
     MakeDeviceObjects<CSaveScreen>, DeleteDeviceObjects<CSaveScreen>, nullptr, false},
    {EGameScreen::Credits, "credits", EScreenPlace::Page, Shown<CAuthorsScreen>,
     EscapeClosesWithTheMenu<CAuthorsScreen>, Draw<CAuthorsScreen>,
     [](const std::filesystem::path& root) {
       CAuthorsScreen::GetInstance()->Load(MenuFolder(root) / "authors" / "authorsconfig.xml");
     },
     MakeDeviceObjects<CAuthorsScreen>, DeleteDeviceObjects<CAuthorsScreen>, nullptr, true},
    {EGameScreen::Menu, "menu", EScreenPlace::Page, Shown<CUserMenu>,
     [](const SScreenInput& in) {
       // Needs a fresh press, so an Esc still held from an earlier frame does not close the menu.
       // With no game loaded the key is passed over here and the menu is updated as usual.
       if (in.keyPressed(DIK_ESCAPE) && CGame::GetInstance()->IsGameLoaded()) return true;
       CUserMenu::GetInstance()->Update(in.x, in.y, in.left, in.dt);
       CUserMenu::GetInstance()->OnButton();
       return false;
     },
     Draw<CUserMenu>,
     [](const std::filesystem::path& root) {
       CUserMenu::GetInstance()->Load(MenuFolder(root) / "usermenuconfig.xml");
     },
     MakeDeviceObjects<CUserMenu>, DeleteDeviceObjects<CUserMenu>, nullptr, true},
    // The map reads its definition and makes its pictures when first shown.
    {EGameScreen::Map, "map", EScreenPlace::Panel, Shown<CMapScreen>,
     [](const SScreenInput& in) {
       // A held Esc closes the map, but M must be newly pressed, so an M held since an earlier
       // frame leaves it open. The result is false either way, since the menu has no part in it.
       if (in.keyDown(DIK_ESCAPE) || in.keyPressed(DIK_M))
         CMapScreen::GetInstance()->Show(false);
       else
         CMapScreen::GetInstance()->Update(in.x, in.y, in.left);
       return false;
     },
     Draw<CMapScreen>, nullptr, nullptr, DeleteDeviceObjects<CMapScreen>, HoverName<CMapScreen>,
     true},
    {EGameScreen::Inventory, "inventory", EScreenPlace::Panel, Shown<CInventoryScreen>,
     [](const SScreenInput& in) {
       if (in.keyDown(DIK_ESCAPE) || in.keyPressed(DIK_I))
         CInventoryScreen::GetInstance()->Show(false);
       else
         CInventoryScreen::GetInstance()->Update(in.x, in.y, in.left, in.right, in.dt, in.cursor);
       return false;
     },
     Draw<CInventoryScreen>,
     [](const std::filesystem::path&) {
       // The data folder is not used: Load gets the bare file name.
       CInventoryScreen::GetInstance()->Load("Inventoryconfig.xml");
     },
     MakeDeviceObjects<CInventoryScreen>, DeleteDeviceObjects<CInventoryScreen>,
     HoverName<CInventoryScreen>, true},
};

// Every id has exactly one row.
constexpr bool EveryScreenHasOneRow() {
  // A repeated row cannot hide a lost one: with Menu listed twice and Map left out the size is
  // still 7, but Map counts 0 rows and the check fails.
  for (size_t id = 0; id < size_t(EGameScreen::Count); ++id) {
    int rows = 0;
    for (const SGameScreen& screen : kScreens) rows += size_t(screen.id) == id ? 1 : 0;
    if (rows != 1) return false;
  }
  // Catches what the loop cannot see, a surplus row whose id is Count or beyond.
  return std::size(kScreens) == size_t(EGameScreen::Count);
}
static_assert(EveryScreenHasOneRow(), "every game screen needs exactly one row");

} // namespace

std::span<const SGameScreen> GameScreens() { return kScreens; }

bool IsScreenOpen(const SGameScreen& screen) {
  // A page's own flag may stay set while the menu is hidden; it then counts as closed. Panels skip
  // this test.
  if (screen.place != EScreenPlace::Panel && !CUserMenu::GetInstance()->IsVisible()) return false;
  return screen.isShown();
}

const SGameScreen* TopOpenScreen() {
  for (const SGameScreen& screen : kScreens)
    if (IsScreenOpen(screen)) return &screen;
  return nullptr;
}

const SGameScreen* TopOpenPage() {
  // Passes over the question: with it shown above the options, TopOpenScreen gives the question
  // and this gives the options. The menu's row comes after its pages, so it is found only when
  // none of them is open.
  for (const SGameScreen& screen : kScreens)
    if (screen.place == EScreenPlace::Page && IsScreenOpen(screen)) return &screen;
  return nullptr;
}

// The compile-time check gives each real id a row, so only Count or a number cast to the type gets
// past the loop.
const SGameScreen& GameScreen(EGameScreen id) {
  for (const SGameScreen& screen : kScreens)
    if (screen.id == id) return screen;
  // Not a screen: answering with another one would act on the wrong screen in silence.
  std::fprintf(stderr, "GameScreen: no row for the screen id %d\n", int(id));
  std::abort();
}
