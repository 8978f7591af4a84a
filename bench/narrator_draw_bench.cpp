// A frame of speech: 4 balloons and a subtitle drawn by CNarrator::DrawPopups, against the
// same 5 pictures (the balloons' pictures and a subtitle-sized one) prepared beforehand and
// drawn directly through the sprite, interleaved pair by pair in one run on the software
// renderer. Goal: at most 1.3x.
//
// Prints "narrator_draw_bench ratio (narrator / 5 prepared sprites): X" at the end.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "../fuzz/narrator_fuzz_folder.h"
#include "gui/Narrator.h"
#include "platform/gfx/Matrix.h"
#include "Interleaved.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes its samples by value, so sorting leaves the caller's vector in measured order. An even
// count gives the upper of the two middle values: of 4 samples, index 2, the third smallest.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// Carries the result from the benchmark to main. Each call that reaches its end overwrites it, so
// the last one is printed.
double g_ratio = 0.0;

struct SPrepared {
  std::unique_ptr<CDeviceTexture> texture;
  float x, y;
};

void BM_DrawFourBalloonsAndASubtitle(benchmark::State& state) {
  CRenderDevice& device = narrator_fuzz::Device();
  if (!device.IsCreated()) {
    FailBenchmark(state,
                  "narrator_draw_bench: no figures: no software device: " + device.LastError());
    return;
  }
  CSprite sprite(&device);
  CNarrator narrator;
  // A clock fixed at 1000 keeps time from advancing between frames, however long the run lasts.
  narrator.SetClock([] { return 1000u; });
  narrator.LoadFromBuffer(narrator_fuzz::SampleXml(), narrator_fuzz::Folder());
  narrator.InitDeviceObjects(&device);
  // The two flags are swapped between the groups of Say calls, so the four lines become balloons
  // and the last one a subtitle.
  narrator.subtitlesOn = false;
  const char* lines[] = {"Where did the cat go?", "Hmm, the clock again.", "Get out of my mill!",
                         "Nobody wound it."};
  // Spreads the balloons out: x runs 100, 290, 480, 670 while y alternates between 250 and 400.
  for (int kind = 0; kind < 4; ++kind)
    narrator.Say(kind, 100 + kind * 190, 250 + (kind % 2) * 150, lines[kind], kind & 1, 60000);
  narrator.balloonsOn = false;
  narrator.subtitlesOn = true;
  narrator.Say(0, 0, 0, "Bramsel: and nobody ever will, not in this village.", 0, 60000);
  narrator.UpdatePopups(&sprite, 0.0f);
  narrator.DrawPopups(&sprite); // composes the pages once
  std::vector<SPrepared> prepared;
  for (const auto& popup : narrator.Popups()) {
    if (popup->kind == 4) {
      // The size of the subtitle's composed text with its shadow: its lines' width, 2 px more.
      const CBitmapFont& font = narrator.GetSubtitleFont();
      int width = 0;
      for (const std::string& line : popup->Lines())
        width = std::max(width, font.BytesWidth(line, narrator.GetSubtitleScale()));
      SImageRGBA text;
      text.Resize(width + 2,
                  int(popup->Lines().size()) * font.LineHeight(narrator.GetSubtitleScale()) + 2);
      // Walks the alpha bytes only: pixels 0, 3, 6 and so on become transparent, the others
      // opaque.
      for (size_t i = 3; i < text.pixels.size(); i += 4) text.pixels[i] = (i / 4) % 3 ? 255 : 0;
      prepared.push_back(
          {device.CreateTexture(std::move(text)), float(popup->rect.left), float(popup->rect.top)});
    } else if (popup->Picture()) {
      // Uploads a copy as a separate texture, which the direct side owns for the whole run.
      prepared.push_back({device.CreateTexture(*popup->Picture()->CpuCopy()),
                          float(popup->rect.left), float(popup->rect.top)});
    }
  }
  std::vector<double> narratorMs, directMs;
  for (auto _ : state) {
    // Both sides are timed within one iteration, so a slowdown of the machine tends to affect
    // both. t1 ends the first and starts the second.
    const auto t0 = Clock::now();
    narrator.DrawPopups(&sprite);
    const auto t1 = Clock::now();
    for (const SPrepared& p : prepared) {
      sprite.SetTransform(SMatrix4::Translation(p.x, p.y));
      sprite.Draw(p.texture.get(), nullptr, nullptr, nullptr, 0xFFFFFFFF);
    }
    // Clears the last picture's translation before the next DrawPopups uses the same sprite. This
    // reset counts towards the direct time.
    sprite.SetTransform(SMatrix4::Identity());
    const auto t2 = Clock::now();
    narratorMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    directMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
  }
  // The floor of 1e-9 ms prevents division by zero. Medians of 0.26 and 0.20 ms would give 1.3.
  g_ratio = Median(narratorMs) / std::max(Median(directMs), 1e-9);
  state.counters["narrator_ms"] = Median(narratorMs);
  state.counters["direct_ms"] = Median(directMs);
  state.counters["sprites"] = double(prepared.size());
  state.counters["ratio"] = g_ratio;
}
BENCHMARK(BM_DrawFourBalloonsAndASubtitle)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(SmokeSeconds(2.0));

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // After an early return g_ratio would still be 0, which would read as a perfect result, so the
  // line depends on the exit code.
  if (BenchExitCode() == 0)
    std::printf(
        "narrator_draw_bench ratio (narrator / 5 prepared sprites): %.3f (goal <= 1.3; medians, interleaved)\n",
        g_ratio);
  benchmark::Shutdown();
  return BenchExitCode();
}
