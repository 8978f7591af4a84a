#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "SdlEvents.h"

#include "platform/input/InputDevices.h"
#include "platform/input/KeyCodes.h"

using namespace vt::input;
using namespace vt::test;

namespace {

class InputDevicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    m_window = SDL_CreateWindow("input", 0, 0, 800, 600, SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    m_windowId = SDL_GetWindowID(m_window);
    ASSERT_TRUE(m_devices.Create());
    ASSERT_TRUE(m_devices.CreateDevice(EDevice::Keyboard));
    ASSERT_TRUE(m_devices.CreateDevice(EDevice::Mouse));
    ASSERT_TRUE(m_devices.SetCooperativeLevel(EDevice::Keyboard, m_windowId, 0x16));
    ASSERT_TRUE(m_devices.SetCooperativeLevel(EDevice::Mouse, m_windowId, 0x06));
    ASSERT_TRUE(m_devices.Acquire(EDevice::Keyboard));
    ASSERT_TRUE(m_devices.Acquire(EDevice::Mouse));
  }
  void TearDown() override {
    m_devices.Release();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  CInputDevices m_devices;
  SDL_Window* m_window = nullptr;
  uint32_t m_windowId = 0;
};

} // namespace

TEST_F(InputDevicesTest, KeysFollowPushedEventsByKeyNumber) {
  uint8_t keys[256];
  PushKey(SDL_SCANCODE_ESCAPE, true);
  PushKey(SDL_SCANCODE_UP, true);
  PushKey(SDL_SCANCODE_RALT, true);
  PushKey(SDL_SCANCODE_S, true);
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  int down = 0;
  for (uint8_t byte : keys) down += byte == 0x80;
  EXPECT_EQ(down, 4);
  EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
  EXPECT_EQ(keys[DIK_UP], 0x80);
  EXPECT_EQ(keys[DIK_RMENU], 0x80);
  EXPECT_EQ(keys[DIK_S], 0x80);

  PushKey(SDL_SCANCODE_ESCAPE, false);
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  EXPECT_EQ(keys[DIK_ESCAPE], 0); // released
  EXPECT_EQ(keys[DIK_UP], 0x80);  // still held: down in every read
}

TEST_F(InputDevicesTest, MouseReportsButtonsAndMotionSinceTheLastRead) {
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_RIGHT, true);
  PushButton(SDL_BUTTON_X2, true);
  PushMotion(5, -3);
  PushMotion(2, 1);
  PushWheel(2);
  SMouseState mouse;
  ASSERT_TRUE(m_devices.GetMouseState(&mouse));
  EXPECT_EQ(mouse.rgbButtons[0], 0x80);
  EXPECT_EQ(mouse.rgbButtons[1], 0x80);
  EXPECT_EQ(mouse.rgbButtons[2], 0);
  EXPECT_EQ(mouse.rgbButtons[4], 0x80);
  EXPECT_EQ(mouse.lX, 7);
  EXPECT_EQ(mouse.lY, -2);
  EXPECT_EQ(mouse.lZ, 240);

  PushButton(SDL_BUTTON_RIGHT, false);
  ASSERT_TRUE(m_devices.GetMouseState(&mouse));
  EXPECT_EQ(mouse.rgbButtons[0], 0x80);
  EXPECT_EQ(mouse.rgbButtons[1], 0);
  EXPECT_EQ(mouse.lX, 0); // relative: reported once
  EXPECT_EQ(mouse.lZ, 0);
}

// A key or button pressed and released again between two reads (a quick tap while a frame
// takes long) reads as down once, then up: the game still sees the click.
TEST_F(InputDevicesTest, ATapBetweenTwoReadsReadsAsDownOnce) {
  uint8_t keys[256];
  SMouseState mouse;
  PushKey(SDL_SCANCODE_ESCAPE, true);
  PushKey(SDL_SCANCODE_ESCAPE, false);
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  ASSERT_TRUE(m_devices.GetMouseState(&mouse));
  EXPECT_EQ(keys[DIK_ESCAPE], 0x80);
  EXPECT_EQ(mouse.rgbButtons[0], 0x80);
  EXPECT_EQ(mouse.rgbButtons[1], 0);

  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  ASSERT_TRUE(m_devices.GetMouseState(&mouse));
  EXPECT_EQ(keys[DIK_ESCAPE], 0);
  EXPECT_EQ(mouse.rgbButtons[0], 0);
}

