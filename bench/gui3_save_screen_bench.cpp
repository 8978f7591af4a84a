// The save screen's two costs the player waits for, on the software renderer:
//   - opening the screen with 8 saved slots, their 16 thumbnails read from disk (goal < 50 ms);
//   - saving a game with its two thumbnails (goal < 100 ms), step by step: the game file and
//     the saves map, the names file, capturing the frame (read back and shrunk once), writing
//     the grey and the colour thumbnail.
// Each is run many times, the steps of one save in turn, and the medians are printed with
// their share of the goal:
//   "gui3 open save screen (8 slots): 12.345 ms = 0.25 of the 50 ms goal"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMain.h"
#include "../bench/Interleaved.h"
#include "foundation/GlobalPaths.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "foundation/Thumbnail.h"
#include "foundation/XmlFile.h"
#include "gui/SaveScreen.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/BmpFile.h"
#include "platform/log/Loging.h"

namespace {

constexpr int kRounds = 25;

SImageRGBA Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  SImageRGBA image;
  image.Resize(w, h);
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i] = r, image.pixels[i + 1] = g, image.pixels[i + 2] = b,
    image.pixels[i + 3] = 255;
  }
  return image;
}

struct SWorld {
  std::filesystem::path root = std::filesystem::temp_directory_path() / "vt_gui3_save_screen_bench";
  CRenderDevice device;
  std::unique_ptr<CSprite> sprite;

  bool Build() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    std::filesystem::remove_all(root);
    const std::filesystem::path save = root / "data/usermenu_scr/save";
    std::filesystem::create_directories(save);
    const std::filesystem::path source = std::filesystem::path(VT_SOURCE_DIR) / "tests/data";
    std::filesystem::copy_file(source / "gui/screens3/saveconfig.xml", save / "saveconfig.xml");
    std::filesystem::copy_file(source / "gui/screens3/savenames.xml", save / "savenames.xml");
    std::filesystem::copy_file(source / "logic/saves/state_game.xml", root / "data/prolog.xml");
    // The screen's pictures (BMP bytes; the decoder goes by the bytes, not the name).
    WriteBmpFile(save / "bg.bmp", Solid(800, 600, 30, 30, 30));
    WriteBmpFile(save / "savepanel.png", Solid(10, 10, 30, 30, 30));
    for (const char* prefix :
         {"go_options", "go_menu", "go_game", "load", "save", "delete", "frame"})
      for (const char* state : {"_n.png", "_h.png", "_p.png"})
        WriteBmpFile(save / (std::string(prefix) + state),
                     Solid(std::string(prefix) == "frame" ? 131 : 30, 20, 200, 0, 0));

    CResourcePacks::GetInstance()->SetPath((root / "data").string());
    CPlayerData::SetFolder(root / "player");
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    if (!device.Create(params)) return false;
    sprite = std::make_unique<CSprite>(&device);
    CGlobalPaths::GetInstance()->Init(&device, (root / "data").string().c_str());
    CGlobalPaths::GetInstance()->SetFrameSource(
        [this](SImageRGBA& frame) { return device.ReadGamePicture(frame); });
    if (!CGame::GetInstance()->LoadGameXml((root / "data/prolog.xml").string(), "PROLOG", false))
      return false;
    CSaveScreen* screen = CSaveScreen::GetInstance();
    if (!screen->Load(save / "saveconfig.xml", save / "savenames.xml")) return false;
    // Eight saved slots with their thumbnails of a frame.
    device.BeginScene();
    device.Clear(0xFF2080C0);
    for (int slot = 0; slot < kSaveSlotCount; ++slot) {
      screen->GetSlots().SetName(slot, "Slot " + std::to_string(slot + 1));
      if (screen->GetSlots().SaveGame(slot) != ESaveResult::Saved ||
          !screen->GetSlots().WriteThumbnails(slot))
        return false;
    }
    return true;
  }
};

SWorld& World() {
  static SWorld world;
  static const bool built = world.Build();
  if (!built) std::fprintf(stderr, "gui3_save_screen_bench: the world could not be built\n");
  return world;
}

void BM_OpenSaveScreenWithEightSlots(benchmark::State& state) {
  SWorld& world = World();
  CSaveScreen* screen = CSaveScreen::GetInstance();
  std::vector<double> times;
  for (auto _ : state) {
    for (int round = 0; round < SmokeRounds(kRounds); ++round) {
      times.push_back(TimeMs([&] {
        screen->InitDeviceObjects(&world.device);
        screen->Show(true);
      }));
      screen->DeleteDeviceObjects();
    }
  }
  const double median = MedianOf(times);
  state.counters["median_ms"] = median;
  std::printf(
      "gui3 open save screen (8 slots, 16 thumbnails from disk): %.3f ms = %.2f of the 50 ms goal\n",
      median, median / 50.0);
}

void BM_SaveAGameWithItsThumbnails(benchmark::State& state) {
  World();
  CSaveScreen* screen = CSaveScreen::GetInstance();
  CSaveSlots& slots = screen->GetSlots();
  CGlobalPaths* paths = CGlobalPaths::GetInstance();
  std::vector<double> game, names, capture, writes, total;
  for (auto _ : state) {
    for (int round = 0; round < SmokeRounds(kRounds); ++round) {
      const double a =
          TimeMs([&] { CGameState::GetInstance()->SaveGame(slots.SavePath(2).string()); });
      const double b = TimeMs([&] { slots.SaveNames(); });
      SImageRGBA picture;
      const double c = TimeMs([&] {
        paths->CaptureScreen(kThumbnailWidth, kThumbnailHeight, false);
        picture = *paths->GetScreenshot();
      });
      const double d = TimeMs([&] {
        MakeGrey(picture);
        WriteBmpFile(slots.ThumbnailPath(2, true), picture);
        paths->SaveScreenshot(slots.ThumbnailPath(2, false).string());
      });
      game.push_back(a), names.push_back(b), capture.push_back(c), writes.push_back(d),
          total.push_back(a + b + c + d);
    }
  }
  const double median = MedianOf(total);
  state.counters["median_ms"] = median;
  std::printf(
      "gui3 save with thumbnails: %.3f ms = %.2f of the 100 ms goal (game file and saves map %.3f ms, "
      "names %.3f ms, capturing the frame %.3f ms, writing both thumbnails %.3f ms)\n",
      median, median / 100.0, MedianOf(game), MedianOf(names), MedianOf(capture), MedianOf(writes));
}

BENCHMARK(BM_OpenSaveScreenWithEightSlots)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveAGameWithItsThumbnails)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
