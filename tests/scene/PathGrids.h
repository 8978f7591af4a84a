#pragma once
// Walk grids for the path finder's tests and benchmark: drawn from ASCII art, open fields,
// serpentine corridors, random obstacles, random mazes and boxed-in targets. Index =
// column x rows + row, non-zero = walkable.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace vt::test {

struct SWalkGrid {
  int columns = 0;
  int rows = 0;
  std::vector<uint8_t> cells;

  SWalkGrid() = default;
  SWalkGrid(int c, int r, uint8_t fill) : columns(c), rows(r), cells(size_t(c) * r, fill) {}
  uint8_t& At(int c, int r) { return cells[size_t(c) * rows + r]; }
  uint8_t At(int c, int r) const { return cells[size_t(c) * rows + r]; }
};

// Rows of text, one character per cell: '#' blocked, anything else walkable.
inline SWalkGrid GridFromArt(const std::vector<std::string>& art) {
  SWalkGrid grid(int(art.empty() ? 0 : art[0].size()), int(art.size()), 1);
  for (int r = 0; r < grid.rows; ++r)
    for (int c = 0; c < grid.columns; ++c) grid.At(c, r) = art[r][c] == '#' ? 0 : 1;
  return grid;
}

// Horizontal corridors `corridor` cells high between walls one cell high, joined at
// alternate ends: the only way from the top left to the bottom runs through every corridor.
inline SWalkGrid SerpentineGrid(int columns, int rows, int corridor) {
  SWalkGrid grid(columns, rows, 1);
  bool gapRight = true;
  for (int r = corridor; r < rows; r += corridor + 1) {
    for (int c = 0; c < columns; ++c) grid.At(c, r) = 0;
    grid.At(gapRight ? columns - 1 : 0, r) = 1;
    gapRight = !gapRight;
  }
  return grid;
}

// Open ground with a ring of wall around the cell (c, r), which stays walkable but cut off.
inline void BoxIn(SWalkGrid& grid, int c, int r) {
  for (int dc = -1; dc <= 1; ++dc)
    for (int dr = -1; dr <= 1; ++dr) {
      const int x = c + dc, y = r + dr;
      if ((dc || dr) && x >= 0 && y >= 0 && x < grid.columns && y < grid.rows) grid.At(x, y) = 0;
    }
}

inline SWalkGrid RandomObstacles(std::mt19937& rng, int columns, int rows, double density) {
  SWalkGrid grid(columns, rows, 1);
  std::bernoulli_distribution blocked(density);
  for (auto& cell : grid.cells) cell = blocked(rng) ? 0 : 1;
  return grid;
}

// A perfect maze carved by a depth-first walk over the odd cells, then `extraOpenings`
// random wall cells knocked out so that some routes have loops and ties.
inline SWalkGrid RandomMaze(std::mt19937& rng, int columns, int rows, int extraOpenings) {
  SWalkGrid grid(columns, rows, 0);
  std::vector<std::pair<int, int>> stack{{1, 1}};
  if (columns < 3 || rows < 3) return SWalkGrid(columns, rows, 1);
  grid.At(1, 1) = 1;
  const int steps[4][2] = {{2, 0}, {-2, 0}, {0, 2}, {0, -2}};
  while (!stack.empty()) {
    const auto [c, r] = stack.back();
    int options[4], count = 0;
    for (int k = 0; k < 4; ++k) {
      const int x = c + steps[k][0], y = r + steps[k][1];
      if (x > 0 && y > 0 && x < columns - 1 && y < rows - 1 && !grid.At(x, y)) options[count++] = k;
    }
    if (!count) {
      stack.pop_back();
      continue;
    }
    const int k = options[std::uniform_int_distribution<int>(0, count - 1)(rng)];
    grid.At(c + steps[k][0] / 2, r + steps[k][1] / 2) = 1;
    grid.At(c + steps[k][0], r + steps[k][1]) = 1;
    stack.push_back({c + steps[k][0], r + steps[k][1]});
  }
  std::uniform_int_distribution<int> column(1, columns - 2), row(1, rows - 2);
  for (int i = 0; i < extraOpenings; ++i) grid.At(column(rng), row(rng)) = 1;
  return grid;
}

// Open ground crossed by `walls` full walls, each a row or a column with one to three gaps:
// rooms whose doors are far apart, where long stretches of a route lie behind one wall.
inline SWalkGrid WallsWithGaps(std::mt19937& rng, int columns, int rows, int walls) {
  SWalkGrid grid(columns, rows, 1);
  std::uniform_int_distribution<int> gaps(1, 3);
  for (int w = 0; w < walls; ++w) {
    const bool across = std::bernoulli_distribution(0.5)(rng); // a row wall
    const int length = across ? columns : rows;
    const int at = std::uniform_int_distribution<int>(0, (across ? rows : columns) - 1)(rng);
    for (int i = 0; i < length; ++i) (across ? grid.At(i, at) : grid.At(at, i)) = 0;
    for (int g = gaps(rng); g > 0; --g) {
      const int i = std::uniform_int_distribution<int>(0, length - 1)(rng);
      (across ? grid.At(i, at) : grid.At(at, i)) = 1;
    }
  }
  return grid;
}

} // namespace vt::test
