// The path finder: its edge cases on grids drawn in the test, the invariants of every route,
// and the property that matters most: the game's finder gives exactly the path of the plain
// reference (PathFinderLiteral.h) on thousands of random grids, mazes and unreachable targets,
// reusing its buffers without allocating.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>

#include "PathFinderLiteral.h"
#include "PathGrids.h"
#include "scene/PathFinder.h"

namespace {

// Atomic because the replaced operator new serves the whole program and may run on any thread. Its
// constant initializer takes effect before any dynamic initialization, so allocations made by
// static constructors are counted correctly too.
std::atomic<long> g_allocations{0};

} // namespace

// Counts allocations, so a test can show that a search makes none.
void* operator new(size_t bytes) {
  // Relaxed order is enough: only the total matters, and no other data is published through it.
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc may return null for zero bytes, which would look like running out of memory, so at
  // least one byte is asked for. The standard library's default new[] calls this function as well,
  // so arrays are counted.
  if (void* p = std::malloc(bytes ? bytes : 1)) return p;
  throw std::bad_alloc();
}
// Has to be replaced together with operator new, because the memory comes from malloc and must go
// back through free.
void operator delete(void* p) noexcept { std::free(p); }
// The compiler may call this form when it knows the object's size; free does not need it.
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

using vt::test::CLiteralPathFinder;
using vt::test::GridFromArt;
using vt::test::SWalkGrid;

// Pixels per cell in all the searches here, so pixel 25 lies in cell 2.
constexpr int kCell = 10;

// Turns a route into text such as (3,3)(0,0), so a failed comparison prints both routes in full.
// An empty route gives an empty string.
std::string Describe(const std::vector<SGridCell>& path) {
  std::string text;
  for (const auto& c : path)
    text += "(" + std::to_string(c.column) + "," + std::to_string(c.row) + ")";
  return text;
}

// Pixel centre of a cell.
int Centre(int cell) { return cell * kCell + kCell / 2; }

struct SFindResult {
  bool found = false;
  std::vector<SGridCell> path;
};

// Searches between the centres of two cells. It goes through the shared finder instance, so each
// search also runs on buffers left over from earlier ones, and stale data in them would show up as
// a wrong route.
SFindResult Find(const SWalkGrid& grid, int fromCol, int fromRow, int toCol, int toRow) {
  SFindResult result;
  result.path = {{99, 99}}; // an old route that must not survive a failure
  result.found = CPathFinder::GetInstance()->FindPath(
      Centre(toCol), Centre(toRow), float(Centre(fromCol)), float(Centre(fromRow)), result.path,
      grid.cells, grid.columns, grid.rows, kCell);
  return result;
}

// Every point inside the grid and walkable, the ends where asked, every straight piece clear
// by the same sampling the simplification uses.
void ExpectWalkableRoute(const SWalkGrid& grid, const std::vector<SGridCell>& path, SGridCell from,
                         SGridCell to) {
  // Stops here on an empty route, because front and back below need at least one point.
  ASSERT_FALSE(path.empty());
  // Routes are stored backwards: the target comes first and the start last.
  EXPECT_EQ(path.front(), to);
  EXPECT_EQ(path.back(), from);
  for (const auto& c : path) {
    // The bounds have to be checked before At reads the cell, so this one is an ASSERT.
    ASSERT_TRUE(c.column >= 0 && c.row >= 0 && c.column < grid.columns && c.row < grid.rows)
        << Describe(path);
    EXPECT_TRUE(grid.At(c.column, c.row)) << Describe(path);
  }
  for (size_t i = 1; i < path.size(); ++i) {
    // One sample per cell along the longer axis: from (8,4) to (1,5) that is 7, and no sample
    // moves more than one cell either way. LineClear divides by this number, so it is raised to at
    // least 1 in case two neighbouring points are equal.
    const int steps = std::max(std::abs(path[i].column - path[i - 1].column),
                               std::abs(path[i].row - path[i - 1].row));
    EXPECT_TRUE(CLiteralPathFinder::LineClear(path[i - 1], path[i], std::max(steps, 1), grid.cells,
                                              grid.rows, kCell))
        << "piece " << i << " of " << Describe(path);
  }
}

