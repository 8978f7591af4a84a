#include "scene/PathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

namespace {

CPathFinder* g_pPathFinder = nullptr;

constexpr int32_t kUnreached = 0x7FFFFFFF;
// Neighbour order (column offset, row offset); the first four are side steps (cost 2), the
// rest diagonal (cost 3). The order decides ties, so it is part of the route.
constexpr int kOffsets[8][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
constexpr int32_t kStepCost[8] = {2, 2, 2, 2, 3, 3, 3, 3};

} // namespace

CPathFinder* CPathFinder::GetInstance() {
  if (!g_pPathFinder) g_pPathFinder = new CPathFinder();
  return g_pPathFinder;
}

void CPathFinder::Release() {
  delete g_pPathFinder;
  g_pPathFinder = nullptr;
}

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
    m_walkable.assign(padded, 0);
    m_state.assign(padded, SCellState{});
    m_floodStamp.assign(padded, 0);
    m_generation = 0;
    const size_t cells = size_t(columns) * size_t(rows);
    m_openCell.resize(cells);
    m_openDistance.resize(cells);
    m_heap.resize(cells);
    m_heapIndex.resize(cells);
    m_floodQueue.resize(cells);
    for (auto* runs : {&m_rowRunFirst, &m_rowRunLast, &m_columnRunFirst, &m_columnRunLast}) runs->resize(cells);
    m_kept.reserve(cells);
    // A route visits each cell at most once: the simplification's stretch boxes fit too.
    for (auto* boxes : {&m_fromBlockStart, &m_toBlockEnd, &m_blockRuns}) boxes->reserve(cells);
  }
  // The grid changes between searches (characters block cells): copy it inside the border.
  for (int c = 0; c < columns; ++c)
    std::copy_n(grid.data() + size_t(c) * rows, rows, m_walkable.data() + size_t(c + 1) * m_stride + 1);
  if (++m_generation == 0) { // wrapped: old stamps could match again
    for (auto& state : m_state) state.stamp = 0;
    std::fill(m_floodStamp.begin(), m_floodStamp.end(), 0u);
    m_generation = 1;
  }
}

// Heap keys pack (distance, list position) into one integer, so the heap orders entries as
// a front-to-back scan for the smallest distance would find them.
namespace {
constexpr int kArity = 4;
inline uint64_t Key(int32_t distance, int32_t position) {
  return (uint64_t(uint32_t(distance)) << 32) | uint32_t(position);
}
inline int32_t PositionOf(uint64_t key) { return int32_t(key & 0xFFFFFFFFu); }
} // namespace

void CPathFinder::SiftUp(int i) {
  const uint64_t key = m_heap[i];
  while (i > 0) {
    const int parent = (i - 1) / kArity;
    if (m_heap[parent] <= key) break;
    m_heap[i] = m_heap[parent];
    m_heapIndex[PositionOf(m_heap[i])] = i;
    i = parent;
  }
  m_heap[i] = key;
  m_heapIndex[PositionOf(key)] = i;
}

void CPathFinder::SiftDown(int i) {
  const uint64_t key = m_heap[i];
  const int count = m_openCount;
  while (true) {
    const int first = kArity * i + 1;
    if (first >= count) break;
    int best = first;
    const int end = std::min(first + kArity, count);
    for (int child = first + 1; child < end; ++child)
      if (m_heap[child] < m_heap[best]) best = child;
    if (m_heap[best] >= key) break;
    m_heap[i] = m_heap[best];
    m_heapIndex[PositionOf(m_heap[i])] = i;
    i = best;
  }
  m_heap[i] = key;
  m_heapIndex[PositionOf(key)] = i;
}

void CPathFinder::Push(int padded, int distance) {
  const int position = m_openCount++;
  m_openCell[position] = padded;
  m_openDistance[position] = distance;
  m_heap[position] = Key(distance, position);
  SiftUp(position);
}

// Takes the entry a linear scan would take and fills its list position with the last entry,
// as the list would; that entry's key falls to its new position, so it may rise in the heap.
int CPathFinder::PopNearest() {
  const int taken = PositionOf(m_heap[0]);
  const int cell = m_openCell[taken];
  const int last = --m_openCount;
  if (m_openCount > 0) {
    m_heap[0] = m_heap[m_openCount];
    SiftDown(0);
  }
  if (taken != last) {
    m_openCell[taken] = m_openCell[last];
    m_openDistance[taken] = m_openDistance[last];
    const int i = m_heapIndex[last];
    m_heap[i] = Key(m_openDistance[taken], taken);
    SiftUp(i);
  }
  return cell;
}

