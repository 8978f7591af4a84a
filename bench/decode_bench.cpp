// Ogg Vorbis decoding speed against the oggdec tool on the same 60-second file, in the same
// run. The file is made at bench time with sox in a temporary folder. Prints the speed ratio
// (oggdec time / our time; goal >= 0.9) on a last line. Also times WAVE reads.
//
// Pictures: a costly JPEG (noise at quality 100, arithmetic-coded) against a plain one of the
// same pixels, interleaved on the processor clock (why a decode's cost is timed, not told
// from its pixels), and how long the decoding thread takes to give up a costly 4096 x 2047
// one at its deadline (goal: within a tenth of it).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "../tests/support/JpegFiles.h"
#include "platform/DataLimits.h"
#include "platform/image/ImageDecoder.h"
#include "platform/image/PictureDecodes.h"
#include "platform/log/Loging.h"
#include "sound/OggSoundFile.h"
#include "sound/WaveSoundFile.h"
#include "Interleaved.h"

namespace {

namespace fs = std::filesystem;

struct SFiles {
  fs::path folder;
  fs::path ogg;
  fs::path wav;
  std::vector<uint8_t> oggBytes;
  std::vector<uint8_t> wavBytes;
  bool ok = false;
};

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

SFiles& Files() {
  static SFiles files = [] {
    SFiles f;
    f.folder = fs::temp_directory_path() / ("vt_decode_bench_" + std::to_string(::getpid()));
    fs::create_directories(f.folder);
    f.ogg = f.folder / "sixty_seconds.ogg";
    f.wav = f.folder / "sixty_seconds.wav";
    // Music-like content: two slow sweeps mixed into pink noise, 44100 Hz stereo, in one
    // effects chain (a ":" would start a second chain and append its 60 s to the first).
    const std::string synth =
        " synth 60 pinknoise synth 60 sine mix 200-800 synth 60 sine mix 300-1200 vol 0.4 ";
    const std::string make = "sox -n -r 44100 -c 2 -b 16 '" + f.wav.string() + "'" + synth +
                             "> /dev/null 2>&1"
                             " && sox '" +
                             f.wav.string() + "' -C 4 '" + f.ogg.string() + "' > /dev/null 2>&1";
    if (std::system(make.c_str()) != 0) {
      // Fall back to a single effect chain if the combined one is not understood.
      const std::string simple = "sox -n -r 44100 -c 2 -b 16 '" + f.wav.string() +
                                 "' synth 60 pinknoise vol 0.3 > /dev/null 2>&1 && sox '" +
                                 f.wav.string() + "' -C 4 '" + f.ogg.string() +
                                 "' > /dev/null 2>&1";
      if (std::system(simple.c_str()) != 0) return f;
    }
    f.oggBytes = ReadAll(f.ogg);
    f.wavBytes = ReadAll(f.wav);
    // Sixty seconds of 16-bit stereo at 44100 Hz, plus the header.
    constexpr size_t kSixtySeconds = 60u * 44100u * 4u;
    f.ok = !f.oggBytes.empty() && f.wavBytes.size() >= kSixtySeconds &&
           f.wavBytes.size() < kSixtySeconds + 4096;
    if (!f.ok)
      std::fprintf(stderr, "the generated file is not 60 s long (%zu bytes)\n", f.wavBytes.size());
    return f;
  }();
  return files;
}

double g_ourSeconds = 0;
double g_oggdecSeconds = 0;

// Decodes the whole image in stream halves of 44100 bytes, as the streaming refill does.
uint64_t DecodeAll(CSoundFile& file) {
  std::vector<uint8_t> half(44100);
  uint64_t total = 0;
  uint32_t read = 0;
  do {
    if (file.Read(half.data(), uint32_t(half.size()), &read) != vt::audio::S_OK) break;
    total += read;
  } while (read == half.size());
  return total;
}

void BM_OggDecode60s(benchmark::State& state) {
  if (!Files().ok) return state.SkipWithError("sox could not make the 60-second file");
  double best = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    COggSoundFile file;
    file.OpenFromMemory(Files().oggBytes, nullptr, kSoundFileRead);
    benchmark::DoNotOptimize(DecodeAll(file));
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  g_ourSeconds = best;
  state.counters["times_realtime"] = 60.0 / best;
}
BENCHMARK(BM_OggDecode60s)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(SmokeSeconds(2.0));

void BM_OggdecTool60s(benchmark::State& state) {
  if (!Files().ok) return state.SkipWithError("sox could not make the 60-second file");
  if (std::system("oggdec --version > /dev/null 2>&1") != 0)
    return state.SkipWithError("no oggdec");
  const std::string command = "oggdec -Q -R -o /dev/null '" + Files().ogg.string() + "'";
  double best = 1e9;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) return state.SkipWithError("oggdec failed");
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  g_oggdecSeconds = best;
  state.counters["times_realtime"] = 60.0 / best;
}
BENCHMARK(BM_OggdecTool60s)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(SmokeSeconds(2.0));