// The conversion truncates toward zero and does not round down: -5 / 10 gives column 0, and only
// from -10 on does the column become -1. So a strip just left of or above the grid still counts as
// its first column or row. A cell size of 0 gives cell (0,0).
TEST(PathFinder, PixelsAndCellsConvertByTruncation) {
  struct Case {
    float x, y;
    int size;
    SGridCell cell;
  } cases[] = {
      {0.f, 0.f, 10, {0, 0}},       {9.99f, 19.99f, 10, {0, 1}}, {10.f, 20.f, 10, {1, 2}},
      {805.f, 599.f, 10, {80, 59}}, {-5.f, 3.f, 10, {0, 0}},     {-15.f, 3.f, 10, {-1, 0}},
      {123.f, 45.f, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    // Starts at a value that no case expects, so a conversion that writes nothing is noticed.
    SGridCell out{7, 7};
    CPathFinder::PixelToCell(&out, c.x, c.y, c.size);
    EXPECT_EQ(out, c.cell) << c.x << "," << c.y << " size " << c.size;
  }
  int x = 0, y = 0;
  CPathFinder::CellToPixel(&x, &y, 3, 0, 10);
  EXPECT_EQ(x, 35);
  EXPECT_EQ(y, 5);
  CPathFinder::CellToPixel(&x, &y, 0, 2, 7);
  EXPECT_EQ(x, 3); // trunc(0.5 x 7)
  EXPECT_EQ(y, 17);
}

// One small grid drawn as text, with '#' for a wall and '.' for a free cell. The expected path is
// listed from target to start.
struct SEdgeCase {
  const char* name;
  std::vector<std::string> art;
  SGridCell from, to;
  bool found;
  std::vector<SGridCell> path; // when found
};

TEST(PathFinder, EdgeCases) {
  // In the case with the unwalkable start (1,1), the cells around it are tried column by column
  // from the top. Column 0 is all wall, so (1,0) is the first free one, and the route ends there
  // and not at the cell asked for.
  const SEdgeCase cases[] = {
      {"same cell gives that one cell",
       {".....", ".....", "....."},
       {2, 1},
       {2, 1},
       true,
       {{2, 1}}},
      {"open diagonal goes straight",
       {"......", "......", "......", "......"},
       {0, 0},
       {3, 3},
       true,
       {{3, 3}, {0, 0}}},
      {"open row goes straight",
       {"..........", ".........."},
       {9, 1},
       {0, 1},
       true,
       {{0, 1}, {9, 1}}},
      {"unwalkable target is never reached",
       {".....", "..#..", "....."},
       {0, 0},
       {2, 1},
       false,
       {}},
      {"unwalkable start moves to the first walkable cell column by column",
       {"#....", "###..", "##..."},
       {1, 1},
       {4, 0},
       true,
       {{4, 0}, {1, 0}}},
      {"unwalkable start walled in fails", {"###..", "###..", "###.."}, {1, 1}, {4, 1}, false, {}},
      {"target cut off fails", {"..#..", "..#..", "..#.."}, {0, 1}, {4, 1}, false, {}},
  };
  for (const auto& c : cases) {
    const SWalkGrid grid = GridFromArt(c.art);
    const SFindResult result = Find(grid, c.from.column, c.from.row, c.to.column, c.to.row);
    EXPECT_EQ(result.found, c.found) << c.name;
    // Checked for failures too: their expected path is empty, so the old point (99,99) that Find
    // puts in must be gone.
    EXPECT_EQ(Describe(result.path), Describe(c.path)) << c.name;
  }
}

TEST(PathFinder, PointsOutsideTheGridOrAnEmptyGridFailAndEmptyThePath) {
  const SWalkGrid grid(8, 6, 1);
  std::vector<SGridCell> path{{1, 1}, {2, 2}};
  auto* finder = CPathFinder::GetInstance();
  EXPECT_FALSE(
      finder->FindPath(85, 10, 5.f, 5.f, path, grid.cells, 8, 6, kCell)); // target column 8
  EXPECT_TRUE(path.empty());
  path = {{1, 1}};
  // -11 is used because -5 would truncate to row 0 and still count as inside.
  EXPECT_FALSE(finder->FindPath(5, 5, 5.f, -11.f, path, grid.cells, 8, 6, kCell)); // start row -1
  EXPECT_TRUE(path.empty());
  path = {{1, 1}};
  EXPECT_FALSE(finder->FindPath(5, 5, 5.f, 5.f, path, {}, 0, 0, kCell));
  EXPECT_TRUE(path.empty());
  path = {{1, 1}};
  // The call claims 9 x 6 = 54 cells, but the vector holds 48. It must be refused before a cell
  // past the end is read.
  EXPECT_FALSE(finder->FindPath(5, 5, 5.f, 5.f, path, grid.cells, 9, 6, kCell))
      << "grid shorter than its size";
  // The widest grid a route is planned on is 32767 columns (327,670 pixels at 10 per cell).
  const SWalkGrid widest(32767, 1, 1), wider(32768, 1, 1);
  // Pixel 327665 is the centre of column 32766, the last one. The row is open, so the route keeps
  // only its two ends.
  EXPECT_TRUE(finder->FindPath(327665, 5, 5.f, 5.f, path, widest.cells, widest.columns, 1, kCell));
  EXPECT_EQ(Describe(path), "(32766,0)(0,0)");
  // One column more is refused as a whole, even though start and target are neighbouring cells.
  EXPECT_FALSE(finder->FindPath(5, 5, 15.f, 5.f, path, wider.cells, wider.columns, 1, kCell));
  EXPECT_TRUE(path.empty());
}

TEST(PathFinder, RouteAroundAnObstacleKeepsItsCornersAndCrossesNoWall) {
  const std::vector<std::vector<std::string>> arts = {
      {"..........", "..........", "....#.....", "....#.....", "....#.....", "....#....."},
      {"..........", ".######...", "......#...", "......#...", ".####.#...", ".........."},
      {"....#.....", "....#.....", "....#.....", "..........", "....#.....", "....#....."},
  };
  for (const auto& art : arts) {
    const SWalkGrid grid = GridFromArt(art);
    // In each drawing the straight line from (1,5) to (8,4) is blocked. In the second, for
    // example, it reaches x = 65 at about y = 47.9, which is the wall cell (6,4). A correct route
    // therefore needs at least one corner between its ends.
    const SFindResult result = Find(grid, 1, 5, 8, 4);
    ASSERT_TRUE(result.found);
    ExpectWalkableRoute(grid, result.path, {1, 5}, {8, 4});
    EXPECT_GE(result.path.size(), 3u) << "a corner must be kept: " << Describe(result.path);
  }
}

// Cells are stored column by column. With 5 rows, a step down from (2,4) to row 5 would read index
// 2 x 5 + 5 = 15, which is really cell (3,0), so a missing bounds check would let a route jump
// between columns.
TEST(PathFinder, RoutesAlongTheTopAndBottomRowsStayInsideTheGrid) {
  // Walls force the route along row 0 and the last row; a neighbour one row beyond would
  // alias into the next column.
  const SWalkGrid grid =
      GridFromArt({"....#.....", "###.#.###.", "#...#...#.", "#.###.#.#.", "......#..."});
  for (auto [fc, fr, tc, tr] :
       {std::array{0, 4, 9, 0}, std::array{9, 4, 0, 0}, std::array{0, 0, 9, 4}}) {
    const SFindResult result = Find(grid, fc, fr, tc, tr);
    ASSERT_TRUE(result.found);
    ExpectWalkableRoute(grid, result.path, {fc, fr}, {tc, tr});
  }
}

// ---- the property: identical to the plain reference ----------------------------------------

struct SCompareStats {
  // Lets a test check that its random searches had enough of each outcome; agreement on failures
  // alone would prove little.
  int found = 0, failed = 0;
};

// Runs the same random searches through the game's finder and the plain one, and demands the same
// answer and the same route.
void CompareOn(const SWalkGrid& grid, std::mt19937& rng, int searches, SCompareStats& stats) {
  const int width = grid.columns * kCell, height = grid.rows * kCell;
  // Reaches 12 pixels past every edge, so some starts and targets fall outside the grid and the
  // refusals are compared as well.
  std::uniform_int_distribution<int> px(-12, width + 12), py(-12, height + 12);
  std::uniform_real_distribution<float> fraction(0.f, 1.f);
  auto* finder = CPathFinder::GetInstance();
  for (int i = 0; i < searches; ++i) {
    const int tx = px(rng), ty = py(rng);
    const float fx = float(px(rng)) + fraction(rng), fy = float(py(rng)) + fraction(rng);
    // The two start differently on purpose. The plain finder leaves its path untouched when it
    // fails early, so it gets an empty one; the game's finder must clear the old point (5,5).
    std::vector<SGridCell> expected, actual{{5, 5}};
    const bool literal = CLiteralPathFinder::FindPath(tx, ty, fx, fy, expected, grid.cells,
                                                      grid.columns, grid.rows, kCell);
    const bool fast =
        finder->FindPath(tx, ty, fx, fy, actual, grid.cells, grid.columns, grid.rows, kCell);
    // An ASSERT here leaves only this function, so the calling test goes on with its next grid.
    ASSERT_EQ(fast, literal) << "from " << fx << "," << fy << " to " << tx << "," << ty;
    if (literal) {
      ASSERT_EQ(Describe(actual), Describe(expected))
          << "from " << fx << "," << fy << " to " << tx << "," << ty;
      ++stats.found;
    } else {
      ASSERT_TRUE(actual.empty());
      ++stats.failed;
    }
  }
}

TEST(PathFinderProperty, SameRouteAsThePlainSearchOnRandomGrids) {
  // A fixed seed repeats the same run with a given library and compiler. The distributions and the
  // order in which arguments are evaluated can differ between them, so the counts at the end are
  // only lower limits.
  std::mt19937 rng(20261212);
  SCompareStats stats;
  std::uniform_int_distribution<int> side(1, 40);
  std::uniform_real_distribution<double> density(0.0, 0.45);
  for (int g = 0; g < 300; ++g) {
    const SWalkGrid grid = vt::test::RandomObstacles(rng, side(rng), side(rng), density(rng));
    CompareOn(grid, rng, 10, stats);
  }
  EXPECT_GT(stats.found, 600);
  EXPECT_GT(stats.failed, 300);
}

TEST(PathFinderProperty, SameRouteAsThePlainSearchThroughMazes) {
  // 120 rounds of 10 maze and 5 serpentine searches make 1800, of which more than 400 must find a
  // route.
  std::mt19937 rng(77);
  SCompareStats stats;
  std::uniform_int_distribution<int> side(5, 41), openings(0, 30), corridor(1, 4);
  for (int g = 0; g < 120; ++g) {
    const SWalkGrid maze = vt::test::RandomMaze(rng, side(rng), side(rng), openings(rng));
    CompareOn(maze, rng, 10, stats);
    const SWalkGrid serpentine = vt::test::SerpentineGrid(side(rng), side(rng), corridor(rng));
    CompareOn(serpentine, rng, 5, stats);
  }
  EXPECT_GT(stats.found, 400);
}

TEST(PathFinderProperty, UnreachableTargetsFailLikeThePlainSearch) {
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> side(3, 50);
  auto* finder = CPathFinder::GetInstance();
  for (int g = 0; g < 200; ++g) {
    SWalkGrid grid = vt::test::RandomObstacles(rng, side(rng), side(rng), 0.15);
    const int tc = std::uniform_int_distribution<int>(0, grid.columns - 1)(rng);
    const int tr = std::uniform_int_distribution<int>(0, grid.rows - 1)(rng);
    vt::test::BoxIn(grid, tc, tr);
    // The target itself is walkable, so it cannot be turned down for being a wall; the search has
    // to run out of cells before it fails.
    grid.At(tc, tr) = 1;
    for (int i = 0; i < 5; ++i) {
      const float fx = float(std::uniform_int_distribution<int>(0, grid.columns * kCell - 1)(rng));
      const float fy = float(std::uniform_int_distribution<int>(0, grid.rows * kCell - 1)(rng));
      std::vector<SGridCell> expected, actual;
      // The expected result is taken from the plain finder and not assumed to be false: a random
      // start can land on the target's own cell, or be moved there from a wall beside it, and then
      // a route exists.
      const bool literal = CLiteralPathFinder::FindPath(Centre(tc), Centre(tr), fx, fy, expected,
                                                        grid.cells, grid.columns, grid.rows, kCell);
      ASSERT_EQ(finder->FindPath(Centre(tc), Centre(tr), fx, fy, actual, grid.cells, grid.columns,
                                 grid.rows, kCell),
                literal);
      ASSERT_EQ(Describe(actual), literal ? Describe(expected) : "");
    }
  }
}

// Wide locations' grids, where routes are long and most candidates of the simplification lie
// behind walls.
TEST(PathFinderProperty, LargeGridsAsInTheGame) {
  std::mt19937 rng(3);
  SCompareStats stats;
  for (int columns : {80, 160, 240}) {
    // Narrow corridors make the routes long and full of turns, which gives the simplification many
    // blocked candidates to reject.
    for (int corridor : {1, 2, 3})
      CompareOn(vt::test::SerpentineGrid(columns, 60, corridor), rng, 2, stats);
    CompareOn(vt::test::RandomMaze(rng, columns, 60, 200), rng, 3, stats);
    CompareOn(vt::test::RandomObstacles(rng, columns, 60, 0.2), rng, 3, stats);
  }
  EXPECT_GT(stats.found, 3);
}

// Rooms with far-apart doors: long routes whose points lie behind one wall for long stretches,
// which the simplification rejects a stretch at a time.
TEST(PathFinderProperty, SameRouteAsThePlainSearchThroughRooms) {
  // 60 grids with 6 searches each make 360, and both outcomes must turn up often enough to count.
  std::mt19937 rng(1913);
  SCompareStats stats;
  std::uniform_int_distribution<int> columns(10, 90), rows(8, 40), walls(1, 12);
  for (int g = 0; g < 60; ++g)
    CompareOn(vt::test::WallsWithGaps(rng, columns(rng), rows(rng), walls(rng)), rng, 6, stats);
  EXPECT_GT(stats.found, 120);
  EXPECT_GT(stats.failed, 10);
}

// Grids whose squared diagonal exceeds 2^22 (here 2050 x 2 cells) order the open list by a
// heap instead of a table by distance: the same routes.
TEST(PathFinderProperty, VeryWideGridsGiveTheSameRoutes) {
  // The farthest cells are 2049 columns and 1 row apart, a squared distance of 4,198,402, just
  // above 2^22 = 4,194,304.
  std::mt19937 rng(2050);
  SCompareStats stats;
  for (int g = 0; g < 4; ++g)
    CompareOn(vt::test::RandomObstacles(rng, 2050, 2, 0.05), rng, 8, stats);
  // Without obstacles, every search whose ends lie inside succeeds, so long routes are sure to be
  // compared and not only failures.
  CompareOn(vt::test::RandomObstacles(rng, 2050, 2, 0.0), rng, 4, stats);
  EXPECT_GT(stats.found, 8);
}

TEST(PathFinder, RepeatedSearchesAllocateNothingOnceTheBuffersHaveGrown) {
  std::mt19937 rng(11);
  const SWalkGrid grid = vt::test::RandomMaze(rng, 160, 60, 100);
  auto* finder = CPathFinder::GetInstance();
  std::vector<SGridCell> path;
  // The path belongs to the test, and its growth would be counted as well. A route visits no cell
  // twice, so room for every cell is enough.
  path.reserve(size_t(grid.columns) * grid.rows);
  // A first long search lets the finder's buffers grow before the count is taken.
  finder->FindPath(Centre(150), Centre(50), 15.f, 15.f, path, grid.cells, grid.columns, grid.rows,
                   kCell);
  const long before = g_allocations.load();
  int found = 0;
  for (int i = 0; i < 50; ++i) {
    const int tc = 1 + 2 * (i % 70), tr = 1 + 2 * (i % 25);
    // Results are added up instead of being checked inside the loop, because nothing but the
    // searches should run between the two readings of the counter.
    found += finder->FindPath(Centre(tc), Centre(tr), 15.f, 15.f, path, grid.cells, grid.columns,
                              grid.rows, kCell);
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(found, 50);
}

TEST(PathFinder, ReleaseForgetsTheSingleton) {
  CPathFinder* first = CPathFinder::GetInstance();
  EXPECT_EQ(CPathFinder::GetInstance(), first);
  // The pointer in first must not be used after this. The new instance is not compared with it
  // either, since the allocator may hand out the same address again.
  CPathFinder::Release();
  CPathFinder::Release(); // twice is harmless
  EXPECT_NE(CPathFinder::GetInstance(), nullptr);
}

} // namespace
