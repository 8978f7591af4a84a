// Saving and loading a game of realistic size: 1,000 hotpoint states and 2,000 triggers, and
// four times that. Prints each size's save and load times and the ratio of the larger to the
// smaller (goal: each under 20 ms at the first size, growing linearly: a ratio near 4).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "WarmHeap.h" // measured warm, like every benchmark
#include "foundation/PlayerData.h"
#include "foundation/ResourcePacks.h"
#include "foundation/XmlFile.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/SavesMap.h"
#include "platform/log/Loging.h"

namespace {

constexpr int kHotpointsPerLocation = 20;

std::filesystem::path Folder() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "vt_saved_game_bench";
    std::filesystem::create_directories(path / "usermenu_scr/save");
    return path;
  }();
  return folder;
}

std::string Slot() { return (Folder() / "usermenu_scr/save/1.sav").string(); }

// A game whose act has `hotpoints` hotpoints (two rules each, counters moved on, some hidden
// or with offsets) and twice as many triggers, built directly in the model.
void BuildGame(int hotpoints) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  CResourcePacks::GetInstance()->SetPath(Folder().string());
  CPlayerData::SetFolder(Folder());
  CGame* game = CGame::GetInstance();
  auto act = std::make_unique<CAct>();
  act->SetIdentity("PROLOG", "Prolog");
  for (int l = 0; l * kHotpointsPerLocation < hotpoints; ++l) {
    auto location = std::make_unique<CLogicLocation>();
    location->SetIdentity("loc" + std::to_string(l), "Location");
    location->m_strTechMap = l % 3 ? "" : "map.png";
    for (int h = 0; h < kHotpointsPerLocation && l * kHotpointsPerLocation + h < hotpoints; ++h) {
      auto hotpoint = std::make_unique<CLogicHotpoint>();
      hotpoint->SetIdentity("PROLOG\\loc" + std::to_string(l) + "\\hp" + std::to_string(h), "Hp");
      hotpoint->m_bVisible = h % 4 != 0;
      hotpoint->m_strIdleAnimation = h % 5 ? "" : "idle_open";
      hotpoint->m_nOffsetX = h;
      hotpoint->m_nDepth = 10 + h;
      for (int action : {4, 2}) {
        auto rule = std::make_unique<CHotpointClip>();
        rule->m_nAffector = action;
        rule->m_nClickCounter = 1 + (h + action) % 3;
        hotpoint->AddHotpointClip(std::move(rule));
      }
      location->AddHotpoint(std::move(hotpoint));
    }
    act->AddLocation(std::move(location));
  }
  game->SetAct(std::move(act), "PROLOG", (Folder() / "prolog.xml").string());
  CTriggerList triggers;
  for (int t = 1; t <= 2 * hotpoints; ++t)
    triggers.push_back(std::make_unique<CTrigger>("trigger_" + std::to_string(t), t, t % 3 == 0));
  CGameState::GetInstance()->SetTriggers(std::move(triggers));
}

double BestMs(int repeats, bool save) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = save ? CGameState::GetInstance()->SaveGame(Slot())
                         : CGameState::GetInstance()->LoadGame(Slot());
    const auto end = std::chrono::steady_clock::now();
    if (!ok) std::fprintf(stderr, "%s failed\n", save ? "save" : "load");
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

void BM_SaveGame(benchmark::State& state) {
  BuildGame(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(CGameState::GetInstance()->SaveGame(Slot()));
  state.counters["hotpoints"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_SaveGame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  BuildGame(static_cast<int>(state.range(0)));
  CGameState::GetInstance()->SaveGame(Slot());
  for (auto _ : state) benchmark::DoNotOptimize(CGameState::GetInstance()->LoadGame(Slot()));
  state.counters["hotpoints"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LoadGame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The save without the disk: the document built and turned into text, as the file would hold.
double BestSerializeMs(int repeats) {
  double best = 1e30;
  for (int i = 0; i < repeats; ++i) {
    const auto start = std::chrono::steady_clock::now();
    CXmlFile file;
    file.Open(1, "Game");
    CGameState::GetInstance()->Serialize(&file);
    benchmark::DoNotOptimize(file.ToXmlText());
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
  }
  return best;
}

// The goal's figures: both sizes, best of several runs, and the ratios.
void PrintSummary() {
  double save[2], load[2], text[2];
  const int sizes[2] = {1000, 4000};
  for (int i = 0; i < 2; ++i) {
    BuildGame(sizes[i]);
    save[i] = BestMs(7, true);
    load[i] = BestMs(7, false);
    text[i] = BestSerializeMs(7);
    std::printf("saved game, %d hotpoints and %d triggers: save %.2f ms (of which %.2f ms building "
                "the text; the rest is the atomic write and flush of two files), load %.2f ms\n",
                sizes[i], 2 * sizes[i], save[i], text[i], load[i]);
  }
  std::printf("ratio of 4x the state to 1x: save %.2f, save text %.2f, load %.2f (linear: about "
              "4); goal at 1x: each under 20 ms\n",
              save[1] / save[0], text[1] / text[0], load[1] / load[0]);
  CGame::Release();
  CGameState::Release();
  CSavesMap::Release();
  std::error_code ignored;
  std::filesystem::remove_all(Folder(), ignored);
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintSummary();
  benchmark::Shutdown();
  return 0;
}
