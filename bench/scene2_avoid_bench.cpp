// Frames in which characters cannot get past each other, through the real location step:
// (1) the avoidance worst case, a corridor two cells high where the other character stands
// in the way and no point round the destination lets it step aside, so every probe fails;
// (2) the second character walled off from the first, so that for 100 steps it tries to
// follow and finds no way. The sample game's characters walk. Prints the longest and the median
// frame in processor time (goal: none above 2 ms) and the route searches of the avoidance.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "WarmHeap.h" // measured warm, like every benchmark
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"

namespace {

namespace stdfs = std::filesystem;

// The drawing device the location loads its pictures for (SDL's software renderer).
CRenderDevice* Device() {
  static std::unique_ptr<CRenderDevice> device = [] {
    auto made = std::make_unique<CRenderDevice>();
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    made->Create(params);
    return made;
  }();
  return device.get();
}

SImageRGBA Picture(int w, int h, uint8_t red) {
  SImageRGBA image;
  image.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      p[0] = red, p[1] = 200, p[2] = 0, p[3] = 255;
    }
  return image;
}

void Open(SImageRGBA& map, int x0, int y0, int w, int h) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) map.At(x, y)[0] = 255;
}

// A location folder with its map; returns the folder.
stdfs::path WriteLocation(const stdfs::path& root, const std::string& name, const SImageRGBA& map) {
  const stdfs::path folder = root / "locations" / "ACT" / name;
  stdfs::create_directories(folder);
  PngEncoder::WritePngFile(folder / "bg.png", Picture(map.width, map.height, 40));
  PngEncoder::WritePngFile(folder / "map.png", map);
  FILE* file = std::fopen((folder / (name + ".xml")).string().c_str(), "w");
  std::fprintf(
      file,
      "<Document><Location name=\"%s\" GameLogicMap=\"map.png\"><Layers><Size Size=\"1\"/><Layer name=\"bg.png\" "
      "Background=\"1\"><Position x=\"0\" y=\"0\"/><Depth z=\"0\"/></Layer></Layers><Miscelaneous "
      "objectsScalingFactor=\"1.0\" MusicVolume=\"100\" BackgroundSFXVolume=\"100\"/><Hotpoints><Size "
      "Size=\"0\"/></Hotpoints><BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations></Location></Document>",
      name.c_str());
  std::fclose(file);
  return folder;
}

struct SFrames {
  std::vector<double> ms;
  double Max() const { return *std::max_element(ms.begin(), ms.end()); }
  double Median() const {
    std::vector<double> v = ms;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  }
};

// The frame's processor time on this thread: on a machine shared with other programs, the
// wall clock also counts the time the thread was not running, which is no part of the frame.
double ThreadMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

template <class F> double Milliseconds(F&& work) {
  const double start = ThreadMilliseconds();
  work();
  return ThreadMilliseconds() - start;
}

struct SScene {
  explicit SScene(const stdfs::path& folder, const std::string& name) {
    location.SetDevice(Device(), nullptr);
    location.AddCharacter("Tevo", 10, 4, 0, 0);
    location.AddCharacter("Bramsel", 10, 4, 0, 0);
    if (location.LoadFromFolder(folder.string(), name) < 0 || location.GetGridColumns() == 0)
      std::fprintf(stderr, "%s: the location did not load\n", folder.string().c_str());
    tevo = location.GetCharacter(0);
    bramsel = location.GetCharacter(1);
    if (bramsel == nullptr) std::fprintf(stderr, "the sample game's characters did not load\n");
  }
  ~SScene() { g_OccupiedCells.clear(); }
  CLocation location;
  CAnimatedObject* tevo = nullptr;
  CAnimatedObject* bramsel = nullptr;
};

// The corridor: rows 29 and 30 open across 2400 pixels, Bramsel standing in the middle.
SFrames AvoidanceFrames(const stdfs::path& root, int* searches) {
  SImageRGBA map = Picture(2400, 600, 0);
  Open(map, 0, 290, 2400, 20);
  SScene scene(WriteLocation(root, "corridor", map), "corridor");
  SFrames frames;
  for (int round = 0; round < SmokeRounds(30); ++round) {
    scene.tevo->SetPosition(100, 300);
    scene.bramsel->SetPosition(1200, 300);
    frames.ms.push_back(Milliseconds([&] { scene.tevo->StartWalkTo(2300, 300); }));
    *searches = scene.tevo->GetLastAvoidSearches();
  }
  return frames;
}

// Two rooms with no door between them: Bramsel, idle and far away, tries to follow.
SFrames WalledOffFrames(const stdfs::path& root) {
  SImageRGBA map = Picture(2400, 600, 0);
  Open(map, 0, 100, 1000, 400);
  Open(map, 1200, 100, 1200, 400);
  SScene scene(WriteLocation(root, "rooms", map), "rooms");
  scene.tevo->SetPosition(300, 300);
  scene.bramsel->SetPosition(2000, 300);
  SFrames frames;
  for (int step = 0; step < 100; ++step)
    frames.ms.push_back(Milliseconds([&] { scene.location.Update(0.042f); }));
  return frames;
}

void BM_WalledOffStep(benchmark::State& state) {
  const stdfs::path root = stdfs::temp_directory_path() / "vt_scene2_avoid_bench";
  for (auto _ : state) benchmark::DoNotOptimize(WalledOffFrames(root).Max());
}
BENCHMARK(BM_WalledOffStep)->Unit(benchmark::kMillisecond)->Iterations(SmokeRounds(3));

} // namespace

int main(int argc, char** argv) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  const stdfs::path root = stdfs::temp_directory_path() / "vt_scene2_avoid_bench";
  stdfs::create_directories(root);
  // The sample game's two characters.
  stdfs::create_directories(root / "animations");
  for (const auto& entry :
       stdfs::directory_iterator(stdfs::path(VT_SOURCE_DIR) / "data/demo/animations")) {
    const std::string name = entry.path().filename().string();
    if (name.find("_chodzi_") != std::string::npos || name.find("_obrot") != std::string::npos)
      stdfs::copy(entry.path(), root / "animations" / name,
                  stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing);
  }
  CResourcePacks::GetInstance()->SetPath(root.string());
  CGlobalPaths::GetInstance()->Init(Device(), root.string().c_str());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  int searches = 0;
  const SFrames avoid = AvoidanceFrames(root, &searches);
  const SFrames walled = WalledOffFrames(root);
  std::printf(
      "avoidance, every probe failing: longest frame %.3f ms, median %.3f ms, %d route searches "
      "(goal: no frame above 2 ms)\n",
      avoid.Max(), avoid.Median(), searches);
  std::printf(
      "second character walled off, 100 steps: longest frame %.3f ms, median %.3f ms (goal: no frame "
      "above 2 ms)\n",
      walled.Max(), walled.Median());
  benchmark::Shutdown();
  stdfs::remove_all(root);
  return 0;
}
