/*
 * Takes a fresh snapshot of what a player could click at this moment. ObserveMonkeyView reads the
 * game's flags, asks TopOpenScreen which screen is in front and runs the one branch for it, which
 * appends boxes to the view's targets. With no screen open, the location itself is read. Nothing
 * is kept between calls, so a view is only as current as the frame it was read on. Boxes are in
 * picture pixels: location positions lose the scroll here, and MonkeyObjectAt adds it back.
 */
#include "testdrivers/MonkeyView.h"

#include "app/AppForm.h"
#include "app/GameScreens.h"
#include "gui/AuthorsScreen.h"
#include "gui/InventoryScreen.h"
#include "gui/MapScreen.h"
#include "gui/MessageBox.h"
#include "gui/OptionsScreen.h"
#include "gui/SaveScreen.h"
#include "gui/UserMenu.h"
#include "logic/Game.h"
#include "scene/AnimatedObject.h"
#include "scene/Hotpoint.h"
#include "scene/Location.h"

namespace {

// Right and bottom are sums, not sizes: Box(10, 20, 30, 40) gives {10, 20, 40, 60}.
SRectI Box(int x, int y, int width, int height) { return SRectI{x, y, x + width, y + height}; }

// A button that can be hit: shown and with a picture.
void AddButton(SMonkeyView& view, const CGuiButton& button,
               EMonkeyTarget kind = EMonkeyTarget::Button) {
  // Only Hidden is turned away; a button in any other availability state still becomes a target.
  if (button.GetAvailability() == CGuiButton::Hidden || button.GetWidth() <= 0 ||
      button.GetHeight() <= 0)
    return;
  view.targets.push_back(
      {Box(button.GetX(), button.GetY(), button.GetWidth(), button.GetHeight()), kind, -1});
}

void ObserveMenu(SMonkeyView& view) {
  CUserMenu* menu = CUserMenu::GetInstance();
  for (int i = 0; i < menu->GetButtonCount(); ++i) {
    CGuiButton& button = menu->GetButton(i);
    // The exit button's box goes to the avoid list without the checks of AddButton, so its place
    // is avoided even while it is hidden.
    if (i == CUserMenu::ButtonExit) {
      view.avoid.push_back(
          Box(button.GetX(), button.GetY(), button.GetWidth(), button.GetHeight()));
      continue;
    }
    // The index is noted before the button is added. With two targets so far it is 2; if AddButton
    // adds nothing the size is still 2, and the index goes back to -1 rather than name a later
    // button.
    if (i == CUserMenu::ButtonNewGame) view.newGameButton = int(view.targets.size());
    AddButton(view, button);
    if (i == CUserMenu::ButtonNewGame && view.newGameButton == int(view.targets.size()))
      view.newGameButton = -1;
  }
}

void ObserveSaves(SMonkeyView& view) {
  CSaveScreen* saves = CSaveScreen::GetInstance();
  // Controls count from 1 up to and including kSaveScreenButtons, while the slots below count from
  // 0.
  for (int control = 1; control <= kSaveScreenButtons; ++control)
    AddButton(view, saves->GetButton(control));
  for (int slot = 0; slot < saves->GetSlotCount(); ++slot)
    AddButton(view, saves->GetSlotButton(slot));
  view.typingName = saves->GetEditedSlot() >= 0;
}

void ObserveOptions(SMonkeyView& view) {
  COptionsScreen* options = COptionsScreen::GetInstance();
  AddButton(view, options->GetBackButton());
  AddButton(view, options->GetWindowedButton());
  AddButton(view, options->GetFullScreenButton());
  for (int mode = 0; mode < COptionsScreen::SpeechModeCount; ++mode)
    AddButton(view, options->GetSpeechButton(mode));
  // Only the knob is a target, not the rest of the slider, and its kind marks it for dragging.
  for (int slider = 0; slider < COptionsScreen::SliderCount; ++slider)
    AddButton(view, options->GetSlider(slider).GetKnob(), EMonkeyTarget::Knob);
}

void ObserveInventory(SMonkeyView& view) {
  CInventoryScreen* inventory = CInventoryScreen::GetInstance();
  // The box takes its size from the item's picture, so a slot without one has nothing to click.
  for (const CInventorySlot& slot : inventory->GetSlots())
    if (slot.m_nVisible && slot.m_Picture.GetWidth() > 0)
      view.targets.push_back(
          {Box(slot.m_nX, slot.m_nY, slot.m_Picture.GetWidth(), slot.m_Picture.GetHeight()),
           EMonkeyTarget::Slot, -1});
  for (int i = 0; i < inventory->GetButtons().GetSize(); ++i)
    AddButton(view, inventory->GetButtons()[size_t(i)]);
  AddButton(view, inventory->GetScrollBar().GetKnob(), EMonkeyTarget::Knob);
}

void ObserveMap(SMonkeyView& view) {
  CMapScreen* map = CMapScreen::GetInstance();
  for (int i = 0; i < map->GetButtons().GetSize(); ++i)
    AddButton(view, map->GetButtons()[size_t(i)]);
}

// Hotpoints by their boxes; the characters by the points around their feet that hit them.
void ObserveLocation(SMonkeyView& view, CAppForm& form) {
  CLocation* location = form.GetLocation();
  // Without a location the view simply has no targets.
  if (!location) return;
  const int scrollX = location->GetScrollX(), scrollY = location->GetScrollY();
  for (int i = 0; i < location->GetHotpointCount(); ++i) {
    CHotpoint* hotpoint = location->GetHotpoint(i);
    if (!hotpoint || !hotpoint->IsVisible() || hotpoint->GetWidth() <= 0) continue;
    // With position 900, offset 10 and scroll 300, the box starts at 610 in the picture.
    const int x = hotpoint->GetX() + hotpoint->GetOffsetX() - scrollX;
    const int y = hotpoint->GetY() + hotpoint->GetOffsetY() - scrollY;
    const SRectI box = Box(x, y, hotpoint->GetWidth(), hotpoint->GetHeight());
    // Drops only boxes wholly outside the 800 by 600 picture. One from 790 to 840 stays, so part
    // of a box may lie off the picture.
    if (box.right <= 0 || box.left >= 800 || box.bottom <= 0 || box.top >= 600) continue;
    const bool exit = CGame::GetInstance()->IsHotpointActive(i);
    // The object number is the location's own hotpoint index, not the place in targets, since
    // skipped hotpoints make the two differ.
    view.targets.push_back({box, exit ? EMonkeyTarget::Exit : EMonkeyTarget::Object, i});
  }
  for (int c = 0; c < location->GetCharacterCount(); ++c) {
    CAnimatedObject* character = location->GetCharacter(c);
    if (!character) continue;
    const int x = character->GetX() - scrollX, y = character->GetY() - scrollY;
    // The box stands on the character's position: at 400,500 in the picture it spans 360 to 440
    // across and 340 to 500 down. Object numbers count down from kFirstCharacterObject, which
    // keeps them apart from hotpoint indices.
    view.targets.push_back({Box(x - 40, y - 160, 80, 160), EMonkeyTarget::Object,
                            CLocation::kFirstCharacterObject - c});
  }
}

} // namespace

