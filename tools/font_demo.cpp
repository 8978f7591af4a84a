// Opens the game window, draws the texture font with Polish and Cyrillic letters and what
// the input snapshot sees, captures the game picture to a BMP file and exits after a number
// of frames (or on Esc).
//
//   font_demo [--frames N] [--capture FILE] [--font FAMILY] [--size POINTS]
//
// Headless: SDL_VIDEODRIVER=dummy. Under X11 (or Xvfb) it is a real window.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "app/InputSnapshot.h"
#include "platform/font/TextureFont.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/BmpFile.h"

namespace {

// The defaults let the demo run with no arguments. A frames value of zero or less and a size of
// zero are refused by ParseOptions.
struct SOptions {
  int frames = 120;
  std::string capture = "font_demo.bmp";
  std::string family = "DejaVu Sans";
  int size = 16;
};

// Each option takes the next argument as its value through ++i, so the loop then skips that value.
// An option standing last, without a value, matches no branch and ends in the usage text like an
// unknown one.
bool ParseOptions(int argc, char** argv, SOptions& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--frames" && hasValue)
      options.frames = std::atoi(argv[++i]);
    else if (arg == "--capture" && hasValue)
      options.capture = argv[++i];
    else if (arg == "--font" && hasValue)
      options.family = argv[++i];
    else if (arg == "--size" && hasValue)
      options.size = std::atoi(argv[++i]);
    else {
      std::fprintf(
          stderr,
          "usage: font_demo [--frames N] [--capture FILE] [--font FAMILY] [--size POINTS]\n");
      return false;
    }
  }
  // atoi gives 0 for text that is not a number, so "--frames abc" is refused here, without the
  // usage text. A negative size passes, as zero alone is refused.
  return options.frames > 0 && options.size != 0;
}

// Lists the held buttons and keys by number, the keys as two hex digits: with button 0 and key 27
// down the text ends in "buttons 0  keys 1B".
std::string Describe(const SInputState& input) {
  std::string text = "Mouse pos " + std::to_string(input.x) + ", " + std::to_string(input.y);
  text += "  buttons";
  for (int b = 0; b < 3; ++b) text += IsButtonDown(input, b) ? " " + std::to_string(b) : "";
  text += "  keys";
  for (int key = 1; key < 256; ++key)
    if (IsKeyDown(input, uint8_t(key))) {
      char number[8];
      std::snprintf(number, sizeof number, " %02X", key);
      text += number;
    }
  return text;
}

// Must run between BeginScene and EndScene, as main does. Colours are 0xAARRGGBB, so the frame
// counter's 0x80FFFFFF is white at half strength.
void DrawFrame(CRenderDevice& device, CTextureFont& polish, CTextureFont& cyrillic,
               const SInputState& input, int frame) {
  device.Clear(0xFF102040);
  polish.DrawText(40, 40, 0xFFFFFFFF, "Vantrelle: ĄĆĘŁŃÓŚŹŻ ąćęłńóśźż 0123", 0);
  polish.DrawText(40, 90, 0xFFFFD040, "Błąd: nie można wczytać pliku „save_1.sav”", 0);
  cyrillic.DrawText(40, 140, 0xFF80FF80, "Привет, мир! ЖЯЁ жяё — съешь ещё этих булок", 0);
  polish.DrawText(40, 190, 0xFFFF8080, "Zażółć gęślą jaźń\nsecond row, same font", 0);
  polish.DrawText(40, 400, 0xFFC0C0FF, Describe(input).c_str(), 0);
  polish.DrawText(40, 440, 0x80FFFFFF, ("frame " + std::to_string(frame)).c_str(), 0);
  polish.DrawText(0, 0, 0xFFFFFFFF, "centred", TextCenterX | TextCenterY);
  // The game's cursor: a small cross where the snapshot puts it.
  device.FillRect({float(input.x - 6), float(input.y), 13, 1}, 0xFFFFFFFF);
  // The bar is 13 pixels long and starts 6 before the point, so it is centred on it: y = 100
  // covers 94 to 106.
  device.FillRect({float(input.x), float(input.y - 6), 1, 13}, 0xFFFFFFFF);
}

} // namespace

// Exit status 2 means bad options, 1 a failed start or no capture, and 0 a written picture file.
int main(int argc, char** argv) {
  SOptions options;
  if (!ParseOptions(argc, argv, options)) return 2;

  CRenderDevice device;
  SRenderDeviceParams params;
  params.windowTitle = "Vantrelle font demo";
  if (!device.Create(params)) {
    std::fprintf(stderr, "font_demo: no drawing device: %s\n", device.LastError().c_str());
    return 1;
  }
  CTextureFont polish(options.family.c_str(), options.size, FontBold, 238);
  CTextureFont cyrillic(options.family.c_str(), options.size, 0, 204);
  // Each font needs InitDeviceObjects before RestoreDeviceObjects; the || chain stops at the first
  // failure.
  if (!polish.InitDeviceObjects(&device) || !polish.RestoreDeviceObjects() ||
      !cyrillic.InitDeviceObjects(&device) || !cyrillic.RestoreDeviceObjects()) {
    std::fprintf(stderr, "font_demo: the texture font could not be made\n");
    return 1;
  }

  CInputSnapshot input;
  const uint32_t window = vt::input::WindowIdOf(device.SdlWindow());
  input.SetWindows(window, window);
  input.SetWindowed(device.IsWindowed());
  input.CreateInput(window);

  SInputState state;
  bool captured = false;
  for (int frame = 0; frame < options.frames; ++frame) {
    input.ReadInput(&state);
    if (IsKeyDown(state, vt::input::DIK_ESCAPE)) break;
    if (!device.BeginScene()) continue;
    DrawFrame(device, polish, cyrillic, state, frame);
    device.EndScene();
    // With 120 frames the capture happens at index 119. Leaving earlier by Esc keeps captured
    // false, so the program then returns 1.
    if (frame == options.frames - 1) {
      SImageRGBA picture;
      captured = device.ReadGamePicture(picture) && WriteBmpFile(options.capture, picture);
    }
    device.Present();
    std::this_thread::sleep_for(std::chrono::milliseconds(16)); // about 60 frames a second
  }
  std::printf("font_demo: font \"%s\" (%d x %d sheet), %s\n", polish.FamilyUsed().c_str(),
              polish.TextureWidth(), polish.TextureHeight(),
              captured ? ("captured " + options.capture).c_str() : "no capture");
  // The fonts give up their device objects while the device still exists; it was declared before
  // them and is destroyed after them.
  input.ReleaseInput();
  polish.InvalidateDeviceObjects();
  polish.DeleteDeviceObjects();
  cyrillic.InvalidateDeviceObjects();
  cyrillic.DeleteDeviceObjects();
  return captured ? 0 : 1;
}
