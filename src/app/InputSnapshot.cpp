/*
 * Fills one SInputState per ReadInput call, from the queue of scripted states while it lasts,
 * otherwise by polling the devices and the cursor position. A failed device read leads to Acquire,
 * and only if that fails too to RebindInput, which binds both devices again. The window mode picks
 * the stored window for cursor reads and rebinding, so SetWindows has to come before either.
 */
#include "app/InputSnapshot.h"

#include <cstring>

#include "platform/gfx/PictureLayout.h"
#include "platform/input/SystemCursor.h"
#include "platform/log/Loging.h"

using vt::input::EDevice;

void CInputSnapshot::SetWindows(uint32_t frameWindow, uint32_t focusWindow) {
  m_frameWindow = frameWindow;
  m_focusWindow = focusWindow;
}

void CInputSnapshot::SetPictureSize(int width, int height) {
  m_pictureWidth = width;
  m_pictureHeight = height;
}

bool CInputSnapshot::CreateInput(uint32_t window) {
  if (!m_devices.Create()) return false;
  if (!CreateKeyboard(window)) return false;
  return CreateMouse(window);
}

bool CInputSnapshot::CreateKeyboard(uint32_t window) {
  // The windowed level is used here whatever m_windowed says; the full-screen levels are set in
  // RebindInput.
  if (!m_devices.CreateDevice(EDevice::Keyboard) ||
      !m_devices.SetCooperativeLevel(EDevice::Keyboard, window, kKeyboardWindowed)) {
    VT_LOG("Dovrik", ERROR_LOG_LEVEL, "CInputSnapshot::CreateKeyboard",
           "Could not create the keyboard device");
    return false;
  }
  m_devices.Acquire(EDevice::Keyboard); // may fail without focus; the first read retries
  return true;
}

bool CInputSnapshot::CreateMouse(uint32_t window) {
  if (!m_devices.CreateDevice(EDevice::Mouse) ||
      !m_devices.SetCooperativeLevel(EDevice::Mouse, window, kMouseWindowed)) {
    VT_LOG("Dovrik", ERROR_LOG_LEVEL, "CInputSnapshot::CreateMouse",
           "Could not create the mouse device");
    return false;
  }
  m_devices.Acquire(EDevice::Mouse);
  return true;
}

void CInputSnapshot::ReadInput(SInputState* state) {
  if (state == nullptr) return;
  // A scripted state replaces the whole record and skips the devices, the system cursor and the
  // hook. With two states queued, the third call polls.
  if (!m_script.empty()) {
    *state = m_script.front();
    m_script.pop_front();
    return;
  }

  std::memset(state->keys, 0, sizeof state->keys);
  if (m_devices.HasDevice(EDevice::Keyboard) && !m_devices.GetKeyboardState(state->keys)) {
    // The keys stay up this frame whatever happens next.
    if (!m_devices.Acquire(EDevice::Keyboard)) RebindInput();
  }

  if (m_devices.HasDevice(EDevice::Mouse) && !m_devices.GetMouseState(&state->mouse)) {
    // When Acquire succeeds, the arrows and cursor below are still updated, and the mouse is read
    // again only on the next call.
    if (!m_devices.Acquire(EDevice::Mouse)) {
      // Arrows and cursor keep last frame's values.
      RebindInput();
      return;
    }
  }

  state->up = IsKeyDown(*state, vt::input::DIK_UP) ? 1 : 0;
  state->down = IsKeyDown(*state, vt::input::DIK_DOWN) ? 1 : 0;
  state->left = IsKeyDown(*state, vt::input::DIK_LEFT) ? 1 : 0;
  state->right = IsKeyDown(*state, vt::input::DIK_RIGHT) ? 1 : 0;

  ReadCursor(state);
  // ReadCursor's result is not needed: when it fails, x and y still hold what the caller passed
  // in, and the hook gets those.
  if (!m_windowed && m_cursorHook) m_cursorHook(state->x, state->y, !m_gameMode);
}

bool CInputSnapshot::ReadCursor(SInputState* state) {
  const uint32_t window = m_windowed ? m_frameWindow : m_focusWindow;
  vt::input::SCursorPos pos;
  if (!m_devices.GetCursorPos(window, &pos)) return false;
  int x = kCursorOutside;
  int y = kCursorOutside;
  bool overPicture = false;
  // The drawing's own mapping (the picture below the menu strip, letterboxed); a pointer
  // that has left the window lies outside the picture, so no hover label stays lit.
  if (pos.inside) {
    const vt::gfx::SPictureLayout layout =
        vt::gfx::LayoutPicture(pos.windowWidth, pos.windowHeight, m_pictureTop, m_pictureWidth,
                               m_pictureHeight, m_pictureSide);
    overPicture = vt::gfx::WindowToPicture(layout, pos.x, pos.y, x, y);
  }
  // With m_hideSystemCursor off, the system cursor's visibility is left alone, not forced on.
  if (m_hideSystemCursor) vt::input::ShowSystemCursor(!(overPicture && m_gameMode));
  state->x = x;
  state->y = y;
  return true;
}

void CInputSnapshot::RebindInput() {
  // Counts calls, not successful bindings: a frame in which both devices fail to read and to
  // acquire adds two.
  ++m_rebinds;
  const uint32_t window = m_windowed ? m_frameWindow : m_focusWindow;
  if (m_devices.HasDevice(EDevice::Keyboard)) {
    // The device is let go before its level changes and taken again afterwards. Results are
    // ignored because ReadInput retries after a failed read.
    m_devices.Unacquire(EDevice::Keyboard);
    m_devices.SetCooperativeLevel(EDevice::Keyboard, window,
                                  m_windowed ? kKeyboardWindowed : kKeyboardFullscreen);
    m_devices.Acquire(EDevice::Keyboard);
  }
  if (m_devices.HasDevice(EDevice::Mouse)) {
    m_devices.Unacquire(EDevice::Mouse);
    m_devices.SetCooperativeLevel(EDevice::Mouse, window,
                                  m_windowed ? kMouseWindowed : kMouseFullscreen);
    m_devices.Acquire(EDevice::Mouse);
  }
}

void CInputSnapshot::ReleaseInput() {
  // The devices go before the input system that made them. The destructor calls this too, so it
  // runs twice after an explicit release.
  if (m_devices.HasDevice(EDevice::Keyboard)) m_devices.Unacquire(EDevice::Keyboard);
  if (m_devices.HasDevice(EDevice::Mouse)) m_devices.Unacquire(EDevice::Mouse);
  m_devices.ReleaseDevice(EDevice::Keyboard);
  m_devices.ReleaseDevice(EDevice::Mouse);
  m_devices.Release();
}
