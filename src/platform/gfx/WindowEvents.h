#pragma once
// The window system's events, drained once per pass of the application's loop. The input
// layer reads the keyboard and mouse state on its own; this reports what the loop itself
// must act on.

#include <functional>

union SDL_Event;

struct SWindowEvents {
  bool quit = false;        // the window was closed or the process asked to stop
  bool closeButton = false; // the quit came from the window's close button (a person asked)
  bool focusGained = false;
  bool focusLost = false;
  bool minimized = false;
  bool restored = false;
  bool sizeChanged = false;
  int count = 0; // events drained
};

// Takes every waiting event off the queue and sums them up in out (reset first). The observer,
// when given, sees every event first (the editor's interface takes keys, text and the wheel).
void PollWindowEvents(SWindowEvents& out,
                      const std::function<void(const SDL_Event&)>& observer = {});

// Queues what the window's close button sends (a window close, then the quit), as a test
// that has no window manager presses it.
void PostWindowClose();

// Waits at most the given time for an event (for a paused loop that should not spin).
void WaitForWindowEvent(int milliseconds);

// Makes the next video start use SDL's dummy driver: no window appears and nothing waits
// for a person. Must be called before the device is made.
void UseHeadlessVideo();