// Foreground devices cannot be read or acquired while their window lacks focus; background
// ones can. Keys held when focus goes are let go.
// Presses made while the editor's windows hold a device never reach a read, not even one
// made after the capture ended while the key or button is still down; keys and buttons
// already down, and presses after the release, read as usual.
TEST_F(InputDevicesTest, PressesWhileCapturedNeverReachARead) {
  uint8_t keys[256];
  SMouseState mouse;
  PushKey(SDL_SCANCODE_LSHIFT, true); // down before the capture: stays down
  m_devices.SetCaptured(EDevice::Keyboard, true);
  m_devices.SetCaptured(EDevice::Mouse, true);
  EXPECT_TRUE(m_devices.IsCaptured(EDevice::Keyboard));
  PushKey(SDL_SCANCODE_I, true); // typed into a field, then released: a tap
  PushKey(SDL_SCANCODE_I, false);
  PushKey(SDL_SCANCODE_M, true); // still held when the capture ends
  PushButton(SDL_BUTTON_LEFT, true);
  PushButton(SDL_BUTTON_LEFT, false);
  PushButton(SDL_BUTTON_RIGHT, true);
  m_devices.SetCaptured(EDevice::Keyboard, false);
  m_devices.SetCaptured(EDevice::Mouse, false);
  PushKey(SDL_SCANCODE_M, true); // the keyboard's auto-repeat of the held key
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  ASSERT_TRUE(m_devices.GetMouseState(&mouse));
  EXPECT_EQ(keys[DIK_I], 0);
  EXPECT_EQ(keys[DIK_M], 0);
  EXPECT_EQ(keys[DIK_LSHIFT], 0x80);
  EXPECT_EQ(mouse.rgbButtons[0], 0);
  EXPECT_EQ(mouse.rgbButtons[1], 0);

  PushKey(SDL_SCANCODE_M, false);
  PushButton(SDL_BUTTON_RIGHT, false);
  PushKey(SDL_SCANCODE_M, true); // a new press after the release is the game's
  PushButton(SDL_BUTTON_RIGHT, true);
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  ASSERT_TRUE(m_devices.GetMouseState(&mouse));
  EXPECT_EQ(keys[DIK_M], 0x80);
  EXPECT_EQ(mouse.rgbButtons[1], 0x80);
}

// A key the editor used is taken back: a held one reads as up until released, a tapped one
// loses its latch; the next press is read again.
TEST_F(InputDevicesTest, AKeyTheEditorUsedIsTakenBack) {
  uint8_t keys[256];
  PushKey(SDL_SCANCODE_F5, true);
  SDL_PumpEvents();
  m_devices.TakeKey(DIK_F5);
  PushKey(SDL_SCANCODE_F5, true); // auto-repeat
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  EXPECT_EQ(keys[DIK_F5], 0);
  PushKey(SDL_SCANCODE_F5, false);
  PushKey(SDL_SCANCODE_E, true);
  PushKey(SDL_SCANCODE_E, false);
  SDL_PumpEvents();
  m_devices.TakeKey(DIK_E);
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  EXPECT_EQ(keys[DIK_E], 0);
  EXPECT_EQ(keys[DIK_F5], 0);
  PushKey(SDL_SCANCODE_F5, true);
  PushKey(SDL_SCANCODE_E, true);
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  EXPECT_EQ(keys[DIK_F5], 0x80);
  EXPECT_EQ(keys[DIK_E], 0x80);
}

TEST_F(InputDevicesTest, ForegroundDevicesNeedTheWindowsFocus) {
  uint8_t keys[256] = {};
  PushKey(SDL_SCANCODE_A, true);
  PushFocus(m_windowId, false);
  keys[5] = 0x55;
  EXPECT_FALSE(m_devices.GetKeyboardState(keys));
  EXPECT_EQ(keys[5], 0x55); // untouched on failure
  EXPECT_FALSE(m_devices.IsAcquired(EDevice::Keyboard));
  EXPECT_FALSE(m_devices.Acquire(EDevice::Keyboard));
  SMouseState mouse;
  EXPECT_FALSE(m_devices.GetMouseState(&mouse));
  EXPECT_FALSE(m_devices.HasFocus(m_windowId));

  ASSERT_TRUE(m_devices.SetCooperativeLevel(EDevice::Keyboard, m_windowId, 0x1A));
  EXPECT_TRUE(m_devices.Acquire(EDevice::Keyboard));
  ASSERT_TRUE(m_devices.GetKeyboardState(keys));
  EXPECT_EQ(keys[DIK_A], 0);

  PushFocus(m_windowId, true);
  EXPECT_TRUE(m_devices.Acquire(EDevice::Mouse));
  EXPECT_TRUE(m_devices.GetMouseState(&mouse));
}

TEST_F(InputDevicesTest, UnboundUnacquiredOrMissingDevicesDoNotRead) {
  uint8_t keys[256];
  m_devices.Unacquire(EDevice::Keyboard);
  EXPECT_FALSE(m_devices.GetKeyboardState(keys));
  EXPECT_FALSE(m_devices.SetCooperativeLevel(EDevice::Keyboard, m_windowId, 0x02)); // neither
  EXPECT_FALSE(m_devices.SetCooperativeLevel(EDevice::Keyboard, m_windowId, 0x0E)); // both
  m_devices.ReleaseDevice(EDevice::Mouse);
  EXPECT_FALSE(m_devices.HasDevice(EDevice::Mouse));
  EXPECT_FALSE(m_devices.Acquire(EDevice::Mouse));
  EXPECT_FALSE(m_devices.SetCooperativeLevel(EDevice::Mouse, m_windowId, 0x06));
  SMouseState mouse;
  EXPECT_FALSE(m_devices.GetMouseState(&mouse));

  CInputDevices fresh;
  EXPECT_FALSE(fresh.CreateDevice(EDevice::Keyboard)); // before Create
}

TEST_F(InputDevicesTest, CursorIsInTheWindowsPixels) {
  SDL_WarpMouseInWindow(m_window, 123, 45);
  SCursorPos pos;
  ASSERT_TRUE(m_devices.GetCursorPos(m_windowId, &pos));
  EXPECT_EQ(pos.x, 123);
  EXPECT_EQ(pos.y, 45);
  EXPECT_EQ(pos.windowWidth, 800);
  EXPECT_EQ(pos.windowHeight, 600);
  EXPECT_FALSE(m_devices.GetCursorPos(m_windowId + 1000, &pos));
}
