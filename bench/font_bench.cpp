// Texture-font set-up: rendering the 224 glyphs into the sheet and uploading it to the
// renderer (SDL's software renderer on the dummy video driver). Goal: under 20 ms per font.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "WarmHeap.h" // measured warm, like every benchmark
#include "platform/font/TextureFont.h"
#include "platform/font/GlyphAtlas.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/log/Loging.h"

namespace {

constexpr double kGoalMs = 20.0;

CRenderDevice& Device() {
  static CRenderDevice* device = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    auto* made = new CRenderDevice; // lives for the whole run
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    if (!made->Create(params)) std::fprintf(stderr, "no device: %s\n", made->LastError().c_str());
    return made;
  }();
  return *device;
}

// Rasterise + upload, as InitDeviceObjects does it, for a font size.
void BM_TextureFontCreation(benchmark::State& state) {
  CRenderDevice& device = Device();
  const int points = int(state.range(0));
  for (auto _ : state) {
    CTextureFont font("DejaVu Sans", points, FontBold, 238);
    if (!font.InitDeviceObjects(&device)) state.SkipWithError("font not made");
    benchmark::DoNotOptimize(font.Texture());
    state.counters["sheet_w"] = font.TextureWidth();
    state.counters["sheet_h"] = font.TextureHeight();
  }
  state.counters["ms_per_font"] = benchmark::Counter(
      double(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["goal_ratio"] =
      benchmark::Counter(double(state.iterations()) * 1e-3 * kGoalMs,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TextureFontCreation)->Arg(12)->Arg(16)->Arg(31)->Unit(benchmark::kMillisecond);

// The glyph sheet alone (FreeType work, no renderer).
void BM_GlyphSheet(benchmark::State& state) {
  vt::font::SGlyphAtlasRequest request;
  request.family = "DejaVu Sans";
  request.heightPoints = int(state.range(0));
  for (auto _ : state) {
    vt::font::SGlyphAtlas atlas;
    benchmark::DoNotOptimize(vt::font::BuildGlyphAtlas(request, &atlas));
  }
}
BENCHMARK(BM_GlyphSheet)->Arg(12)->Arg(16)->Arg(31)->Unit(benchmark::kMillisecond);

// Drawing a 40-character hover label, per frame.
void BM_DrawLabel(benchmark::State& state) {
  CRenderDevice& device = Device();
  CTextureFont font("DejaVu Sans", 16, 0, 238);
  font.InitDeviceObjects(&device);
  font.RestoreDeviceObjects();
  device.BeginScene();
  for (auto _ : state)
    font.DrawText(100, 100, 0xFFFFFF00, "Zardzewiała kłódka na drzwiach piwnicy", 0);
  device.EndScene();
}
BENCHMARK(BM_DrawLabel)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
