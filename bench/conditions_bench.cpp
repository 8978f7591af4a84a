// Evaluating conditions of 1, 5 and 20 trigger references over 2,000 triggers.
// Goal: under 2 microseconds at 5 references, and a cost per reference that does not grow
// with the length of the expression (the last line prints the ratio).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>

#include "logic/Constraint.h"
#include "logic/GameState.h"
#include "platform/log/Loging.h"
#include "Interleaved.h"

namespace {

constexpr int kTriggers = 2000;

void MakeTriggers() {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  std::mt19937 random(7);
  CTriggerList triggers;
  for (int i = 0; i < kTriggers; ++i)
    triggers.push_back(
        std::make_unique<CTrigger>("trigger_" + std::to_string(i), 1000 + i, random() % 2 == 0));
  CGameState::GetInstance()->SetTriggers(std::move(triggers));
}

// References spread over the whole list. Longer conditions repeat one five-reference group,
// written as conditions in the data are ("t[a] and (t[b] or not t[c]) = t[d] or t[e]"), so the
// cost per reference compares like with like.
std::string MakeExpression(int references) {
  std::mt19937 random(static_cast<unsigned>(references));
  auto reference = [&] { return "t[" + std::to_string(1000 + int(random() % kTriggers)) + "]"; };
  if (references == 1) return reference();
  std::string text;
  for (int group = 0; group < references / 5; ++group) {
    if (group > 0) text += " and ";
    text += reference() + " and (" + reference() + " or not " + reference() + ") = " + reference() +
            " or " + reference();
  }
  return text;
}

void BM_Evaluate(benchmark::State& state) {
  MakeTriggers();
  const int references = static_cast<int>(state.range(0));
  CConstraint constraint("bench", MakeExpression(references));
  for (auto _ : state) benchmark::DoNotOptimize(constraint.Evaluate());
  state.counters["references"] = references;
  state.counters["ns_per_reference"] =
      benchmark::Counter(double(state.iterations()) * references,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Evaluate)->Arg(1)->Arg(5)->Arg(20);

// The best of several blocks of evaluations: the machines these run on are shared.
double NanosecondsPerEvaluation(int references) {
  MakeTriggers();
  CConstraint constraint("ratio", MakeExpression(references));
  const int rounds = SmokeRounds(20000, 100);
  double best = 1e30;
  bool sink = false;
  for (int block = 0; block < SmokeRounds(25); ++block) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < rounds; ++i) sink ^= constraint.Evaluate();
    const auto end = std::chrono::steady_clock::now();
    best = std::min(best, std::chrono::duration<double, std::nano>(end - start).count() / rounds);
  }
  benchmark::DoNotOptimize(sink);
  return best;
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double one = NanosecondsPerEvaluation(1);
  const double five = NanosecondsPerEvaluation(5);
  const double twenty = NanosecondsPerEvaluation(20);
  std::printf(
      "evaluation: %.0f ns at 1 reference, %.0f ns at 5, %.0f ns at 20 (goal at 5: < 2000 ns)\n",
      one, five, twenty);
  std::printf(
      "per reference: %.1f ns at 5, %.1f ns at 20; ratio 20/5 = %.2f (linear growth: about 1)\n",
      five / 5, twenty / 20, (twenty / 20) / (five / 5));
  CGameState::Release();
  benchmark::Shutdown();
  return BenchExitCode();
}
