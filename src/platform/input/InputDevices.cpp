#include "platform/input/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/input/KeyTable.h"
#include "platform/log/Loging.h"

namespace vt::input {
namespace {

constexpr int32_t kWheelNotch = 120;

struct SDeviceSlot {
  bool exists = false;
  bool acquired = false;
  uint32_t window = 0;
  uint32_t flags = 0;
};

// SDL numbers buttons 1 left, 2 middle, 3 right, 4 and 5 the side buttons; the game's record
// has 0 left, 1 right, 2 middle, 3 and 4 the side buttons. -1 for buttons past the eighth.
int ButtonIndex(uint8_t sdlButton) {
  switch (sdlButton) {
  case SDL_BUTTON_LEFT: return 0;
  case SDL_BUTTON_RIGHT: return 1;
  case SDL_BUTTON_MIDDLE: return 2;
  default: return (sdlButton >= 4 && sdlButton <= 8) ? sdlButton - 1 : -1;
  }
}

} // namespace

struct CInputDevices::Impl {
  mutable std::mutex lock;
  bool created = false;
  bool startedEvents = false;
  std::array<uint8_t, 256> keys{};
  SMouseState mouse; // buttons current, motion and wheel pending since the last read
  // Keys and buttons pressed since the last read. A press released again before the game
  // reads (a quick tap while a frame takes long) still reads as down once, so it is not lost.
  std::array<uint8_t, 256> keyTaps{};
  std::array<uint8_t, sizeof(SMouseState::rgbButtons)> buttonTaps{};
  // Presses the editor's windows took: ignored (auto-repeat included) until released.
  std::array<uint8_t, 256> keysTaken{};
  std::array<uint8_t, sizeof(SMouseState::rgbButtons)> buttonsTaken{};
  bool keyboardCaptured = false;
  bool mouseCaptured = false;
  std::set<uint32_t> unfocused; // windows whose last focus event was a loss
  // Windows the pointer was seen in (moving, entering, clicking), and windows it has left
  // since. A window the pointer never came to is in neither, however SDL's mouse state reads.
  std::set<uint32_t> pointerIn;
  std::set<uint32_t> left;
  std::array<SDeviceSlot, 2> devices{};

  SDeviceSlot& Slot(EDevice device) { return devices[device == EDevice::Keyboard ? 0 : 1]; }
  const SDeviceSlot& Slot(EDevice device) const {
    return devices[device == EDevice::Keyboard ? 0 : 1];
  }

  bool WindowFocused(uint32_t window) const {
    return window == 0 || unfocused.find(window) == unfocused.end();
  }
  bool Readable(const SDeviceSlot& slot) const {
    if (!slot.exists || slot.flags == 0) return false; // never bound
    if (slot.flags & kCoopBackground) return true;
    return WindowFocused(slot.window);
  }

  void PointerIn(uint32_t window) {
    pointerIn.insert(window);
    left.erase(window);
  }

  void OnEvent(const SDL_Event& event) {
    std::lock_guard<std::mutex> guard(lock);
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const uint8_t key = KeyFromScancode(event.key.keysym.scancode);
      if (key == 0) break;
      if (event.type == SDL_KEYUP) {
        keys[key] = 0;
        keysTaken[key] = 0;
        break;
      }
      if (keysTaken[key] || (keyboardCaptured && !keys[key])) {
        keysTaken[key] = 1;
        break;
      }
      keys[key] = kDownBit;
      keyTaps[key] = kDownBit;
      break;
    }
    case SDL_MOUSEMOTION:
      PointerIn(event.motion.windowID);
      mouse.lX += event.motion.xrel;
      mouse.lY += event.motion.yrel;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      PointerIn(event.button.windowID);
      const int index = ButtonIndex(event.button.button);
      if (index < 0) break;
      if (event.type == SDL_MOUSEBUTTONUP) {
        mouse.rgbButtons[index] = 0;
        buttonsTaken[size_t(index)] = 0;
        break;
      }
      if (buttonsTaken[size_t(index)] || (mouseCaptured && !mouse.rgbButtons[index])) {
        buttonsTaken[size_t(index)] = 1;
        break;
      }
      mouse.rgbButtons[index] = kDownBit;
      buttonTaps[size_t(index)] = kDownBit;
      break;
    }
    case SDL_MOUSEWHEEL: {
      int32_t notches = event.wheel.y;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      mouse.lZ += notches * kWheelNotch;
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        unfocused.insert(event.window.windowID);
        // Keys held while the window loses focus would otherwise stay down for good.
        keys.fill(0);
        keyTaps.fill(0);
        keysTaken.fill(0);
        std::memset(mouse.rgbButtons, 0, sizeof mouse.rgbButtons);
        buttonTaps.fill(0);
        buttonsTaken.fill(0);
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        unfocused.erase(event.window.windowID);
      } else if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
        pointerIn.erase(event.window.windowID);
        left.insert(event.window.windowID);
      } else if (event.window.event == SDL_WINDOWEVENT_ENTER) {
        PointerIn(event.window.windowID);
      }
      break;
    default: break;
    }
  }

  static int Watch(void* user, SDL_Event* event) {
    static_cast<Impl*>(user)->OnEvent(*event);
    return 1;
  }
};

