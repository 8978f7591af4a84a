// Rejecting whole stretches of candidates behind one wall. A wall's shadow rejects a
// candidate whose line from the kept point points into the wall's range of crossing
// directions, reaches past its far edge and advances across it by less than its thickness
// per sample. Those conditions hold for every point of a stretch of the route when they hold
// for the stretch's bounding box: the range of directions is a convex cone, so a box whose
// corners lie inside it lies inside; the reach is smallest and the advance per sample
// largest at the box's extremes over the stretch's fewest steps. The box of any stretch
// comes from boxes measured once per simplification, so the longest rejected stretch is found
// by doubling and halving its length.

#include <algorithm>
#include <array>
#include <cmath>

#include "scene/PathFinder.h"

namespace {

// Cells are kept in 16 bits; larger grids go without stretches.
constexpr int kLargestCell = 32767;
constexpr int kBlock = 16;

int LevelOf(int count) {
  int level = 0;
  while ((2 << level) <= count) ++level;
  return level;
}

inline CPathFinder::SBox Join(const CPathFinder::SBox& a, const CPathFinder::SBox& b) {
  return {std::min(a.minColumn, b.minColumn), std::max(a.maxColumn, b.maxColumn),
          std::min(a.minRow, b.minRow), std::max(a.maxRow, b.maxRow)};
}

CPathFinder::SBox BoxOf(const SGridCell& cell) {
  const int16_t c = int16_t(cell.column), r = int16_t(cell.row);
  return {c, c, r, r};
}

} // namespace

void CPathFinder::MeasureStretches(const std::vector<SGridCell>& path) {
  const int n = int(path.size());
  auto box = [&](int i) { return BoxOf(path[size_t(i)]); };
  m_fromBlockStart.resize(size_t(n));
  m_toBlockEnd.resize(size_t(n));
  for (int i = 0; i < n; ++i)
    m_fromBlockStart[size_t(i)] =
        i % kBlock ? Join(m_fromBlockStart[size_t(i) - 1], box(i)) : box(i);
  for (int i = n - 1; i >= 0; --i)
    m_toBlockEnd[size_t(i)] =
        (i + 1) % kBlock && i + 1 < n ? Join(m_toBlockEnd[size_t(i) + 1], box(i)) : box(i);
  // Runs of whole blocks, level by level: level 0 holds each block's own box.
  m_blockCount = n / kBlock;
  const int levels = m_blockCount ? LevelOf(m_blockCount) + 1 : 0;
  m_blockRuns.resize(size_t(levels) * size_t(m_blockCount));
  for (int b = 0; b < m_blockCount; ++b) m_blockRuns[size_t(b)] = m_toBlockEnd[size_t(b) * kBlock];
  for (int level = 1; level < levels; ++level) {
    const int half = 1 << (level - 1);
    SBox* runs = m_blockRuns.data() + size_t(level) * m_blockCount;
    const SBox* below = runs - m_blockCount;
    for (int b = 0; b + 2 * half <= m_blockCount; ++b) runs[b] = Join(below[b], below[b + half]);
  }
  m_stretchPoints = n;
}

// The box of the route's points first to last.
CPathFinder::SBox CPathFinder::StretchBox(int first, int last) const {
  const int firstBlock = first / kBlock, lastBlock = last / kBlock;
  if (firstBlock == lastBlock) {
    SBox box = BoxOf((*m_route)[size_t(first)]);
    for (int i = first + 1; i <= last; ++i) box = Join(box, BoxOf((*m_route)[size_t(i)]));
    return box;
  }
  SBox box = Join(m_toBlockEnd[size_t(first)], m_fromBlockStart[size_t(last)]);
  const int from = firstBlock + 1, count = lastBlock - from;
  if (count > 0) {
    const int level = LevelOf(count);
    const SBox* runs = m_blockRuns.data() + size_t(level) * m_blockCount;
    box = Join(box, Join(runs[from], runs[lastBlock - (1 << level)]));
  }
  return box;
}

// Whether the `count` candidates after q (towards p) are all rejected by the shadow.
bool CPathFinder::StretchBehind(int px, int py, int size, const SShadow& shadow, int axis, int p,
                                int q, int count) const {
  const int first = q - count;
  const SBox box = StretchBox(first, q - 1);
  int x0, y0, x1, y1;
  CellToPixel(&x0, &y0, box.minColumn, box.minRow, size);
  CellToPixel(&x1, &y1, box.maxColumn, box.maxRow, size);
  const double slack = 1e-6;
  double nearest = 1e300, furthest = 0;
  for (int corner = 0; corner < 4; ++corner) {
    const double vx = double((corner & 1) ? x1 : x0) - px;
    const double vy = double((corner & 2) ? y1 : y0) - py;
    // Inside the range of crossing directions, with the slack the single test keeps (the
    // sum of the magnitudes bounds the length from above).
    const double inside =
        std::min(shadow.lowX * vy - shadow.lowY * vx, vx * shadow.highY - vy * shadow.highX);
    if (inside <= (std::fabs(vx) + std::fabs(vy)) * slack + slack) return false;
    const double reach = std::fabs(axis ? vy : vx);
    nearest = std::min(nearest, reach);
    furthest = std::max(furthest, reach);
  }
  const int fewestSteps = first - p;
  return nearest >= shadow.far * (1 + slack) + slack &&
         furthest * (1 + slack) + slack < shadow.thickness * fewestSteps;
}

int CPathFinder::StretchRejects(int px, int py, int size, const SShadow& shadow, int axis, int p,
                                int q, int known) {
  const int most = q - (p + 2);
  if (most <= known || !m_route || m_stretchPoints < 0) return known;
  if (m_stretchPoints == 0) { // first use in this simplification
    for (const SGridCell& cell : *m_route)
      if (cell.column > kLargestCell || cell.row > kLargestCell) {
        m_stretchPoints = -1;
        return known;
      }
    MeasureStretches(*m_route);
  }
  int good = known, step = 1;
  while (good + step <= most && StretchBehind(px, py, size, shadow, axis, p, q, good + step)) {
    good += step;
    step *= 2;
  }
  for (step /= 2; step >= 1; step /= 2)
    if (good + step <= most && StretchBehind(px, py, size, shadow, axis, p, q, good + step))
      good += step;
  return good;
}
