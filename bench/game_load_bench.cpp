// Loading a generated act of realistic size from bytes in memory, against two floors measured
// on the same bytes:
//   - the owned-strings floor: the parser's parse, then every attribute value and text copied
//     into owned strings of plain structs (one per element, its children in a vector). A game
//     model that owns its texts cannot cost less; goal: load at most 1.5x this floor for 500
//     and for 2,000 clips;
//   - the parser's own parse, printed for reference.
// Each side is timed by the processor time of the thread, and measures warm (bench/WarmHeap.h).
// At the end, each side interleaved with the other in one run (medians), it prints these
// ratios for each size and the ratio of the larger load to the smaller (goal: at most 4.5 for
// four times the content).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "foundation/XmlFile.h"
#include "logic/Game.h"
#include "logic/GameState.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"

namespace {

// One element of a clip, with every attribute written as an editor would.
void AddElement(std::string& xml, int clip, int index) {
  const std::string n = std::to_string(clip) + "_" + std::to_string(index);
  switch (index % 4) {
  case 0:
    xml += "<ClipAnimation animationID=\"TEVO_TALK_" + std::to_string(index % 7) +
           "\" wavename=\"talk_" + n + "\" text=\"A line of speech number " + n +
           ".\" sfx=\"\" params=\"\" popup=\"POPUP_SPEAK\" groupelem=\"\" character=\"Tevo\"/>";
    break;
  case 1:
    xml += "<ClipAction actionID=\"A" + n +
           "\" name=\"podejsc do hp\" params=\"\" sfx=\"\" wave=\"\" text=\"\" popup=\"\" "
           "groupelem=\"A\" character=\"Tevo\"/>";
    break;
  case 2:
    xml += "<ClipAction actionID=\"B" + n + "\" name=\"settrigger\" params=\"" +
           std::to_string(index) +
           ", true\" sfx=\"\" wave=\"\" text=\"\" popup=\"\" groupelem=\"\" "
           "character=\"Bramsel\"/>";
    break;
  default:
    xml += "<ClipAnimation animationID=\"BRAMSEL_TALK\" wavename=\"answer_" + n +
           "\" text=\"An answer, number " + n +
           ".\" sfx=\"step\" params=\",true\" popup=\"POPUP_THINK\" groupelem=\"B0.5\" "
           "character=\"Bramsel\"/>";
  }
}

void AddClip(std::string& xml, int& clip, int elements, const char* n) {
  const std::string id = "CLIP_" + std::to_string(clip);
  xml += "<Clip id=\"" + id + "\" name=\"clip " + std::to_string(clip) +
         "\" constraintID=\"\" S=\"0\" N=\"" + n + "\" g=\"100\" G=\"100\">";
  for (int e = 0; e < elements; ++e) AddElement(xml, clip, e);
  xml += "</Clip>";
  ++clip;
}

// An act of `clips` clips with ten elements each: locations of two own clips and eight
// hotpoints, each with two rules of three clips.
std::string GenerateAct(int clips) {
  std::string xml = "<Game><Triggers>";
  for (int t = 1; t <= 200; ++t)
    xml += "<Trigger name=\"t" + std::to_string(t) + "\" state=\"false\" id=\"" +
           std::to_string(t) + "\"/>";
  xml +=
      "</Triggers><Constraints><Constraint name=\"c\" id=\"C\" expression=\"not t[1]\"/></Constraints>";
  xml += "<Animations>";
  for (int a = 0; a < 7; ++a)
    xml += "<Animation name=\"tevo_talk\" id=\"TEVO_TALK_" + std::to_string(a) +
           "\" character=\"Tevo\" group=\"plain\"/>";
  xml += "</Animations><Clips groupname=\"Standard Clips\">";
  int clip = 0;
  AddClip(xml, clip, 10, "1,X");
  xml +=
      "</Clips><BramselClips id=\"Bramsel\"/><TevoClips id=\"Tevo\"/><Acts><Act id=\"ACT\" name=\"Act\">";
  for (int location = 0; clip < clips; ++location) {
    const std::string name = "loc" + std::to_string(location);
    xml += "<Location name=\"" + name + "\" displayname=\"Location\"><Clips>";
    AddClip(xml, clip, 10, "1,X");
    AddClip(xml, clip, 10, "1,X");
    xml += "</Clips><Hotpoints>";
    for (int h = 0; h < 8 && clip < clips; ++h) {
      xml += "<Hotpoint id=\"ACT\\" + name + "\\hp" + std::to_string(h) + "\" name=\"Thing\">";
      for (const char* affector : {"OKO", "REKA"}) {
        xml +=
            std::string("<HotpointClip affector=\"") + affector + "\" MAXCLICKS=\"3\" RENEW=\"2\">";
        AddClip(xml, clip, 10, "1");
        AddClip(xml, clip, 10, "2,X");
        AddClip(xml, clip, 10, "2,X");
        xml += "</HotpointClip>";
      }
      xml += "</Hotpoint>";
    }
    xml += "</Hotpoints></Location>";
  }
  xml += "</Act></Acts></Game>";
  return xml;
}

const std::string& Act(int clips) {
  static const std::string small = GenerateAct(500);
  static const std::string large = GenerateAct(2000);
  return clips == 500 ? small : large;
}

void Load(const std::string& xml) {
  CGame::GetInstance()->LoadGameFromBuffer(xml.data(), xml.size(), "bench.xml", "", false);
}

void Parse(const std::string& xml) {
  vt::xml::Document document;
  benchmark::DoNotOptimize(document.ParseBufferUnchecked(xml.data(), xml.size()));
}

// The owned-strings floor: what an element's reading cannot do without.
struct SOwnedElement {
  std::vector<std::string> values; // every attribute's value, in document order
  std::string text;                // the element's own text
  std::vector<SOwnedElement> children;
};

void CopyElement(const vt::xml::Node& element, SOwnedElement& into) {
  const vt::xml::AttributeList attributes(element);
  into.values.reserve(attributes.size());
  for (size_t i = 0; i < attributes.size(); ++i) into.values.emplace_back(attributes[i].value);
  for (vt::xml::Node child = element.FirstChild(); !child.IsNull(); child = child.NextSibling()) {
    if (child.Kind() == vt::xml::NodeKind::Element)
      CopyElement(child, into.children.emplace_back());
    else if (child.Kind() == vt::xml::NodeKind::Text)
      into.text += child.Text();
  }
}

void OwnedStrings(const std::string& xml) {
  vt::xml::Document document;
  benchmark::DoNotOptimize(document.ParseBufferUnchecked(xml.data(), xml.size()));
  SOwnedElement root;
  CopyElement(document.RootElement(), root);
  benchmark::DoNotOptimize(root.children.data());
}

// The cursor's own parse, with its encoding and structure checks: the part of a load that
// is not the game model's reading.
void CheckedParse(const std::string& xml) {
  CXmlFile file;
  benchmark::DoNotOptimize(file.LoadFromBuffer(std::string_view(xml), "Game"));
}

void BM_LoadGame(benchmark::State& state) {
  const std::string& xml = Act(static_cast<int>(state.range(0)));
  for (auto _ : state) Load(xml);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
  state.counters["bytes"] = static_cast<double>(xml.size());
}
BENCHMARK(BM_LoadGame)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ParseOnly(benchmark::State& state) {
  const std::string& xml = Act(static_cast<int>(state.range(0)));
  for (auto _ : state) Parse(xml);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseOnly)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_OwnedStringsFloor(benchmark::State& state) {
  const std::string& xml = Act(static_cast<int>(state.range(0)));
  for (auto _ : state) OwnedStrings(xml);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_OwnedStringsFloor)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void PrintRatios() {
  constexpr int kRounds = 31;
  for (const int clips : {500, 2000}) {
    if (SmokeRun() && clips != 500) continue; // a smoke run measures the smaller act only
    const std::string& xml = Act(clips);
    const std::string act =
        "act of " + std::to_string(clips) + " clips (" + std::to_string(xml.size()) + " bytes)";
    const SInterleaved floor = InterleaveOnCpu(
        kRounds, [&] { Load(xml); }, [&] { OwnedStrings(xml); });
    PrintRatio((act + ": load / owned-strings floor").c_str(), floor, "goal <= 1.5x");
    const SInterleaved load = InterleaveOnCpu(
        kRounds, [&] { Load(xml); }, [&] { Parse(xml); });
    PrintRatio((act + ": load / parse").c_str(), load, "for reference");
    const SInterleaved owned = InterleaveOnCpu(
        kRounds, [&] { OwnedStrings(xml); }, [&] { Parse(xml); });
    PrintRatio("  the owned-strings floor / parse", owned, "for reference");
    const SInterleaved checked = InterleaveOnCpu(
        kRounds, [&] { CheckedParse(xml); }, [&] { Parse(xml); });
    PrintRatio("  of which the cursor's checked parse / parse", checked, "no goal");
  }
  const SInterleaved scaling = InterleaveOnCpu(
      kRounds, [] { Load(Act(2000)); }, [] { Load(Act(500)); });
  PrintRatio("load of 2000 clips / load of 500 clips", scaling, "goal <= 4.5x");
}

} // namespace

int main(int argc, char** argv) {
  CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL);
  CLoging::GetInstance()->SetLoggerPriority("Astel", SILENT_LOG_LEVEL);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  PrintRatios();
  benchmark::Shutdown();
  CGame::Release();
  CGameState::Release();
  return BenchExitCode();
}
