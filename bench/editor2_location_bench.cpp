// The location editor's two costs an author feels, on the software renderer:
//   - saving a location of 8 layers, 20 hotpoints and 10 background animations through the
//     XML cursor, against writing the same XML tree with the XML library directly (goal at
//     most 2x);
//   - an editor frame (input, then drawing) of a location with 30 objects while an object is
//     dragged, against the same frame with the mouse at rest.
// Both sides of each ratio run interleaved in one run; the medians are printed:
//   "editor2 save / direct write: 0.50 ms / 0.30 ms = 1.67 (goal at most 2)"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "BenchMain.h"
#include "Interleaved.h"
#include "editor/EditorFrame.h"
#include "editor/LocationEditor.h"
#include "foundation/GlobalPaths.h"
#include "foundation/ResourcePacks.h"
#include "platform/gfx/MessageBox.h"
#include "platform/gfx/RenderDevice.h"
#include "platform/gfx/Sprite.h"
#include "platform/image/PngEncoder.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"

namespace {

namespace stdfs = std::filesystem;

// Builds a throwaway location on disk out of plain generated pictures, opens it in a real editor
// on a software device, and times two pairs of operations on it. Build must succeed first, because
// its closing save leaves the room.xml that the benchmark parses to get a tree for the direct
// write. The editor works on the world's own location by reference, so what the input moves is
// what the timed frames draw.
SImageRGBA Solid(int w, int h, uint8_t r, uint8_t a = 255) {
  SImageRGBA image;
  image.Resize(w, h);
  for (size_t i = 0; i < image.pixels.size(); i += 4) image.pixels[i] = r, image.pixels[i + 3] = a;
  return image;
}

// For the name "h10" this gives h10/h10_01.png, h10/h10_02.png and h10/h10.anf. The size of 2 and
// the cycle "0 1" in the description match the two pictures written by the loop, so change them
// together.
void WriteAnimation(const stdfs::path& folder, const std::string& name) {
  stdfs::create_directories(folder / name);
  for (int k = 1; k <= 2; ++k)
    PngEncoder::WritePngFile(folder / name / (name + "_0" + std::to_string(k) + ".png"),
                             Solid(16, 16, uint8_t(k)));
  std::ofstream(folder / name / (name + ".anf"))
      << "<D><Animation name=\"" << name
      << "\"><Size Size=\"2\"/><Cycle frames=\"0 1\"/><Cycle frames=\"\"/></Animation></D>";
}

// The order of the members matters: the editor is bound to the location and the sprite to the
// device, so each is declared after what it refers to and destroyed before it.
struct SWorld {
  stdfs::path root = stdfs::temp_directory_path() / "vt_editor2_location_bench";
  CRenderDevice device;
  std::unique_ptr<CSprite> sprite;
  CLocation location;
  CLocationEditor editor{location};

  bool Build() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    SetMessageBoxInteractive(0);
    // A run that stopped early leaves its folder behind, and old files there would mix with the
    // new content.
    stdfs::remove_all(root);
    const stdfs::path folder = root / "locations" / "Akt 1" / "room";
    stdfs::create_directories(folder);
    PngEncoder::WritePngFile(folder / "bg.png", Solid(1200, 600, 40));
    PngEncoder::WritePngFile(folder / "map.png", Solid(1200, 600, 255));
    for (int k = 0; k < 8; ++k)
      PngEncoder::WritePngFile(folder / ("layer" + std::to_string(k) + ".png"), Solid(80, 80, 90));
    // Counting from 10 keeps the numbers at two digits, h10 to h29, so sorting by name gives the
    // same order as sorting by number.
    for (int k = 0; k < 20; ++k) WriteAnimation(folder / "hotpoints", "h" + std::to_string(10 + k));
    for (int k = 0; k < 10; ++k)
      WriteAnimation(folder / "backgroundanims", "b" + std::to_string(10 + k));
    CResourcePacks::GetInstance()->SetPath(root.string());
    SRenderDeviceParams params;
    params.renderer = ERendererKind::Software;
    if (!device.Create(params)) return false;
    sprite = std::make_unique<CSprite>(&device);
    CGlobalPaths::GetInstance()->Init(&device, root.string().c_str());
    CGlobalPaths::GetInstance()->SetSprite(sprite.get());
    location.SetDevice(&device, sprite.get());
    editor.SetLocationsFolder((root / "locations").string());
    editor.SelectLocation({"Akt 1", "room"});
    if (!editor.NewFromPictures("bg.png", "map.png")) return false;
    for (EEditorPage page :
         {EEditorPage::Layers, EEditorPage::Hotpoints, EEditorPage::BackgroundAnims})
      for (int row = 0; row < editor.RowCount(page); ++row) {
        editor.SetShown(page, row, true);
        // The arguments differ for each row, so the objects of a page don't all get the same move:
        // row 3 gets 90 and 45.
        editor.RowObject(page, row)->Move(row * 30, row * 15);
      }
    return editor.Save();
  }
};

