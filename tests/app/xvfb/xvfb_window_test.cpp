// A real window on a private X server (Xvfb): the texture font is drawn and read back, then a
// key and a mouse click are injected through the X server (xdotool) and must show up in the
// input snapshot. Skips only when Xvfb is not installed.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TestSupport.h"
#include "GlDriverPin.h"
#include "WindowGrab.h"
#include "XvfbServer.h"
#include "app/InputSnapshot.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/RenderDevice.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::PinGlDriver;

namespace {

const char* const kXvfbTitle = "Vantrelle under Xvfb";

// Pixels that are not black.
long CountLit(const SImageRGBA& image) {
  long count = 0;
  for (size_t i = 0; i + 3 < image.pixels.size(); i += 4)
    count += (image.pixels[i] | image.pixels[i + 1] | image.pixels[i + 2]) != 0;
  return count;
}

int RunXdotool(const std::string& command) { return std::system(command.c_str()); }

// Reads snapshots until the condition holds, or a minute passes (an X server on a loaded
// machine may deliver late; a test that passes waits only as long as that takes).
bool ReadUntil(CInputSnapshot& input, SInputState& state,
               const std::function<bool(const SInputState&)>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    input.ReadInput(&state);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    if (condition(state)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

} // namespace

TEST(XvfbWindow, DrawsTextAndSeesInjectedKeysAndClicks) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  const std::string xdotool = FindProgram("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool is needed to inject input (tools/install-deps.sh)";

  CXvfb server;
  ASSERT_TRUE(server.Start(xvfb)) << "Xvfb did not start";
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("SDL_VIDEODRIVER"); // the tests' default is the dummy driver
  PinGlDriver();
  const std::string x = "DISPLAY=" + server.Display() + " " + xdotool + " ";

  {
    CRenderDevice device;
    SRenderDeviceParams params;
    params.windowTitle = kXvfbTitle;
    ASSERT_TRUE(device.Create(params)) << device.LastError();
    CTextureFont font("DejaVu Sans", 18, FontBold, 238);
    ASSERT_TRUE(font.InitDeviceObjects(&device));
    ASSERT_TRUE(font.RestoreDeviceObjects());

    // Draw, present, read the picture back.
    ASSERT_TRUE(device.BeginScene());
    device.Clear(0xFF000000);
    ASSERT_TRUE(font.DrawText(100, 100, 0xFFFFFF00, "Zażółć gęślą jaźń", 0));
    device.EndScene();
    SImageRGBA picture;
    ASSERT_TRUE(device.ReadGamePicture(picture));
    ASSERT_TRUE(device.Present());
    long yellow = 0, elsewhere = 0;
    for (int yy = 0; yy < picture.height; ++yy)
      for (int xx = 0; xx < picture.width; ++xx) {
        const uint8_t* p = picture.At(xx, yy);
        const bool inText = xx >= 90 && xx < 400 && yy >= 95 && yy < 140;
        (inText ? yellow : elsewhere) += p[0] + p[1] + p[2];
        if (inText) EXPECT_LE(p[2], 2) << "yellow text has no blue, at " << xx << "," << yy;
      }
    EXPECT_GT(yellow, 255 * 2 * 200);
    EXPECT_EQ(elsewhere, 0);
    // What the X server shows is what was read back: the same text pixels. The server may
    // show the presented frame a moment later on a loaded machine.
    SImageRGBA screen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
      screen = vt::test::GrabWindow(server.Display(), "root");
      if (screen.width == 1024 && CountLit(screen) == CountLit(picture)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(screen.width, 1024);
    EXPECT_EQ(CountLit(screen), CountLit(picture));

    // Input through the X server.
    CInputSnapshot input;
    const uint32_t window = vt::input::WindowIdOf(device.SdlWindow());
    input.SetWindows(window, window);
    ASSERT_TRUE(input.CreateInput(window));
    ASSERT_EQ(RunXdotool(x + "search --sync --name \"" + std::string(kXvfbTitle) +
                         "\" windowfocus --sync mousemove --window %1 200 150 > /dev/null"),
              0);
    SInputState state;
    EXPECT_TRUE(
        ReadUntil(input, state, [](const SInputState& s) { return s.x == 200 && s.y == 150; }))
        << "cursor at " << state.x << "," << state.y;

    ASSERT_EQ(RunXdotool(x + "keydown Escape"), 0);
    EXPECT_TRUE(ReadUntil(
        input, state, [](const SInputState& s) { return IsKeyDown(s, vt::input::DIK_ESCAPE); }));
    ASSERT_EQ(RunXdotool(x + "keyup Escape"), 0);
    EXPECT_TRUE(ReadUntil(
        input, state, [](const SInputState& s) { return !IsKeyDown(s, vt::input::DIK_ESCAPE); }));

    // AltGr with a letter: the keys the save-name typing turns into a Polish capital.
    ASSERT_EQ(RunXdotool(x + "keydown Alt_R keydown s"), 0);
    EXPECT_TRUE(ReadUntil(input, state, [](const SInputState& s) {
      return IsKeyDown(s, vt::input::DIK_RMENU) && IsKeyDown(s, vt::input::DIK_S);
    }));
    ASSERT_EQ(RunXdotool(x + "keyup s keyup Alt_R"), 0);

    ASSERT_EQ(RunXdotool(x + "mousedown 1"), 0);
    EXPECT_TRUE(ReadUntil(input, state,
                          [](const SInputState& s) { return s.mouse.rgbButtons[0] == 0x80; }));
    ASSERT_EQ(RunXdotool(x + "mouseup 1"), 0);
    EXPECT_TRUE(
        ReadUntil(input, state, [](const SInputState& s) { return s.mouse.rgbButtons[0] == 0; }));
    EXPECT_EQ(state.x, 200);
    EXPECT_EQ(state.y, 150);

    input.ReleaseInput();
  }
  SDL_Quit();
}
