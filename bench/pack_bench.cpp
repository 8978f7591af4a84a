// Reading the game's files from a pack against reading the same files from a folder, and
// listing folders of a pack.
//
// Goals: reading 1,000 small files from a pack takes at most 1.5 times as long as reading them
// from a folder; listing a folder of the pack takes well under a millisecond.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "Interleaved.h" // BenchFailed; measured warm, like every benchmark
#include "foundation/ResourcePacks.h"
#include "packer/Packer.h"
#include "platform/log/Loging.h"

namespace stdfs = std::filesystem;

namespace {

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;

// 1,000 files of 200 to 4,000 bytes in ten folders, half XML (deflated in the pack), half
// PNG-like noise (stored), laid out both as a folder and as a pack.
struct SData {
  stdfs::path root;
  stdfs::path folder;
  stdfs::path pack;
  std::vector<std::string> names; // relative, '/' separators

  SData() {
    root = stdfs::temp_directory_path() / ("vt_pack_bench." + std::to_string(::getpid()));
    folder = root / "data";
    pack = root / "graphics.pac";
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int f = 0; f < kFolders; ++f) {
      std::string dir = "locations/loc" + std::to_string(f);
      stdfs::create_directories(folder / dir);
      for (int i = 0; i < kFilesPerFolder; ++i) {
        bool xml = i % 2 == 0;
        std::string name = dir + "/file" + std::to_string(i) + (xml ? ".xml" : ".png");
        size_t size = 200 + next() % 3800;
        std::string bytes;
        bytes.reserve(size);
        while (bytes.size() < size)
          bytes += xml ? "<Hotpoint id=\"h" + std::to_string(bytes.size()) + "\" x=\"12\"/>\n"
                       : std::string(1, char(next() >> 24));
        bytes.resize(size);
        std::FILE* file = std::fopen((folder / name).c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        names.push_back(name);
      }
    }
    vt::packer::BuildPack(folder, pack);
  }
  ~SData() {
    std::error_code ignored;
    stdfs::remove_all(root, ignored);
  }
};

SData& Data() {
  static SData data;
  return data;
}

// Reads every file once; returns the bytes read.
size_t ReadAll(CPackReader& reader) {
  size_t total = 0;
  for (const std::string& name : Data().names) {
    void* bytes = nullptr;
    int size = 0;
    if (reader.ReadFile(name.c_str(), &bytes, &size)) total += size_t(size);
    CPackReader::FreeBuffer(bytes);
  }
  return total;
}

// A reader over the pack (pack first), or over the folder alone.
void Prepare(CPackReader& reader, bool usePack) {
  if (usePack) {
    reader.Load(Data().pack.c_str());
    reader.SetCurrentDir(Data().root.c_str()); // the pack's folder: names go to the pack
  } else {
    reader.SetCurrentDir(Data().folder.c_str());
  }
}

void BM_Read1000FromPack(benchmark::State& state) {
  CPackReader reader;
  Prepare(reader, true);
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(reader));
  state.counters["files"] = double(Data().names.size());
}
BENCHMARK(BM_Read1000FromPack)->Unit(benchmark::kMillisecond);

void BM_Read1000FromFolder(benchmark::State& state) {
  CPackReader reader;
  Prepare(reader, false);
  for (auto _ : state) benchmark::DoNotOptimize(ReadAll(reader));
  state.counters["files"] = double(Data().names.size());
}
BENCHMARK(BM_Read1000FromFolder)->Unit(benchmark::kMillisecond);

void BM_OpenPack(benchmark::State& state) {
  for (auto _ : state) {
    CPackReader reader;
    benchmark::DoNotOptimize(reader.Load(Data().pack.c_str()));
  }
}
BENCHMARK(BM_OpenPack)->Unit(benchmark::kMillisecond);

// One folder of 100 files through the reader (pack first).
void BM_ListOneFolderOfPack(benchmark::State& state) {
  CPackReader reader;
  Prepare(reader, true);
  for (auto _ : state) benchmark::DoNotOptimize(reader.ListFiles("locations/loc3"));
}
BENCHMARK(BM_ListOneFolderOfPack)->Unit(benchmark::kMicrosecond);

// Every folder of the pack, top down, through the reader: the whole pack listed.
size_t ListWholePack(CPackReader& reader, const std::string& folder) {
  size_t count = 0;
  for (const std::string& name : reader.ListFiles(folder.c_str())) {
    ++count;
    if (name.back() == '/')
      count +=
          ListWholePack(reader, folder.empty() ? name.substr(0, name.size() - 1)
                                               : folder + "/" + name.substr(0, name.size() - 1));
  }
  return count;
}

void BM_ListWholePack(benchmark::State& state) {
  CPackReader reader;
  Prepare(reader, true);
  size_t count = 0;
  for (auto _ : state) benchmark::DoNotOptimize(count = ListWholePack(reader, ""));
  state.counters["names"] = double(count);
}
BENCHMARK(BM_ListWholePack)->Unit(benchmark::kMicrosecond);

// The median of several timed runs of one full read, in seconds.
// Why a side cannot be measured: the files its reader could not read; empty when it read all.
std::string Unreadable(bool usePack) {
  CPackReader reader;
  Prepare(reader, usePack);
  size_t missing = 0;
  for (const std::string& name : Data().names) {
    void* bytes = nullptr;
    int size = 0;
    if (!reader.ReadFile(name.c_str(), &bytes, &size)) ++missing;
    CPackReader::FreeBuffer(bytes);
  }
  if (missing == 0) return {};
  return std::string("the ") + (usePack ? "pack" : "folder") + " side could not read " +
         std::to_string(missing) + " of " + std::to_string(Data().names.size()) + " files";
}

double MedianReadSeconds(bool usePack) {
  CPackReader reader;
  Prepare(reader, usePack);
  if (!SmokeRun()) ReadAll(reader); // warm up
  std::vector<double> runs;
  for (int i = 0; i < SmokeRounds(15); ++i) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ReadAll(reader));
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

double MedianWholeListingSeconds() {
  CPackReader reader;
  Prepare(reader, true);
  std::vector<double> runs;
  for (int i = 0; i < SmokeRounds(101); ++i) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ListWholePack(reader, ""));
    runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(runs.begin(), runs.end());
  return runs[runs.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  Data();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const bool usePack : {true, false})
    if (const std::string why = Unreadable(usePack); !why.empty()) {
      BenchFailed("pack/folder ratio: no figures: " + why);
      CLoging::Release();
      return BenchExitCode();
    }
  const double pack = MedianReadSeconds(true);
  const double folder = MedianReadSeconds(false);
  const double listing = MedianWholeListingSeconds();
  std::printf("\nReading %zu files: pack %.2f ms, folder %.2f ms, pack/folder ratio %.2f "
              "(goal at most 1.5)\n",
              Data().names.size(), pack * 1e3, folder * 1e3, pack / folder);
  std::printf("Listing the whole pack (%d folders, %zu files): %.1f us (goal well under 1 ms)\n",
              kFolders + 2, Data().names.size(), listing * 1e6);
  CLoging::Release();
  return BenchExitCode();
}
