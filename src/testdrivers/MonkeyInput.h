#pragma once
// The random player of the soak driver: from a seed, one input snapshot per frame, made of
// gestures a person could make on what is on screen (MonkeyView.h). Clicks, left and right,
// go mostly to the targets of the screen (buttons, item slots, hotpoints, the characters) and
// otherwise to any pixel, never to the button that ends the program; keys are Esc, I, M,
// Space and Return, and letters while a save's name is typed; an item use opens the
// inventory, picks an item up and clicks it on the location. A menu with no game loaded
// gets "new game" clicked more often, so the player is soon playing.
//
// The same seed and the same views give the same snapshots.

#include <cstdint>
#include <deque>
#include <functional>
#include <random>

#include "testdrivers/MonkeyView.h"
#include "platform/input/InputRecord.h"

struct SMonkeyCounts {
  int clicks = 0;
  int rightClicks = 0;
  int keys = 0;
  int drags = 0;
  int itemUses = 0; // items picked up in the inventory to be used
  int namesTyped = 0;
};

class CMonkeyInput {
public:
  // The object at a game-picture point of the location (see MonkeyObjectAt).
  using ObjectAt = std::function<int(int x, int y)>;

  explicit CMonkeyInput(uint32_t seed);

  // The snapshot of the next frame; a gesture under way runs to its end first.
  SInputState Next(const SMonkeyView& view, const ObjectAt& objectAt);

  const SMonkeyCounts& Counts() const { return m_counts; }

private:
  enum class EItemUse { None, OpenInventory, PickItem, CloseInventory, UseOnLocation };

  void Plan(const SMonkeyView& view, const ObjectAt& objectAt);
  void PlanPlay(const SMonkeyView& view, const ObjectAt& objectAt);
  void PlanScreen(const SMonkeyView& view);
  void PlanTyping();
  bool PlanItemUse(const SMonkeyView& view, const ObjectAt& objectAt);

  // Gestures, appended as frames.
  void Hover(int x, int y, int frames);
  void Click(int x, int y, int button);
  void Drag(const SRectI& box);
  void Key(uint8_t key);
  void Wait(int frames);
  void ClickTarget(const SMonkeyTarget& target, int button, const ObjectAt& objectAt);
  void ClickAnywhere(const SMonkeyView& view, int button);

  // A point of the target; on the location, one that hits its object when one is found.
  void PointIn(const SMonkeyTarget& target, const ObjectAt& objectAt, int& x, int& y);
  const SMonkeyTarget* PickTarget(const SMonkeyView& view, EMonkeyTarget kind);
  const SMonkeyTarget* PickAnyTarget(const SMonkeyView& view);
  int Uniform(int low, int high); // both ends included
  bool Chance(int percent) { return Uniform(0, 99) < percent; }

  std::mt19937 m_random;
  std::deque<SInputState> m_frames;
  int m_x = 400;
  int m_y = 300;
  EItemUse m_itemUse = EItemUse::None;
  SMonkeyCounts m_counts;
};
