// Choosing a clip among 20 candidates in 5 "N" groups (goal: under 5 microseconds), through
// the hotpoint clip as a click does (condition look-ups included) and through the choice alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "WarmHeap.h" // measured warm, like every benchmark
#include "logic/ClipChoice.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/HotpointClip.h"
#include "logic/Random.h"
#include "platform/log/Loging.h"

namespace {

// 20 clips in 5 groups of 4; in two groups the "g" add up to less than 100, so some draws
// repeat; "G" add up to less than 100, so the groups' weights are stretched.
std::unique_ptr<CHotpointClip> MakeRule() {
  auto rule = std::make_unique<CHotpointClip>();
  const char* groups[] = {"1,X", "X,9", "1,5", "2,X", "3"};
  const int g[] = {25, 25, 25, 25, 10, 10, 10, 10, 40, 30, 20, 10, 15, 15, 15, 5, 30, 30, 30, 10};
  for (int i = 0; i < 20; ++i) {
    auto clip = std::make_unique<CClip>();
    clip->SetId("C" + std::to_string(i));
    clip->SetChoice("", groups[i / 4], 5, g[i], 10 + i);
    rule->AddClip(std::move(clip));
  }
  rule->m_nClickCounter = 3;
  return rule;
}

void BM_ChooseClipThroughTheHotpointClip(benchmark::State& state) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  CGame::GetInstance();
  auto rule = MakeRule();
  for (auto _ : state) benchmark::DoNotOptimize(rule->ChooseClip());
}
BENCHMARK(BM_ChooseClipThroughTheHotpointClip)->Unit(benchmark::kMicrosecond);

void BM_ChooseClipAmong(benchmark::State& state) {
  auto rule = MakeRule();
  std::vector<CClip*> clips;
  for (const auto& clip : rule->GetClips()) clips.push_back(clip.get());
  SClipChoiceRules rules;
  rules.condition = [](const CClip&) { return -1; };
  rules.standardClip = []() -> CClip* { return nullptr; };
  for (auto _ : state) benchmark::DoNotOptimize(ChooseClipAmong(clips, 3, rules));
}
BENCHMARK(BM_ChooseClipAmong)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
  CRandom::Seed(7);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CGame::Release();
  CGameState::Release();
  return 0;
}
