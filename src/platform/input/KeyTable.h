#pragma once
// The one table between SDL's scan codes (physical keys, as SDL_Scancode numbers) and the
// game's key numbers (KeyCodes.h). Both sides name physical keys, so the layout the player
// types with does not matter: AltGr+A on a Polish layout arrives as right Alt and A, which is
// what the save-name typing turns into "Ą".

#include <cstdint>
#include <span>

namespace vt::input {

struct SKeyMapping {
  int scancode;    // SDL_Scancode
  uint8_t keyCode; // EKeyCode
};

// Every mapped key, one row each; no scan code and no key number appears twice.
std::span<const SKeyMapping> KeyTable();

// The key number of an SDL scan code; 0 for a key the game does not know.
uint8_t KeyFromScancode(int scancode);

// The SDL scan code of a key number; 0 (SDL_SCANCODE_UNKNOWN) when no key has that number.
int ScancodeFromKey(uint8_t keyCode);

} // namespace vt::input
