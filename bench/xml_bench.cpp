// Reading a large XML file through the cursor, every attribute visited with the typed getters
// readers use, against the parser's own parse of the same bytes; and the same file with one
// character reference against the file without it. Both ratios are measured at the end by
// interleaving the two sides in one run and taking medians:
//   cursor read / parser parse                          goal at most 2.2
// Both measure warm (bench/WarmHeap.h): the memory a parse frees is kept for the next, so no
// round pays page faults for it; the faults a side still takes are printed apart. Each side is
// timed by the processor time of the thread, which a loaded machine does not stretch.
//   checked parse with a reference / without one        goal at most 1.05 (the reference is
//                                                       decoded, nothing else is paid for it)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "Interleaved.h"
#include "foundation/XmlFile.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"

namespace {

constexpr int kGroups = 200;
constexpr int kItemsPerGroup = 99; // 200 groups + 19,800 items = 20,000 elements

// About 3 MB: groups of clip-like items with the attribute kinds the game files use.
const std::string& GeneratedXml() {
  static const std::string text = [] {
    std::string xml = "<Game>\n";
    char line[512];
    for (int g = 0; g < kGroups; ++g) {
      std::snprintf(line, sizeof line, "  <Group id=\"group_%04d\" name=\"Group number %d\">\n", g,
                    g);
      xml += line;
      for (int i = 0; i < kItemsPerGroup; ++i) {
        const int n = g * kItemsPerGroup + i;
        std::snprintf(line, sizeof line,
                      "    <Item id=\"item_%06d\" name=\"Jerry %d\" x=\"%d\" y=\"%d\" "
                      "scale=\"%d.250000\" color=\"%x\" frames=\"%d %d %d %d\" "
                      "text=\"&lt;say&gt; hi %d\"/>\n",
                      n, n, n % 800, -(n % 600), n % 7, n * 2654435761u, n, n + 1, n + 2, n + 3, n);
        xml += line;
      }
      xml += "  </Group>\n";
    }
    xml += "</Game>\n";
    return xml;
  }();
  return text;
}

// The same file with one character reference in the first item's text, the same length.
const std::string& GeneratedXmlWithReference() {
  static const std::string text = [] {
    std::string xml = GeneratedXml();
    const size_t at = xml.find("text=\"&lt;say&gt; hi ");
    xml.replace(at + 6, 5, "&#65;"); // "&lt;s" becomes "A" after decoding: same byte count
    return xml;
  }();
  return text;
}

struct SItem {
  std::string id, name, text;
  int x = 0, y = 0, color = 0;
  float scale = 0.0f;
  CIntList frames;
};

// Reads the whole file by the reading protocol; returns a checksum so nothing is optimised out.
long ReadThroughCursor(const std::string& xml) {
  CXmlFile file;
  if (file.LoadFromBuffer(std::string_view(xml), "Game") != XML_SUCCESS) return -1;
  long checksum = 0;
  SItem item;
  const int groups = file.CountChildren();
  for (int g = 0; g < groups; ++g) {
    file.NextElement();
    std::string groupId, groupName;
    file.GetStringAttribute("id", &groupId);
    file.GetStringAttribute("name", &groupName);
    const int items = file.CountChildren();
    for (int i = 0; i < items; ++i) {
      file.NextElement();
      file.GetStringAttribute("id", &item.id);
      file.GetStringAttribute("name", &item.name);
      file.GetIntAttribute("x", &item.x);
      file.GetIntAttribute("y", &item.y);
      file.GetFloatAttribute("scale", &item.scale);
      file.GetHexAttribute("color", &item.color);
      file.GetIntList("frames", &item.frames);
      file.GetStringAttribute("text", &item.text);
      checksum += item.x + item.y + static_cast<long>(item.frames.size()) +
                  static_cast<long>(item.text.size());
      file.EndElement();
    }
    file.EndElement();
  }
  return checksum;
}

bool ParseOnly(const std::string& xml) {
  vt::xml::Document document;
  return document.ParseBufferUnchecked(xml.data(), xml.size());
}

bool ParseChecked(const std::string& xml) {
  vt::xml::Document document;
  return document.ParseBuffer(xml.data(), xml.size(), nullptr);
}

bool LoadChecked(const std::string& xml) {
  CXmlFile file;
  return file.LoadFromBuffer(std::string_view(xml), "Game") == XML_SUCCESS;
}

void SetBytes(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(GeneratedXml().size()));
}

void BM_ParserParse(benchmark::State& state) {
  const std::string& xml = GeneratedXml();
  for (auto _ : state) benchmark::DoNotOptimize(ParseOnly(xml));
  SetBytes(state);
}
BENCHMARK(BM_ParserParse)->Unit(benchmark::kMillisecond);

void BM_LayerParseWithChecks(benchmark::State& state) {
  const std::string& xml = GeneratedXml();
  for (auto _ : state) benchmark::DoNotOptimize(ParseChecked(xml));
  SetBytes(state);
}
BENCHMARK(BM_LayerParseWithChecks)->Unit(benchmark::kMillisecond);

void BM_CursorReadEveryAttribute(benchmark::State& state) {
  const std::string& xml = GeneratedXml();
  for (auto _ : state) benchmark::DoNotOptimize(ReadThroughCursor(xml));
  SetBytes(state);
}
BENCHMARK(BM_CursorReadEveryAttribute)->Unit(benchmark::kMillisecond);

void BM_CheckedParseWithAReference(benchmark::State& state) {
  const std::string& xml = GeneratedXmlWithReference();
  for (auto _ : state) benchmark::DoNotOptimize(LoadChecked(xml));
  SetBytes(state);
}
BENCHMARK(BM_CheckedParseWithAReference)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  const std::string& xml = GeneratedXml();
  if (ReadThroughCursor(xml) < 0) {
    std::printf("the generated XML did not load\n");
    return 1;
  }
  if (!LoadChecked(GeneratedXmlWithReference())) {
    std::printf("the generated XML with a character reference did not load\n");
    return 1;
  }
  std::printf("XML: %.2f MB, %d elements\n", static_cast<double>(xml.size()) / 1e6,
              kGroups * (kItemsPerGroup + 1));
  const SInterleaved cursor = InterleaveOnCpu(
      21, [&] { benchmark::DoNotOptimize(ReadThroughCursor(xml)); },
      [&] { benchmark::DoNotOptimize(ParseOnly(xml)); });
  PrintRatio("cursor read of every attribute / parser parse", cursor, "goal <= 2.2x");
  const auto faultsOf = [](auto&& work) {
    const long before = MinorFaults();
    work();
    return MinorFaults() - before;
  };
  std::printf("  page faults of one round: cursor read %ld, parser parse %ld\n",
              faultsOf([&] { benchmark::DoNotOptimize(ReadThroughCursor(xml)); }),
              faultsOf([&] { benchmark::DoNotOptimize(ParseOnly(xml)); }));
  const SInterleaved reference = InterleaveOnCpu(
      21, [&] { benchmark::DoNotOptimize(LoadChecked(GeneratedXmlWithReference())); },
      [&] { benchmark::DoNotOptimize(LoadChecked(xml)); });
  PrintRatio("checked parse with one character reference / without", reference, "goal <= 1.05x");
  return BenchExitCode();
}
