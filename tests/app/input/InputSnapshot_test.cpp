// The per-frame snapshot filled from SDL events pushed through SDL's own queue (dummy video
// driver), and the newly-pressed rule against the previous frame's copy.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "SdlEvents.h"
#include "TestPictures.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "app/InputSnapshot.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/input/InputState.h"
#include "platform/input/SystemCursor.h"

using namespace vt::input;
using namespace vt::test;

namespace {

class InputSnapshotTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
  void TearDown() override {
    m_input.ReleaseInput();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void Open(int width, int height) {
    m_window = SDL_CreateWindow("snapshot", 0, 0, width, height, SDL_WINDOW_HIDDEN);
    ASSERT_NE(m_window, nullptr) << SDL_GetError();
    m_windowId = SDL_GetWindowID(m_window);
    m_input.SetWindows(m_windowId, m_windowId);
    ASSERT_TRUE(m_input.CreateInput(m_windowId));
  }

  CInputSnapshot m_input;
  SDL_Window* m_window = nullptr;
  uint32_t m_windowId = 0;
};

} // namespace

TEST_F(InputSnapshotTest, CreationBindsBothDevicesForeground) {
  Open(800, 600);
  CInputDevices& devices = m_input.Devices();
  EXPECT_EQ(devices.CooperativeLevel(EDevice::Keyboard), 0x16u);
  EXPECT_EQ(devices.CooperativeLevel(EDevice::Mouse), 0x06u);
  EXPECT_EQ(devices.BoundWindow(EDevice::Keyboard), m_windowId);
  EXPECT_TRUE(devices.IsAcquired(EDevice::Keyboard));
  EXPECT_TRUE(devices.IsAcquired(EDevice::Mouse));
}

// Each path binds for its window mode: windowed to the frame window, full screen to the
// focus window in the background.
TEST_F(InputSnapshotTest, RebindFollowsTheWindowMode) {
  Open(800, 600);
  const uint32_t focusWindow = m_windowId + 77; // a stand-in id; never focused or unfocused
  m_input.SetWindows(m_windowId, focusWindow);
  struct Case {
    bool windowed;
    uint32_t window, keyboard, mouse;
  };
  for (const Case& c : {Case{false, focusWindow, 0x1A, 0x0A}, Case{true, m_windowId, 0x16, 0x06}}) {
    m_input.SetWindowed(c.windowed);
    m_input.RebindInput();
    CInputDevices& devices = m_input.Devices();
    EXPECT_EQ(devices.BoundWindow(EDevice::Keyboard), c.window);
    EXPECT_EQ(devices.BoundWindow(EDevice::Mouse), c.window);
    EXPECT_EQ(devices.CooperativeLevel(EDevice::Keyboard), c.keyboard);
    EXPECT_EQ(devices.CooperativeLevel(EDevice::Mouse), c.mouse);
    EXPECT_TRUE(devices.IsAcquired(EDevice::Keyboard));
  }
}

TEST_F(InputSnapshotTest, KeysButtonsAndArrowsReachTheSnapshot) {
  Open(800, 600);
  PushKey(SDL_SCANCODE_UP, true);
  PushKey(SDL_SCANCODE_RIGHT, true);
  PushKey(SDL_SCANCODE_I, true);
  PushButton(SDL_BUTTON_LEFT, true);
  SInputState state;
  m_input.ReadInput(&state);
  EXPECT_TRUE(IsKeyDown(state, DIK_I));
  EXPECT_EQ(state.keys[DIK_UP], 0x80);
  EXPECT_EQ(state.up, 1);
  EXPECT_EQ(state.right, 1);
  EXPECT_EQ(state.down, 0);
  EXPECT_EQ(state.left, 0);
  EXPECT_EQ(state.mouse.rgbButtons[0], 0x80);
  EXPECT_TRUE(IsButtonDown(state, 0));
  EXPECT_FALSE(IsButtonDown(state, 1));
}

