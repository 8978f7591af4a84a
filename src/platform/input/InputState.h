#pragma once
// The per-frame input snapshot and the "newly pressed" rule. There is no event queue: a key
// or button was newly pressed when it is down in this frame's snapshot and was up in the
// previous frame's copy, which the frame keeps.

#include <cstdint>

#include "platform/input/InputRecord.h" // SInputState, SMouseState
#include "platform/input/KeyCodes.h"    // key numbers (vt::input::DIK_*)

inline bool IsKeyDown(const SInputState& state, uint8_t key) {
  return (state.keys[key] & vt::input::kDownBit) != 0;
}

inline bool IsButtonDown(const SInputState& state, int button) {
  return button >= 0 && button < 8 && (state.mouse.rgbButtons[button] & vt::input::kDownBit);
}

inline bool IsKeyNewlyPressed(const SInputState& now, const SInputState& before, uint8_t key) {
  return IsKeyDown(now, key) && !IsKeyDown(before, key);
}

inline bool IsButtonNewlyPressed(const SInputState& now, const SInputState& before, int button) {
  return IsButtonDown(now, button) && !IsButtonDown(before, button);
}

inline bool IsButtonReleased(const SInputState& now, const SInputState& before, int button) {
  return !IsButtonDown(now, button) && IsButtonDown(before, button);
}

// True when any of the 256 keys is down (the boredom clock restarts on any key).
inline bool IsAnyKeyDown(const SInputState& state) {
  for (uint8_t byte : state.keys)
    if (byte & vt::input::kDownBit) return true;
  return false;
}

// This frame's snapshot and the previous frame's copy.
class CInputHistory {
public:
  // Makes `state` the current snapshot; the old current one becomes the previous copy.
  void Push(const SInputState& state) {
    m_previous = m_current;
    m_current = state;
  }
  const SInputState& Current() const { return m_current; }
  const SInputState& Previous() const { return m_previous; }
  bool KeyNewlyPressed(uint8_t key) const { return IsKeyNewlyPressed(m_current, m_previous, key); }
  bool ButtonNewlyPressed(int button) const {
    return IsButtonNewlyPressed(m_current, m_previous, button);
  }

private:
  SInputState m_current;
  SInputState m_previous;
};
