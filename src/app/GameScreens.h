#pragma once
// The game's own screens over the location, in one list, top first. The frame gives its input
// to the first open screen (AppFormFrame.cpp), the picture draws the open ones from the bottom
// up (AppFormRender.cpp), and the play driver and the random-click soak read from it which
// screen the player faces. Adding a screen is one row of the list (GameScreens.cpp).

#include <cstdint>
#include <functional>
#include <vector>

class CGameCursor;
class CRenderDevice;
class CSprite;
struct SInputState;

enum class EGameScreen { Question, Options, Saves, Credits, Menu, Map, Inventory, Count };

// Where a screen stands.
enum class EScreenPlace {
  Over,  // over the menu's page (the question): open only while the menu shows
  Page,  // the user menu or one of its pages: open only while the menu shows, one drawn at a time
  Panel, // over the location (map, inventory)
};

// The frame's input as a screen takes it.
struct SScreenInput {
  int x = 0, y = 0;
  int left = 0, right = 0; // the buttons held
  float dt = 0.0f;
  const SInputState* state = nullptr;
  std::function<bool(uint8_t key)> keyDown;    // held this frame
  std::function<bool(uint8_t key)> keyPressed; // down now, up the frame before
  CGameCursor* cursor = nullptr;
};

struct SGameScreen {
  EGameScreen id;
  const char* name; // as traces and logs name it
  EScreenPlace place;
  bool (*isShown)(); // the screen's own flag (IsScreenOpen adds the menu's)
  // Takes the frame's input; true when the menu is to close.
  bool (*takeInput)(const SScreenInput& input);
  void (*draw)(CRenderDevice* device, CSprite* sprite);
};

// The list, top first.
const std::vector<SGameScreen>& GameScreens();
// Shown, and for the question and the menu's pages, the menu shown too.
bool IsScreenOpen(const SGameScreen& screen);
// The first open screen, which takes the input; null when none is (the location does).
const SGameScreen* TopOpenScreen();
// The top open page of the menu (the one drawn); null when the menu is not shown.
const SGameScreen* TopOpenPage();
const SGameScreen& GameScreen(EGameScreen id);
