#pragma once
// Polls the keyboard and the mouse once a frame into an SInputState, binding the two devices
// to the right window for the window mode. The application form owns one and forwards its
// CreateInput, ReadInput, RebindInput and ReleaseInput to it.
//
// Cursor position: pixels of the 800 x 600 game picture, mapped from the window exactly as the
// drawing places the picture (vt::gfx::LayoutPicture: below any menu strip, scaled and
// letterboxed), so the game's own cursor and its hit tests work in picture pixels whatever
// the window's size. Once the pointer has left the window the cursor lies outside the
// picture, at (kCursorOutside, kCursorOutside).
//
// Missing devices are never touched: a frame without a keyboard reads all keys up, a frame
// without a mouse keeps the last mouse record.
//
// A test or a driver may feed scripted snapshots instead of polling (FeedScripted): each
// ReadInput then takes the next one as it is.

#include <cstdint>
#include <deque>
#include <functional>

#include "platform/gfx/GfxTypes.h"
#include "platform/input/InputState.h"
#include "platform/input/InputDevices.h"

class CInputSnapshot {
public:
  // Co-operative levels of each path.
  static constexpr uint32_t kKeyboardWindowed = 0x16;   // non-exclusive, foreground, no Win key
  static constexpr uint32_t kMouseWindowed = 0x06;      // non-exclusive, foreground
  static constexpr uint32_t kKeyboardFullscreen = 0x1A; // non-exclusive, background, no Win key
  static constexpr uint32_t kMouseFullscreen = 0x0A;    // non-exclusive, background

  static constexpr int kCursorOutside = -1;

  CInputSnapshot() = default;
  ~CInputSnapshot() { ReleaseInput(); }
  CInputSnapshot(const CInputSnapshot&) = delete;
  CInputSnapshot& operator=(const CInputSnapshot&) = delete;

  // The windows the devices bind to (SDL window ids): the frame window when windowed, the
  // focus window when full screen. With one SDL window both are the same.
  void SetWindows(uint32_t frameWindow, uint32_t focusWindow);
  // Window mode and game/editor mode, as the form's flags say.
  void SetWindowed(bool windowed) { m_windowed = windowed; }
  void SetGameMode(bool gameMode) { m_gameMode = gameMode; }
  // Pixels above the picture inside the window (the editor's menu strip); the drawing takes
  // the same strip (CRenderDevice::SetPictureTop).
  void SetPictureTop(int pixels) { m_pictureTop = pixels; }
  // Pixels right of the picture (the editor's panel; CRenderDevice::SetEditorMargins).
  void SetPictureSide(int pixels) { m_pictureSide = pixels; }
  void SetPictureSize(int width, int height);
  // Hides the system's cursor while the pointer is over the game picture in game mode (the
  // game draws its own there) and shows it elsewhere, at each read. On unless the editor,
  // which places the system cursor itself, turns it off.
  void SetSystemCursorOverPicture(bool hidden) { m_hideSystemCursor = hidden; }
  // Called at the end of each full-screen read with the cursor and whether the device
  // cursor should show (editor mode), for the drawing layer's cursor.
  void SetDeviceCursorHook(std::function<void(int x, int y, bool show)> hook) {
    m_cursorHook = std::move(hook);
  }

  // Creates the input system and both devices bound to the window, foreground. A failure is
  // returned (false) and not retried; the devices made so far stay.
  bool CreateInput(uint32_t window);
  bool CreateKeyboard(uint32_t window);
  bool CreateMouse(uint32_t window);

  // Fills the snapshot for this frame (see the header comment and ReadDevices).
  void ReadInput(SInputState* state);

  // Binds both devices again for the current window mode and acquires them.
  void RebindInput();

  // Releases both devices and the input system.
  void ReleaseInput();

  void FeedScripted(const SInputState& state) { m_script.push_back(state); }
  size_t ScriptedLeft() const { return m_script.size(); }

  vt::input::CInputDevices& Devices() { return m_devices; }
  int RebindCount() const { return m_rebinds; }

private:
  bool ReadCursor(SInputState* state);

  vt::input::CInputDevices m_devices;
  uint32_t m_frameWindow = 0;
  uint32_t m_focusWindow = 0;
  bool m_windowed = true;
  bool m_gameMode = true;
  int m_pictureTop = 0;
  int m_pictureSide = 0;
  int m_pictureWidth = kGamePictureWidth;
  int m_pictureHeight = kGamePictureHeight;
  bool m_hideSystemCursor = true;
  std::function<void(int, int, bool)> m_cursorHook;
  std::deque<SInputState> m_script;
  int m_rebinds = 0;
};
