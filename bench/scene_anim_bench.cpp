// A background animation of 30 frames played for 10 seconds in a location (60 frames a
// second, each frame updated and drawn on the software renderer): the frames decoded per
// second with the decoded-frame cache (goal: each frame decoded once, 30 in all), and the
// frame time against the same location without the animation, interleaved frame by frame.
//
// Prints "scene_anim decodes: N in 10 s (N/s; goal 30 in all)" and
// "scene_anim frame: <animated> ms vs <still> ms = R x".

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "Interleaved.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/Status.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "SceneBenchFiles.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/FrameCache.h"
#include "scene/Location.h"

namespace {

using namespace scene_bench;

namespace stdfs = std::filesystem;

// Writes the same location with or without the animation, so the difference between the two frame
// times is the animation's own cost. The folder is passed in whole, and the XML takes the
// location's name.
void WriteLocation(const stdfs::path& loc, const std::string& name, bool animated) {
  WritePicture(loc / "bg.png", Picture(800, 600, 1, false));
  WritePicture(loc / "map.png", Picture(800, 600, 2, false));
  // The still location keeps this empty block; the animated one replaces it below.
  std::string anims = "<BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations>";
  if (animated) {
    std::string frames;
    // Each number passes through the loop once, giving both a picture of its own and an entry in
    // the cycle, "0 1 2" up to 29, so the cycle names no picture that was not written.
    for (int k = 0; k < 30; ++k) {
      WritePicture(loc / "backgroundanims" / "water" / FrameName("water", k),
                   Picture(160, 120, k, true));
      frames += (k ? " " : "") + std::to_string(k);
    }
    // At 15 frames a second a picture stays for four steps of 1/60 s and the 30 pictures last 2 s.
    // Ten seconds therefore show about 150 pictures if the cycle repeats, against the goal of 30
    // decodes: the gap is what the cache saves.
    anims =
        "<BackgroundAnimations><Size Size=\"1\"/><BackgroundAnimation name=\"water\" x=\"300\" y=\"200\" z=\"5\">"
        "<Animation name=\"water\" fps=\"15\"><Size Size=\"2\"/><Cycle frames=\"" +
        frames +
        "\"/><Cycle frames=\"\"/></Animation></BackgroundAnimation></BackgroundAnimations>";
  }
  WriteText(
      loc / (name + ".xml"),
      "<Document><Location name=\"" + name +
          "\" GameLogicMap=\"map.png\"><Layers><Size Size=\"1\"/>"
          "<Layer name=\"bg.png\" Background=\"1\"><Position x=\"0\" y=\"0\"/><Depth z=\"0\"/></Layer>"
          "</Layers><Miscelaneous/><Hotpoints><Size Size=\"0\"/></Hotpoints>" +
          anims + "</Location></Document>");
}

void BM_BackgroundAnimationForTenSeconds(benchmark::State& state) {
  // Set before the device is created, when SDL picks its video driver; a value already in the
  // environment is kept.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SetMessageBoxInteractive(0);
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  const stdfs::path root =
      stdfs::temp_directory_path() / ("vt_scene_anim_bench_" + std::to_string(::getpid()));
  WriteLocation(root / "animated", "animated", true);
  WriteLocation(root / "still", "still", false);
  CResourcePacks::GetInstance()->SetPath(root.string());
  CRenderDevice device;
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  const bool deviceMade = device.Create(params);
  CSprite sprite(&device);
  CGlobalPaths::GetInstance()->Init(&device, root.string().c_str());
  // Destroyed before the sprite and the device declared above, to which they hold pointers.
  CLocation animated, still;
  for (CLocation* location : {&animated, &still}) location->SetDevice(&device, &sprite);
  const bool loaded =
      vt::status::Succeeded(animated.LoadFromFolder((root / "animated").string(), "animated")) &&
      vt::status::Succeeded(still.LoadFromFolder((root / "still").string(), "still"));
  // A missing device is named first, because it can also be the reason a location did not load.
  // The scratch folder is removed here as well, with the error ignored so that cleaning up cannot
  // throw.
  if (!deviceMade || !loaded) {
    FailBenchmark(state, std::string("scene_anim frame: no figures: ") +
                             (deviceMade ? "a location did not load" : "no software device"));
    std::error_code error;
    stdfs::remove_all(root, error);
    return;
  }
  animated.RebuildDrawList();
  still.RebuildDrawList();
  device.BeginScene();

  // A fixed step, not the measured time, so the animation goes through the same pictures on a fast
  // and on a slow machine.
  const float dt = 1.0f / 60.0f;
  // Reset after loading, so that the figure covers just the played frames; moving it above the
  // loads would mix in decodes made there. The cache is one shared instance, so both locations
  // count towards it, though the still one has no animation.
  CFrameCache::Instance().ResetStats();
  SInterleaved frame;
  for (auto _ : state) {
    // 600 steps of 1/60 s make the 10 seconds that the decode rate below is divided by; change the
    // three together.
    frame = Interleave(
        600,
        [&] {
          animated.UpdateSceneObjects(dt);
          animated.Draw(true);
        },
        [&] {
          still.UpdateSceneObjects(dt);
          still.Draw(true);
        });
  }
  device.EndScene();
  const long decodes = CFrameCache::Instance().Stats().decodes;
  std::printf("scene_anim decodes: %ld in 10 s (%.1f/s; goal 30 in all, each frame once)\n",
              decodes, decodes / 10.0);
  // The counters are set only when PrintRatio reports success, so a run without a valid ratio
  // leaves none behind.
  if (PrintRatio("scene_anim frame (animated / still)", frame, "30-frame animation against none")) {
    state.counters["decodes"] = double(decodes);
    state.counters["ratio"] = frame.ratio;
  }
  std::error_code error;
  stdfs::remove_all(root, error);
}

} // namespace

BENCHMARK(BM_BackgroundAnimationForTenSeconds)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
