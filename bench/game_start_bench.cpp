// Start of the game program to its first presented frame, against a bare window and renderer
// presenting one frame: what the start-up adds over the window itself. The bare side makes
// its renderer of the kind the game's device really got (same video driver, same render
// driver, same vsync), so the two windows cost the same.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "HeadlessGameMain.h"
#include "GameStartSides.h"
#include "Interleaved.h"
#include "app/AppForm.h"
#include "app/LocationsEditorApp.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/WindowEvents.h"

namespace {

const std::string kSettings = std::string(VT_SOURCE_DIR) + "/data/demo/appsettings.xml";

// Each side's teardown happens outside its timing: the start is measured, not the end.
std::unique_ptr<CLocationsEditorApp> g_app;
std::unique_ptr<CRenderDevice> g_device;
SRenderDeviceParams g_bareParams;

bool StartGameToFirstFrame() { return vt::bench::StartGameToFirstFrame(g_app, kSettings); }

void MatchTheGamesRenderer() { vt::bench::MatchTheGamesRenderer(g_app.get(), g_bareParams); }

bool BareWindowFrame() {
  g_device = std::make_unique<CRenderDevice>();
  if (!g_device->Create(g_bareParams)) return SideFails("no bare window: " + g_device->LastError());
  if (g_device->BeginScene()) {
    g_device->Clear(0xFF000000);
    g_device->EndScene();
  }
  return g_device->Present() || SideFails("the bare window's frame was not presented");
}

void TearDown() {
  g_app.reset();
  g_device.reset();
}

void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    StartGameToFirstFrame(); // untimed: warms the caches both sides share, gives the renderer
    MatchTheGamesRenderer();
    TearDown();
    const SInterleaved r = Interleave(
        9, [] { return StartGameToFirstFrame(); }, [] { return BareWindowFrame(); }, TearDown);
    if (SidesFailed(state, "start to first frame, game vs bare window", r)) return;
    state.counters["game_ms"] = r.firstMs;
    state.counters["bare_ms"] = r.secondMs;
    state.counters["ratio"] = r.ratio;
    PrintRatio("start to first frame, game vs bare window", r, "goal <= 3x");
  }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunHeadlessGameBenchmarks(argc, argv); }
