#pragma once
// The game's own screens over the location, in one list, top first, one row each. The frame
// gives its input to the first open screen (AppFormFrame.cpp), the picture draws the open
// ones from the bottom up and the hover label asks them (AppFormRender.cpp), the start loads
// their definitions and the shut-down releases their device objects from the rows
// (AppFormStartup.cpp, AppFormRender.cpp), and the play driver and the random-click soak read
// from it which screen the player faces. Adding a screen, its class aside, is four edits in
// three files: its id below and its row of the list (GameScreens.cpp), where a missing row
// does not compile; when it makes device objects at the start, its place in their fixed order
// below, which a test checks; and its case in the random-click soak's observer
// (testdrivers/MonkeyView.cpp), which switches over the ids without a default, so the
// compiler names a screen it misses (docs/architecture.md has the whole recipe).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>

class CGameCursor;
class CRenderDevice;
class CSprite;
struct SInputState;

// In the order of the list, top first.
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
  // Reads the screen's definition at the start, from the data folder; null for a screen that
  // reads it when first shown.
  void (*load)(const std::filesystem::path& dataRoot);
  // Makes its device objects, in the start's fixed order (kDeviceObjectsFirst, ...); null for
  // a screen that makes them when first shown.
  void (*makeDeviceObjects)(CRenderDevice* device);
  void (*deleteDeviceObjects)();
  // The name of what the cursor is over, for the hover label; null: the screen has no label.
  // Of the shown screens the lowest with one names it (the inventory before the map).
  const std::string& (*hoverName)();
  // The play driver traces it opening and closing (from the bottom of the list up, so the
  // menu opens before its pages).
  bool traced;
};

// The list, top first.
std::span<const SGameScreen> GameScreens();
// Shown, and for the question and the menu's pages, the menu shown too.
bool IsScreenOpen(const SGameScreen& screen);
// The first open screen, which takes the input; null when none is (the location does).
const SGameScreen* TopOpenScreen();
// The top open page of the menu (the one drawn); null when the menu is not shown.
const SGameScreen* TopOpenPage();
// The row of the id; an id without a row (EGameScreen::Count) stops the program with a message.
const SGameScreen& GameScreen(EGameScreen id);

// The start makes the screens' device objects in a fixed order of its own, not the list's
// (QueueDeviceObjects, AppFormStartup.cpp): the first ones before the cursor, the characters
// and the act introduction, then the others, and last, after the narrator, the user menu,
// whose first load shows it, so the game starts in the menu. Every screen whose row makes
// device objects is in exactly one of these (a test checks).
inline constexpr EGameScreen kDeviceObjectsFirst[] = {EGameScreen::Inventory};
inline constexpr EGameScreen kDeviceObjectsThen[] = {EGameScreen::Saves, EGameScreen::Options,
                                                     EGameScreen::Credits, EGameScreen::Question};
inline constexpr EGameScreen kDeviceObjectsLast[] = {EGameScreen::Menu};
