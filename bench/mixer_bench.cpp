// Mixing cost: how much of one core the software mixer takes to mix one second of audio
// with many voices playing, in the periods the SDL device asks for, and whether mixing
// allocates (it must not: it runs on the audio thread). Prints the share of real time and
// the allocation count of the 32-voice case on a last line.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "WarmHeap.h" // measured warm, like every benchmark
#include "platform/audio/AudioMixer.h"

// Every allocation of the program is counted, so the bench can tell whether Mix allocated.
static std::atomic<long> g_allocations{0};

// GCC cannot see that these replacements pair malloc with free themselves.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace vt::audio;

namespace {

constexpr int kDevicePeriod = 1024;

struct SVoiceKind {
  const char* name;
  uint16_t channels;
  uint32_t rate;
  uint16_t bits;
};
constexpr SVoiceKind kKinds[] = {
    {"44100 Hz stereo 16-bit", 2, 44100, 16},
    {"22050 Hz mono 16-bit (resampled)", 1, 22050, 16},
    {"11025 Hz mono 8-bit (resampled)", 1, 11025, 8},
};

struct SMixSetup {
  std::shared_ptr<CAudioMixer> mixer = CAudioMixer::Create();
  std::vector<std::unique_ptr<CAudioBuffer>> voices;
};

// voices looping buffers of two seconds each, of the given kind (or every kind in turn for
// kind < 0), at assorted volumes and pans.
SMixSetup MakeVoices(int count, int kind) {
  SMixSetup setup;
  for (int i = 0; i < count; ++i) {
    const SVoiceKind& k = kKinds[kind < 0 ? i % 3 : kind];
    const SWaveFormat format = SWaveFormat::Pcm(k.channels, k.rate, k.bits);
    const uint32_t bytes = 2 * k.rate * format.blockAlign;
    std::unique_ptr<CAudioBuffer> voice;
    setup.mixer->CreateBuffer(&format, bytes, kCapsCtrlVolume | kCapsCtrlPan, &voice);
    void* part = nullptr;
    uint32_t size = 0;
    voice->Lock(0, bytes, &part, &size, nullptr, nullptr, 0);
    auto* data = static_cast<uint8_t*>(part);
    for (uint32_t b = 0; b < size; ++b) data[b] = uint8_t((b * 2654435761u) >> 13);
    voice->Unlock(part, size, nullptr, 0);
    voice->SetVolume(-(i * 97 % 3000));
    voice->SetPan((i % 5 - 2) * 1500);
    voice->Play(kPlayLooping);
    setup.voices.push_back(std::move(voice));
  }
  return setup;
}

// Mixes one second of output per iteration in device-sized periods.
void MixOneSecond(CAudioMixer& mixer, std::vector<int16_t>& out) {
  for (uint32_t done = 0; done < kOutputRate; done += kDevicePeriod) {
    const int frames = int(std::min<uint32_t>(kDevicePeriod, kOutputRate - done));
    mixer.Mix(out.data(), frames);
  }
  benchmark::DoNotOptimize(out.data());
}

void ReportShareOfRealTime(benchmark::State& state, double seconds, long allocations) {
  const double perSecondOfAudio = seconds / double(state.iterations());
  state.counters["percent_of_realtime"] = 100.0 * perSecondOfAudio;
  state.counters["allocations_in_mix"] = double(allocations);
}

void BM_MixOneSecond(benchmark::State& state) {
  const int count = int(state.range(0));
  const int kind = int(state.range(1));
  SMixSetup setup = MakeVoices(count, kind);
  std::vector<int16_t> out(2 * kDevicePeriod);
  const long allocationsBefore = g_allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) MixOneSecond(*setup.mixer, out);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ReportShareOfRealTime(state, seconds, g_allocations.load() - allocationsBefore);
  state.SetLabel(kind < 0 ? "mixed formats" : kKinds[kind].name);
}
BENCHMARK(BM_MixOneSecond)
    ->ArgsProduct({{1, 8, 16, 32, 64}, {-1}})
    ->ArgsProduct({{32}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  // The figure asked for: 32 voices of mixed formats, one second of audio, one core.
  SMixSetup setup = MakeVoices(32, -1);
  std::vector<int16_t> out(2 * kDevicePeriod);
  MixOneSecond(*setup.mixer, out); // warm up
  const int rounds = 20;
  const long allocationsBefore = g_allocations.load();
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < rounds; ++i) MixOneSecond(*setup.mixer, out);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
  const long allocations = g_allocations.load() - allocationsBefore;
  std::printf("32 voices, 1 s of audio: %.3f ms = %.3f%% of real time (goal <= 1%%); "
              "allocations while mixing: %ld (goal 0)\n",
              seconds * 1000.0, seconds * 100.0, allocations);
  return 0;
}
