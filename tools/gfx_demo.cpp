// Drawing-layer demo on the application framework: opens the game window, draws sprites
// (plain, rotating, mirrored, tinted), a triangle strip, lines, a render target and the
// texture font with Polish and Cyrillic letters, takes a
// save-screen thumbnail and a full capture, switches to full screen and back, survives an
// injected device loss, and exits by itself after a number of frames.
//
//   gfx_demo [--frames N] [--headless] [--capture FILE] [--thumbnail FILE] [--no-fullscreen]
//            [--linger-ms MS]
//
// --headless uses SDL's dummy video driver (as does SDL_VIDEODRIVER=dummy); otherwise it is a
// real window (X11, Wayland, or Xvfb). --linger-ms keeps drawing for that long after the
// capture, so a screenshot of the real window can be taken. Exit status 0 when every step
// worked.

#include <cmath>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <string>

#include "app/D3DApplication.h"
#include "platform/font/TextureFont.h"
#include "foundation/GlobalPaths.h"
#include "platform/gfx/Line.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/WindowEvents.h"
#include "platform/image/BmpFile.h"

using namespace vt::framework;

namespace {

struct SOptions {
  int frames = 180;
  bool headless = false;
  bool fullscreen = true;
  std::string capture = "gfx_demo.bmp";
  std::string thumbnail = "gfx_demo_thumb.bmp";
  int lingerMs = 0;
};

// Switches without a value do not advance i, the others consume the next argument. Numbers are
// clamped rather than refused: "--frames 5" becomes 24 and a negative linger time becomes 0.
bool ParseOptions(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--frames" && hasValue)
      options.frames = std::max(24, std::atoi(argv[++i]));
    else if (arg == "--headless")
      options.headless = true;
    else if (arg == "--no-fullscreen")
      options.fullscreen = false;
    else if (arg == "--capture" && hasValue)
      options.capture = argv[++i];
    else if (arg == "--thumbnail" && hasValue)
      options.thumbnail = argv[++i];
    else if (arg == "--linger-ms" && hasValue)
      options.lingerMs = std::max(0, std::atoi(argv[++i]));
    else {
      std::fprintf(stderr,
                   "usage: gfx_demo [--frames N] [--headless] [--capture FILE] [--thumbnail FILE] "
                   "[--no-fullscreen] [--linger-ms MS]\n");
      return false;
    }
  }
  return true;
}

// A 32 x 32 picture: a blue disc with a soft edge on a clear background, a yellow corner.
SImageRGBA MakeBall() {
  SImageRGBA image;
  image.Resize(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint8_t* p = image.At(x, y);
      // The centre lies between pixels 15 and 16, since the columns run from 0 to 31. The disc is
      // opaque up to a distance of 14 and clear from 15 on; at 14.5 the alpha is 0.5, stored as
      // 127.
      const float d = std::hypot(x - 15.5f, y - 15.5f);
      const float alpha = std::clamp(15.0f - d, 0.0f, 1.0f);
      p[0] = 40;
      p[1] = 120;
      p[2] = 255;
      p[3] = uint8_t(alpha * 255);
      // Overwrites the 8 x 8 corner, which the disc leaves mostly clear, with opaque yellow.
      // PixelIsYellow later looks for this colour on the screen.
      if (x < 8 && y < 8) p[0] = p[1] = 255, p[2] = 0, p[3] = 255;
    }
  return image;
}

// The overrides split resources by lifetime: Init makes the ball, sprite, line and font objects,
// Restore adds the render target and the fonts' restorable part, Invalidate undoes the fonts' part
// and Delete frees the rest. FrameMove advances the animation counter that Render reads.
class CDemoApp : public CD3DApplication {
public:
  std::unique_ptr<CDeviceTexture> ball;
  std::unique_ptr<CDeviceTexture> target;
  std::unique_ptr<CSprite> sprite;
  std::unique_ptr<CLine> line;
  // Code page 1250 for the Polish line, 1251 for the Cyrillic one, as "LanguageCharset" picks.
  CTextureFont polish{"DejaVu Sans", 16, FontBold, 238};
  CTextureFont cyrillic{"DejaVu Sans", 16, 0, 204};
  int frame = 0;