int CPathFinder::ReachCost(int padded) const {
  int32_t lowest = kUnreached;
  for (int m = 0; m < 8; ++m) {
    const SCellState& neighbour = m_state[padded + m_offsets[m]];
    if (neighbour.stamp == m_generation) lowest = std::min(lowest, neighbour.cost + kStepCost[m]);
  }
  return lowest;
}

bool CPathFinder::Search(int start, int target, int targetColumn, int targetRow) {
  auto distanceTo = [&](int column, int row) {
    const int dc = column - targetColumn, dr = row - targetRow;
    return dc * dc + dr * dr;
  };
  // An unwalkable target is never reached: the plain search floods all it can reach first.
  if (!m_walkable[target]) return false;
  // A search that takes longer than a straight walk would starts a flood from the target.
  const int startColumn = start / m_stride - 1, startRow = start % m_stride - 1;
  int untilFlood = std::max(std::abs(startColumn - targetColumn), std::abs(startRow - targetRow)) + 32;
  bool startFlooded = false;
  unsigned floodTurn = 0;
  m_openCount = 0;
  m_state[start] = {m_generation, 0};
  Push(start, distanceTo(startColumn, startRow));
  while (true) {
    const int current = PopNearest();
    const int column = current / m_stride - 1, row = current % m_stride - 1;
    for (int k = 0; k < 8; ++k) {
      const int neighbour = current + m_offsets[k];
      if (!m_walkable[neighbour] || m_state[neighbour].stamp == m_generation) continue;
      m_state[neighbour] = {m_generation, ReachCost(neighbour)};
      Push(neighbour, distanceTo(column + kOffsets[k][0], row + kOffsets[k][1]));
    }
    if (current == target) return true;
    if (m_openCount == 0) return false;
    // The flood from the target, one cell every fourth step: once it has run dry without meeting the
    // start, the target's region is closed and the search could only fail.
    if (untilFlood > 0) {
      if (--untilFlood == 0) StartFlood(target);
    } else if (!startFlooded && (++floodTurn & 3) == 0) { // a quarter of the pace: cheap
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
    if (!m_walkable[neighbour] || m_floodStamp[neighbour] == m_generation) continue;
    m_floodStamp[neighbour] = m_generation;
    m_floodQueue[m_floodTail++] = neighbour;
  }
  return true;
}

// From the target along the lowest-cost neighbour (the first in neighbour order on a tie)
// back to the start. Costs fall strictly along the way, so it ends. Border cells are never
// reached, so the route never leaves the grid.
void CPathFinder::ReadRoute(int start, int target, std::vector<SGridCell>& path) const {
  auto toCell = [&](int padded) { return SGridCell{padded / m_stride - 1, padded % m_stride - 1}; };
  path.push_back(toCell(target));
  int at = target;
  const size_t limit = size_t(m_columns) * size_t(m_rows);
  while (at != start && path.size() <= limit) {
    int best = -1;
    int32_t bestCost = kUnreached;
    for (int k = 0; k < 8; ++k) {
      const int neighbour = at + m_offsets[k];
      const SCellState& state = m_state[neighbour];
      if (state.stamp == m_generation && (best < 0 || state.cost < bestCost)) {
        best = neighbour;
        bestCost = state.cost;
      }
    }
    if (best < 0) break;
    at = best;
    path.push_back(toCell(at));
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
  auto inside = [&](const SGridCell& c) {
    return c.column >= 0 && c.row >= 0 && c.column < columns && c.row < rows;
  };
  if (!inside(start) || !inside(target)) return false;
  Prepare(grid, columns, rows);
  auto padded = [&](int column, int row) { return (column + 1) * m_stride + row + 1; };
  int from = padded(start.column, start.row);
  if (!m_walkable[from]) {
    // The first walkable cell of the 3 x 3 window, column by column; the border is blocked.
    int moved = -1;
    for (int c = -1; c <= 1 && moved < 0; ++c)
      for (int r = -1; r <= 1 && moved < 0; ++r)
        if (m_walkable[from + c * m_stride + r]) moved = from + c * m_stride + r;
    if (moved < 0) return false;
    from = moved;
  }
  const int to = padded(target.column, target.row);
  if (!Search(from, to, target.column, target.row)) return false;
  ReadRoute(from, to, path);
  SimplifyPath(path, grid, rows, size);
  return true;
}

