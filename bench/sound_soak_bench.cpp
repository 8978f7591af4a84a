// Soak of the sound engine in manual mode: 16 streams (looping music that is paused, resumed,
// or paused and dropped as a location change does; speech that ends and starts again) and 30
// one-shot effects a second, for 60 seconds of simulated time, stepped as the engine's
// threads would (mix 50 ms, one refill pass, a housekeeping pass every 200 ms).
//
// Printed: stale half-buffers (the play cursor entering a half that was not rewritten since
// it last played; must be 0), leaked slots and leaked buffers once every owner has let go
// (must be 0), plays refused, and the time of a refill pass (the engine's lock is held for
// all of it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

#include "BenchMain.h"
#include "Interleaved.h"
#include "sound/SoundEngine.h"

namespace {

constexpr int kStepFrames = 2205;        // 50 ms at 44100 Hz
constexpr int kStepsPerHousekeeping = 4; // 200 ms
// 60 s of simulated time; 10 s in a smoke run.
const int kSteps = SmokeRounds(60 * 20, 10 * 20);
constexpr int kStreams = CSoundEngine::kStreamSlotCount;

std::vector<uint8_t> Wave(uint16_t channels, uint32_t rate, double seconds, uint32_t seed) {
  const uint32_t frames = uint32_t(seconds * rate);
  const uint32_t dataBytes = frames * channels * 2;
  std::vector<uint8_t> image;
  auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) image.push_back(uint8_t(v >> (8 * i)));
  };
  auto put16 = [&](uint16_t v) {
    image.push_back(uint8_t(v));
    image.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) image.push_back(uint8_t(t[i]));
  };
  tag("RIFF");
  put32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  put32(16);
  put16(1);
  put16(channels);
  put32(rate);
  put32(rate * channels * 2);
  put16(uint16_t(channels * 2));
  put16(16);
  tag("data");
  put32(dataBytes);
  for (uint32_t n = 0; n < frames * channels; ++n) put16(uint16_t((n * (seed * 2 + 1)) & 0x3FFF));
  return image;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

struct SSoakResult {
  uint64_t staleHalves = 0;
  int leakedSlots = 0;
  int leakedOneShots = 0;
  int leakedBuffers = 0;
  int refusedPlays = 0;
  int streamsStarted = 0;
  int oneShotsStarted = 0;
  double refillMeanUs = 0;
  double refillMaxUs = 0;
};

uint32_t StaleOf(const CRefPtr<CSoundBuffer>& handle) {
  return handle ? static_cast<CStreamingSoundBuffer*>(handle.Get())->GetStaleHalfCount() : 0;
}

