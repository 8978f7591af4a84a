// The application framework in a real window on a private X server (Xvfb): the window is
// resized from outside (xdotool, as a person dragging its border would), the frame loop sees
// the size change and the framework puts the window back to the game picture's size, with
// the picture still drawn whole. Skips only when Xvfb is not installed.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GlDriverPin.h"
#include "XvfbServer.h"
#include "app/D3DApplication.h"
#include "foundation/AppTimer.h"
#include "foundation/GlobalPaths.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/WindowEvents.h"

using namespace vt::framework;
using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::PinGlDriver;

namespace {

const char* const kTitle = "Vantrelle size change";
constexpr ArgbColor kBackground = 0xFF204060;

// The standard output of a shell command; empty when it failed.
std::string Capture(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[256];
  while (fgets(buffer, sizeof(buffer), pipe)) out += buffer;
  return pclose(pipe) == 0 ? out : std::string();
}

// Draws a red square in two opposite corners of the picture over a coloured background, so a
// picture cut short or drawn at the wrong size shows at once. Counts the resets it sees.
class CSizeApp : public CD3DApplication {
public:
  std::unique_ptr<CDeviceTexture> square;
  int restores = 0;

  HRESULT InitDeviceObjects() override {
    SImageRGBA red;
    red.Resize(20, 20);
    for (size_t i = 0; i < red.pixels.size(); i += 4) {
      red.pixels[i] = 255;
      red.pixels[i + 3] = 255;
    }
    square = GetDevice()->CreateTexture(red);
    return square ? S_OK : E_FAIL;
  }
  HRESULT RestoreDeviceObjects() override {
    ++restores;
    return S_OK;
  }
  HRESULT DeleteDeviceObjects() override {
    square.reset();
    return S_OK;
  }
  HRESULT Render() override {
    CRenderDevice* device = GetDevice();
    if (!device->BeginScene()) return S_OK; // a lost device: skip the frame
    device->Clear(kBackground);
    CSprite sprite(device);
    for (const SPointF at : {SPointF{0, 0}, SPointF{780, 580}})
      sprite.Draw(square.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    device->EndScene();
    return S_OK;
  }
};

} // namespace

TEST(SizeChange, AWindowResizedFromOutsideGoesBackToThePictureSize) {
  const std::string xvfb = FindProgram("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
  const std::string xdotool = FindProgram("xdotool");
  ASSERT_FALSE(xdotool.empty()) << "xdotool is needed to resize the window (tools/install-deps.sh)";

  CXvfb server;
  ASSERT_TRUE(server.Start(xvfb, "1024x768x24")) << "Xvfb did not start";
  setenv("DISPLAY", server.Display().c_str(), 1);
  unsetenv("SDL_VIDEODRIVER"); // the tests' default is the dummy driver
  PinGlDriver();
  const std::string x = "DISPLAY=" + server.Display() + " " + xdotool + " ";

  std::chrono::nanoseconds now{1'000'000'000};
  SetAppTimerClock([&now] { return now; });
  std::vector<SMessageBoxRequest> boxes;
  SetMessageBoxHook([&boxes](const SMessageBoxRequest& box) {
    boxes.push_back(box);
    return DefaultMessageBoxButton(box);
  });

  {
    CSizeApp app;
    app.m_pszTitle = kTitle;
    app.m_bFixedFullscreen = true;
    ASSERT_EQ(app.Create(), S_OK);
    ASSERT_TRUE(app.m_bWindowed);
    CRenderDevice* device = app.GetDevice();
    ASSERT_NE(device, nullptr);

    // One pass of the application's loop: drain the window events, act on a size change,
    // then draw a frame. Returns whether the pass saw a size change.
    int sizeEvents = 0;
    auto pass = [&] {
      SWindowEvents events;
      PollWindowEvents(events);
      if (events.sizeChanged) {
        ++sizeEvents;
        EXPECT_EQ(app.HandleSizeChange(), S_OK);
      }
      now += std::chrono::milliseconds(16);
      if (app.m_bActive) EXPECT_EQ(app.RenderFrame(), S_OK);
      return events.sizeChanged;
    };
    for (int i = 0; i < 5; ++i) pass(); // settle the first map of the window
    const int restoresBefore = app.restores;
    sizeEvents = 0;

    const std::string id =
        Capture(x + "search --sync --name \"" + std::string(kTitle) + "\" 2>/dev/null");
    ASSERT_FALSE(id.empty()) << "the window is not on the X server";
    const std::string window = id.substr(0, id.find('\n'));
    ASSERT_EQ(std::system((x + "windowsize --sync " + window + " 640 480").c_str()), 0);

    // Run the loop until the size change was seen and the window holds still again.
    int quiet = 0;
    // A minute at most: a loaded machine may deliver the change late; a test that passes
    // waits only for it and ten quiet passes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline && (sizeEvents == 0 || quiet < 10)) {
      quiet = pass() ? 0 : quiet + 1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(sizeEvents, 1) << "the loop never saw the window's new size";
    EXPECT_GT(app.restores, restoresBefore) << "the device was not reset for the new size";
    EXPECT_TRUE(app.m_bActive) << "the framework stayed paused";
    EXPECT_TRUE(boxes.empty()) << boxes.front().text;

    // Back to the picture's size: in SDL's view, in the device's and in the X server's (which
    // a loaded machine may show late: the loop runs on until it does, or a minute passed).
    const auto settled = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < settled &&
           Capture(x + "getwindowgeometry " + window).find("Geometry: 800x600") ==
               std::string::npos) {
      pass();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(device->SdlWindow(), &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    device->WindowSize(w, h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    EXPECT_NE(Capture(x + "getwindowgeometry " + window).find("Geometry: 800x600"),
              std::string::npos);
    EXPECT_EQ(app.m_BackBufferDesc.width, 800);
    EXPECT_EQ(app.m_BackBufferDesc.height, 600);

    // The picture is still drawn whole: both corner squares and the background between.
    SImageRGBA picture;
    ASSERT_TRUE(device->ReadGamePicture(picture));
    ASSERT_EQ(picture.width, 800);
    ASSERT_EQ(picture.height, 600);
    auto at = [&picture](int px, int py) {
      const uint8_t* p = picture.At(px, py);
      return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const std::array<int, 3> red{255, 0, 0}, background{0x20, 0x40, 0x60};
    EXPECT_EQ(at(0, 0), red);
    EXPECT_EQ(at(19, 19), red);
    EXPECT_EQ(at(780, 580), red);
    EXPECT_EQ(at(799, 599), red);
    EXPECT_EQ(at(400, 300), background);
    EXPECT_EQ(at(779, 599), background);
    EXPECT_EQ(at(20, 0), background);

    app.CleanupDevice();
  }
  SetMessageBoxHook(nullptr);
  SetAppTimerClock(nullptr);
  CGlobalPaths::Release();
  SDL_Quit();
}
