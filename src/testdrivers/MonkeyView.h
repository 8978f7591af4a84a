#pragma once
// What a random player sees of the running game: which screen takes the input and the places
// on it worth clicking (buttons, item slots, hotpoints, the characters), read from the live
// screens and the location. The soak driver (MonkeyDriver.h) aims most of its clicks at these.

#include <string>
#include <vector>

#include "app/GameScreens.h"
#include "platform/gfx/GfxTypes.h"

class CAppForm;

// The screen that takes the input is one of the game's screens (GameScreens.h), or, when none
// is open, the location: "play".
inline constexpr EGameScreen kMonkeyPlay = EGameScreen::Count;
// "play", or the name of the screen as the list of screens gives it ("menu", ...).
const char* MonkeyScreenName(EGameScreen screen);

enum class EMonkeyTarget { Button, Knob, Slot, Object, Exit };

struct SMonkeyTarget {
  SRectI box; // in game-picture pixels
  // A knob is dragged; a slot holds an item; an exit is a hotpoint that leaves the location.
  EMonkeyTarget kind = EMonkeyTarget::Button;
  int object = -1; // an object of the location: what ObjectAt names there (hotpoint, character)
};

struct SMonkeyView {
  EGameScreen screen = kMonkeyPlay;
  std::vector<SMonkeyTarget> targets;
  std::vector<SRectI> avoid; // never clicked: the button that ends the program
  bool gameLoaded = false;
  bool clipRunning = false;
  bool typingName = false; // a save's name is being typed
  bool itemHeld = false;   // the cursor is an item
  int newGameButton = -1;  // index into targets of the menu's "new game", else -1
};

// Reads the view of the frame about to run.
SMonkeyView ObserveMonkeyView(CAppForm& form);

// The location object at a game-picture point (hotpoint index, -2 / -3 a character, -1 none).
int MonkeyObjectAt(CAppForm& form, int x, int y);
