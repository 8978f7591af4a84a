// One game-logic frame with nothing happening (goal: under 2 microseconds with logging
// silenced): the timed events and the boredom clock advanced by one frame step, on a loaded
// game. Measured idle, and while a clip waits for a walk with two delayed elements that do
// not fire yet. Prints each case's time as a share of the goal.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "WarmHeap.h" // measured warm, like every benchmark
#include "FakeServices.h"
#include "logic/ClipActions.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "logic/Random.h"
#include "platform/log/Loging.h"

namespace {

constexpr double kGoalNs = 2000.0;

// A minimal game: one act with one location and one hotpoint.
const char kGame[] = R"(<Game>
  <Triggers><Trigger name="hidemap" state="false" id="1"/></Triggers>
  <Acts><Act id="A" name="A"><Location name="hall" displayname="Hall">
    <Hotpoints><Hotpoint id="A\hall\door" name="Door"/></Hotpoints>
  </Location></Act></Acts>
</Game>)";

struct Frame {
  vt::test::FakeServices services;
  CGame* game = nullptr;
  std::unique_ptr<CClip> clip;

  Frame() {
    CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
    CLoging::GetInstance()->SetLoggerPriority("Astel", SILENT_LOG_LEVEL);
    CGame::Release();
    CGameState::Release();
    game = CGame::GetInstance();
    services.location.AddCharacter("Tevo");
    services.location.AddCharacter("Bramsel");
    game->SetServices(services.Services());
    game->LoadGameFromBuffer(kGame, sizeof(kGame) - 1, "bench.xml", "", true);
    game->SetIdleInterval(1.0e9f); // boredom never comes
  }
  ~Frame() {
    clip.reset();
    CGame::Release();
    CGameState::Release();
  }
  // A clip waiting for a walk, with two delayed pictures that do not fire during the run.
  void StartWaitingClip() {
    clip = std::make_unique<CClip>();
    clip->AddElement(std::make_unique<CActionGoTo>("W", "podejsc do 100,100", "100,100"));
    for (const char* delay : {"1000000", "2000000"}) {
      auto picture = std::make_unique<CActionShowPicture>("P", "showpicture", "p.png", delay, "1");
      picture->SetGroupElem("b");
      clip->AddElement(std::move(picture));
    }
    clip->GetElement(0)->SetGroupElem("b");
    for (int i = 0; i < clip->GetElementCount(); ++i) clip->GetElement(i)->SetCharacter("Tevo");
    game->RunClip(clip.get(), -1);
  }
};

// The counter reads as a fraction: 0.001 (shown "1m") is a thousandth of the goal.
void Report(benchmark::State& state) {
  state.counters["share_of_2us_goal"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kGoalNs * 1e-9,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LogicFrameIdle(benchmark::State& state) {
  Frame frame;
  for (auto _ : state) {
    frame.game->UpdateTimedEvents(1.0f / 60.0f);
    frame.game->UpdateBoredom(1.0f / 60.0f);
  }
  Report(state);
}
BENCHMARK(BM_LogicFrameIdle);

void BM_LogicFrameClipWaiting(benchmark::State& state) {
  Frame frame;
  frame.StartWaitingClip();
  for (auto _ : state) {
    frame.game->UpdateTimedEvents(1.0e-9f);
    frame.game->UpdateBoredom(1.0f / 60.0f);
  }
  if (frame.game->GetTimedEvents().size() != 2 || !frame.game->GetRunningClip()) {
    std::fprintf(stderr, "events %zu, clip %s, pending %d\n", frame.game->GetTimedEvents().size(),
                 frame.game->GetRunningClip() ? "runs" : "none", frame.game->GetPendingCount());
    state.SkipWithError("the clip is not waiting as set up");
  }
  Report(state);
}
BENCHMARK(BM_LogicFrameClipWaiting);

} // namespace

int main(int argc, char** argv) {
  CRandom::Seed(7);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