const char* MonkeyScreenName(EGameScreen screen) {
  // Play is no entry in the list of screens, so it is answered before GameScreen is asked.
  return screen == kMonkeyPlay ? "play" : GameScreen(screen).name;
}

int MonkeyObjectAt(CAppForm& form, int x, int y) {
  CLocation* location = form.GetLocation();
  // No location gives the same -1 as a point with nothing under it.
  if (!location) return -1;
  return location->ObjectAt(x + location->GetScrollX(), y + location->GetScrollY());
}

SMonkeyView ObserveMonkeyView(CAppForm& form) {
  SMonkeyView view;
  CGame* game = CGame::GetInstance();
  view.gameLoaded = game->IsGameLoaded();
  view.clipRunning = game->IsClipRunning();
  view.itemHeld = form.GetGameCursor().GetCurrent() == CursorHeldItem;
  const SGameScreen* top = TopOpenScreen();
  // Only the front screen is observed; whatever lies beneath it adds no targets.
  view.screen = top ? top->id : kMonkeyPlay;
  // No default: the compiler names a screen the soak does not observe.
  switch (view.screen) {
  case EGameScreen::Question:
    AddButton(view, CMessageBox::GetInstance()->GetYesButton());
    AddButton(view, CMessageBox::GetInstance()->GetNoButton());
    break;
  case EGameScreen::Options: ObserveOptions(view); break;
  case EGameScreen::Saves: ObserveSaves(view); break;
  case EGameScreen::Credits: AddButton(view, CAuthorsScreen::GetInstance()->GetBackButton()); break;
  case EGameScreen::Menu: ObserveMenu(view); break;
  case EGameScreen::Map: ObserveMap(view); break;
  case EGameScreen::Inventory: ObserveInventory(view); break;
  case kMonkeyPlay: ObserveLocation(view, form); break;
  }
  return view;
}
