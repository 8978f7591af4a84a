// Route finding on walk grids of 80 x 60, 160 x 60 and 240 x 60 cells (locations 800, 1600
// and 2400 pixels wide): an open field crossed corner to corner, a serpentine maze whose only
// route runs through every corridor, and a boxed-in target that the search must give up on
// after flooding everything. The game's `CPathFinder` against the plain reference search on
// the same inputs (their paths must be identical), timed interleaved, medians printed with
// the ratio. Goals: at least 30x faster on the maze and the unreachable target, at most
// 20 microseconds on the open field at 240 x 60.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/scene/PathFinderLiteral.h"
#include "../tests/scene/PathGrids.h"
#include "scene/PathFinder.h"
#include "Interleaved.h"

namespace {

using vt::test::CLiteralPathFinder;
using vt::test::SWalkGrid;

struct SCase {
  std::string name;
  SWalkGrid grid;
  int targetX, targetY;
  float fromX, fromY;
};

std::vector<SCase> Cases() {
  std::vector<SCase> cases;
  for (int columns : {80, 160, 240}) {
    const int width = columns * 10;
    const std::string size = std::to_string(columns) + "x60";
    cases.push_back({"open " + size, SWalkGrid(columns, 60, 1), width - 15, 585, 15.f, 15.f});
    cases.push_back(
        {"maze " + size, vt::test::SerpentineGrid(columns, 60, 2), 15, 585, 15.f, 15.f});
    SWalkGrid boxed(columns, 60, 1);
    vt::test::BoxIn(boxed, columns - 3, 57);
    cases.push_back({"unreachable " + size, boxed, width - 25, 575, 15.f, 15.f});
  }
  return cases;
}

bool RunGame(const SCase& c, std::vector<SGridCell>& path) {
  return CPathFinder::GetInstance()->FindPath(c.targetX, c.targetY, c.fromX, c.fromY, path,
                                              c.grid.cells, c.grid.columns, c.grid.rows, 10);
}

bool RunLiteral(const SCase& c, std::vector<SGridCell>& path) {
  return CLiteralPathFinder::FindPath(c.targetX, c.targetY, c.fromX, c.fromY, path, c.grid.cells,
                                      c.grid.columns, c.grid.rows, 10);
}

void BM_FindPath(benchmark::State& state) {
  static const std::vector<SCase> cases = Cases();
  const SCase& c = cases[size_t(state.range(0))];
  state.SetLabel(c.name);
  std::vector<SGridCell> path;
  for (auto _ : state) benchmark::DoNotOptimize(RunGame(c, path));
}
BENCHMARK(BM_FindPath)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

// Processor time, so that other programs sharing the machine weigh less.
template <class F> double Microseconds(F&& work) {
  const std::clock_t start = std::clock();
  work();
  return 1e6 * double(std::clock() - start) / CLOCKS_PER_SEC;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  bool identical = true;
  std::printf("%-18s %7s %12s %12s %9s\n", "case", "points", "plain us", "game us", "plain/game");
  for (const SCase& c : Cases()) {
    std::vector<SGridCell> game, literal;
    const bool foundGame = RunGame(c, game), foundLiteral = RunLiteral(c, literal);
    if (foundGame != foundLiteral || (foundLiteral && game != literal)) identical = false;
    // The game's search is repeated inside each sample so the clock resolves it.
    const int repeat = c.name.rfind("maze", 0) == 0 ? 5 : 200;
    std::vector<double> plain, fast;
    const int rounds = SmokeRounds(c.name.rfind("open", 0) == 0 ? 41 : 11);
    for (int round = 0; round < rounds; ++round) {
      plain.push_back(Microseconds([&] { benchmark::DoNotOptimize(RunLiteral(c, literal)); }));
      fast.push_back(Microseconds([&] {
                       for (int i = 0; i < repeat; ++i) benchmark::DoNotOptimize(RunGame(c, game));
                     }) /
                     repeat);
    }
    const double p = Median(plain), g = Median(fast);
    std::printf("%-18s %7zu %12.1f %12.2f %9.1fx\n", c.name.c_str(), game.size(), p, g, p / g);
  }
  std::printf("paths identical to the plain search: %s\n", identical ? "yes" : "NO");
  benchmark::Shutdown();
  return identical ? 0 : 1;
}
