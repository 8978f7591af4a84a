// A location frame drawn by CLocation::Draw (background 1600 x 600, 4 layers, 10 hotpoints
// with animations, 5 background animations, sorted and drawn through the sprite) against the
// same blits made directly with the device's texture copy (SDL_RenderCopy underneath),
// interleaved frame by frame in one run on the software renderer. Goal: at most 1.3x.
//
// Prints "scene_draw: <location> ms vs <direct blits> ms = R x (goal <= 1.3x)".

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "Interleaved.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/Status.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "SceneBenchFiles.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/Location.h"

namespace {

using namespace scene_bench;

namespace stdfs = std::filesystem;

// The benchmark's location: folders under a temporary data root.
stdfs::path MakeWorld() {
  // The process id keeps two runs at the same time out of each other's folders.
  const stdfs::path root =
      stdfs::temp_directory_path() / ("vt_scene_draw_bench_" + std::to_string(::getpid()));
  const stdfs::path loc = root / "locations" / "B" / "big";
  stdfs::create_directories(loc);
  WritePicture(loc / "bg.png", Picture(1600, 600, 1, false));
  WritePicture(loc / "map.png", Picture(1600, 600, 2, false));
  std::string layers, hotpoints, anims;
  // Three layers, which with the background make four. Their depths are 50, 90 and 130, and their
  // x positions 100, 350 and 600.
  for (int i = 0; i < 3; ++i) {
    const std::string name = "layer" + std::to_string(i) + ".png";
    WritePicture(loc / name, Picture(300, 200, 3 + i, true));
    layers += "<Layer name=\"" + name + "\"><Position x=\"" + std::to_string(100 + i * 250) +
              "\" y=\"" + std::to_string(100 + i * 60) + "\"/><Depth z=\"" +
              std::to_string(50 + i * 40) + "\"/></Layer>";
  }
  // Hotpoint animations live in the shared animations folder, each with its .anf file, not in the
  // location's folder. Depths run from 30 to 165 in steps of 15, so hotpoints fall before, between
  // and after the layers and the sort has to mix the kinds.
  for (int i = 0; i < 10; ++i) {
    const std::string name = "hp" + std::to_string(i);
    for (int k = 0; k < 4; ++k)
      WritePicture(root / "animations" / name / FrameName(name, k), Picture(60, 80, i + k, true));
    WriteText(
        root / "animations" / name / (name + ".anf"),
        "<D><Animation name=\"" + name +
            "\" fps=\"12\"><Size Size=\"2\"/><Cycle frames=\"0 1 2 3\"/><Cycle frames=\"\"/></Animation></D>");
    hotpoints += "<Hotpoint id=\"" + name + "\" name=\"" + name + "\" x=\"" +
                 std::to_string(40 + i * 75) + "\" y=\"" + std::to_string(300 + (i % 3) * 40) +
                 "\" z=\"" + std::to_string(30 + i * 15) + "\" idle_animation=\"" + name + "\"/>";
  }
  // These animations belong to the location and lie in its own folder, with their cycles written
  // into its XML. Depths 20 to 24 put them at one end of the order, beyond every layer and
  // hotpoint.
  for (int i = 0; i < 5; ++i) {
    const std::string name = "bga" + std::to_string(i);
    for (int k = 0; k < 6; ++k)
      WritePicture(loc / "backgroundanims" / name / FrameName(name, k),
                   Picture(40, 40, i * 2 + k, true));
    anims +=
        "<BackgroundAnimation name=\"" + name + "\" x=\"" + std::to_string(60 + i * 140) +
        "\" y=\"40\" z=\"" + std::to_string(20 + i) + "\"><Animation name=\"" + name +
        "\" fps=\"10\"><Size Size=\"2\"/><Cycle frames=\"0 1 2 3 4 5\"/><Cycle frames=\"\"/></Animation></BackgroundAnimation>";
  }
  WriteBigLocation(loc / "big.xml", layers, hotpoints, anims);
  return root;
}

// The blits a frame of the location makes, gathered from its objects after a sort.
std::vector<std::pair<CDeviceTexture*, STextureCopy>> Blits(CLocation& location,
                                                            std::vector<SRectI>& sources) {
  std::vector<std::pair<CDeviceTexture*, STextureCopy>> blits;
  // Sorted first so that the direct blits are made in the list's order, overlaps included.
  location.SortDrawList();
  sources.clear();
  // The reserve is needed for correctness, not speed: copies keep pointers into this vector, and
  // growing it would leave them dangling. Each object adds at most one rectangle, so the draw
  // count is enough room. The vector is the caller's because the pointers must outlive this call;
  // calling again with the same vector makes the earlier list of blits unusable.
  sources.reserve(location.GetDrawCount());
  const int scroll = location.GetScrollX();
  for (int i = 0; i < location.GetDrawCount(); ++i) {
    CSceneObject* object = location.GetDrawListObject(i);
    CDeviceTexture* texture = nullptr;
    STextureCopy copy;
    if (object->GetType() == SCENE_BACKGROUND || object->GetType() == SCENE_LAYER) {
      texture = static_cast<CLayer*>(object)->GetTexture();
      if (texture == nullptr) continue;
      if (object->GetType() == SCENE_BACKGROUND) {
        // The source is given by its edges, the destination by position and size: at scroll 200
        // the source spans x 200 to 1000, filling the 800 pixel screen. With a background 1600
        // wide, the scroll can go up to 800 before the source leaves the picture.
        sources.push_back({scroll, 0, scroll + 800, 600});
        copy.source = &sources.back();
        copy.destination = {0, 0, 800, 600};
      } else {
        // World to screen: at scroll 200 the layer at x 100 lands at -100 and the one at 350 lands
        // at 150. Objects off the screen stay in the list.
        copy.destination = {float(object->GetX() - scroll), float(object->GetY()),
                            float(texture->Width()), float(texture->Height())};
      }
    } else if (object->GetType() == SCENE_HOTPOINT) {
      CHotpoint* hotpoint = static_cast<CHotpoint*>(object);
      texture = hotpoint->GetCurrentTexture();
      if (texture == nullptr) continue;
      // A hotpoint has an offset of its own on top of its position; leaving it out would put the
      // direct blit elsewhere than the object.
      copy.destination = {float(hotpoint->GetX() + hotpoint->GetOffsetX() - scroll),
                          float(hotpoint->GetY() + hotpoint->GetOffsetY()), float(texture->Width()),
                          float(texture->Height())};
    } else {
      // Whatever is not a background, layer or hotpoint is taken for a background animation
      // without a check. That holds for this world, which has no characters; adding another kind
      // of object needs a branch of its own before this one.
      CBackgroundAnim* anim = static_cast<CBackgroundAnim*>(object);
      texture = anim->GetAnimation().GetCurrentTexture();
      if (texture == nullptr) continue;
      copy.destination = {float(anim->GetX() - scroll), float(anim->GetY()),
                          float(texture->Width()), float(texture->Height())};
    }
    if (texture != nullptr) blits.push_back({texture, copy});
  }
  return blits;
}

void BM_LocationFrameAgainstDirectBlits(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SetMessageBoxInteractive(0);
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  const stdfs::path root = MakeWorld();
  CResourcePacks::GetInstance()->SetPath(root.string());
  CRenderDevice device;
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  const bool deviceMade = device.Create(params);
  CSprite sprite(&device);
  CGlobalPaths::GetInstance()->Init(&device, root.string().c_str());
  // Declared after the device and sprite it points to, so it is destroyed before them.
  CLocation location;
  location.SetDevice(&device, &sprite);
  const bool loaded = vt::status::Succeeded(
      location.LoadFromFolder((root / "locations" / "B" / "big").string(), "big"));
  if (!deviceMade || !loaded) {
    FailBenchmark(state, std::string("scene_draw: no figures: ") +
                             (deviceMade ? "the location did not load" : "no software device"));
    std::error_code error;
    stdfs::remove_all(root, error);
    return;
  }
  location.RebuildDrawList();
  // The list and the scroll must both be set before the first Blits call, which reads them. At 200
  // the leftmost hotpoints, at x 40 and 115 and 60 wide, are wholly off the screen.
  location.SetScrollX(200);
  device.BeginScene();

  // Kept beside the blits for as long as they are used, since the background's copy points into
  // it.
  std::vector<SRectI> sources;
  std::vector<std::pair<CDeviceTexture*, STextureCopy>> blits = Blits(location, sources);
  SInterleaved result;
  for (auto _ : state) {
    result = Interleave(
        61, [&] { location.Draw(true); },
        [&] {
          for (auto& [texture, copy] : blits) device.CopyTexture(*texture, copy);
        },
        [&] {
          // Moves the animations on and gathers the blits again, so that both sides draw the same
          // pictures in the next round; without it the direct side would go on copying textures
          // from an earlier frame. Being a function of its own, it keeps this work out of the two
          // being compared.
          location.UpdateSceneObjects(1.0f / 30.0f);
          blits = Blits(location, sources);
        });
  }
  device.EndScene();
  if (PrintRatio("scene_draw (CLocation::Draw / direct blits)", result, "goal <= 1.3x")) {
    state.counters["ratio"] = result.ratio;
    state.counters["objects"] = double(location.GetDrawCount());
  }
  std::error_code error;
  stdfs::remove_all(root, error);
}

} // namespace

// A single iteration, because the interleaved rounds inside it already give the samples for the
// ratio.
BENCHMARK(BM_LocationFrameAgainstDirectBlits)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
