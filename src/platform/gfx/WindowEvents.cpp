/*
 * Sums up SDL's waiting events as flags for one pass of the loop, and can queue a close, wait, or
 * select a windowless driver. Where SDL's event system is not running, polling reports nothing and
 * posting or waiting returns at once.
 */
#include "platform/gfx/WindowEvents.h"

#include <SDL.h>

void PollWindowEvents(SWindowEvents& out, const std::function<void(const SDL_Event&)>& observer) {
  out = SWindowEvents{};
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    ++out.count;
    // Called before the window-event filter below, so it also gets keyboard and mouse events.
    if (observer) observer(event);
    if (event.type == SDL_QUIT) out.quit = true;
    if (event.type != SDL_WINDOWEVENT) continue;
    switch (event.window.event) {
    case SDL_WINDOWEVENT_CLOSE: out.quit = out.closeButton = true; break;
    case SDL_WINDOWEVENT_FOCUS_GAINED: out.focusGained = true; break;
    case SDL_WINDOWEVENT_FOCUS_LOST: out.focusLost = true; break;
    case SDL_WINDOWEVENT_MINIMIZED: out.minimized = true; break;
    case SDL_WINDOWEVENT_RESTORED: out.restored = true; break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: out.sizeChanged = true; break;
    default: break;
    }
  }
}

void PostWindowClose() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
}

void WaitForWindowEvent(int milliseconds) {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  // With a null event SDL leaves the arrival in the queue, so the next PollWindowEvents still
  // reports it.
  SDL_WaitEventTimeout(nullptr, milliseconds);
}

void UseHeadlessVideo() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy"); }
