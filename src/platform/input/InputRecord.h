#pragma once
// The per-frame input snapshot as the game reads it. A plain record, filled once a frame by
// polling (app/InputSnapshot.h); the screens below the application read it too, which is why
// it lives here and not with the application.

#include <cstdint>
#include <cstring>

#include "platform/input/KeyCodes.h"

// The mouse as one poll sees it, in the classic 20-byte layout.
struct SMouseState {
  int32_t lX = 0; // relative motion since the previous read, in pixels
  int32_t lY = 0;
  int32_t lZ = 0; // wheel since the previous read: 120 per notch, positive away from the user
  uint8_t rgbButtons[8] =
      {}; // bit 0x80 = down; 0 left, 1 right, 2 middle, 3 and 4 the side buttons
};
static_assert(sizeof(SMouseState) == 20);

struct SInputState {
  uint8_t keys[256] = {}; // indexed by key number (KeyCodes.h); bit 0x80 = down
  SMouseState mouse;
  int32_t x = 0; // cursor in game-picture pixels (see app/InputSnapshot.h)
  int32_t y = 0;
  int up = 0; // 1 while the arrow key is down
  int down = 0;
  int left = 0;
  int right = 0;
};