void BM_EditorLocation(benchmark::State& state) {
  // The final 0 keeps a video driver already set in the environment. This has to come before
  // Build, which creates the device.
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  SWorld world;
  if (!world.Build()) {
    FailBenchmark(state, "editor2: no figures: the location could not be built");
    return;
  }
  const stdfs::path saved = stdfs::path(world.editor.Folder()) / "room.xml";
  std::stringstream text;
  text << std::ifstream(saved).rdbuf();
  vt::xml::Document direct;
  // A named copy, because str() returns a temporary and the parser is given a bare pointer into
  // it.
  const std::string bytes = text.str();
  direct.ParseBuffer(bytes.data(), bytes.size(), nullptr);
  const stdfs::path directFile = world.root / "direct.xml";

  CEditorFrame frame(world.editor);
  SInputState rest;
  rest.x = rest.y = 700;
  SInputState drag = rest;
  drag.x = 5, drag.y = 5;
  drag.mouse.rgbButtons[0] = 0x80;
  frame.Update(drag, 0.02f); // picks the first layer
  int step = 0;
  // The update is timed together with the drawing. Nothing is presented, so that cost is in
  // neither side.
  auto drawFrame = [&](const SInputState& input) {
    frame.Update(input, 0.02f);
    world.device.BeginScene();
    world.location.Draw(true);
    world.device.EndScene();
  };

  SInterleaved save, frames;
  for (auto _ : state) {
    // SideFails is reached only when the write before it returns false.
    save = Interleave(
        41, [&] { return world.editor.Save() || SideFails("the editor did not save"); },
        [&] {
          return direct.SaveToFile(directFile) ||
                 SideFails("the direct write to " + directFile.string() + " failed");
        });
    frames = Interleave(
        41,
        [&] {
          SInputState input = drag;
          // The step turns x into 8, 5, 8, 5 and so on, so each drag frame has a different pointer
          // position from the drag frame before it.
          input.x += (++step % 2) * 3;
          drawFrame(input);
        },
        [&] { drawFrame(rest); });
    frame.Update(drag, 0.02f);
  }
  // Leaving here skips the figures and the clean-up, and the folder then stays until the next
  // Build removes it.
  if (SidesFailed(state, "editor2 save / direct write", save)) return;
  state.counters["save_ratio"] = save.ratio;
  state.counters["drag_ratio"] = frames.ratio;
  std::printf("editor2 save / direct write: %.3f ms / %.3f ms = %.2f (goal at most 2)\n",
              save.firstMs, save.secondMs, save.ratio);
  std::printf("editor2 frame dragging / at rest (30 objects): %.3f ms / %.3f ms = %.2f\n",
              frames.firstMs, frames.secondMs, frames.ratio);
  stdfs::remove_all(world.root);
}

} // namespace

// One iteration is enough, since the repeats are made inside Interleave.
BENCHMARK(BM_EditorLocation)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
