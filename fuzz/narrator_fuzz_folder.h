/*
 * Builds, on first use, the drawing device and the scratch popups folder that the narrator's
 * targets share, and supplies sample settings to match. Folder() writes its pictures and width
 * table once per process and removes them at exit; Device() makes one software renderer and leaves
 * its scene open. SampleXml() names the files Folder() writes, so a renamed piece must change in
 * both.
 */
#pragma once
// For the narrator's fuzz targets: a drawing device on SDL's dummy video driver and a popups
// folder (balloon pieces, a glyph sheet and its width table) written once to a scratch
// folder, under the names the seed files use.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/BmpFile.h"
#include "platform/log/Loging.h"

namespace narrator_fuzz {

// Pixels are four bytes each, red, green, blue, alpha: pixel 2 fills bytes 8 to 11. Alpha 255
// makes the picture opaque.
inline SImageRGBA Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  SImageRGBA image;
  image.Resize(w, h);
  for (int i = 0; i < w * h; ++i) {
    image.pixels[size_t(i) * 4 + 0] = r;
    image.pixels[size_t(i) * 4 + 1] = g;
    image.pixels[size_t(i) * 4 + 2] = b;
    image.pixels[size_t(i) * 4 + 3] = 255;
  }
  return image;
}

inline const std::filesystem::path& Folder() {
  static const std::filesystem::path folder = [] {
    const auto path =
        std::filesystem::temp_directory_path() / ("vt_fuzz_narrator_" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    // A lambda given to atexit cannot capture, so it needs a static path. The outer folder will
    // not do: its construction ends after the handler is registered, so it is destroyed before the
    // handler runs.
    static const std::filesystem::path removeAtExit = path;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    const struct {
      const char* name;
      int w, h;
    } pieces[] = {{"bl.png", 6, 10},     {"br.png", 6, 10},      {"bu.png", 10, 6},
                  {"bd.png", 10, 6},     {"lu.png", 12, 12},     {"ru.png", 12, 12},
                  {"ld.png", 12, 12},    {"rd.png", 12, 12},     {"bubble.png", 10, 10},
                  {"spike.png", 16, 12}, {"font8.png", 128, 128}};
    // Raised by 20 before each piece is made, so the eleven pieces get reds from 40 to 240. A
    // twelfth would wrap round to 4.
    uint8_t shade = 20;
    for (const auto& piece : pieces)
      WriteBmpFile(path / piece.name, Solid(piece.w, piece.h, shade += 20, 100, 200));
    std::vector<char> widths(256);
    // Widths cycle from 3 to 7 by byte value: 'A' (65) gets 3 and 'B' (66) gets 4.
    for (int c = 0; c < 256; ++c) widths[size_t(c)] = char(c % 5 + 3);
    FILE* table = std::fopen((path / "font8.dat").c_str(), "wb");
    if (table) {
      std::fwrite(widths.data(), 1, widths.size(), table);
      std::fclose(table);
    }
    return path;
  }();
  return folder;
}

inline CRenderDevice& Device() {
  static CRenderDevice* device = [] {
    // The final 0 keeps a driver already set in the environment. This must come before Create,
    // which needs the video driver.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    auto* made = new CRenderDevice; // lives for the whole run
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    if (!made->Create(params)) std::abort();
    // Opened once here, so the targets draw without starting a scene of their own.
    made->BeginScene();
    return made;
  }();
  return *device;
}

inline const char* SampleXml() {
  return R"(<Narrator><Show popup="1" subtitle="1"/>
<PopupSettings color="ffffffff" bordercolor="ff202020" width="120" height="40" fadingtime="0.5"/>
<Popup kind="POPUP_SPEAK" marginH="4" marginV="4" clientColor="fff0f0e0" borderL="bl.png" borderR="br.png" borderU="bu.png" borderD="bd.png" cornerLU="lu.png" cornerRU="ru.png" cornerLD="ld.png" cornerRD="rd.png" tail=""/>
<Popup kind="POPUP_THINK" marginH="4" marginV="4" clientColor="ffe0f0ff" borderL="bl.png" borderR="br.png" borderU="bu.png" borderD="bd.png" cornerLU="lu.png" cornerRU="ru.png" cornerLD="ld.png" cornerRD="rd.png" tail="bubble.png"/>
<Popup kind="POPUP_SCREAM" marginH="4" marginV="4" clientColor="fffff0e0" borderL="bl.png" borderR="br.png" borderU="bu.png" borderD="bd.png" cornerLU="lu.png" cornerRU="ru.png" cornerLD="ld.png" cornerRD="rd.png" tail="spike.png"/>
<Popup kind="POPUP_NOTAIL" marginH="4" marginV="4" clientColor="fff0fff0" borderL="bl.png" borderR="br.png" borderU="bu.png" borderD="bd.png" cornerLU="lu.png" cornerRU="ru.png" cornerLD="ld.png" cornerRD="rd.png" tail=""/>
<PopupFont fontfilename="font8.png" datfilename="font8.dat" scale="1.0" color="ff101010"/>
<SubtitleFont fontfilename="font8.png" datfilename="font8.dat" scale="2.0" color="ffffffff" backgroundColor="ff000000"/>
<SubtitleArea x0="40" y0="500" x1="760" y1="590" lines="2"/></Narrator>)";
}

} // namespace narrator_fuzz
