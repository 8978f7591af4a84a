// The whole game frame against the scene's own frame, and the peak memory of a scripted play
// of the sample game against the size of its decoded pictures.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessGameMain.h"
#include "Interleaved.h"
#include "app/AppForm.h"
#include "app/LocationsEditorApp.h"
#include "platform/fs/FileSystem.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/gfx/WindowEvents.h"
#include "platform/image/ImageDecoder.h"
#include "scene/Location.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kData = std::string(VT_SOURCE_DIR) + "/data/demo";

// A new game from the menu, then Tevo sent across the quay and back.
STestHooks PlayHooks(int frames) {
  STestHooks hooks;
  hooks.frames = frames;
  hooks.step = 0.033f;
  std::string error;
  ParseInputScript(
      "5 move 400 194\n10 click 400 194\n300 click 150 500\n500 click 650 520\n700 click 300 480\n",
      hooks.script, &error);
  return hooks;
}

long KilobytesOf(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::strlen(field));
  return 0;
}

// The bytes every picture of the sample game takes decoded (4 bytes a pixel).
double DecodedPictureMegabytes() {
  double bytes = 0;
  for (const auto& entry : stdfs::recursive_directory_iterator(kData)) {
    const std::string extension = entry.path().extension().string();
    if (extension != ".png" && extension != ".jpg" && extension != ".jpeg") continue;
    std::vector<char> data;
    SImageRGBA image;
    if (vt::fs::ReadWholeFile(entry.path(), data) &&
        ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), image))
      bytes += double(image.width) * image.height * 4;
  }
  return bytes / (1024.0 * 1024.0);
}

// Registered first: the process's peak is the play's, before anything else has run.
void BM_PeakMemoryOfAPlay(benchmark::State& state) {
  for (auto _ : state) {
    {
      CLocationsEditorApp app;
      // A smoke run plays to Tevo's first walk only.
      if (!app.InitInstance(kData + "/appsettings.xml", PlayHooks(SmokeRun() ? 320 : 900))) {
        FailBenchmark(state, "peak memory of a play: no figures: the game did not start");
        return;
      }
      app.Run();
    }
    const double peak = KilobytesOf("VmHWM:") / 1024.0;
    const double pictures = DecodedPictureMegabytes(); // after the play: not in its peak
    state.counters["peak_mb"] = peak;
    state.counters["pictures_mb"] = pictures;
    std::printf("peak memory of a play (whole process): %.1f MB; decoded pictures %.1f MB; "
                "goal at most 1.5 x pictures + 30 MB = %.1f MB\n",
                peak, pictures, 1.5 * pictures + 30.0);
  }
}
void BM_GameFrameAgainstSceneFrame(benchmark::State& state) {
  for (auto _ : state) {
    CLocationsEditorApp app;
    if (!app.InitInstance(kData + "/appsettings.xml", PlayHooks(100000))) {
      FailBenchmark(state, "game frame vs scene frame: no figures: the game did not start");
      return;
    }
    for (int i = 0; i < 400; ++i) app.OnIdle(); // into the quay, Tevo walking
    CAppForm* form = app.Form();
    CRenderDevice* device = form->GetDevice();
    CLocation* location = form->GetLocation();
    auto sceneFrame = [&] {
      location->Update(0.033f);
      if (device->BeginScene()) {
        device->Clear(0xFF000000);
        form->GetSprite()->Begin();
        location->Draw(false);
        form->GetSprite()->End();
        device->EndScene();
      }
      return device->Present() || SideFails("the scene frame was not presented");
    };
    const SInterleaved r = Interleave(
        201, [&] { return app.OnIdle() || SideFails("the game ended"); }, sceneFrame);
    if (SidesFailed(state, "game frame vs scene frame", r)) return;
    state.counters["game_ms"] = r.firstMs;
    state.counters["scene_ms"] = r.secondMs;
    state.counters["ratio"] = r.ratio;
    PrintRatio("game frame vs scene frame", r, "report the ratio");
  }
}

BENCHMARK(BM_PeakMemoryOfAPlay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GameFrameAgainstSceneFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunHeadlessGameBenchmarks(argc, argv); }
