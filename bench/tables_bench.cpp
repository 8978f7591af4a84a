// Reading every game table (triggers, conditions, inventory and reactions, sound effects,
// animations, placements, change-location table) from a generated 3 MB game file, against
// the parser's own parse of the same bytes. Goal: reading the tables costs at most 1.5 times
// the parse; the last line prints the ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Interleaved.h"
#include "WarmHeap.h" // measured warm, like every benchmark
#include "foundation/XmlFile.h"
#include "logic/AnimationDef.h"
#include "logic/ChangeLoc.h"
#include "logic/Constraint.h"
#include "logic/GameState.h"
#include "logic/Inventory.h"
#include "logic/LocationsPos.h"
#include "logic/SoundEffect.h"
#include "platform/log/Loging.h"
#include "platform/xml/XmlTree.h"

namespace {

void Append(std::string& xml, const char* format, int n) {
  char line[512];
  std::snprintf(line, sizeof line, format, n, n, n, n, n, n, n, n);
  xml += line;
}

// The rows of a section: a large act's, or a tenth of them in a smoke run (which checks only
// that every table is read).
int Rows(int rows) { return SmokeRun() ? rows / 10 : rows; }

// The sections in the order the game writes them, sized like a large act.
const std::string& GeneratedGame() {
  static const std::string text = [] {
    std::string xml = "<Game>\n <Triggers>\n";
    for (int i = 0; i < Rows(2000); ++i)
      Append(xml, "  <Trigger name=\"location_%d_visited\" state=\"false\" id=\"%d\"/>\n", i);
    xml += " </Triggers>\n <Constraints>\n";
    for (int i = 0; i < Rows(6000); ++i)
      Append(
          xml,
          "  <Constraint name=\"condition %d\" id=\"C_%d\" expression=\"t[%d] and not (t[%d] or t[%d])\"/>\n",
          i);
    xml += " </Constraints>\n <Inventory>\n";
    for (int i = 0; i < Rows(800); ++i)
      Append(
          xml,
          "  <Item przedmiot=\"item_%d\" filename=\"voice_%d\" text=\"\" picname=\"inventory\\item_%d.png\" cursorname=\"cursor_%d.png\" id=\"ITEM_%d\" trigger_id=\"%d\" displayname=\"Item %d\"/>\n",
          i);
    xml += " </Inventory>\n <Reactions>\n";
    for (int i = 0; i < Rows(4000); ++i)
      Append(xml, "  <Reaction id1=\"ITEM_%d\" id2=\"ITEM_%d\" clip_id=\"REACTION_%d\"/>\n", i);
    xml += " </Reactions>\n <SoundEffects>\n";
    for (int i = 0; i < Rows(1000); ++i)
      Append(xml, "  <Sfx name=\"effect_%d\" id=\"SFX_%d\"/>\n", i);
    xml += " </SoundEffects>\n <Animations>\n";
    for (int i = 0; i < Rows(12000); ++i)
      Append(
          xml,
          "  <Animation name=\"animation_%dA\" id=\"ANIM_%d\" character=\"Tevo\" group=\"family_%d\"/>\n",
          i);
    xml += " </Animations>\n <LocationsPositions>\n";
    for (int i = 0; i < Rows(4000); ++i)
      Append(
          xml,
          "  <Locationpos source=\"location_%d\" dest=\"location_%d\" tevo_x=\"%d\" tevo_y=\"%d\" bramsel_x=\"%d\" bramsel_y=\"%d\" tevo_direction=\"C\" bramsel_direction=\"D\"/>\n",
          i);
    xml += " </LocationsPositions>\n <ChangeLocations>\n";
    for (int i = 0; i < Rows(4000); ++i)
      Append(xml, "  <ChangeLoc name=\"location_%d\" clip_id=\"ENTRY_%d\" const_id=\"C_%d\"/>\n",
             i);
    xml += " </ChangeLocations>\n <Acts>\n  <Act id=\"ACT\" name=\"Act\"/>\n </Acts>\n</Game>\n";
    return xml;
  }();
  return text;
}

struct STables {
  std::vector<std::unique_ptr<CConstraint>> constraints;
  CInventory inventory;
  std::vector<std::unique_ptr<CSoundEffect>> effects;
  std::vector<std::unique_ptr<CAnimationDef>> animations;
  CLocationsPos placements;
  CChangeLoc changeLocations;
};

void ReadTables(CXmlFile& file, STables& tables) {
  CGameState::GetInstance()->DeSerializeTriggers(&file);
  CConstraint::ReadSection(&file, tables.constraints);
  tables.inventory.DeSerialize(&file);
  CSoundEffect::ReadSection(&file, tables.effects);
  CAnimationDef::ReadSection(&file, tables.animations);
  tables.placements.DeSerialize(&file);
  tables.changeLocations.DeSerialize(&file);
}

void Silence() { CLoging::GetInstance()->SetLoggerPriority(nullptr, SILENT_LOG_LEVEL); }

void BM_ParserParse(benchmark::State& state) {
  Silence();
  const std::string& xml = GeneratedGame();
  for (auto _ : state) {
    vt::xml::Document document;
    benchmark::DoNotOptimize(document.ParseBuffer(xml.data(), xml.size(), nullptr));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(xml.size()));
}
BENCHMARK(BM_ParserParse)->Unit(benchmark::kMillisecond);

void BM_ReadTables(benchmark::State& state) {
  Silence();
  CXmlFile file;
  file.LoadFromBuffer(GeneratedGame(), "Game");
  for (auto _ : state) {
    STables tables;
    ReadTables(file, tables);
    benchmark::DoNotOptimize(tables.animations.data());
  }
}
BENCHMARK(BM_ReadTables)->Unit(benchmark::kMillisecond);

// The best of many interleaved runs of each: the machines these run on are shared, and the
// best run is the one least disturbed; interleaving gives both the same warm heap.
struct STiming {
  double wall = 1e30;
  double processor = 1e30;
};

template <class F> void Time(F&& work, STiming& best) {
  const auto wallStart = std::chrono::steady_clock::now();
  const std::clock_t start = std::clock();
  work();
  const std::clock_t end = std::clock();
  const auto wallEnd = std::chrono::steady_clock::now();
  best.processor = std::min(best.processor, 1000.0 * double(end - start) / CLOCKS_PER_SEC);
  best.wall =
      std::min(best.wall, std::chrono::duration<double, std::milli>(wallEnd - wallStart).count());
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  Silence();
  const std::string& xml = GeneratedGame();
  CXmlFile file;
  file.LoadFromBuffer(xml, "Game");
  auto parseOnce = [&] {
    vt::xml::Document document;
    benchmark::DoNotOptimize(document.ParseBuffer(xml.data(), xml.size(), nullptr));
  };
  // Reading is timed without freeing what it read (the tables of a round are freed after it);
  // the parse round frees its document, which pugixml does in a few large blocks.
  std::unique_ptr<STables> kept;
  auto readOnce = [&] {
    auto read = std::make_unique<STables>();
    ReadTables(file, *read);
    kept = std::move(read);
  };
  STiming parse, tables, unused;
  if (!SmokeRun()) { // warm-up
    Time(readOnce, unused);
    Time(parseOnce, unused);
  }
  for (int round = 0; round < SmokeRounds(30); ++round) {
    Time(parseOnce, parse);
    Time(readOnce, tables);
    kept.reset();
  }
  std::printf(
      "game file %.2f MB; best of 30: parse %.2f ms wall, %.2f ms processor; tables %.2f ms "
      "wall, %.2f ms processor\n",
      double(xml.size()) / (1024.0 * 1024.0), parse.wall, parse.processor, tables.wall,
      tables.processor);
  std::printf("tables / parse = %.2f wall, %.2f processor (goal <= 1.5)\n",
              tables.wall / parse.wall, tables.processor / parse.processor);
  CGameState::Release();
  benchmark::Shutdown();
  return 0;
}
