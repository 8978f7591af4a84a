// The load half of a location change (CLocation::ChangeLocation without a fade: the file, a
// 2400 x 600 background and 3 more layers, the 2400 x 600 logic map and its walk grid, 10
// animated hotpoints' and 5 background animations' frame files, the draw list, the fade-in
// started) from the graphics pack, against reading and decoding those pictures alone (the
// layers and the map decoded, the frame files read whole), interleaved in one run. Goal: at
// most 1.5x.
//
// Prints "scene_load: <location> ms vs <pictures alone> ms = R x (goal <= 1.5x)".

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "Interleaved.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "packer/Packer.h"
#include "platform/gfx/DeviceTexture.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/ImageDecoder.h"
#include "SceneBenchFiles.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "scene/FrameCache.h"
#include "scene/Location.h"

namespace {

using namespace scene_bench;

namespace stdfs = std::filesystem;

// Builds a throwaway game tree under the temporary directory, packs it, and times two callbacks
// against each other through Interleave. One callback has CLocation load the whole location; the
// other pulls the same pictures straight from the pack reader. The steps depend on each other:
// pictures and XML must be written before BuildPack, the pack opened before a reader can be
// fetched, and the device created before the sprite, the paths and the location that use it. A
// failed set-up reports no figures, removes the tree and returns.
void BM_LoadLocationFromThePack(benchmark::State& state) {
  // The final 0 keeps a video driver already set in the environment; the dummy one is only the
  // default.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SetMessageBoxInteractive(0);
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  // The process id in the name keeps two simultaneous runs from overwriting or deleting each
  // other's files.
  const stdfs::path base =
      stdfs::temp_directory_path() / ("vt_scene_load_bench_" + std::to_string(::getpid()));
  const stdfs::path data = base / "data", packed = base / "packed";
  const stdfs::path loc = data / "locations" / "B" / "big";
  // The two lists use different roots: names in decoded are relative to the location's folder,
  // those in held to the root of the pack.
  std::vector<std::string> decoded{"bg.png", "map.png"}, held;
  WritePicture(loc / "bg.png", Picture(2400, 600, 1, false));
  WritePicture(loc / "map.png", Picture(2400, 600, 2, false));
  std::string layers, hotpoints, anims;
  for (int i = 0; i < 3; ++i) {
    const std::string name = "layer" + std::to_string(i) + ".png";
    WritePicture(loc / name, Picture(300, 200, 3 + i, true));
    decoded.push_back(name);
    layers += "<Layer name=\"" + name + "\"><Position x=\"" + std::to_string(100 + i * 250) +
              "\" y=\"100\"/><Depth z=\"50\"/></Layer>";
  }
  for (int i = 0; i < 10; ++i) {
    const std::string name = "hp" + std::to_string(i);
    for (int k = 0; k < 8; ++k) {
      WritePicture(data / "animations" / name / FrameName(name, k), Picture(60, 80, i + k, true));
      held.push_back("animations/" + name + "/" + FrameName(name, k));
    }
    // The first cycle lists frames 0 to 7, matching the 8 pictures just written; the second is
    // left empty. Changing the picture count means changing this list too.
    WriteText(
        data / "animations" / name / (name + ".anf"),
        "<D><Animation name=\"" + name +
            "\" fps=\"12\"><Size Size=\"2\"/><Cycle frames=\"0 1 2 3 4 5 6 7\"/><Cycle frames=\"\"/></Animation></D>");
    hotpoints += "<Hotpoint id=\"" + name + "\" name=\"" + name + "\" x=\"" +
                 std::to_string(40 + i * 75) + "\" y=\"300\" z=\"30\" idle_animation=\"" + name +
                 "\"/>";
  }
  for (int i = 0; i < 5; ++i) {
    const std::string name = "bga" + std::to_string(i);
    for (int k = 0; k < 12; ++k) {
      WritePicture(loc / "backgroundanims" / name / FrameName(name, k),
                   Picture(40, 40, i * 2 + k, true));
      // Together with the hotpoints this makes held 10 x 8 + 5 x 12 = 140 files.
      held.push_back("locations/B/big/backgroundanims/" + name + "/" + FrameName(name, k));
    }
    anims +=
        "<BackgroundAnimation name=\"" + name + "\" x=\"" + std::to_string(60 + i * 140) +
        "\" y=\"40\" z=\"20\"><Animation name=\"" + name +
        "\" fps=\"10\"><Size Size=\"2\"/><Cycle frames=\"0 1 2 3 4 5 6 7 8 9 10 11\"/><Cycle frames=\"\"/></Animation></BackgroundAnimation>";
  }
  WriteBigLocation(loc / "big.xml", layers, hotpoints, anims);
  stdfs::create_directories(packed);
  vt::packer::BuildPack(data, packed / "graphics.pac");
  CResourcePacks* packs = CResourcePacks::GetInstance();
  packs->SetPath(packed.string());
  packs->OpenPacks();
  CPackReader* reader = packs->GetPack(CResourcePacks::GraphicsPack);

  CRenderDevice device;
  SRenderDeviceParams params;
  params.renderer = ERendererKind::Software;
  // A missing pack takes precedence in the message: the device's error is quoted only when the
  // reader exists.
  if (!device.Create(params) || reader == nullptr) {
    FailBenchmark(state, std::string("scene_load: no figures: ") +
                             (reader ? "no software device: " + device.LastError()
                                     : std::string("the graphics pack did not open")));
    std::error_code error;
    stdfs::remove_all(base, error);
    return;
  }
  CSprite sprite(&device);
  // The root is the packed folder, not data, where the loose pictures lie, so paths built from it
  // match those given to the pack reader below.
  CGlobalPaths::GetInstance()->Init(&device, packed.string().c_str());
  const std::string folder = (packed / "locations" / "B" / "big").string();

  auto location = std::make_unique<CLocation>();
  location->SetDevice(&device, &sprite);
  std::vector<std::unique_ptr<CDeviceTexture>> textures;
  SInterleaved result;
  for (auto _ : state) {
    result = Interleave(
        15,
        [&] {
          // A negative result is a failure; only then does SideFails run, and its return value
          // becomes the callback's.
          return location->ChangeLocation("B", "big", SLocationChange{}) >= 0 ||
                 SideFails("the location did not load");
        },
        [&] {
          // Releases the previous round's four textures, the background and three layers, so they
          // do not pile up over the rounds.
          textures.clear();
          for (const std::string& name : decoded) {
            void* bytes = nullptr;
            int size = 0;
            reader->ReadFileFromPath((folder + "/" + name).c_str(), &bytes, &size);
            bool made = false;
            // The map is decoded to pixels in memory and dropped; the other pictures become
            // textures.
            if (name == "map.png") {
              SImageRGBA map;
              made = ImageDecoder::Decode(static_cast<const uint8_t*>(bytes), size_t(size), map);
            } else {
              textures.push_back(device.CreateTextureFromMemory(static_cast<const uint8_t*>(bytes),
                                                                size_t(size), name));
              made = textures.back() != nullptr;
            }
            // Freed before the check, so the early return on a failed decode does not leak the
            // buffer.
            CPackReader::FreeBuffer(bytes);
            if (!made) return SideFails(name + " could not be read from the pack and decoded");
          }
          for (const std::string& name : held) {
            void* bytes = nullptr;
            int size = 0;
            reader->ReadFileFromPath((packed.string() + "/" + name).c_str(), &bytes, &size);
            CPackReader::FreeBuffer(bytes);
          }
          return true;
        },
        [&] { CFrameCache::Instance().Clear(); });
  }
  if (PrintRatio("scene_load (location change, load half / pictures alone)", result,
                 "goal <= 1.5x")) {
    state.counters["ratio"] = result.ratio;
    state.counters["hotpoints"] = double(location->GetHotpointCount());
    state.counters["width"] = double(location->GetWidth());
  }
  // The location holds pointers to the device and sprite, so it goes while both are still alive.
  location.reset();
  textures.clear();
  std::error_code error;
  stdfs::remove_all(base, error);
}

} // namespace

// One iteration is enough because Interleave does the repeating; the time shown by the library
// covers both sides together, and the ratio counter is the figure to read.
BENCHMARK(BM_LoadLocationFromThePack)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
