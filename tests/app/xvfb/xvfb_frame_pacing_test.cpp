// A real window on a private X server (Xvfb, software OpenGL): a frame whose picture is the
// one already shown is neither drawn nor presented, while a moved picture, another animation
// frame, new pixels, new text vertices or an exposed window are; and the game's own loop
// keeps to the display's refresh instead of spinning. Skips only when Xvfb is not installed.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "TestSupport.h"
#include "GlDriverPin.h"
#include "XvfbServer.h"
#include "app/LocationsEditorApp.h"
#include "app/AppForm.h"
#include "platform/gfx/FramePacer.h"
#include "platform/gfx/RenderDevice.h"

using vt::test::CXvfb;
using vt::test::FindProgram;
using vt::test::PinGlDriver;

namespace {

class FramePacingUnderX : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed: no X server to open a window on";
    ASSERT_TRUE(m_server.Start(xvfb)) << "Xvfb did not start";
    setenv("DISPLAY", m_server.Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER"); // the tests' default is the dummy driver
    PinGlDriver();
  }
  void TearDown() override {
    SDL_Quit();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
  }

  CXvfb m_server;
};

// The red value of the game picture at a point.
int RedAt(CRenderDevice& device, int x, int y) {
  SImageRGBA picture;
  if (!device.ReadGamePicture(picture)) return -1;
  return picture.At(x, y)[0];
}

struct SFrame {
  float x = 100.0f, y = 100.0f;
  SRectI source{0, 0, 16, 16}; // the animation frame: left or right half of the strip
  ArgbColor triangle = 0xFF00FF00;
};

// One frame as the game draws one: clear, a picture, a triangle (as text is drawn).
void Draw(CRenderDevice& device, CDeviceTexture& strip, const SFrame& f) {
  device.Clear(0xFF000000);
  ASSERT_TRUE(device.BeginScene());
  STextureCopy copy;
  copy.source = &f.source;
  copy.destination = SRectF{f.x, f.y, 16.0f, 16.0f};
  ASSERT_TRUE(device.CopyTexture(strip, copy));
  const SVertex2D triangle[3] = {
      {300, 300, f.triangle}, {340, 300, f.triangle}, {300, 340, f.triangle}};
  ASSERT_TRUE(device.DrawPrimitive(EPrimitiveType::TriangleList, triangle, 3));
  device.EndScene();
}

} // namespace