SSoakResult RunSoak() {
  SSoakResult result;
  const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
  std::vector<uint8_t> ogg = ReadAll(root / "data/demo/Sounds/Music/menu.ogg");
  const bool haveOgg = !ogg.empty();
  const std::vector<uint8_t> ambience = Wave(2, 44100, 3.0, 1);
  const std::vector<uint8_t> ambienceMono = Wave(1, 22050, 2.5, 2);
  const std::vector<std::vector<uint8_t>> talks = {Wave(1, 22050, 0.3, 3), Wave(2, 44100, 0.9, 4),
                                                   Wave(1, 44100, 1.7, 5)};
  const std::vector<std::vector<uint8_t>> effects = {
      Wave(2, 44100, 0.05, 6), Wave(1, 22050, 0.4, 7), Wave(2, 44100, 1.2, 8)};
  std::mt19937 random(1234);

  CSoundEngine engine;
  engine.Init(nullptr, 2, {false, false});
  std::vector<int16_t> mix(size_t(kStepFrames) * 2);
  std::vector<CRefPtr<CSoundBuffer>> owners(kStreams);
  std::vector<CRefPtr<CSoundBuffer>> heldEffects;

  auto start = [&](int index) {
    CRefPtr<CSoundBuffer> handle;
    if (index < 4)
      handle = haveOgg ? engine.PlayStreaming(ogg, true, true, -300, 0, 0)
                       : engine.PlayStreaming(ambience, false, true, -300, 0, 0);
    else if (index < 8)
      handle = engine.PlayStreaming(index % 2 ? ambienceMono : ambience, false, true, -600, 0, 0);
    else
      handle = engine.PlayStreaming(talks[random() % talks.size()], false, false, 0, 0, 0);
    if (handle)
      ++result.streamsStarted;
    else
      ++result.refusedPlays;
    owners[index] = handle;
  };
  auto drop = [&](int index) {
    result.staleHalves += StaleOf(owners[index]);
    owners[index].Reset();
  };

  double refillTotalUs = 0;
  for (int step = 0; step < kSteps; ++step) {
    engine.GetMixer()->Mix(mix.data(), kStepFrames);
    const auto before = std::chrono::steady_clock::now();
    engine.RefillPass();
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before)
            .count();
    refillTotalUs += us;
    result.refillMaxUs = std::max(result.refillMaxUs, us);
    if ((step + 1) % kStepsPerHousekeeping == 0) engine.HousekeepingPass();

    // The owners' side, once per 50 ms.
    for (int index = 0; index < kStreams; ++index) {
      CRefPtr<CSoundBuffer>& owner = owners[index];
      if (!owner) {
        start(index);
        continue;
      }
      const uint32_t dice = random() % 1000;
      if (index < 8) {
        if (owner->IsStoppedByCaller()) {
          if (dice < 100)
            owner->Play(0, vt::audio::kPlayLooping, -300, -1, 0); // menu closed
          else if (dice < 130) {
            drop(index);
            start(index);
          } // location changed
        } else if (dice < 15) {
          owner->StopByCaller(); // the menu opens
        } else if (dice < 20) {
          owner->StopByCaller(); // a saved game is loaded: paused, then dropped
          drop(index);
          start(index);
        }
      } else if (!owner->IsPlaying()) {
        drop(index); // the speech ended: the next line
        start(index);
      }
    }
    // 30 effects a second: two on even steps, one on odd ones. Most handles are dropped at
    // once; a few are kept a while and some of those paused.
    // Looped ones (footsteps) are always kept, and stopped or paused when let go.
    for (int n = 0; n < (step % 2 == 0 ? 2 : 1); ++n) {
      const bool looped = random() % 10 == 0;
      CRefPtr<CSoundBuffer> fx =
          engine.PlayStatic(effects[random() % effects.size()], false, looped, -900, 0, 0);
      if (fx)
        ++result.oneShotsStarted;
      else
        ++result.refusedPlays;
      if (fx && (looped || random() % 8 == 0)) heldEffects.push_back(fx);
    }
    if (heldEffects.size() > 12) {
      if (random() % 2)
        heldEffects.front()->Stop();
      else
        heldEffects.front()->StopByCaller();
      heldEffects.erase(heldEffects.begin());
    }
  }
  result.refillMeanUs = refillTotalUs / kSteps;

  // Every owner lets go; let the engine run two more seconds.
  for (int index = 0; index < kStreams; ++index) {
    if (owners[index] && index < 8) owners[index]->StopByCaller();
    drop(index);
  }
  for (auto& fx : heldEffects) fx->Stop();
  heldEffects.clear();
  for (int step = 0; step < 40; ++step) {
    engine.GetMixer()->Mix(mix.data(), kStepFrames);
    engine.RefillPass();
    if ((step + 1) % kStepsPerHousekeeping == 0) engine.HousekeepingPass();
  }
  const SSoundEngineStats stats = engine.GetStats();
  result.staleHalves += stats.staleHalves;
  result.leakedSlots = stats.streamSlotsUsed;
  result.leakedOneShots = stats.oneShotSounds;
  result.leakedBuffers = CSoundBuffer::GetLiveCount(); // before shut-down releases everything
  engine.Shutdown();
  return result;
}

void BM_SoundSoak(benchmark::State& state) {
  SSoakResult result;
  for (auto _ : state) result = RunSoak();
  state.counters["stale_halves"] = double(result.staleHalves);
  state.counters["leaked_slots"] = double(result.leakedSlots);
  state.counters["leaked_one_shots"] = double(result.leakedOneShots);
  state.counters["leaked_buffers"] = double(result.leakedBuffers);
  state.counters["streams_started"] = double(result.streamsStarted);
  state.counters["one_shots_started"] = double(result.oneShotsStarted);
  state.counters["plays_refused"] = double(result.refusedPlays);
  state.counters["refill_mean_us"] = result.refillMeanUs;
  state.counters["refill_max_us"] = result.refillMaxUs;
  std::printf("sound soak, %d s simulated: %llu stale half-buffers, %d leaked slots, %d leaked "
              "one-shots, %d leaked buffers; %d streams and %d one-shots started, %d plays "
              "refused; refill pass mean %.0f us, max %.0f us\n",
              kSteps / 20, (unsigned long long)result.staleHalves, result.leakedSlots,
              result.leakedOneShots, result.leakedBuffers, result.streamsStarted,
              result.oneShotsStarted, result.refusedPlays, result.refillMeanUs, result.refillMaxUs);
}

