// Opening the animation tool on an animation of 200 frames (the file count, the frame count,
// the frames loaded with their textures made at once on the software renderer, the ".anf"
// read), against the goal of 100 ms. The median of several openings is printed:
//   "editor1 open 200 frames: 42.0 ms (goal under 100 ms)"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "BenchMain.h"
#include "Interleaved.h"
#include "editor/AnimationTool.h"
#include "editor/EditorMessages.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/FrameCache.h"

namespace {

namespace stdfs = std::filesystem;

struct SQuiet : IEditorMessages {
  void Post(const std::string&, const std::string&) override {}
};

struct SWorld {
  stdfs::path root = stdfs::temp_directory_path() / "vt_editor1_animation_tool_bench";
  CRenderDevice device;
  bool Build() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    stdfs::remove_all(root);
    const stdfs::path folder = root / "animations" / "walk";
    stdfs::create_directories(folder);
    SImageRGBA frame;
    frame.Resize(120, 180);
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
      frame.pixels[i] = 200, frame.pixels[i + 3] = 255;
    for (int k = 0; k < 200; ++k)
      PngEncoder::WritePngFile(folder / CAnimation::FrameFileName("walk", k), frame);
    std::ofstream(folder / "walk.anf") << "FPS: 12\n1,2,3,4\n200\n5,6,7 x2\n";
    CResourcePacks::GetInstance()->SetPath(root.string());
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    if (!device.Create(params)) return false;
    CGlobalPaths::GetInstance()->Init(&device, root.string().c_str());
    return true;
  }
};

void BM_OpenAnimationTool(benchmark::State& state) {
  SWorld world;
  if (!world.Build()) {
    state.SkipWithError("no software device");
    return;
  }
  SQuiet quiet;
  std::vector<double> times;
  for (auto _ : state) {
    CFrameCache::Instance().Clear(); // a fresh opening decodes every frame
    CAnimationTool tool(quiet);
    tool.Init(&world.device, world.root, world.root);
    times.push_back(TimeMs([&] { tool.Open(world.root / "animations" / "walk" / "walk.anf"); }));
    if (tool.Animation().GetFrameCount() != 200) state.SkipWithError("frames not loaded");
  }
  const double median = MedianOf(times);
  state.counters["median_ms"] = median;
  std::printf("editor1 open 200 frames: %.1f ms (goal under 100 ms)\n", median);
  stdfs::remove_all(world.root);
}
BENCHMARK(BM_OpenAnimationTool)->Iterations(SmokeRounds(7))->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
