// Saving and loading a game of realistic size: 1,000 hotpoint states and 2,000 triggers, and
// four times that. Prints each size's save and load times and the ratio of the larger to the
// smaller (goal: each under 20 ms at the first size, growing linearly: a ratio near 4).
//
// The game is a real one: a game file of that size written to a scratch resource folder and
// loaded as the game loads its acts, so the save names an act file that is there and the
// load really reads it back. A save or load that fails gives no figure: the benchmark says
// which failed and why, and fails.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "Interleaved.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"
#include "platform/log/Loging.h"

namespace {

constexpr int kHotpointsPerLocation = 20;

// The two sizes measured, the second four times the first. A smoke run (the test suite's,
// under the sanitizers) takes a tenth of each: it checks only that every path runs.
int Size(int which) {
  const int size = which == 0 ? 1000 : 4000;
  return SmokeRun() ? size / 10 : size;
}

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "vt_saved_game_bench";
    std::filesystem::create_directories(path / "usermenu_scr/save");
    return path;
  }();
  return folder;
}

std::string Slot() { return (Folder() / "usermenu_scr/save/1.sav").string(); }
std::string GameFile() { return (Folder() / "prolog.xml").string(); }

// The last warning or error the game logged: why a save or a load failed. The log goes to a
// file in the scratch folder, not to the terminal.
std::string& LastProblem() {
  static std::string problem;
  return problem;
}

void WatchTheLog() {
  static bool watching = false;
  if (watching) return;
  watching = true;
  CLoging* log = CLoging::GetInstance();
  log->SetRootFile((Folder() / "game.log").string());
  log->SetLoggerPriority(nullptr, WARN_LOG_LEVEL);
  log->AddObserver([](const SLogRecord& record) {
    if (record.priority >= WARN_LOG_LEVEL) LastProblem() = record.function + ": " + record.message;
  });
}

// Why a save or load of the slot failed, for the failure's line.
std::string Failure(const char* what) {
  return std::string(what) + " of " + Slot() + " failed" +
         (LastProblem().empty() ? "" : " (" + LastProblem() + ")");
}

// One hotpoint of the game file: two rules (the eye and the hand), each a short clip.
std::string HotpointXml(const std::string& id, int number) {
  std::string text = "<Hotpoint id=\"" + id + "\" name=\"Hp\">";
  for (const char* action : {"OKO", "REKA"})
    text += std::string("<HotpointClip affector=\"") + action + "\"><Clip id=\"C" +
            std::to_string(number) + action +
            "\" name=\"c\" constraintID=\"\" S=\"0\" N=\"1,X\" g=\"100\" G=\"100\">"
            "<ClipAction actionID=\"A" +
            std::to_string(number) + action + "\" name=\"settrigger\" params=\"" +
            std::to_string(1 + number % 50) + ", true\"/></Clip></HotpointClip>";
  return text + "</Hotpoint>";
}

// A game file whose one act has `hotpoints` hotpoints, twenty a location, and twice as many
// triggers.
std::string GameXml(int hotpoints) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Game><Triggers>";
  for (int t = 1; t <= 2 * hotpoints; ++t)
    text += "<Trigger name=\"trigger_" + std::to_string(t) + "\" state=\"false\" id=\"" +
            std::to_string(t) + "\"/>";
  text += "</Triggers><BramselClips id=\"Bramsel\" name=\"Bramsel\"/>"
          "<TevoClips id=\"Tevo\" name=\"Tevo\"/><Acts><Act id=\"PROLOG\" name=\"Prolog\">";
  for (int l = 0; l * kHotpointsPerLocation < hotpoints; ++l) {
    const std::string location = "loc" + std::to_string(l);
    text += "<Location name=\"" + location + "\" displayname=\"Location\"><Hotpoints>";
    for (int h = 0; h < kHotpointsPerLocation && l * kHotpointsPerLocation + h < hotpoints; ++h)
      text += HotpointXml("PROLOG\\" + location + "\\hp" + std::to_string(h),
                          l * kHotpointsPerLocation + h);
    text += "</Hotpoints></Location>";
  }
  return text + "</Act></Acts></Game>\n";
}

// A game in play: some hotpoints hidden or moved, some rules clicked, a third of the
// triggers set, a technical map on every third location.
void PlayAWhile() {
  CGame* game = CGame::GetInstance();
  int l = 0;
  for (const auto& location : game->GetAct()->GetLocations()) {
    location->m_strTechMap = l++ % 3 ? "" : "map.png";
    int h = 0;
    for (const auto& hotpoint : location->GetHotpoints()) {
      hotpoint->m_bVisible = h % 4 != 0;
      hotpoint->m_strIdleAnimation = h % 5 ? "" : "idle_open";
      hotpoint->m_nOffsetX = h;
      hotpoint->m_nDepth = 10 + h;
      int action = 0;
      for (const auto& rule : hotpoint->GetHotpointClips())
        rule->m_nClickCounter = 1 + (h + action++) % 3;
      ++h;
    }
  }
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers())
    trigger->SetState(trigger->GetId() % 3 == 0);
}

// What a saved game gives back, summed: a load that read the file back restores it.
long StateSum() {
  long sum = 0;
  for (const auto& location : CGame::GetInstance()->GetAct()->GetLocations()) {
    sum += long(location->m_strTechMap.size());
    for (const auto& hotpoint : location->GetHotpoints()) {
      sum += hotpoint->m_bVisible + long(hotpoint->m_strIdleAnimation.size()) +
             hotpoint->m_nOffsetX + hotpoint->m_nDepth;
      for (const auto& rule : hotpoint->GetHotpointClips()) sum += rule->m_nClickCounter;
    }
  }
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers()) sum += trigger->GetState();
  return sum;
}