void BM_WaveRead60s(benchmark::State& state) {
  if (!Files().ok) return state.SkipWithError("sox could not make the 60-second file");
  for (auto _ : state) {
    CWaveSoundFile file;
    file.OpenFromMemory(Files().wavBytes, nullptr, kSoundFileRead);
    benchmark::DoNotOptimize(DecodeAll(file));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Files().wavBytes.size()));
}
BENCHMARK(BM_WaveRead60s)->Unit(benchmark::kMillisecond);

bool DecodeJpeg(const std::string& jpeg) {
  SImageRGBA image;
  std::string error;
  if (!ImageDecoder::Decode(reinterpret_cast<const uint8_t*>(jpeg.data()), jpeg.size(), image,
                            &error))
    return SideFails("the JPEG did not decode: " + error);
  return true;
}

void MeasurePictures() {
  const std::string plain = vt::test::MakeJpeg(2048, 1024, {});
  const std::string costly = vt::test::MakeJpeg(2048, 1024, {}, {true, 100, true});
  PrintRatio(
      "costly vs plain JPEG of 2048 x 1024 pixels",
      InterleaveOnCpu(
          SmokeRounds(9), [&] { return DecodeJpeg(costly); }, [&] { return DecodeJpeg(plain); }),
      "the cost a picture's pixels do not tell");
  const std::string huge = vt::test::MakeJpeg(4096, 2047, {}, {true, 100, true});
  vt::image::CPictureDecodes& decodes = vt::image::CPictureDecodes::Instance();
  const auto start = std::chrono::steady_clock::now();
  auto pending = decodes.Start(std::vector<uint8_t>(huge.begin(), huge.end()), "costly.jpg",
                               vt::limits::LocationPicture());
  decodes.AwaitWhole(*pending);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (pending->Decoded()) {
    std::printf("costly 4096 x 2047 JPEG: decoded whole in %.0f ms, within the %lld ms deadline\n",
                ms, vt::limits::kMaxPictureDecodeMilliseconds);
    return;
  }
  std::printf("costly 4096 x 2047 JPEG: given up after %.0f ms (deadline %lld ms, goal <= %.0f "
              "ms): %s\n",
              ms, vt::limits::kMaxPictureDecodeMilliseconds,
              vt::limits::kMaxPictureDecodeMilliseconds * 1.1, pending->Error().c_str());
}

} // namespace

int main(int argc, char** argv) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MeasurePictures();
  if (g_ourSeconds > 0 && g_oggdecSeconds > 0)
    std::printf("60 s Ogg Vorbis: ours %.1f ms, oggdec %.1f ms: speed ratio %.2fx (goal >= 0.9x)\n",
                g_ourSeconds * 1000, g_oggdecSeconds * 1000, g_oggdecSeconds / g_ourSeconds);
  std::error_code ignored;
  if (!Files().folder.empty()) fs::remove_all(Files().folder, ignored);
  return BenchExitCode();
}