  HRESULT InitDeviceObjects() override {
    CRenderDevice* device = GetDevice();
    ball = device->CreateTexture(MakeBall());
    sprite = std::make_unique<CSprite>(device);
    line = std::make_unique<CLine>(device);
    // Main later asks the same CGlobalPaths object for the thumbnail without passing a device, so
    // it has to be set here.
    CGlobalPaths::GetInstance()->SetDevice(device);
    const bool fonts = polish.InitDeviceObjects(device) && cyrillic.InitDeviceObjects(device);
    return ball && fonts ? S_OK : E_FAIL;
  }
  HRESULT RestoreDeviceObjects() override {
    // Render targets lose their contents with the device: made (or redrawn) here.
    if (!target) target = GetDevice()->CreateRenderTarget(64, 64);
    const bool fonts = polish.RestoreDeviceObjects() && cyrillic.RestoreDeviceObjects();
    return target && fonts ? S_OK : E_FAIL;
  }
  // The target object is kept here. Its lost contents do no harm, because Render fills it again in
  // each scene before DrawSprites shows it.
  HRESULT InvalidateDeviceObjects() override {
    polish.InvalidateDeviceObjects();
    cyrillic.InvalidateDeviceObjects();
    return S_OK;
  }
  HRESULT DeleteDeviceObjects() override {
    polish.DeleteDeviceObjects();
    cyrillic.DeleteDeviceObjects();
    target.reset();
    ball.reset();
    sprite.reset();
    line.reset();
    return S_OK;
  }
  // Counts calls of this method, not passes of main's loop, so the two numbers can differ; the
  // linger loop can raise it further.
  HRESULT FrameMove() override {
    ++frame;
    return S_OK;
  }
  HRESULT Render() override {
    CRenderDevice* device = GetDevice();
    // A scene that cannot begin is skipped and reported as success, so a frame without drawing is
    // no error at this level.
    if (!device->BeginScene()) return S_OK;
    // Comes first because it switches the render target away and back; the Clear that follows then
    // applies to the game picture.
    DrawIntoTarget(*device);
    device->Clear(0xFF203040);
    DrawShapes(*device);
    DrawSprites();
    polish.DrawText(40, 300, 0xFFFFFFFF, "Zażółć gęślą jaźń. Błąd: brak pliku", 0);
    cyrillic.DrawText(40, 340, 0xFF80FF80, "Съешь ещё этих мягких булок", 0);
    device->EndScene();
    return S_OK;
  }

private:
  // The target is cleared to full transparency and the 48 x 48 square leaves an 8 pixel clear
  // border in the 64 x 64 picture. Its alpha 0xC0 is about 75%, so the background shows through
  // when the sprite is drawn. The null target at the end returns drawing to the game picture.
  void DrawIntoTarget(CRenderDevice& device) {
    device.SetRenderTarget(target.get());
    device.Clear(0x00FFFFFF);
    device.FillRect({8, 8, 48, 48}, 0xC0FF4040);
    device.SetRenderTarget(nullptr);
  }
  void DrawShapes(CRenderDevice& device) {
    // Four strip vertices make two triangles sharing the diagonal, which fill the rectangle from
    // (20, 500) to (220, 580). The order matters: left and right alternate from top to bottom.
    const SVertex2D strip[4] = {{20, 500, 0xFFFF0000},
                                {220, 500, 0xFF00FF00},
                                {20, 580, 0xFF0000FF},
                                {220, 580, 0xFFFFFFFF}};
    device.DrawPrimitive(EPrimitiveType::TriangleStrip, strip, 4);
    line->SetWidth(3.0f);
    line->SetAntialias(true);
    // The phase grows by 0.1 radian a frame, so the wave repeats after about 63 frames. The points
    // run from x = 260 to 735 and swing 30 around y = 540.
    const float wave = float(frame) * 0.1f;
    SPointF points[20];
    for (int i = 0; i < 20; ++i)
      points[i] = {260.0f + i * 25.0f, 540.0f + 30.0f * std::sin(wave + i * 0.6f)};
    line->Draw(points, 20, 0xFFFFD040);
  }
  void DrawSprites() {
    const SPointF centre{16, 16};
    SPointF at{100, 100};
    sprite->Begin();
    sprite->SetTransform(SMatrix4::Identity());
    sprite->Draw(ball.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    // Spinning about its centre, twice the size.
    sprite->SetTransform(SMatrix4::Scaling(2, 2) * SMatrix4::RotationZ(float(frame) * 0.05f) *
                         SMatrix4::Translation(300, 150));
    // The centre argument puts the middle of the 32 x 32 picture at the transform's origin, so
    // rotation keeps it at (300, 150). The factors apply from left to right: scale, turn, move.
    // Moving before turning would swing the ball around the screen's origin.
    sprite->Draw(ball.get(), nullptr, &centre, nullptr, 0xFFFFFFFF);
    // Mirrored left-right, tinted red and half transparent.
    sprite->SetTransform(SMatrix4::Scaling(-1, 1) * SMatrix4::Translation(532, 100));
    // The mirroring maps x from 0..32 to 0..-32, and the shift by 532 brings that to 532..500. The
    // ball thus covers 500 to 532, and its yellow corner is at the right.
    at = {0, 0};
    sprite->Draw(ball.get(), nullptr, nullptr, &at, 0x80FF8080);
    // The transform stays set between draws, so it is reset here or the target's picture would be
    // mirrored too.
    sprite->SetTransform(SMatrix4::Identity());
    at = {600, 300};
    sprite->Draw(target.get(), nullptr, nullptr, &at, 0xFFFFFFFF);
    sprite->End();
  }
};

// The limits leave room for small colour changes, yet reject both the ball's blue (40, 120, 255)
// and the dark background. A picture that cannot be read counts as not yellow.
bool PixelIsYellow(CRenderDevice& device, int x, int y) {
  SImageRGBA picture;
  if (!device.ReadGamePicture(picture)) return false;
  const uint8_t* p = picture.At(x, y);
  return p[0] > 200 && p[1] > 200 && p[2] < 60;
}

} // namespace