// A key held over several frames is down in every snapshot but newly pressed only in the
// first; a press after a release is new again.
TEST_F(InputSnapshotTest, NewlyPressedComparesWithThePreviousFrame) {
  Open(800, 600);
  CInputHistory history;
  struct Frame {
    std::vector<std::pair<SDL_Scancode, bool>> keys;
    std::vector<std::pair<uint8_t, bool>> buttons;
    bool escDown, escNew, leftNew, leftReleased;
  };
  const Frame frames[] = {
      {{{SDL_SCANCODE_ESCAPE, true}}, {{SDL_BUTTON_LEFT, true}}, true, true, true, false},
      {{}, {}, true, false, false, false},
      {{}, {{SDL_BUTTON_LEFT, false}}, true, false, false, true},
      {{{SDL_SCANCODE_ESCAPE, false}}, {}, false, false, false, false},
      {{{SDL_SCANCODE_ESCAPE, true}}, {{SDL_BUTTON_LEFT, true}}, true, true, true, false},
  };
  int index = 0;
  for (const Frame& frame : frames) {
    for (const auto& [key, down] : frame.keys) PushKey(key, down);
    for (const auto& [button, down] : frame.buttons) PushButton(button, down);
    SInputState state;
    m_input.ReadInput(&state);
    history.Push(state);
    EXPECT_EQ(IsKeyDown(history.Current(), DIK_ESCAPE), frame.escDown) << "frame " << index;
    EXPECT_EQ(history.KeyNewlyPressed(DIK_ESCAPE), frame.escNew) << "frame " << index;
    EXPECT_EQ(history.ButtonNewlyPressed(0), frame.leftNew) << "frame " << index;
    EXPECT_EQ(IsButtonReleased(history.Current(), history.Previous(), 0), frame.leftReleased)
        << "frame " << index;
    ++index;
  }
}

// Keyboard unreadable: keys up this frame, devices re-bound. Mouse unreadable too: the frame
// stops there, so the arrows and the cursor keep last frame's values.
TEST_F(InputSnapshotTest, UnreadableDevicesKeepLastFramesCursorAndArrows) {
  Open(800, 600);
  SDL_WarpMouseInWindow(m_window, 300, 200);
  PushKey(SDL_SCANCODE_LEFT, true);
  SInputState state;
  m_input.ReadInput(&state);
  ASSERT_EQ(state.left, 1);
  ASSERT_EQ(state.x, 300);

  PushFocus(m_windowId, false);
  SDL_WarpMouseInWindow(m_window, 10, 10);
  state.mouse.rgbButtons[0] = 0x80; // what the record held
  m_input.ReadInput(&state);
  EXPECT_FALSE(IsAnyKeyDown(state));
  EXPECT_EQ(state.left, 1); // not recomputed
  EXPECT_EQ(state.x, 300);  // not re-read
  EXPECT_EQ(state.y, 200);
  EXPECT_EQ(state.mouse.rgbButtons[0], 0x80);
  EXPECT_GE(m_input.RebindCount(), 1);

  PushFocus(m_windowId, true);
  m_input.ReadInput(&state); // the failed read of last frame unacquired; this one re-acquires
  m_input.ReadInput(&state);
  EXPECT_EQ(state.x, 10);
  EXPECT_EQ(state.left, 0); // the focus loss let the key go
}

// Full screen binds in the background: the game keeps reading while another window is on top.
TEST_F(InputSnapshotTest, FullScreenReadsWithoutFocus) {
  Open(800, 600);
  m_input.SetWindowed(false);
  m_input.RebindInput();
  PushFocus(m_windowId, false);
  PushKey(SDL_SCANCODE_SPACE, true);
  SInputState state;
  m_input.ReadInput(&state);
  EXPECT_TRUE(IsKeyDown(state, DIK_SPACE));
}

