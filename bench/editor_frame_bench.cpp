// One frame of the program in editor mode, with the location editor's sheet and the
// animation preview open, against one frame of game mode on the same location: goal at most
// 2x. The modes are switched between blocks of frames (a switch back to game mode reloads the
// location with a fade, which is let finish untimed), and each side's median frame is taken.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tools/corrupt_table.h"
#include "HeadlessGameMain.h"
#include "Interleaved.h"
#include "app/AppForm.h"
#include "app/AppFormEditor.h"
#include "app/LocationsEditorApp.h"

namespace {

namespace stdfs = std::filesystem;

const std::string kData = std::string(VT_SOURCE_DIR) + "/data/demo";

// Editor-enabled settings over the sample game, in a folder of the benchmark's own.
std::string EditorSettings() {
  const stdfs::path folder = stdfs::temp_directory_path() / "vantrelle-bench-editor";
  stdfs::create_directories(folder);
  // The resource folder stays inside the settings file's folder: a hard-linked copy there.
  std::error_code error;
  stdfs::remove_all(folder / "data", error);
  vt::corrupt::LinkDataFolders(kData, folder / "data");
  std::ofstream(folder / "appsettings.xml")
      << "<AppSettings><Edit>1</Edit><resource_path>" << (folder / "data").string()
      << "</resource_path><Font>DejaVu Sans</Font><FontSize>14</FontSize><Loging path='"
      << folder.string() << "' priority='ERROR_LOG_LEVEL'/></AppSettings>";
  return (folder / "appsettings.xml").string();
}

// A new game from the menu, then Tevo on the quay.
STestHooks Hooks() {
  STestHooks hooks;
  hooks.step = 0.033f;
  std::string error;
  ParseInputScript("5 move 400 194\n10 click 400 194\n300 click 150 500\n", hooks.script, &error);
  return hooks;
}

void OpenEditor(CEditorHost& host) {
  host.Command(EEditorCommand::EditorMode);
  host.Command(EEditorCommand::EditLocations);
  host.Choosers().Answer(false); // the locations folder is not asked for here
  host.ShowPreview(true);
}

void BM_EditorFrameAgainstGameFrame(benchmark::State& state) {
  for (auto _ : state) {
    CLocationsEditorApp app;
    if (!app.InitInstance(EditorSettings(), Hooks()) || !app.Form()->Editor()) {
      FailBenchmark(state, "editor frame vs game frame: no figures: the editor did not start");
      return;
    }
    for (int i = 0; i < 400; ++i) app.OnIdle(); // into the quay
    CEditorHost& host = app.Form()->Editor()->Host();
    host.AnimationTool().Open(kData + "/animations/Bramsel_grumble/Bramsel_grumble.anf");
    std::vector<double> editor, game;
    for (int round = 0; round < SmokeRounds(8); ++round) {
      OpenEditor(host);
      for (int i = 0; i < 5; ++i) app.OnIdle();
      for (int i = 0; i < SmokeRounds(15); ++i) editor.push_back(TimeMs([&] { app.OnIdle(); }));
      host.ShowPreview(false);
      host.Command(EEditorCommand::GameMode);
      for (int i = 0; i < 90; ++i) app.OnIdle(); // the reload's fade
      for (int i = 0; i < SmokeRounds(15); ++i) game.push_back(TimeMs([&] { app.OnIdle(); }));
    }
    SInterleaved r;
    r.firstMs = MedianOf(editor);
    r.secondMs = MedianOf(game);
    r.ratio = r.secondMs > 0.0 ? r.firstMs / r.secondMs : 0.0;
    state.counters["editor_ms"] = r.firstMs;
    state.counters["game_ms"] = r.secondMs;
    state.counters["ratio"] = r.ratio;
    PrintRatio("editor frame (sheet and preview open) vs game frame", r, "goal at most 2x");
  }
}

BENCHMARK(BM_EditorFrameAgainstGameFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return RunHeadlessGameBenchmarks(argc, argv); }
