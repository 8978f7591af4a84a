#include "scene/PathFinder.h"
#include "scene/SceneSingletons.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace {

// Neighbour order (column offset, row offset); the first four are side steps (cost 2), the
// rest diagonal (cost 3). The order decides ties, so it is part of the route.
constexpr int kOffsets[8][2] = {{0, -1}, {1, 0}, {0, 1},  {-1, 0},
                                {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr uint32_t kLastGeneration = 0x7FFFFFFF;
// A cell's place packs its column and row into one int (CPathFinder::PlaceOf).
constexpr int kMostColumns = 0x7FFF, kMostRows = 0xFFFF;

} // namespace

using PathFinderInstance = vt::CSingleInstance<CPathFinder, vt::singletons::kPathFinder>;

CPathFinder* CPathFinder::GetInstance() {
  return PathFinderInstance::Get([] { return new CPathFinder(); });
}

void CPathFinder::Release() { PathFinderInstance::Release(); }

void CPathFinder::PixelToCell(SGridCell* out, float x, float y, int size) {
  if (!out) return;
  if (size == 0) {
    *out = {0, 0};
    return;
  }
  out->column = int32_t(x) / size;
  out->row = int32_t(y) / size;
}

void CPathFinder::CellToPixel(int* x, int* y, int column, int row, int size) {
  if (x) *x = int((float(column) + 0.5f) * float(size));
  if (y) *y = int((float(row) + 0.5f) * float(size));
}

// ---- the search ----------------------------------------------------------------------------

void CPathFinder::Prepare(const std::vector<uint8_t>& grid, int columns, int rows) {
  if (columns != m_columns || rows != m_rows) {
    m_columns = columns;
    m_rows = rows;
    m_stride = rows + 2;
    for (int k = 0; k < 8; ++k) m_offsets[k] = kOffsets[k][0] * m_stride + kOffsets[k][1];
    const size_t padded = size_t(columns + 2) * size_t(m_stride);
    m_free.assign(padded, 0);
    m_reach.assign(padded, 0);
    m_floodStamp.assign(padded, 0);
    m_generation = 0;
    const size_t cells = size_t(columns) * size_t(rows);
    m_openCell.resize(cells);
    m_openDistance.resize(cells);
    m_openPlace.resize(cells);
    m_nextInBucket.resize(cells);
    // Squared distances run from 0 to the grid's diagonal squared.
    const size_t distances =
        size_t(columns - 1) * size_t(columns - 1) + size_t(rows - 1) * size_t(rows - 1) + 1;
    m_useBuckets = distances <= kBucketLimit;
    m_bucketHead.assign(m_useBuckets ? distances : 0, -1);
    m_bucketBits.assign(m_useBuckets ? (distances + 63) / 64 : 0, 0);
    m_heap.assign(m_useBuckets ? 0 : cells, 0);
    m_heapIndex.assign(m_useBuckets ? 0 : cells, 0);
    m_openCount = 0;
    m_floodQueue.resize(cells);
    for (auto* runs : {&m_rowRunFirst, &m_rowRunLast, &m_columnRunFirst, &m_columnRunLast})
      runs->resize(cells);
    m_rowRunStamp.assign(cells, 0);
    m_columnRunStamp.assign(cells, 0);
    m_kept.reserve(cells);
    // A route visits each cell at most once: the simplification's stretch boxes fit too.
    for (auto* boxes : {&m_fromBlockStart, &m_toBlockEnd, &m_blockRuns}) boxes->reserve(cells);
  }
  // The grid changes between searches (characters block cells): copy it inside the border.
  for (int c = 0; c < columns; ++c)
    std::copy_n(grid.data() + size_t(c) * rows, rows, m_free.data() + size_t(c + 1) * m_stride + 1);
  if (++m_generation > kLastGeneration) { // wrapped: old values could match again
    std::fill(m_reach.begin(), m_reach.end(), 0);
    std::fill(m_floodStamp.begin(), m_floodStamp.end(), 0u);
    m_generation = 1;
  }
  m_reachFloor = int64_t(m_generation - 1) << 32;
}

bool CPathFinder::Search(int start, int target, int targetColumn, int targetRow) {
  auto distanceTo = [&](int column, int row) {
    const int dc = column - targetColumn, dr = row - targetRow;
    return dc * dc + dr * dr;
  };
  // An unwalkable target is never reached: the plain search floods all it can reach first.
  if (!m_free[target]) return false;
  // A search that takes longer than a straight walk would starts a flood from the target.
  const int startColumn = start / m_stride - 1, startRow = start % m_stride - 1;
  int untilFlood =
      std::max(std::abs(startColumn - targetColumn), std::abs(startRow - targetRow)) + 32;
  bool startFlooded = false;
  unsigned floodTurn = 0;
  ClearOpenList();
  // Locals for the inner loop: stores through the byte array could alias the members.
  int offsets[8];
  std::copy_n(m_offsets, 8, offsets);
  uint8_t* const free = m_free.data();
  int64_t* const reach = m_reach.data();
  reach[start] = m_reachFloor + (int64_t(1) << 32);
  free[start] = 0;
  Push(start, distanceTo(startColumn, startRow), PlaceOf(startColumn, startRow));
  while (true) {
    int place = 0;
    const int current = PopNearest(&place);
    const int column = place >> 16, row = place & 0xFFFF;
    for (int k = 0; k < 8; ++k) {
      const int neighbour = current + offsets[k];
      if (!free[neighbour]) continue;
      free[neighbour] = 0;
      // The lowest reach cost among its neighbours plus the step (2 for the four side steps,
      // 3 for the diagonals): the largest value less it.
      const int64_t* around = reach + neighbour;
      const int64_t side = std::max(std::max(around[offsets[0]], around[offsets[1]]),
                                    std::max(around[offsets[2]], around[offsets[3]]));
      const int64_t diagonal = std::max(std::max(around[offsets[4]], around[offsets[5]]),
                                        std::max(around[offsets[6]], around[offsets[7]]));
      reach[neighbour] = std::max(side - 2, diagonal - 3);
      const int c = column + kOffsets[k][0], r = row + kOffsets[k][1];
      Push(neighbour, distanceTo(c, r), PlaceOf(c, r));
    }
    if (current == target) return true;
    if (m_openCount == 0) return false;
    // The flood from the target, one cell every fourth step: once it has run dry without
    // meeting the start, the target's region is closed and the search could only fail.
    if (untilFlood > 0) {
      if (--untilFlood == 0) StartFlood(target);
    } else if (!startFlooded && (++floodTurn & 3) == 0) {
      if (!FloodStep()) return false;
      startFlooded = m_floodStamp[start] == m_generation;
    }
  }
}

void CPathFinder::StartFlood(int target) {
  m_floodHead = m_floodTail = 0;
  m_floodStamp[target] = m_generation;
  m_floodQueue[m_floodTail++] = target;
}

// Takes one cell of the flood and queues its walkable neighbours; false once nothing is left.
bool CPathFinder::FloodStep() {
  if (m_floodHead == m_floodTail) return false;
  const int cell = m_floodQueue[m_floodHead++];
  for (int k = 0; k < 8; ++k) {
    const int neighbour = cell + m_offsets[k];
    if (m_floodStamp[neighbour] == m_generation || !(m_free[neighbour] || Reached(neighbour)))
      continue;
    m_floodStamp[neighbour] = m_generation;
    m_floodQueue[m_floodTail++] = neighbour;
  }
  return true;
}

// From the target along the lowest-cost neighbour (the first in neighbour order on a tie)
// back to the start. Costs fall strictly along the way, so it ends. Border cells are never
// reached, so the route never leaves the grid.
void CPathFinder::ReadRoute(int start, int target, SGridCell targetCell,
                            std::vector<SGridCell>& path) const {
  int offsets[8];
  std::copy_n(m_offsets, 8, offsets);
  const int64_t* const reach = m_reach.data();
  SGridCell cell = targetCell;
  path.push_back(cell);
  int at = target;
  const size_t limit = size_t(m_columns) * size_t(m_rows);
  while (at != start && path.size() <= limit) {
    int best = -1;
    int64_t bestValue = m_reachFloor; // only reached neighbours lie above
    for (int k = 0; k < 8; ++k) {
      const int64_t value = reach[at + offsets[k]];
      if (value > bestValue) {
        best = k;
        bestValue = value;
      }
    }
    if (best < 0) break;
    at += offsets[best];
    cell.column += kOffsets[best][0];
    cell.row += kOffsets[best][1];
    path.push_back(cell);
  }
}

bool CPathFinder::FindPath(int targetX, int targetY, float fromX, float fromY,
                           std::vector<SGridCell>& path, const std::vector<uint8_t>& grid,
                           int columns, int rows, int size) {
  path.clear();
  SGridCell start, target;
  PixelToCell(&start, fromX, fromY, size);
  PixelToCell(&target, float(targetX), float(targetY), size);
  if (columns <= 0 || rows <= 0 || grid.size() < size_t(columns) * size_t(rows)) return false;
  if (columns > kMostColumns || rows > kMostRows) return false; // 300,000 pixels and more
  auto inside = [&](const SGridCell& c) {
    return c.column >= 0 && c.row >= 0 && c.column < columns && c.row < rows;
  };
  if (!inside(start) || !inside(target)) return false;
  Prepare(grid, columns, rows);
  auto padded = [&](int column, int row) { return (column + 1) * m_stride + row + 1; };
  int from = padded(start.column, start.row);
  if (!m_free[from]) {
    // The first walkable cell of the 3 x 3 window, column by column; the border is blocked.
    int moved = -1;
    for (int c = -1; c <= 1 && moved < 0; ++c)
      for (int r = -1; r <= 1 && moved < 0; ++r)
        if (m_free[from + c * m_stride + r]) moved = from + c * m_stride + r;
    if (moved < 0) return false;
    from = moved;
  }
  const int to = padded(target.column, target.row);
  if (!Search(from, to, target.column, target.row)) return false;
  ReadRoute(from, to, target, path);
  SimplifyPath(path, grid, rows, size);
  return true;
}