TEST_F(InputSnapshotTest, MissingDevicesReadAsAllUpAndKeepTheMouse) {
  SInputState state;
  state.keys[DIK_M] = 0x80;
  state.mouse.lX = 42;
  m_input.ReadInput(&state); // never created: no crash
  EXPECT_FALSE(IsAnyKeyDown(state));
  EXPECT_EQ(state.mouse.lX, 42);
  m_input.RebindInput();
  m_input.ReleaseInput();
  m_input.ReleaseInput();
}

TEST_F(InputSnapshotTest, WindowedCursorIsInClientPixelsBelowTheMenuStrip) {
  Open(800, 624);
  m_input.SetPictureTop(24);
  const std::pair<SDL_Point, SDL_Point> cases[] = {{{0, 24}, {0, 0}},
                                                   {{799, 623}, {799, 599}},
                                                   {{400, 0}, {400, -24}},
                                                   {{123, 345}, {123, 321}}};
  for (const auto& [window, picture] : cases) {
    SDL_WarpMouseInWindow(m_window, window.x, window.y);
    SInputState state;
    m_input.ReadInput(&state);
    EXPECT_EQ(state.x, picture.x);
    EXPECT_EQ(state.y, picture.y);
  }
}

// Full screen on a desktop mode larger than the picture: the picture is letterboxed, and the
// cursor maps back into its 800 x 600 pixels. The device cursor follows, shown in the editor.
TEST_F(InputSnapshotTest, FullScreenCursorMapsIntoTheLetterboxedPicture) {
  Open(1000, 600);
  m_input.SetWindowed(false);
  std::vector<std::tuple<int, int, bool>> cursor;
  m_input.SetDeviceCursorHook([&](int x, int y, bool show) { cursor.emplace_back(x, y, show); });
  SDL_WarpMouseInWindow(m_window, 100, 0);
  SInputState state;
  m_input.ReadInput(&state);
  EXPECT_EQ(state.x, 0);
  EXPECT_EQ(state.y, 0);
  m_input.SetGameMode(false);
  SDL_WarpMouseInWindow(m_window, 899, 599);
  m_input.ReadInput(&state);
  EXPECT_EQ(state.x, 799);
  EXPECT_EQ(state.y, 599);
  ASSERT_EQ(cursor.size(), 2u);
  EXPECT_EQ(cursor[0], std::make_tuple(0, 0, false));
  EXPECT_EQ(cursor[1], std::make_tuple(799, 599, true));

  m_input.SetWindowed(true);
  m_input.ReadInput(&state);
  EXPECT_EQ(cursor.size(), 2u); // windowed: the system cursor is left alone
}

// Over the game picture the game's own cursor is the only one: the system's hides there and
// shows over the letterbox bars, in editor mode, and is left alone when the editor places it.
TEST_F(InputSnapshotTest, TheSystemCursorHidesOverThePictureInGameMode) {
  Open(1000, 600); // the picture 800 wide in the middle, bars of 100 at each side
  struct SCase {
    int x, y;
    bool gameMode, shown;
  };
  const SCase cases[] = {{500, 300, true, false}, {50, 300, true, true},   {950, 10, true, true},
                         {100, 0, true, false},   {500, 300, false, true}, {899, 599, true, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) +
                 (c.gameMode ? " game" : " editor"));
    m_input.SetGameMode(c.gameMode);
    SDL_WarpMouseInWindow(m_window, c.x, c.y);
    SInputState state;
    m_input.ReadInput(&state);
    EXPECT_EQ(SystemCursorShown(), c.shown);
  }
  m_input.SetGameMode(true);
  m_input.SetSystemCursorOverPicture(false);
  ShowSystemCursor(true);
  SDL_WarpMouseInWindow(m_window, 500, 300);
  SInputState state;
  m_input.ReadInput(&state);
  EXPECT_TRUE(SystemCursorShown()) << "the editor places it itself";
}