TEST_F(FramePacingUnderX, AnUnchangedPictureIsNotPresentedAgainAndAChangeIs) {
  CRenderDevice device;
  SRenderDeviceParams params;
  params.windowTitle = "Vantrelle frame pacing";
  ASSERT_TRUE(device.Create(params)) << device.LastError();
  device.SetSkipUnchangedFrames(true);
  // A strip of two animation frames: red on the left, blue on the right.
  SImageRGBA image;
  image.Resize(32, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = x < 16 ? 255 : 0, p[2] = x < 16 ? 0 : 255, p[3] = 255;
    }
  auto strip = device.CreateTexture(image);
  ASSERT_TRUE(strip);

  // Each step: what changes, then whether that frame must be presented.
  struct SStep {
    const char* what;
    std::function<void(SFrame&)> change;
    bool presented;
  };
  SFrame frame;
  const std::vector<SStep> steps = {
      {"the first frame", [](SFrame&) {}, true},
      {"the same picture", [](SFrame&) {}, false},
      {"the same picture again", [](SFrame&) {}, false},
      {"moved by a pixel (a cursor move)", [](SFrame& f) { f.x += 1.0f; }, true},
      {"moved within the same pixel", [](SFrame& f) { f.x += 0.25f; }, false},
      {"the next animation frame",
       [](SFrame& f) {
         f.source = SRectI{16, 0, 32, 16};
       },
       true},
      {"the same animation frame", [](SFrame&) {}, false},
      {"another colour of the triangle (as a text's colour)",
       [](SFrame& f) { f.triangle = 0xFFFFFF00; }, true},
      {"unchanged once more", [](SFrame&) {}, false},
  };
  for (const SStep& step : steps) {
    SCOPED_TRACE(step.what);
    step.change(frame);
    const uint64_t presented = device.PresentedFrames(), skipped = device.SkippedFrames();
    Draw(device, *strip, frame);
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(device.PresentedFrames() - presented, step.presented ? 1u : 0u);
    EXPECT_EQ(device.SkippedFrames() - skipped, step.presented ? 0u : 1u);
  }
  // The game picture kept the last presented frame: the blue animation frame where it was.
  SImageRGBA picture;
  ASSERT_TRUE(device.ReadGamePicture(picture));
  EXPECT_EQ(picture.At(int(frame.x) + 4, 104)[2], 255);
  EXPECT_EQ(picture.At(int(frame.x) + 4, 104)[0], 0);
  EXPECT_EQ(picture.At(int(frame.x) + 4, 130)[2], 0);

  // New pixels in the same texture: presented, and seen.
  {
    SImageRGBA* pixels = strip->Lock();
    ASSERT_NE(pixels, nullptr);
    for (int y = 0; y < 16; ++y)
      for (int x = 16; x < 32; ++x) pixels->At(x, y)[0] = 255;
    strip->Unlock();
    const uint64_t presented = device.PresentedFrames();
    Draw(device, *strip, frame);
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(device.PresentedFrames(), presented + 1) << "new pixels";
    EXPECT_EQ(RedAt(device, int(frame.x) + 4, 104), 255);
  }
  // A read-back in the middle of an unchanged frame sees the frame, and the frame is then
  // presented (its draws had to run).
  {
    const uint64_t presented = device.PresentedFrames();
    Draw(device, *strip, frame);
    EXPECT_EQ(RedAt(device, int(frame.x) + 4, 104), 255);
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(device.PresentedFrames(), presented + 1) << "read back";
  }
  // The window system asks for a redraw (the window was exposed): the same picture is
  // presented again. The event goes through the queue, as the X server's own would.
  {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(device.SdlWindow());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    const uint64_t presented = device.PresentedFrames();
    Draw(device, *strip, frame);
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(device.PresentedFrames(), presented + 1) << "exposed";
    Draw(device, *strip, frame);
    ASSERT_TRUE(device.Present());
    EXPECT_EQ(device.PresentedFrames(), presented + 1) << "after the exposure";
  }
  // Skipping off: every frame is presented, as in a test run.
  device.SetSkipUnchangedFrames(false);
  const uint64_t presented = device.PresentedFrames();
  for (int i = 0; i < 3; ++i) {
    Draw(device, *strip, frame);
    ASSERT_TRUE(device.Present());
  }
  EXPECT_EQ(device.PresentedFrames(), presented + 3);
  strip.reset();
}

// A frame over a picture that covers the screen is drawn by what changed since the frame before
// (on OpenGL, only the changed part of the game picture is drawn again): each such frame is
// the same, pixel for pixel, as the frame drawn whole.
TEST_F(FramePacingUnderX, AFrameDrawnByWhatChangedIsTheFrameDrawnWhole) {
  CRenderDevice device;
  SRenderDeviceParams params;
  params.windowTitle = "Vantrelle changed parts";
  ASSERT_TRUE(device.Create(params)) << device.LastError();
  SImageRGBA backImage, spriteImage;
  backImage.Resize(800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) {
      uint8_t* p = backImage.At(x, y);
      p[0] = uint8_t(x * 7), p[1] = uint8_t(y * 3), p[2] = uint8_t(x ^ y), p[3] = 255;
    }
  spriteImage.Resize(40, 30);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      uint8_t* p = spriteImage.At(x, y);
      p[0] = 250, p[1] = uint8_t(x * 6), p[2] = 40, p[3] = uint8_t(60 + y * 6);
    }
  auto background = device.CreateTexture(backImage);
  auto sprite = device.CreateTexture(spriteImage);
  ASSERT_TRUE(background && sprite);
  struct SStep {
    float x;
    ArgbColor triangle;
    bool cover; // the background is drawn (else only the clear covers)
  };
  const std::vector<SStep> steps = {{100.0f, 0xFF00FF00, true},  {101.5f, 0xFF00FF00, true},
                                    {400.25f, 0xFF00FF00, true}, {400.25f, 0x80FF00FF, true},
                                    {760.0f, 0x80FF00FF, true},  {760.0f, 0x80FF00FF, false},
                                    {20.0f, 0xFF0000FF, false}};
  const auto draw = [&](const SStep& step) {
    device.Clear(0xFF202020);
    ASSERT_TRUE(device.BeginScene());
    STextureCopy copy;
    if (step.cover) {
      copy.destination = SRectF{0.0f, 0.0f, 800.0f, 600.0f};
      ASSERT_TRUE(device.CopyTexture(*background, copy));
    }
    copy.destination = SRectF{step.x, 200.5f, 40.0f, 30.0f};
    ASSERT_TRUE(device.CopyTexture(*sprite, copy));
    const SVertex2D triangle[3] = {{step.x, 400, step.triangle},
                                   {step.x + 60, 420, step.triangle},
                                   {step.x + 10, 470, step.triangle}};
    ASSERT_TRUE(device.DrawPrimitive(EPrimitiveType::TriangleList, triangle, 3));
    device.EndScene();
  };
  // Each step drawn whole.
  std::vector<SImageRGBA> whole(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    draw(steps[i]);
    ASSERT_TRUE(device.ReadGamePicture(whole[i]));
    ASSERT_TRUE(device.Present());
  }
  // Each step drawn after the one before it, by what changed (a read-back between frames would
  // make the next frame whole: the picture is read only after the second frame).
  device.SetSkipUnchangedFrames(true);
  for (size_t i = 1; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    draw(steps[i - 1]);
    ASSERT_TRUE(device.Present());
    draw(steps[i]);
    ASSERT_TRUE(device.Present());
    SImageRGBA picture;
    ASSERT_TRUE(device.ReadGamePicture(picture));
    ASSERT_EQ(picture.pixels.size(), whole[i].pixels.size());
    size_t differing = 0;
    for (size_t b = 0; b < picture.pixels.size(); ++b)
      differing += picture.pixels[b] != whole[i].pixels[b];
    EXPECT_EQ(differing, 0u);
  }
  sprite.reset();
  background.reset();
}