// Runs a fixed schedule by pass number and gathers the results in ok. Returns 2 for bad options, 1
// for a failed start or step, and 0 on success. The headless choice is made before Create, which
// opens the window.
int main(int argc, char** argv) {
  SOptions options;
  if (!ParseOptions(argc, argv, options)) return 2;
  if (options.headless) UseHeadlessVideo();
  auto app = std::make_unique<CDemoApp>();
  app->m_pszTitle = "Vantrelle drawing demo";
  app->m_bFixedFullscreen = true;
  if (Failed(app->Create())) {
    std::fprintf(stderr, "gfx_demo: the framework did not start\n");
    return 1;
  }
  std::printf("device: %s\n", app->m_szDeviceText.c_str());
  const SDeviceSettingsPart& full = app->GetSettings().fullscreenPart;
  if (full.deviceCombo)
    std::printf("full screen: %dx%d at %d Hz (%s)\n", full.displayMode.width,
                full.displayMode.height, full.displayMode.refreshRate,
                full.displayMode.width == 800 && full.displayMode.height == 600
                    ? "the game's mode"
                    : "desktop, letterboxed");
  // With 180 frames the steps fall on pass 45 (full screen), 90 (windowed), 112 (loss), 115
  // (regain), 118 (check) and 178 (capture). At the minimum of 24 they are 6, 12, 15, 18, 21 and
  // 22, still in this order.
  const int toFull = options.frames / 4, toWindowed = options.frames / 2;
  const int loseAt = options.frames * 5 / 8, regainAt = loseAt + 3, checkAt = loseAt + 6;
  const int captureAt = options.frames - 2;
  bool ok = true, survivedLoss = false;
  for (int pass = 1; pass <= options.frames; ++pass) {
    SWindowEvents events;
    PollWindowEvents(events);
    if (events.quit || app->IsCloseRequested()) break;
    // Both passes make the same call, which flips the current mode; an odd number of toggles would
    // leave the demo in full screen.
    if (options.fullscreen && (pass == toFull || pass == toWindowed)) {
      const HRESULT hr = app->ToggleFullscreen();
      int windowW = 0, windowH = 0;
      // The device is tested after the toggle, and without one the line prints zero sizes.
      if (app->GetDevice()) app->GetDevice()->WindowSize(windowW, windowH);
      const SRectI view = app->GetDevice() ? app->GetDevice()->GameViewport() : SRectI{};
      std::printf("frame %d: %s -> %s (0x%08X), window %dx%d, picture %dx%d at (%d, %d)\n", pass,
                  pass == toFull ? "windowed" : "full screen",
                  app->m_bWindowed ? "windowed" : "full screen", unsigned(hr), windowW, windowH,
                  view.Width(), view.Height(), view.left, view.top);
      ok = ok && Succeeded(hr);
    }
    if (pass == loseAt) {
      app->GetDevice()->InjectLoss(true);
      std::printf("frame %d: device loss injected\n", pass);
    }
    // The loss ends before this pass draws, so passes 112 to 114 run without the device, and 115
    // to 118 are there for the reset before the check.
    if (pass == regainAt) app->GetDevice()->EndInjectedLoss();
    if (app->m_bActive && Failed(app->RenderFrame())) {
      std::fprintf(stderr, "gfx_demo: frame %d failed\n", pass);
      ok = false;
      break;
    }
    if (pass == checkAt) {
      // The ball's yellow corner at (100, 100) comes back from the texture's CPU copy.
      survivedLoss = !app->m_bDeviceLost && PixelIsYellow(*app->GetDevice(), 101, 101);
      std::printf("frame %d: %s\n", pass,
                  survivedLoss ? "device reset, textures restored" : "device NOT restored");
    }
    if (pass == captureAt) {
      CGlobalPaths* paths = CGlobalPaths::GetInstance();
      // A failed capture skips the save, so an older picture is not written under the thumbnail's
      // name.
      const bool thumb =
          paths->CaptureScreen(103, 77, false) && paths->SaveScreenshot(options.thumbnail);
      SImageRGBA picture;
      const bool full =
          app->GetDevice()->ReadGamePicture(picture) && WriteBmpFile(options.capture, picture);
      std::printf("frame %d: captured %s (%dx%d) and thumbnail %s\n", pass, options.capture.c_str(),
                  picture.width, picture.height, options.thumbnail.c_str());
      ok = ok && thumb && full;
    }
  }
  // Closing the window before the check pass leaves survivedLoss false, and the run then counts as
  // failed.
  ok = ok && survivedLoss;
  const auto lingerEnd =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.lingerMs);
  // Entered only after a good run; with the default of 0 ms the end time has already come and the
  // body does not run. Render results are ignored here, since the verdict is fixed.
  while (ok && std::chrono::steady_clock::now() < lingerEnd) {
    SWindowEvents events;
    PollWindowEvents(events);
    if (events.quit || app->IsCloseRequested()) break;
    if (app->m_bActive) app->RenderFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
  }
  // Reads the app and its device, so it must come before the cleanup below.
  std::printf("frames: %d, losses: %d, result: %s\n", app->frame,
              app->GetDevice() ? app->GetDevice()->LossCount() : 0, ok ? "ok" : "FAILED");
  app->CleanupDevice();
  app.reset();
  CGlobalPaths::Release();
  return ok ? 0 : 1;
}
