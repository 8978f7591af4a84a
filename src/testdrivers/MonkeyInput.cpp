#include "testdrivers/MonkeyInput.h"

#include <algorithm>

#include "platform/gfx/GfxTypes.h"
#include "platform/input/KeyCodes.h"

using namespace vt::input;

namespace {

constexpr int kWidth = kGamePictureWidth;
constexpr int kHeight = kGamePictureHeight;

const uint8_t kLetters[] = {DIK_Q, DIK_W, DIK_E, DIK_R, DIK_T, DIK_Y, DIK_U, DIK_I, DIK_O,
                            DIK_P, DIK_A, DIK_S, DIK_D, DIK_F, DIK_G, DIK_H, DIK_J, DIK_K,
                            DIK_L, DIK_Z, DIK_X, DIK_C, DIK_V, DIK_B, DIK_N, DIK_M, DIK_SPACE};

bool Inside(const SRectI& box, int x, int y) {
  return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

} // namespace

CMonkeyInput::CMonkeyInput(uint32_t seed) : m_random(seed) {}

// Not std::uniform_int_distribution: its results differ between standard libraries, and a
// seed must replay the same game everywhere.
int CMonkeyInput::Uniform(int low, int high) {
  if (high <= low) return low;
  return low + int(m_random() % uint32_t(high - low + 1));
}

SInputState CMonkeyInput::Next(const SMonkeyView& view, const ObjectAt& objectAt) {
  if (m_frames.empty()) Plan(view, objectAt);
  if (m_frames.empty()) Wait(1);
  SInputState state = m_frames.front();
  m_frames.pop_front();
  return state;
}

void CMonkeyInput::Plan(const SMonkeyView& view, const ObjectAt& objectAt) {
  if (view.typingName) {
    PlanTyping();
  } else if (m_itemUse != EItemUse::None && PlanItemUse(view, objectAt)) {
    // the item use goes on
  } else if (view.screen == kMonkeyPlay) {
    PlanPlay(view, objectAt);
  } else {
    PlanScreen(view);
  }
  // A pause between gestures, the cursor resting.
  Wait(Uniform(1, 12));
}

void CMonkeyInput::PlanPlay(const SMonkeyView& view, const ObjectAt& objectAt) {
  const int roll = Uniform(0, 99);
  const SMonkeyTarget* object =
      PickTarget(view, Chance(25) ? EMonkeyTarget::Exit : EMonkeyTarget::Object);
  if (!object) object = PickTarget(view, EMonkeyTarget::Object);
  if (roll < 20 && object) {
    ClickTarget(*object, 0, objectAt);
  } else if (roll < 40 && object) {
    // An action chosen as a player chooses it: the cursor turned with right clicks first.
    int x = 0, y = 0;
    PointIn(*object, objectAt, x, y);
    for (int i = Uniform(1, 3); i > 0; --i) Click(x, y, 1);
    Click(x, y, 0);
  } else if (roll < 50) {
    ClickAnywhere(view, 0);
  } else if (roll < 56) {
    // Toward an edge of the picture, low down where the floor is: the view scrolls there.
    Click(Chance(50) ? Uniform(0, 80) : Uniform(kWidth - 80, kWidth - 1),
          Uniform(kHeight / 2, kHeight - 1), 0);
  } else if (roll < 64 && object) {
    ClickTarget(*object, 1, objectAt);
  } else if (roll < 72 && !view.clipRunning && !view.itemHeld) {
    m_itemUse = EItemUse::OpenInventory;
    PlanItemUse(view, objectAt);
  } else if (roll < 79) {
    Key(DIK_SPACE);
  } else if (roll < 82) {
    Key(DIK_ESCAPE);
  } else if (roll < 85) {
    Key(DIK_I);
  } else if (roll < 88) {
    Key(DIK_M);
  } else if (roll < 90) {
    Key(DIK_RETURN);
  } else {
    Hover(Uniform(0, kWidth - 1), Uniform(0, kHeight - 1), Uniform(10, 60));
  }
}

// The menu and the screens over it, the map and the inventory.
void CMonkeyInput::PlanScreen(const SMonkeyView& view) {
  const ObjectAt none = [](int, int) { return -1; };
  if (view.screen == EGameScreen::Menu && !view.gameLoaded && view.newGameButton >= 0 &&
      Chance(50)) {
    ClickTarget(view.targets[size_t(view.newGameButton)], 0, none);
    return;
  }
  const bool escapeCloses =
      view.screen != EGameScreen::Question && (view.screen != EGameScreen::Menu || view.gameLoaded);
  const int roll = Uniform(0, 99);
  if (escapeCloses && roll < 15) {
    if (view.screen == EGameScreen::Map && Chance(50))
      Key(DIK_M);
    else if (view.screen == EGameScreen::Inventory && Chance(50))
      Key(DIK_I);
    else
      Key(DIK_ESCAPE);
  } else if (const SMonkeyTarget* target = PickAnyTarget(view); target && roll < 85) {
    if (target->kind == EMonkeyTarget::Knob)
      Drag(target->box);
    else
      ClickTarget(*target, view.screen == EGameScreen::Inventory && Chance(25) ? 1 : 0, none);
  } else {
    ClickAnywhere(view, Chance(20) ? 1 : 0);
  }
}

// A few letters, sometimes a letter taken back, then the name is kept or given up.
void CMonkeyInput::PlanTyping() {
  const int letters = Uniform(1, 8);
  for (int i = 0; i < letters; ++i)
    Key(Chance(10) ? uint8_t(DIK_BACK) : kLetters[Uniform(0, int(std::size(kLetters)) - 1)]);
  Key(Chance(80) ? uint8_t(DIK_RETURN) : uint8_t(DIK_ESCAPE));
  ++m_counts.namesTyped;
}

// One step of an item use; false (and the use is dropped) when the game went elsewhere.
bool CMonkeyInput::PlanItemUse(const SMonkeyView& view, const ObjectAt& objectAt) {
  const EItemUse step = m_itemUse;
  m_itemUse = EItemUse::None;
  switch (step) {
  case EItemUse::None: return false;
  case EItemUse::OpenInventory:
    Key(DIK_I);
    m_itemUse = EItemUse::PickItem;
    return true;
  case EItemUse::PickItem: {
    const SMonkeyTarget* slot = PickTarget(view, EMonkeyTarget::Slot);
    if (view.screen != EGameScreen::Inventory || !slot) return false;
    // The cursor opens as the eye or the pointer: a right click or two turns it to the hand.
    for (int i = Uniform(0, 2); i > 0; --i) ClickTarget(*slot, 1, objectAt);
    ClickTarget(*slot, 0, objectAt);
    ++m_counts.itemUses;
    m_itemUse = EItemUse::CloseInventory;
    return true;
  }
  case EItemUse::CloseInventory:
    if (view.screen == EGameScreen::Inventory) {
      const SMonkeyTarget* other = PickTarget(view, EMonkeyTarget::Slot);
      if (other && Chance(25)) {
        ClickTarget(*other, 0, objectAt); // used on another item
        return true;
      }
      Key(DIK_I);
    }
    m_itemUse = EItemUse::UseOnLocation;
    return true;
  case EItemUse::UseOnLocation: {
    if (view.screen != kMonkeyPlay) return false;
    const SMonkeyTarget* object = PickTarget(view, EMonkeyTarget::Object);
    if (object)
      ClickTarget(*object, 0, objectAt);
    else
      ClickAnywhere(view, 0);
    return true;
  }
  }
  return false;
}

void CMonkeyInput::Hover(int x, int y, int frames) {
  m_x = x, m_y = y;
  Wait(frames);
}

void CMonkeyInput::Wait(int frames) {
  SInputState state;
  state.x = m_x, state.y = m_y;
  for (int i = 0; i < frames; ++i) m_frames.push_back(state);
}

// The cursor rests on the point a moment (the cursor's shape follows what is under it), the
// button is held a frame or a few, then let go.
void CMonkeyInput::Click(int x, int y, int button) {
  Hover(x, y, Uniform(1, 3));
  SInputState press;
  press.x = x, press.y = y;
  press.mouse.rgbButtons[button] = kDownBit;
  for (int i = Uniform(1, 3); i > 0; --i) m_frames.push_back(press);
  Wait(1);
  ++(button == 0 ? m_counts.clicks : m_counts.rightClicks);
}

// Pressed on the knob, moved along both axes a few frames, let go.
void CMonkeyInput::Drag(const SRectI& box) {
  Hover((box.left + box.right) / 2, (box.top + box.bottom) / 2, 2);
  const int dx = Uniform(-12, 12), dy = Uniform(-12, 12);
  for (int i = Uniform(2, 10); i > 0; --i) {
    m_x = std::clamp(m_x + dx, 0, kWidth - 1), m_y = std::clamp(m_y + dy, 0, kHeight - 1);
    SInputState held;
    held.x = m_x, held.y = m_y;
    held.mouse.rgbButtons[0] = kDownBit;
    m_frames.push_back(held);
  }
  Wait(1);
  ++m_counts.drags;
}

// Down one frame, up the next: a key pressed and let go.
void CMonkeyInput::Key(uint8_t key) {
  SInputState down;
  down.x = m_x, down.y = m_y;
  down.keys[key] = kDownBit;
  m_frames.push_back(down);
  Wait(1);
  ++m_counts.keys;
}

void CMonkeyInput::ClickTarget(const SMonkeyTarget& target, int button, const ObjectAt& objectAt) {
  int x = 0, y = 0;
  PointIn(target, objectAt, x, y);
  Click(x, y, button);
}

void CMonkeyInput::ClickAnywhere(const SMonkeyView& view, int button) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const int x = Uniform(0, kWidth - 1), y = Uniform(0, kHeight - 1);
    if (std::none_of(view.avoid.begin(), view.avoid.end(),
                     [&](const SRectI& box) { return Inside(box, x, y); })) {
      Click(x, y, button);
      return;
    }
  }
}

void CMonkeyInput::PointIn(const SMonkeyTarget& target, const ObjectAt& objectAt, int& x, int& y) {
  const SRectI& box = target.box;
  for (int attempt = 0; attempt < 12; ++attempt) {
    x = std::clamp(Uniform(box.left, box.right - 1), 0, kWidth - 1);
    y = std::clamp(Uniform(box.top, box.bottom - 1), 0, kHeight - 1);
    if (target.object == -1 || objectAt(x, y) == target.object) return;
  }
}

const SMonkeyTarget* CMonkeyInput::PickTarget(const SMonkeyView& view, EMonkeyTarget kind) {
  std::vector<const SMonkeyTarget*> matching;
  for (const SMonkeyTarget& target : view.targets)
    if (target.kind == kind) matching.push_back(&target);
  if (matching.empty()) return nullptr;
  return matching[size_t(Uniform(0, int(matching.size()) - 1))];
}

const SMonkeyTarget* CMonkeyInput::PickAnyTarget(const SMonkeyView& view) {
  if (view.targets.empty()) return nullptr;
  return &view.targets[size_t(Uniform(0, int(view.targets.size()) - 1))];
}