uint32_t WindowIdOf(SDL_Window* window) { return window ? SDL_GetWindowID(window) : 0; }

uint8_t KeyPressedBy(const SDL_Event& event) {
  return event.type == SDL_KEYDOWN ? KeyFromScancode(event.key.keysym.scancode) : 0;
}

CInputDevices::CInputDevices() : m_impl(std::make_unique<Impl>()) {}

CInputDevices::~CInputDevices() { Release(); }

bool CInputDevices::Create() {
  if (m_impl->created) return true;
  if (!SDL_WasInit(SDL_INIT_EVENTS)) {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
      VT_LOG(nullptr, ERROR_LOG_LEVEL, "CInputDevices::Create",
             "Could not start SDL's event system: %s", SDL_GetError());
      return false;
    }
    m_impl->startedEvents = true;
  }
  SDL_AddEventWatch(&Impl::Watch, m_impl.get());
  m_impl->created = true;
  return true;
}

bool CInputDevices::IsCreated() const { return m_impl->created; }

bool CInputDevices::CreateDevice(EDevice device) {
  if (!m_impl->created) return false;
  std::lock_guard<std::mutex> guard(m_impl->lock);
  m_impl->Slot(device) = SDeviceSlot{true, false, 0, 0};
  return true;
}

bool CInputDevices::HasDevice(EDevice device) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->Slot(device).exists;
}

void CInputDevices::ReleaseDevice(EDevice device) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  m_impl->Slot(device) = SDeviceSlot{};
}

bool CInputDevices::SetCooperativeLevel(EDevice device, uint32_t windowId, uint32_t flags) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  SDeviceSlot& slot = m_impl->Slot(device);
  if (!slot.exists) return false;
  const bool foreground = flags & kCoopForeground;
  const bool background = flags & kCoopBackground;
  if (foreground == background) return false;
  slot.window = windowId;
  slot.flags = flags;
  slot.acquired = false;
  return true;
}

uint32_t CInputDevices::CooperativeLevel(EDevice device) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->Slot(device).flags;
}

uint32_t CInputDevices::BoundWindow(EDevice device) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->Slot(device).window;
}

bool CInputDevices::Acquire(EDevice device) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  SDeviceSlot& slot = m_impl->Slot(device);
  slot.acquired = m_impl->Readable(slot);
  return slot.acquired;
}

void CInputDevices::Unacquire(EDevice device) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  m_impl->Slot(device).acquired = false;
}

bool CInputDevices::IsAcquired(EDevice device) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->Slot(device).acquired;
}

bool CInputDevices::GetKeyboardState(uint8_t keys[256]) {
  if (m_impl->created) SDL_PumpEvents(); // the freshest state, as a device read would give
  std::lock_guard<std::mutex> guard(m_impl->lock);
  SDeviceSlot& slot = m_impl->Slot(EDevice::Keyboard);
  if (!slot.acquired || !m_impl->Readable(slot)) {
    slot.acquired = false;
    return false;
  }
  for (size_t i = 0; i < 256; ++i) keys[i] = m_impl->keys[i] | m_impl->keyTaps[i];
  m_impl->keyTaps.fill(0);
  return true;
}

