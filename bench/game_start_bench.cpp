// Start of the game program to its first presented frame, against a bare window and renderer
// presenting one frame: what the start-up adds over the window itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "HeadlessGameMain.h"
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

void StartGameToFirstFrame() {
  STestHooks hooks;
  hooks.frames = 1;
  g_app = std::make_unique<CLocationsEditorApp>();
  if (g_app->InitInstance(kSettings, hooks)) g_app->OnIdle();
}

void BareWindowFrame() {
  g_device = std::make_unique<CRenderDevice>();
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  if (!g_device->Create(params)) return;
  if (g_device->BeginScene()) {
    g_device->Clear(0xFF000000);
    g_device->EndScene();
  }
  g_device->Present();
}

void TearDown() {
  g_app.reset();
  g_device.reset();
}

void BM_StartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const SInterleaved r = Interleave(
        9, [] { StartGameToFirstFrame(); }, [] { BareWindowFrame(); }, TearDown);
    state.counters["game_ms"] = r.firstMs;
    state.counters["bare_ms"] = r.secondMs;
    state.counters["ratio"] = r.ratio;
    PrintRatio("start to first frame, game vs bare window", r, "goal <= 3x");
  }
}
BENCHMARK(BM_StartToFirstFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunHeadlessGameBenchmarks(argc, argv); }
