#pragma once
// Keyboard and mouse polled the way the game expects: a read gives the whole current state
// (256 key bytes, the mouse record), never a queue of events.
//
// SDL keeps the machine's key and button state only for events that come from its video
// driver; events pushed into its queue by tests or tools would be missed. So this layer
// watches SDL's event stream (every event, whoever pushes it, passes the watch) and keeps the
// state itself: keys by key number, buttons, the wheel and relative motion added up since the
// last read, and which windows have lost input focus.
//
// Devices follow the classic co-operative levels: a device set "foreground" cannot be read
// (and cannot be acquired) while its window lacks input focus; "background" reads always.
// A window that never reported a focus change counts as focused, so a headless window (dummy
// video driver), which never gets focus events, reads normally.
//
// Everything runs on the thread that pumps SDL events, except the watch, which may run on
// any thread that pushes an event; the shared state is locked.

#include <cstdint>
#include <memory>

#include "platform/input/InputRecord.h"

struct SDL_Window;
union SDL_Event;

namespace vt::input {

// The id the devices bind to for a window (0 for null).
uint32_t WindowIdOf(SDL_Window* window);
// The key number an event presses (a key-down event, auto-repeat included); 0 for any other
// event or a key the game does not know.
uint8_t KeyPressedBy(const SDL_Event& event);

enum class EDevice { Keyboard, Mouse };

// Co-operative level flags, with their classic values.
inline constexpr uint32_t kCoopExclusive = 0x01;
inline constexpr uint32_t kCoopNonExclusive = 0x02;
inline constexpr uint32_t kCoopForeground = 0x04;
inline constexpr uint32_t kCoopBackground = 0x08;
inline constexpr uint32_t kCoopNoWinKey = 0x10;

// A cursor position in a window's pixels, with that window's size.
struct SCursorPos {
  int x = 0;
  int y = 0;
  int windowWidth = 0;
  int windowHeight = 0;
  // Whether the pointer is in the window: false before it first came there and once it has
  // left (until it comes back); x and y then tell nothing.
  bool inside = false;
};

class CInputDevices {
public:
  CInputDevices();
  ~CInputDevices(); // Release
  CInputDevices(const CInputDevices&) = delete;
  CInputDevices& operator=(const CInputDevices&) = delete;

  // Starts watching SDL's events (initialises SDL's event subsystem when needed). False, with
  // a log line, when SDL cannot start it.
  bool Create();
  bool IsCreated() const;

  // Makes a device; it starts unbound and unacquired. False before Create.
  bool CreateDevice(EDevice device);
  bool HasDevice(EDevice device) const;
  void ReleaseDevice(EDevice device);

  // Binds a device to a window (its SDL window id; 0 = no particular window, always focused)
  // with the co-operative flags above. Unacquires it. False when the device does not exist or
  // the flags name neither or both of foreground and background.
  bool SetCooperativeLevel(EDevice device, uint32_t windowId, uint32_t flags);
  uint32_t CooperativeLevel(EDevice device) const;
  uint32_t BoundWindow(EDevice device) const;

  // Acquire succeeds exactly when a read would: the device exists, is bound and, when
  // foreground, its window has input focus.
  bool Acquire(EDevice device);
  void Unacquire(EDevice device);
  bool IsAcquired(EDevice device) const;

  // The 256 key bytes (bit 0x80 = down). False, leaving `keys` untouched, when the keyboard
  // is not acquired or its foreground window lost focus (which also unacquires it).
  bool GetKeyboardState(uint8_t keys[256]);
  // The mouse: motion and wheel added up since the previous successful read, and the buttons.
  // False, leaving `mouse` untouched, like the keyboard.
  bool GetMouseState(SMouseState* mouse);

  // The cursor in the pixels of the window with this id (0 = whichever has the mouse), as SDL
  // last saw it. False when there is no such window.
  bool GetCursorPos(uint32_t windowId, SCursorPos* pos) const;

  // Whether a window currently has input focus as far as the event stream told.
  bool HasFocus(uint32_t windowId) const;

  // While a device is captured (the editor's windows hold the keyboard or the mouse), a key
  // or button pressed is theirs: it is neither recorded nor latched, and it reads as up until
  // it is released, so the game never sees it, not even after the capture ends. Keys and
  // buttons already down stay as they are.
  void SetCaptured(EDevice device, bool captured);
  bool IsCaptured(EDevice device) const;
  // A key press already recorded that the editor used (an accelerator) is taken back the same
  // way: its latch is dropped and the key reads as up until it is released. `key` is the
  // classic key number.
  void TakeKey(uint8_t key);

  // Stops watching, releases both devices and forgets the state.
  void Release();

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};

} // namespace vt::input