bool CInputDevices::GetMouseState(SMouseState* mouse) {
  if (m_impl->created) SDL_PumpEvents();
  std::lock_guard<std::mutex> guard(m_impl->lock);
  SDeviceSlot& slot = m_impl->Slot(EDevice::Mouse);
  if (!slot.acquired || !m_impl->Readable(slot)) {
    slot.acquired = false;
    return false;
  }
  *mouse = m_impl->mouse;
  for (size_t i = 0; i < m_impl->buttonTaps.size(); ++i)
    mouse->rgbButtons[i] |= m_impl->buttonTaps[i];
  m_impl->buttonTaps.fill(0);
  // Motion and wheel are relative: what this read reported is not reported again.
  m_impl->mouse.lX = m_impl->mouse.lY = m_impl->mouse.lZ = 0;
  return true;
}

bool CInputDevices::GetCursorPos(uint32_t windowId, SCursorPos* pos) const {
  SDL_Window* window = windowId != 0 ? SDL_GetWindowFromID(windowId) : SDL_GetMouseFocus();
  if (window == nullptr) return false;
  int x = 0;
  int y = 0;
  // SDL's mouse state is in the pixels of the window that has the mouse; with one window that
  // is ours. SDL keeps the last position seen while the pointer is outside, and reads (0, 0)
  // before the pointer ever came to the window: `inside` tells.
  SDL_GetMouseState(&x, &y);
  pos->x = x;
  pos->y = y;
  SDL_GetWindowSize(window, &pos->windowWidth, &pos->windowHeight);
  std::lock_guard<std::mutex> guard(m_impl->lock);
  // SDL's mouse focus covers a pointer that came before these events were watched.
  const uint32_t id = SDL_GetWindowID(window);
  // Motion SDL makes itself (a warp) names no window while none has the mouse: window 0.
  pos->inside = m_impl->left.count(id) == 0 &&
                (m_impl->pointerIn.count(id) != 0 || m_impl->pointerIn.count(0) != 0 ||
                 SDL_GetMouseFocus() == window);
  return true;
}

bool CInputDevices::HasFocus(uint32_t windowId) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return m_impl->WindowFocused(windowId);
}

void CInputDevices::SetCaptured(EDevice device, bool captured) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  (device == EDevice::Keyboard ? m_impl->keyboardCaptured : m_impl->mouseCaptured) = captured;
}

bool CInputDevices::IsCaptured(EDevice device) const {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  return device == EDevice::Keyboard ? m_impl->keyboardCaptured : m_impl->mouseCaptured;
}

void CInputDevices::TakeKey(uint8_t key) {
  std::lock_guard<std::mutex> guard(m_impl->lock);
  if (key == 0) return;
  m_impl->keyTaps[key] = 0;
  // A key released already (a quick tap) has no release to wait for.
  if (!m_impl->keys[key]) return;
  m_impl->keys[key] = 0;
  m_impl->keysTaken[key] = 1;
}

void CInputDevices::Release() {
  if (!m_impl->created) return;
  SDL_DelEventWatch(&Impl::Watch, m_impl.get());
  if (m_impl->startedEvents) SDL_QuitSubSystem(SDL_INIT_EVENTS);
  std::lock_guard<std::mutex> guard(m_impl->lock);
  m_impl->created = false;
  m_impl->startedEvents = false;
  m_impl->keys.fill(0);
  m_impl->keyTaps.fill(0);
  m_impl->keysTaken.fill(0);
  m_impl->mouse = SMouseState{};
  m_impl->buttonTaps.fill(0);
  m_impl->buttonsTaken.fill(0);
  m_impl->keyboardCaptured = m_impl->mouseCaptured = false;
  m_impl->unfocused.clear();
  m_impl->pointerIn.clear();
  m_impl->left.clear();
  m_impl->devices = {};
}

} // namespace vt::input
