// Opening the inventory with 13 carried items: Show (true) decodes the screen's and the
// items' pictures from the graphics pack (the pack open and its files in the system's cache),
// builds the slots, and the first frame updates and draws the screen on the software
// renderer. Goal: under one frame (16 ms).
//
// Prints "gui_inventory_bench open / frame budget: X (goal < 1)" with the median opening time.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "gui/GameCursor.h"
#include "gui/InventoryScreen.h"
#include "logic/Game.h"
#include "packer/Packer.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "Interleaved.h"

namespace {

constexpr double kFrameBudgetMs = 16.0;

SImageRGBA Picture(int w, int h, uint8_t seed) {
  SImageRGBA image;
  image.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = image.At(x, y);
      // The casts keep the low eight bits, so the colours wrap and the picture repeats exactly
      // from run to run: with seed 10, x = 100 gives 310, stored as 54.
      p[0] = uint8_t(x * 3 + seed);
      p[1] = uint8_t(y * 5 + seed);
      p[2] = uint8_t((x ^ y) + seed);
      // Alpha changes in blocks of 8 pixels and takes the values 0, 127 and 254: at x = 8, y = 0
      // it is 127, and at x = 20, y = 9 it is (2 + 1) % 3 = 0.
      p[3] = uint8_t(((x / 8 + y / 8) % 3) * 127);
    }
  return image;
}

// The string is built from the byte range, not from a C string, so zero bytes inside the PNG are
// kept.
std::string Png(const SImageRGBA& image) {
  const std::vector<uint8_t> bytes = PngEncoder::Encode(image);
  return std::string(bytes.begin(), bytes.end());
}

// One picture serves all three states. The arguments go into the XML unescaped, so they must hold
// no quotes or markup characters.
std::string Button(const char* id, int x, int y, const char* picture) {
  return std::string("<Button ID=\"") + id + "\" x=\"" + std::to_string(x) + "\" y=\"" +
         std::to_string(y) + "\"><StdState texture=\"" + picture +
         "\"/><HighlightState texture=\"" + picture + "\"/><PressedState texture=\"" + picture +
         "\"/></Button>";
}

