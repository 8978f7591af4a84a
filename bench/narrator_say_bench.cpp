// Say of a three-page speech balloon: wrapping into pages, sizing and shrinking the text
// area, composing the body on the CPU, placing it, and composing the tail through a render
// target read back into the balloon's picture (Say + UpdatePopups), then the first frame that
// composes the first page's text (DrawPopups). Software renderer, dummy video driver.
// Goal: Say with its layout and composition under 2 ms.
//
// Prints "narrator_say_bench: ... ms (goal < 2 ms)" at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../fuzz/narrator_fuzz_folder.h"
#include "gui/Narrator.h"
#include "Interleaved.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kThreePages =
    "Tevo looks at the old clock on the wall and says that it has not worked for years, not since the "
    "winter when the river froze.";

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

double g_sayMs = 0.0, g_firstFrameMs = 0.0;
int g_pages = 0;

void BM_SayThreePageBalloon(benchmark::State& state) {
  CRenderDevice& device = narrator_fuzz::Device();
  CSprite sprite(&device);
  CNarrator narrator;
  narrator.SetClock([] { return 1000u; });
  narrator.LoadFromBuffer(narrator_fuzz::SampleXml(), narrator_fuzz::Folder());
  narrator.InitDeviceObjects(&device);
  narrator.subtitlesOn = false;
  std::vector<double> say, frame;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const int id = narrator.Say(POPUP_SPEAK, 400, 400, kThreePages, 0, 9000);
    narrator.UpdatePopups(&sprite, 0.0f);
    const auto t1 = Clock::now();
    narrator.DrawPopups(&sprite);
    const auto t2 = Clock::now();
    g_pages = narrator.FindPopup(id)->PageCount();
    narrator.RemovePopup(id);
    say.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    frame.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  g_sayMs = Median(say);
  g_firstFrameMs = Median(frame);
  state.counters["say_ms"] = g_sayMs;
  state.counters["first_frame_ms"] = g_firstFrameMs;
  state.counters["pages"] = g_pages;
}
BENCHMARK(BM_SayThreePageBalloon)->Unit(benchmark::kMillisecond)->MinTime(SmokeSeconds(2.0));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "narrator_say_bench: Say of a %d-page balloon with layout and composition %.3f ms (goal < 2 ms); "
      "its first frame %.3f ms (medians)\n",
      g_pages, g_sayMs, g_firstFrameMs);
  benchmark::Shutdown();
  return BenchExitCode();
}
