/*
 * Switches SDL's cursor when its state differs; without SDL video, requests do nothing and it
 * counts as shown.
 */
#include "platform/input/SystemCursor.h"

#include <SDL.h>

namespace vt::input {

void ShowSystemCursor(bool shown) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) || SystemCursorShown() == shown) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

bool SystemCursorShown() {
  return !SDL_WasInit(SDL_INIT_VIDEO) || SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

} // namespace vt::input