TEST_F(InputSnapshotTest, ScriptedSnapshotsReplacePolling) {
  Open(800, 600);
  SInputState scripted;
  scripted.keys[DIK_RETURN] = 0x80;
  scripted.x = 5;
  m_input.FeedScripted(scripted);
  SInputState state;
  m_input.ReadInput(&state);
  EXPECT_TRUE(IsKeyDown(state, DIK_RETURN));
  EXPECT_EQ(state.x, 5);
  EXPECT_EQ(m_input.ScriptedLeft(), 0u);
  m_input.ReadInput(&state); // back to polling
  EXPECT_FALSE(IsKeyDown(state, DIK_RETURN));
}

// The pointer that leaves the window leaves the picture: no hover label stays lit on the last
// point seen inside. Coming back (or moving inside) gives the position again. Before the
// pointer first comes to the window it lies outside too, not in the picture's corner.
TEST_F(InputSnapshotTest, APointerOutsideTheWindowLiesOutsideThePicture) {
  Open(800, 600);
  SInputState state;
  m_input.ReadInput(&state);
  EXPECT_EQ(state.x, CInputSnapshot::kCursorOutside);
  EXPECT_EQ(state.y, CInputSnapshot::kCursorOutside);
  SDL_WarpMouseInWindow(m_window, 300, 200);
  m_input.ReadInput(&state);
  ASSERT_EQ(state.x, 300);
  SDL_Event leave{};
  leave.type = SDL_WINDOWEVENT;
  leave.window.windowID = m_windowId;
  leave.window.event = SDL_WINDOWEVENT_LEAVE;
  SDL_PushEvent(&leave);
  m_input.ReadInput(&state);
  EXPECT_EQ(state.x, CInputSnapshot::kCursorOutside);
  EXPECT_EQ(state.y, CInputSnapshot::kCursorOutside);
  SDL_Event enter = leave;
  enter.window.event = SDL_WINDOWEVENT_ENTER;
  SDL_PushEvent(&enter);
  m_input.ReadInput(&state);
  EXPECT_EQ(state.x, 300);
  EXPECT_EQ(state.y, 200);
}

// The drawing and the input share one mapping: with the editor's menu strip and a window
// resized from outside, the picture pixel the device draws at a window point is the one the
// cursor reads there.
TEST_F(InputSnapshotTest, TheCursorReadsThePixelTheDrawingPutsUnderIt) {
  CRenderDevice device;
  ASSERT_TRUE(vt::test::CreateSoftwareDevice(device)) << device.LastError();
  const uint32_t window = SDL_GetWindowID(device.SdlWindow());
  m_input.SetWindows(window, window);
  ASSERT_TRUE(m_input.CreateInput(window));
  for (const auto& [width, height, strip] :
       {std::tuple{800, 624, 24}, std::tuple{1000, 664, 24}, std::tuple{1280, 1024, 0},
        std::tuple{1023, 700, 31}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + " below " +
                 std::to_string(strip));
    SDL_SetWindowSize(device.SdlWindow(), width, height);
    device.SetPictureTop(strip);
    m_input.SetPictureTop(strip);
    const SRectI view = device.GameViewport();
    EXPECT_GE(view.top, strip) << "the picture never lies under the strip";
    for (const SDL_Point point :
         {SDL_Point{view.left, view.top}, SDL_Point{view.right - 1, view.bottom - 1},
          SDL_Point{width / 2, height / 2}, SDL_Point{std::max(0, view.left - 1), strip},
          SDL_Point{width / 3, 0}}) {
      SDL_WarpMouseInWindow(device.SdlWindow(), point.x, point.y);
      SInputState state;
      m_input.ReadInput(&state);
      int gx = 0, gy = 0;
      const bool inside = device.WindowToGame(point.x, point.y, gx, gy);
      EXPECT_EQ(state.x, gx) << point.x << "," << point.y;
      EXPECT_EQ(state.y, gy) << point.x << "," << point.y;
      EXPECT_EQ(inside, state.x >= 0 && state.y >= 0 && state.x < 800 && state.y < 600);
    }
  }
  m_input.ReleaseInput();
}