// The pacer never lets frames come faster than the rate: N waits take at least N periods.
TEST(FramePacer, KeepsFramesApartByTheRefreshPeriod) {
  CFramePacer pacer;
  pacer.SetRate(100);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20; ++i) pacer.Wait();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(seconds, 0.199);
}

// The real game, its menu in a window: the loop runs at the display's refresh (not faster,
// as it did spinning), every frame is either presented or left out, and the menu's drifting
// pictures keep being presented.
TEST_F(FramePacingUnderX, TheGameLoopKeepsToTheRefreshRate) {
  vt::test::ScratchDir dir;
  setenv("XDG_DATA_HOME", (dir / "player").c_str(), 1);
  CLocationsEditorApp app;
  ASSERT_TRUE(app.InitInstance(std::string(VT_SOURCE_DIR) + "/data/demo/appsettings.xml"))
      << app.StartupError();
  ASSERT_TRUE(app.KeepsToDisplay());
  CRenderDevice* device = app.Form()->GetDevice();
  ASSERT_NE(device, nullptr);
  ASSERT_FALSE(device->PresentWaitsForDisplay()) << "software OpenGL under Xvfb has no vsync";
  const int refresh = device->RefreshRate();
  ASSERT_GT(refresh, 0);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(app.OnIdle()); // the start's queue runs out
  const int frames = app.FramesRun();
  const uint64_t shown = device->PresentedFrames() + device->SkippedFrames();
  const uint64_t presented = device->PresentedFrames();
  const auto start = std::chrono::steady_clock::now();
  double seconds = 0.0;
  int turns = 0;
  while (seconds < 2.0) {
    ASSERT_TRUE(app.OnIdle());
    ++turns;
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const int run = app.FramesRun() - frames;
  const double rate = run / seconds;
  // Never faster than the display (the schedule is absolute: at most one frame early).
  EXPECT_LE(run, int(refresh * seconds * 1.05) + 1)
      << rate << " frames a second at " << refresh << " Hz";
  // Not held back below it either: every turn of the loop ran a frame (none stood waiting for
  // window events) and no wait was longer than one refresh period. A busy machine slows the
  // frames themselves, which is no fault of the loop, so the rate alone is not asserted.
  EXPECT_EQ(run, turns);
  const auto period = std::chrono::duration<double>(1.0 / refresh);
  EXPECT_LE(std::chrono::duration<double>(app.Pacer().LongestWait()).count(), period.count());
  EXPECT_EQ(device->PresentedFrames() + device->SkippedFrames() - shown, uint64_t(run));
  EXPECT_GT(device->PresentedFrames(), presented) << "the drifting clouds were not presented";
}
