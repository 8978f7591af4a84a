// One scene frame (the location's update and draw on the software renderer) with both sample
// characters walking back and forth across an 800 x 600 location, against the frame of the
// same location without characters (the static scene), interleaved frame by frame.
//
// Prints "scene2 walking frame (two characters walking / static scene): A ms vs B ms = R x".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "BenchMain.h"
#include "Interleaved.h"
#include "SceneBenchFiles.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/Status.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"

namespace {

using namespace scene_bench;
namespace stdfs = std::filesystem;

// Builds one location folder from scratch: a background, a logic map and the XML naming both. The
// walking and the still location both come from here, so they differ in nothing but their name
// until characters are added to one of them.
void WriteLocation(const stdfs::path& root, const std::string& name) {
  const stdfs::path loc = root / "locations" / "ACT" / name;
  WritePicture(loc / "bg.png", Picture(800, 600, 1, false));
  SImageRGBA map = Picture(800, 600, 2, false);
  // Overwrites the first channel, whatever pattern Picture drew there; a pixel left at a low value
  // could block a route and cut the walks short. The other channels stay as drawn.
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800; ++x) map.At(x, y)[0] = 255; // walkable everywhere
  WritePicture(loc / "map.png", map);
  WriteText(
      loc / (name + ".xml"),
      "<Document><Location name=\"" + name +
          "\" GameLogicMap=\"map.png\"><Layers><Size Size=\"1\"/>"
          "<Layer name=\"bg.png\" Background=\"1\"><Position x=\"0\" y=\"0\"/><Depth z=\"0\"/></Layer></Layers>"
          "<Miscelaneous objectsScalingFactor=\"1.0\"/><Hotpoints><Size Size=\"0\"/></Hotpoints>"
          "<BackgroundAnimations><Size Size=\"0\"/></BackgroundAnimations></Location></Document>");
}

// The sample game's walk and turn folders, so the characters are the real ones.
void CopyCharacters(const stdfs::path& root) {
  // The parent has to exist first: a recursive copy creates the destination folder itself but not
  // the folders above it.
  stdfs::create_directories(root / "animations");
  for (const auto& entry :
       stdfs::directory_iterator(stdfs::path(VT_SOURCE_DIR) / "data/demo/animations")) {
    const std::string name = entry.path().filename().string();
    if (name.find("_chodzi_") != std::string::npos || name.find("_obrot") != std::string::npos)
      stdfs::copy(entry.path(), root / "animations" / name,
                  stdfs::copy_options::recursive | stdfs::copy_options::overwrite_existing);
  }
}

// Keeps a character walking between two points; counts the walks started.
int g_walks = 0;
// Called before every update and does nothing during a walk, so a new walk begins on the first
// frame after the last one ended. The end to head for is chosen by distance along x plus y: at
// (120, 420) with that as the first point the distance is 0, so the target is (680, 420); at (680,
// 420) it is 560, so the target is the first point again. A character stopped midway also goes
// back to the first point.
void KeepWalking(CAnimatedObject* character, int x0, int y0, int x1, int y1) {
  if (character == nullptr || character->IsWalking()) return;
  const bool atFirst = std::abs(character->GetX() - x0) + std::abs(character->GetY() - y0) < 20;
  // A refused walk is not counted.
  g_walks += character->StartWalkTo(atFirst ? x1 : x0, atFirst ? y1 : y0) ? 1 : 0;
}

void BM_WalkingFrameAgainstStaticFrame(benchmark::State& state) {
  // The last argument 0 keeps a driver already set in the environment; it must come before the
  // device is created, when SDL picks its video driver.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SetMessageBoxInteractive(0);
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  const stdfs::path root =
      stdfs::temp_directory_path() / ("vt_scene2_walk_bench_" + std::to_string(::getpid()));
  WriteLocation(root, "walking");
  WriteLocation(root, "still");
  CopyCharacters(root);
  CResourcePacks::GetInstance()->SetPath(root.string());
  CRenderDevice device;
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  const bool deviceMade = device.Create(params);
  CSprite sprite(&device);
  CGlobalPaths::GetInstance()->Init(&device, root.string().c_str());
  // Declared after the device and the sprite, so destroyed before them: the locations hold
  // pointers to both.
  CLocation walking, still;
  for (CLocation* location : {&walking, &still}) location->SetDevice(&device, &sprite);
  // The order of these two calls gives the indices read back below: 0 for Tevo, 1 for Bramsel.
  walking.AddCharacter("Tevo", 10, 4, 0, 0);
  walking.AddCharacter("Bramsel", 10, 4, 0, 0);
  const bool loaded =
      vt::status::Succeeded(
          walking.LoadFromFolder((root / "locations" / "ACT" / "walking").string(), "walking")) &&
      vt::status::Succeeded(
          still.LoadFromFolder((root / "locations" / "ACT" / "still").string(), "still"));
  CAnimatedObject* tevo = walking.GetCharacter(0);
  CAnimatedObject* bramsel = walking.GetCharacter(1);
  // The earliest cause wins: without a device the loads may fail too, and the message should name
  // the device.
  const char* failed = !deviceMade ? "no software device"
                       : !loaded   ? "a location did not load"
                       : tevo == nullptr || bramsel == nullptr
                           ? "the sample game's characters did not load"
                           : nullptr;
  if (failed) {
    FailBenchmark(state, std::string("scene2 walking frame: no figures: ") + failed);
    // The occupied cells are a global that outlives these locations, so both ways out of the
    // function clear it.
    g_OccupiedCells.clear();
    std::error_code error;
    stdfs::remove_all(root, error);
    return;
  }
  // Each character starts on its own first point, so the first KeepWalking call sends it across:
  // Tevo to the right, Bramsel to the left, on rows 100 pixels apart.
  tevo->SetPosition(120, 420);
  bramsel->SetPosition(680, 520);
  walking.RebuildDrawList();
  still.RebuildDrawList();
  device.BeginScene();
  const float dt = 1.0f / 60.0f;
  SInterleaved frame;
  for (auto _ : state) {
    frame = Interleave(
        601,
        [&] {
          // Inside the measured function on purpose: the cost of starting a walk belongs to the
          // walking frame.
          KeepWalking(tevo, 120, 420, 680, 420);
          KeepWalking(bramsel, 680, 520, 120, 520);
          walking.Update(dt);
          walking.Draw(true);
        },
        [&] {
          still.Update(dt);
          still.Draw(true);
        });
  }
  device.EndScene();
  PrintRatio("scene2 walking frame (two characters walking / static scene)", frame,
             "report the ratio");
  std::printf("walks started: %d (each crossing the location)\n", g_walks);
  state.counters["ratio"] = frame.ratio;
  state.counters["walks"] = g_walks;
  g_OccupiedCells.clear();
  std::error_code error;
  stdfs::remove_all(root, error);
}

} // namespace

// One iteration is enough, since the body runs all the interleaved frames itself; a second would
// replace the first one's figures and add to the same walk count.
BENCHMARK(BM_WalkingFrameAgainstStaticFrame)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