// A resource folder with the inventory's pack, the test game loaded, a software device.
class CInventoryRig {
public:
  CInventoryRig() {
    // The final 0 keeps a driver the caller has already set. This must come before the device is
    // created below.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    // The process id in the name keeps two runs at the same time out of each other's folder.
    m_root = std::filesystem::temp_directory_path() /
             ("vt_gui_inventory_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_root);
    std::vector<vt::packer::SPackEntry> entries;
    auto add = [&](const std::string& name, const SImageRGBA& picture) {
      entries.push_back({"inventory_scr/" + name, Png(picture)});
    };
    add("dim.png", Picture(800, 600, 1));
    add("bag.png", Picture(500, 400, 2));
    add("hl.png", Picture(72, 72, 3));
    add("btn.png", Picture(60, 40, 4));
    add("bar.png", Picture(24, 300, 5));
    add("end.png", Picture(24, 24, 6));
    add("knob.png", Picture(24, 24, 7));
    add("default.png", Picture(64, 64, 8));
    // Makes item01.png to item14.png, with a zero put before numbers below 10. The seeds run from
    // 10 to 140, which fit a byte and make each picture different.
    for (int i = 1; i <= 14; ++i)
      add(std::string("item") + (i < 10 ? "0" : "") + std::to_string(i) + ".png",
          Picture(64, 64, uint8_t(10 * i)));
    // The grid is 4 by 3, which is 12 places, one fewer than the 13 items being measured. The two
    // buttons inside Buttons match its Size of 2.
    entries.push_back(
        {"inventory_scr/Inventoryconfig.xml",
         "<InventoryScreen><Inventory><Background texture=\"dim.png\"/><Slots leftMargin=\"30\" "
         "topMargin=\"30\" HSpacing=\"10\" VSpacing=\"10\" HCount=\"4\" VCount=\"3\"><HighlightFrame "
         "texture=\"hl.png\"/></Slots><MainPanel X=\"150\" Y=\"100\" texture=\"bag.png\"/><Buttons>"
         "<Size Size=\"2\"/>" +
             Button("mapa", 560, 440, "btn.png") + Button("powrot", 630, 440, "btn.png") +
             "</Buttons><Slider X=\"600\" Y=\"130\"><Fence texture=\"bar.png\"/>" +
             Button("up", 600, 106, "end.png") + Button("dn", 600, 430, "end.png") +
             Button("k", 600, 130, "knob.png") + "</Slider></Inventory></InventoryScreen>"});
    // The pack has to be on disk before OpenPacks looks in this folder.
    vt::packer::BuildPackFromEntries(entries, m_root / "graphics.pac");
    CResourcePacks::GetInstance()->SetPath(m_root.string());
    CResourcePacks::GetInstance()->OpenPacks();
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    // A failure is only printed here and construction goes on; Missing reports it later, before
    // anything is timed.
    if (!m_device.Create(params))
      std::fprintf(stderr, "gui_inventory_bench: %s\n", m_device.LastError().c_str());
    CGlobalPaths::GetInstance()->Init(&m_device, m_root.string().c_str());
    CGame::GetInstance()->LoadGameXml(VT_SOURCE_DIR "/tests/data/gui/gui1/screens_game.xml", "",
                                      false);
    CInventoryScreen::GetInstance()->Load("Inventoryconfig.xml");
  }
  // The singletons are released in the body, while the device, sprite and cursor members still
  // exist; those are destroyed after it.
  ~CInventoryRig() {
    CInventoryScreen::Release();
    CGame::Release();
    CResourcePacks::Release();
    CGlobalPaths::Release();
    // With an error code remove_all reports a failure without throwing, which matters because an
    // exception leaving a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_root, ignored);
  }

  // The opening frame: Show (true), one update, the screen drawn and presented. Seconds.
  // Why the rig cannot measure (no device); empty when it can.
  std::string Missing() const {
    return m_device.IsCreated() ? std::string() : "no software device: " + m_device.LastError();
  }
  double OpenOnce() {
    CInventoryScreen* inventory = CInventoryScreen::GetInstance();
    // Closing comes before the clock starts, so each sample is a fresh opening and the cost of
    // hiding the last one is not counted.
    inventory->Show(false);
    const auto start = std::chrono::steady_clock::now();
    inventory->SetSelected(-1);
    inventory->Show(true);
    m_device.BeginScene();
    m_device.Clear(0xFF000000);
    m_sprite.Begin();
    inventory->Update(10, 10, 0, 0, 0.016f, &m_cursor);
    inventory->Draw(&m_device, &m_sprite);
    m_sprite.End();
    m_device.EndScene();
    m_device.Present();
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    return spent.count();
  }
  size_t Slots() const { return CInventoryScreen::GetInstance()->GetSlots().size(); }

private:
  std::filesystem::path m_root;
  CRenderDevice m_device;
  // The sprite takes the device's address, so it must stay declared after it; members are
  // destroyed in reverse order, the sprite first.
  CSprite m_sprite{&m_device};
  CGameCursor m_cursor;
};

CInventoryRig& Rig() {
  // Built on the first call and kept until the program exits, so packing and loading happen once,
  // outside the samples.
  static CInventoryRig rig;
  return rig;
}

// Gathers the samples of every run the library makes, including its shorter trial runs while it
// settles the iteration count; main takes the median over them all.
std::vector<double> g_samples;

void BM_OpenInventoryWith13Items(benchmark::State& state) {
  // This first call builds the rig. On failure no sample is added, so main prints no median.
  if (const std::string missing = Rig().Missing(); !missing.empty()) {
    FailBenchmark(state, "gui_inventory_bench: no figures: " + missing);
    return;
  }
  for (auto _ : state) {
    const double seconds = Rig().OpenOnce();
    g_samples.push_back(seconds);
    state.SetIterationTime(seconds);
  }
  state.counters["slots"] = double(Rig().Slots());
}
BENCHMARK(BM_OpenInventoryWith13Items)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(SmokeSeconds(2.0));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  if (!g_samples.empty()) {
    std::sort(g_samples.begin(), g_samples.end());
    // With an even count this is the upper of the two middle samples, as index 2 of 4. A median of
    // 0.004 s becomes 4 ms, printed as 0.250 of the budget.
    const double medianMs = g_samples[g_samples.size() / 2] * 1000.0;
    std::printf(
        "gui_inventory_bench median open: %.2f ms; open / frame budget (16 ms): %.3f (goal < 1)\n",
        medianMs, medianMs / kFrameBudgetMs);
  }
  benchmark::Shutdown();
  return BenchExitCode();
}