// The game of the given size, loaded from its file in a fresh scratch folder and played a
// while; nothing when it could not be (the reason).
std::optional<std::string> BuildGame(int hotpoints) {
  WatchTheLog();
  LastProblem().clear();
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  std::error_code ignored;
  std::filesystem::remove(Slot(), ignored);
  CResourcePacks::GetInstance()->SetPath(Folder().string());
  CPlayerData::SetFolder(Folder() / "usermenu_scr");
  std::ofstream(GameFile(), std::ios::binary | std::ios::trunc) << GameXml(hotpoints);
  if (!CGame::GetInstance()->LoadGameXml(GameFile(), "", false))
    return "the game file " + GameFile() + " did not load" +
           (LastProblem().empty() ? "" : " (" + LastProblem() + ")");
  PlayAWhile();
  return std::nullopt;
}

// A save, the state changed, a load: the state must come back (untimed; once a size, so
// that the timed loads are known to read the game back, not to fail early).
std::optional<std::string> RoundTrip() {
  LastProblem().clear();
  const long saved = StateSum();
  if (!CGameState::GetInstance()->SaveGame(Slot())) return Failure("the save");
  for (const auto& trigger : CGameState::GetInstance()->GetTriggers()) trigger->SetState(true);
  for (const auto& location : CGame::GetInstance()->GetAct()->GetLocations())
    for (const auto& hotpoint : location->GetHotpoints()) hotpoint->m_bVisible = true;
  if (!CGameState::GetInstance()->LoadGame(Slot())) return Failure("the load");
  if (StateSum() != saved) return "the load of " + Slot() + " did not give back the saved state";
  return std::nullopt;
}

// The best of `repeats` runs of a save or a load; nothing when one failed.
std::optional<double> BestMs(int repeats, bool save) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    LastProblem().clear();
    bool ok = false;
    const double ms = TimeMs([&] {
      ok = save ? CGameState::GetInstance()->SaveGame(Slot())
                : CGameState::GetInstance()->LoadGame(Slot());
    });
    if (!ok) return std::nullopt;
    best = std::min(best, ms);
  }
  return best;
}

// Sets a Google benchmark's game up; false (the benchmark failed) when it could not be.
bool SetUp(benchmark::State& state, const char* name) {
  const int hotpoints = static_cast<int>(state.range(0));
  const std::string prefix =
      std::string(name) + ", " + std::to_string(hotpoints) + " hotpoints: no figures: ";
  if (const auto why = BuildGame(hotpoints)) {
    FailBenchmark(state, prefix + *why);
    return false;
  }
  if (const auto why = RoundTrip()) {
    FailBenchmark(state, prefix + *why);
    return false;
  }
  return true;
}

void BM_SaveGame(benchmark::State& state) {
  if (!SetUp(state, "save")) return;
  for (auto _ : state)
    if (!CGameState::GetInstance()->SaveGame(Slot()))
      return FailBenchmark(state, "save: no figures: " + Failure("the save"));
  state.counters["hotpoints"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SaveGame)->Arg(Size(0))->Arg(Size(1))->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  if (!SetUp(state, "load")) return;
  for (auto _ : state)
    if (!CGameState::GetInstance()->LoadGame(Slot()))
      return FailBenchmark(state, "load: no figures: " + Failure("the load"));
  state.counters["hotpoints"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadGame)->Arg(Size(0))->Arg(Size(1))->Unit(benchmark::kMillisecond);

// The save without the disk: the document built and turned into text, as the file would hold.
double BestSerializeMs(int repeats) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i)
    best = std::min(best, TimeMs([] {
                      CXmlFile file;
                      file.Open(1, "Game");
                      CGameState::GetInstance()->Serialize(&file);
                      benchmark::DoNotOptimize(file.ToXmlText());
                    }));
  return best;
}

struct SSizeFigures {
  double save = 0, load = 0, text = 0;
};

// One size's figures, best of several runs; nothing (the failure printed) when the game could
// not be built or a save or load failed.
std::optional<SSizeFigures> MeasureSize(int hotpoints) {
  const int repeats = SmokeRounds(7);
  const std::string name = "saved game, " + std::to_string(hotpoints) + " hotpoints";
  std::optional<std::string> why = BuildGame(hotpoints);
  if (!why) why = RoundTrip();
  SSizeFigures figures;
  if (!why) {
    const std::optional<double> save = BestMs(repeats, true);
    const std::optional<double> load = save ? BestMs(repeats, false) : std::nullopt;
    if (!save) why = Failure("the save");
    if (save && !load) why = Failure("the load");
    if (save && load) figures = {*save, *load, BestSerializeMs(repeats)};
  }
  if (why) {
    BenchFailed(name + ": no figures: " + *why);
    return std::nullopt;
  }
  std::printf("%s and %d triggers: save %.2f ms (of which %.2f ms building the text; the rest is "
              "the atomic write and flush of two files), load %.2f ms\n",
              name.c_str(), 2 * hotpoints, figures.save, figures.text, figures.load);
  return figures;
}

// The goal's figures: both sizes and the ratios.
void PrintSummary() {
  const std::optional<SSizeFigures> small = MeasureSize(Size(0));
  const std::optional<SSizeFigures> large = MeasureSize(Size(1));
  if (small && large)
    std::printf("ratio of 4x the state to 1x: save %.2f, save text %.2f, load %.2f (linear: about "
                "4); goal at 1x: each under 20 ms\n",
                large->save / small->save, large->text / small->text, large->load / small->load);
  else
    BenchFailed("ratio of 4x the state to 1x: no figures: a size above has none");
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  return BenchExitCode();
}