// The engine's lock is held for a whole refill pass, decoding included: the worst pass is
// the one where all 16 streams (Ogg music here) write a half at once. Reported per pass.
void BM_RefillPassSixteenOggStreams(benchmark::State& state) {
  const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
  const std::vector<uint8_t> ogg = ReadAll(root / "data/demo/Sounds/Music/menu.ogg");
  if (ogg.empty()) {
    state.SkipWithError("no sample music");
    return;
  }
  CSoundEngine engine;
  engine.Init(nullptr, 2, {false, false});
  std::vector<CRefPtr<CSoundBuffer>> streams;
  for (int i = 0; i < kStreams; ++i)
    streams.push_back(engine.PlayStreaming(ogg, true, true, 0, 0, 0));
  std::vector<int16_t> mix(size_t(kStepFrames) * 2);
  double worstUs = 0;
  for (auto _ : state) {
    // Five 50 ms steps bring every stream's cursor into its other half; the pass after
    // them writes 16 halves.
    state.PauseTiming();
    for (int step = 0; step < 5; ++step) {
      engine.GetMixer()->Mix(mix.data(), kStepFrames);
      if (step < 4) engine.RefillPass();
    }
    state.ResumeTiming();
    const auto before = std::chrono::steady_clock::now();
    engine.RefillPass();
    worstUs = std::max(worstUs, std::chrono::duration<double, std::micro>(
                                    std::chrono::steady_clock::now() - before)
                                    .count());
  }
  state.counters["worst_pass_us"] = worstUs;
  std::printf("refill pass writing 16 Ogg halves (0.25 s of 44.1 kHz stereo each): worst %.0f us\n",
              worstUs);
  streams.clear();
  engine.Shutdown();
}

// The user-interface thread's side with the real threads running: 16 Ogg streams refilled
// every 50 ms by the refill thread, an audio thread pulling the mix in real time, and the
// game starting a short effect every 20 ms for 3 seconds. The time each play takes (decode,
// register, start) is what a frame loses to sound.
void BM_PlayLatencyWhileStreamsRefill(benchmark::State& state) {
  const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path();
  const std::vector<uint8_t> ogg = ReadAll(root / "data/demo/Sounds/Music/menu.ogg");
  if (ogg.empty()) {
    state.SkipWithError("no sample music");
    return;
  }
  const std::vector<uint8_t> click = Wave(2, 44100, 0.05, 9);
  std::vector<double> latenciesUs;
  for (auto _ : state) {
    CSoundEngine engine;
    engine.Init(nullptr, 2, {false, true});
    std::vector<CRefPtr<CSoundBuffer>> streams;
    for (int i = 0; i < kStreams; ++i)
      streams.push_back(engine.PlayStreaming(ogg, true, true, 0, 0, 0));
    std::atomic<bool> stop{false};
    std::thread audio([&] {
      std::vector<int16_t> mix(1024 * 2);
      auto next = std::chrono::steady_clock::now();
      while (!stop) {
        engine.GetMixer()->Mix(mix.data(), 1024);
        next += std::chrono::microseconds(1024 * 1000000 / 44100);
        std::this_thread::sleep_until(next);
      }
    });
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(SmokeRun() ? 500 : 3000);
    while (std::chrono::steady_clock::now() < end) {
      const auto before = std::chrono::steady_clock::now();
      engine.PlayStatic(click, false, false, -900, 0, 0);
      latenciesUs.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before)
              .count());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    stop = true;
    audio.join();
    streams.clear();
    engine.Shutdown();
  }
  std::sort(latenciesUs.begin(), latenciesUs.end());
  const double p50 = latenciesUs[latenciesUs.size() / 2];
  const double p99 = latenciesUs[latenciesUs.size() * 99 / 100];
  const double worst = latenciesUs.back();
  state.counters["play_p50_us"] = p50;
  state.counters["play_p99_us"] = p99;
  state.counters["play_max_us"] = worst;
  std::printf("effect play while 16 Ogg streams refill: p50 %.0f us, p99 %.0f us, max %.0f us "
              "(%zu plays)\n",
              p50, p99, worst, latenciesUs.size());
}

} // namespace

BENCHMARK(BM_PlayLatencyWhileStreamsRefill)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefillPassSixteenOggStreams)->Iterations(40)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundSoak)->Iterations(1)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
