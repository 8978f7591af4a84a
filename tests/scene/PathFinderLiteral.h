#pragma once
// The route search and its simplification written the plain way, step by step as the game's
// rules state them: a linear open list scanned for its smallest distance at every step (ties
// to the entry nearest the front, a removed entry replaced by the last), fresh cost arrays
// for every search, and every candidate of the simplification sampled from its start. It is
// the reference the game's `CPathFinder` must match path for path (tests and benchmarks).
//
// Two guards the plain reading lacks, kept in the game too: reading the route back looks only
// at neighbours inside the grid (a row of -1 or `rows` would alias into the next column), and
// a sample of the simplification outside the grid counts as blocked.

#include <cstdint>
#include <vector>

#include "scene/PathFinder.h"

namespace vt::test {

class CLiteralPathFinder {
public:
  static constexpr int kUnreached = 0x7FFFFFFF;

  // Same contract as CPathFinder::FindPath, except that a failure in the first steps (empty
  // grid, start or target outside, no walkable start) leaves the path untouched.
  static bool FindPath(int targetX, int targetY, float fromX, float fromY,
                       std::vector<SGridCell>& path, const std::vector<uint8_t>& grid, int columns,
                       int rows, int size) {
    SGridCell start, target;
    CPathFinder::PixelToCell(&start, fromX, fromY, size);
    CPathFinder::PixelToCell(&target, float(targetX), float(targetY), size);
    if (columns <= 0 || rows <= 0 || grid.empty()) return false;
    auto inside = [&](int c, int r) { return c >= 0 && r >= 0 && c < columns && r < rows; };
    auto walkable = [&](int c, int r) { return grid[size_t(c) * rows + r] != 0; };
    if (!inside(start.column, start.row) || !inside(target.column, target.row)) return false;
    if (!walkable(start.column, start.row) && !MoveStart(start, inside, walkable)) return false;

    std::vector<int32_t> cost(size_t(columns) * rows, kUnreached);
    std::vector<int32_t> distance; // by open-list position
    std::vector<SGridCell> open;
    auto distanceOf = [&](const SGridCell& c) {
      const int dc = c.column - target.column, dr = c.row - target.row;
      return dc * dc + dr * dr;
    };
    auto costAt = [&](int c, int r) -> int32_t& { return cost[size_t(c) * rows + r]; };
    open.push_back(start);
    distance.push_back(distanceOf(start));
    costAt(start.column, start.row) = 0;
    bool found = false;
    while (true) {
      size_t best = 0;
      for (size_t i = 1; i < open.size(); ++i)
        if (distance[i] < distance[best]) best = i;
      const SGridCell current = open[best];
      open[best] = open.back();
      distance[best] = distance.back();
      open.pop_back();
      distance.pop_back();
      for (int k = 0; k < 8; ++k) {
        const int nc = current.column + kOffsets[k][0], nr = current.row + kOffsets[k][1];
        if (!inside(nc, nr) || costAt(nc, nr) != kUnreached || !walkable(nc, nr)) continue;
        int32_t lowest = kUnreached;
        for (int m = 0; m < 8; ++m) {
          const int mc = nc + kOffsets[m][0], mr = nr + kOffsets[m][1];
          if (!inside(mc, mr) || !walkable(mc, mr) || costAt(mc, mr) == kUnreached) continue;
          const int32_t viaM = costAt(mc, mr) + (m < 4 ? 2 : 3);
          if (viaM < lowest) lowest = viaM;
        }
        costAt(nc, nr) = lowest;
        open.push_back({nc, nr});
        distance.push_back(distanceOf({nc, nr}));
      }
      if (current == target) {
        found = true;
        break;
      }
      if (open.empty()) break;
    }
    path.clear();
    if (!found) return false;

    path.push_back(target);
    SGridCell at = target;
    while (!(at == start)) {
      int bestCost = 0;
      SGridCell next{-1, -1};
      for (int k = 0; k < 8; ++k) {
        const int nc = at.column + kOffsets[k][0], nr = at.row + kOffsets[k][1];
        if (!inside(nc, nr)) continue;
        if (next.column < 0 || costAt(nc, nr) < bestCost) {
          bestCost = costAt(nc, nr);
          next = {nc, nr};
        }
      }
      path.push_back(next);
      at = next;
    }
    SimplifyPath(path, grid, rows, size);
    return true;
  }

  static void SimplifyPath(std::vector<SGridCell>& path, const std::vector<uint8_t>& grid, int rows,
                           int size) {
    const int n = int(path.size());
    if (n <= 2) return;
    std::vector<SGridCell> kept{path[0]};
    int p = 0;
    while (p != n - 1) {
      int q = n - 1;
      while (q > p + 1 && !LineClear(path[p], path[q], q - p, grid, rows, size)) --q;
      kept.push_back(path[q]);
      p = q;
    }
    path = kept;
  }

  static bool LineClear(const SGridCell& from, const SGridCell& to, int steps,
                        const std::vector<uint8_t>& grid, int rows, int size) {
    int px, py, qx, qy;
    CPathFinder::CellToPixel(&px, &py, from.column, from.row, size);
    CPathFinder::CellToPixel(&qx, &qy, to.column, to.row, size);
    const float dx = float(qx - px) / float(steps);
    const float dy = float(qy - py) / float(steps);
    float x = float(px), y = float(py);
    for (int k = 1; k <= steps; ++k) {
      x += dx;
      y += dy;
      const int c = int(x) / size, r = int(y) / size;
      const long index = long(c) * rows + r;
      if (c < 0 || r < 0 || r >= rows || index >= long(grid.size()) || grid[size_t(index)] == 0)
        return false;
    }
    return true;
  }

private:
  static constexpr int kOffsets[8][2] = {{0, -1}, {1, 0}, {0, 1},  {-1, 0},
                                         {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};

  template <class Inside, class Walkable>
  static bool MoveStart(SGridCell& start, Inside inside, Walkable walkable) {
    for (int c = start.column - 1; c <= start.column + 1; ++c)
      for (int r = start.row - 1; r <= start.row + 1; ++r)
        if (inside(c, r) && walkable(c, r)) {
          start = {c, r};
          return true;
        }
    return false;
  }
};

} // namespace vt::test
