// Thinning a route by line of sight. The test of a candidate line is fixed by the route's
// definition: the step d = (Q - P) / (q - p) in single precision, added to P once per route
// point between them, each sum truncated to its cell; one sample in a blocked cell rejects
// the candidate. Candidates are tried from the end of the route backwards, so from each kept
// point most candidates lie behind walls and are rejected.
//
// Sampling every rejected candidate from its start costs route length squared. Instead, a
// rejection is first proved geometrically: blocked cells next to each other form walls, and
// when the exact line crosses such a wall, shrunk by a margin, with a chord longer than the
// step between samples, some sample lands inside it in exact arithmetic; the single-precision
// sums stay closer to the exact points than the margin, so that sample's cell is blocked and
// the sampling would reject too. A wall found this way casts a "shadow" over the directions
// from the kept point whose lines cross it from side to side, which rejects later candidates
// in those directions with one look-up. Whatever no proof rejects is sampled exactly as
// defined, so the result never differs.

#include <algorithm>
#include <cmath>

#include "scene/PathFinder.h"
#include "scene/PathFinderLine.h"

namespace {

// Directions are binned by the "diamond angle", which grows with the angle like the angle
// itself but needs one division.
constexpr int kShadowBins = CPathFinder::kShadowBins;
constexpr double kBinsPerUnit = kShadowBins / 4.0;

double Diamond(double x, double y) {
  if (y >= 0) return x >= 0 ? y / (x + y) : 1 - x / (-x + y);
  return x < 0 ? 2 - y / (-x - y) : 3 + x / (x - y);
}

// The unit direction of a diamond angle (taken modulo 4).
void DiamondDirection(double d, double& x, double& y) {
  d = std::fmod(d, 4.0);
  if (d < 1) {
    x = 1 - d, y = d;
  } else if (d < 2) {
    x = 1 - d, y = 2 - d;
  } else if (d < 3) {
    x = d - 3, y = 2 - d;
  } else {
    x = d - 3, y = d - 4;
  }
  const double length = std::hypot(x, y);
  x /= length;
  y /= length;
}

int ShadowBin(double x, double y) {
  return std::min(int(Diamond(x, y) * kBinsPerUnit), kShadowBins - 1);
}

// Proof geometry: a wall (a run of blocked cells in a row or a column) is shrunk by a tenth
// of a cell on every side, a margin for the rounding of the sums. A line that crosses a
// shrunk wall from one side to the opposite side, and whose samples advance across the wall
// by less than its shrunk thickness per step, has a sample inside it.
constexpr double kMargin = 0.1;
// Samples tried exactly before a proof is looked for: a line with long steps often meets a
// blocked cell at once, where a proof would need a wall that the line crosses corner-wise.
constexpr int kFirstSamples = 4;
// Walls of at least this many cells more than one are long.
constexpr int kLongWall = 3;

} // namespace

void CPathFinder::SimplifyPath(std::vector<SGridCell>& path, const std::vector<uint8_t>& grid,
                               int rows, int size) {
  const int n = int(path.size());
  if (n <= 2 || size <= 0 || rows <= 0) return;
  SLine line;
  line.grid = &grid;
  line.rows = rows;
  line.size = size;
  line.cells = long(grid.size());
  line.columns = int(line.cells / rows);
  // The runs measured for another grid are forgotten.
  const size_t cells = size_t(line.columns) * size_t(rows);
  if (m_rowRunStamp.size() < cells) {
    for (auto* runs : {&m_rowRunFirst, &m_rowRunLast, &m_columnRunFirst, &m_columnRunLast})
      runs->resize(cells);
    m_rowRunStamp.assign(cells, 0);
    m_columnRunStamp.assign(cells, 0);
  }
  if (++m_runGeneration == 0) {
    std::fill(m_rowRunStamp.begin(), m_rowRunStamp.end(), 0u);
    std::fill(m_columnRunStamp.begin(), m_columnRunStamp.end(), 0u);
    m_runGeneration = 1;
  }
  m_route = &path;
  m_stretchPoints = 0;
  // Every sum stays below 2^e in magnitude, so each addition rounds by at most 2^(e - 25).
  int exponent = 0;
  std::frexp(double(std::max(line.columns, rows) + 2) * size, &exponent);
  const double roundingPerStep = std::ldexp(1.0, exponent - 25);
  const double margin = kMargin * size * 0.99;
  line.rounding = roundingPerStep;

  m_kept.clear();
  m_kept.push_back(path[0]);
  int p = 0;
  while (p != n - 1) {
    if (++m_shadowGeneration == 0) {
      for (auto& shadow : m_shadows) shadow.stamp = 0;
      m_shadowGeneration = 1;
    }
    CellToPixel(&line.px, &line.py, path[p].column, path[p].row, size);
    int q = n - 1;
    for (; q > p + 1; --q) {
      CellToPixel(&line.qx, &line.qy, path[q].column, path[q].row, size);
      line.steps = q - p;
      line.dx = float(line.qx - line.px) / float(line.steps);
      line.dy = float(line.qy - line.py) / float(line.steps);
      line.provable = line.steps * roundingPerStep < margin;
      if (line.provable) {
        // A shadow rejects this candidate and maybe the next ones, which lie within a cell
        // of each other along the route.
        const int alsoRejected = ShadowRejects(line, p, q);
        if (alsoRejected >= 0) {
          q -= std::min(alsoRejected, q - (p + 2));
          continue;
        }
        // A blocked first sample rejects this candidate; the next ones, whose first samples
        // lie close by, often land in the same wall.
        float x = 0, y = 0;
        const int blocked = FirstBlockedSample(line, kFirstSamples, &x, &y);
        if (blocked > 0) {
          q -= std::min(NearbyAlsoBlocked(line, blocked, x, y), q - (p + 2));
          continue;
        }
        if (FindBlocker(line)) continue;
      }
      if (LineIsClear(line)) break;
    }
    m_kept.push_back(path[q]);
    p = q;
  }
  m_route = nullptr;
  path.assign(m_kept.begin(), m_kept.end());
}

// The first of the first `samples` samples that lands in a blocked cell (its number and
// place), 0 when none does.
int CPathFinder::FirstBlockedSample(const SLine& line, int samples, float* bx, float* by) const {
  const std::vector<uint8_t>& grid = *line.grid;
  float x = float(line.px), y = float(line.py);
  const int last = std::min(samples, line.steps);
  for (int k = 1; k <= last; ++k) {
    x += line.dx;
    y += line.dy;
    const int c = int(x) / line.size, r = int(y) / line.size;
    const long index = long(c) * line.rows + r;
    if (c < 0 || r < 0 || r >= line.rows || index >= line.cells || grid[size_t(index)] == 0) {
      *bx = x;
      *by = y;
      return k;
    }
  }
  return 0;
}

// The defined test: no sample of the whole line lands in a blocked cell.
bool CPathFinder::LineIsClear(const SLine& line) const {
  float x = 0, y = 0;
  return FirstBlockedSample(line, line.steps, &x, &y) == 0;
}

// Each direction bin keeps one wall per crossing axis. The candidate is rejected when its
// samples advance across the wall by less than its thickness and it reaches past the wall's
// far edge. The result is -1 when no shadow rejects it, else how many of the following
// candidates are rejected by the same wall too: each lies at most one cell further from this
// one, so the count is what keeps the line's direction inside the wall's range of crossing
// directions, its reach past the far edge and its advance per sample below the thickness.
int CPathFinder::ShadowRejects(const SLine& line, int p, int q) {
  if (line.dx == 0 && line.dy == 0) return -1;
  const size_t bin = size_t(ShadowBin(line.dx, line.dy));
  for (int axis = 0; axis < 2; ++axis) {
    const SShadow& shadow = m_shadows[size_t(axis) * kShadowBins + bin];
    if (shadow.stamp != m_shadowGeneration) continue;
    const double across = std::fabs(axis ? double(line.dy) : double(line.dx));
    if (across >= shadow.thickness || across * line.steps < shadow.far) continue;
    const double vx = line.qx - line.px, vy = line.qy - line.py;
    const double reach = std::fabs(axis ? vy : vx), size = line.size, slack = 1e-6;
    const double inside =
        std::min(shadow.lowX * vy - shadow.lowY * vx, vx * shadow.highY - vy * shadow.highX) -
        std::hypot(vx, vy) * slack - slack;
    const double byDirection = inside / (size * 1.4142136);
    const double byReach = (reach - shadow.far * (1 + slack) - slack) / size;
    const double byAdvance = (shadow.thickness * line.steps - reach * (1 + slack)) /
                             (size * (1 + slack) + shadow.thickness);
    const double count = std::floor(std::min({byDirection, byReach, byAdvance - slack}));
    const int known = count > 0 ? int(std::min(count, 1e9)) : 0;
    // The bound above assumes the worst turn at every point; the route's real cells often
    // stay behind the wall much longer (a corridor beyond it).
    return known < q - (p + 2)
               ? StretchRejects(line.px, line.py, line.size, shadow, axis, p, q, known)
               : known;
  }
  return -1;
}

namespace {

// The part [t0, t1] of the line p + t u inside the box; false when it misses.
template <class Box>
bool Clip(double px, double py, double ux, double uy, const Box& box, double& t0, double& t1) {
  t0 = -1e300;
  t1 = 1e300;
  const double from[2] = {px, py}, dir[2] = {ux, uy}, low[2] = {box.x0, box.y0},
               high[2] = {box.x1, box.y1};
  for (int axis = 0; axis < 2; ++axis) {
    if (dir[axis] == 0) {
      if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
      continue;
    }
    double a = (low[axis] - from[axis]) / dir[axis], b = (high[axis] - from[axis]) / dir[axis];
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
  }
  return t0 <= t1;
}

} // namespace

// How far the run of blocked cells through the blocked cell (c, r) reaches in its row and in
// its column; worked out when first needed in a simplification, for the whole run at once,
// so each wall is measured once however many lines cross it.
void CPathFinder::MeasureRuns(const SLine& line, int c, int r) {
  const std::vector<uint8_t>& grid = *line.grid;
  const int rows = line.rows, columns = line.columns;
  auto blocked = [&](int column, int row) { return grid[size_t(column) * rows + row] == 0; };
  const size_t i = size_t(c) * rows + r;
  if (m_rowRunStamp[i] != m_runGeneration) {
    int first = c, last = c;
    while (first > 0 && blocked(first - 1, r)) --first;
    while (last + 1 < columns && blocked(last + 1, r)) ++last;
    for (int k = first; k <= last; ++k) {
      const size_t at = size_t(k) * rows + r;
      m_rowRunFirst[at] = first;
      m_rowRunLast[at] = last;
      m_rowRunStamp[at] = m_runGeneration;
    }
  }
  if (m_columnRunStamp[i] != m_runGeneration) {
    int first = r, last = r;
    while (first > 0 && blocked(c, first - 1)) --first;
    while (last + 1 < rows && blocked(c, last + 1)) ++last;
    for (int k = first; k <= last; ++k) {
      const size_t at = size_t(c) * rows + k;
      m_columnRunFirst[at] = first;
      m_columnRunLast[at] = last;
      m_columnRunStamp[at] = m_runGeneration;
    }
  }
}

// Walks the cells the exact line crosses (a grid traversal) and, at each blocked cell, tries
// the walls through it: the line must cross the shrunk wall inside its own length with a
// chord longer than the step. A wall that proves the rejection casts its shadow.
bool CPathFinder::FindBlocker(const SLine& line) {
  const double step = std::hypot(double(line.dx), double(line.dy));
  if (step == 0 || line.columns <= 0) return false;
  const double ux = line.dx / step, uy = line.dy / step;
  const double length = step * line.steps;
  const double size = line.size, margin = kMargin * size;
  int c = line.px / line.size, r = line.py / line.size;
  const int stepC = ux > 0 ? 1 : -1, stepR = uy > 0 ? 1 : -1;
  const double inf = 1e300;
  double nextX = ux == 0 ? inf : ((ux > 0 ? (c + 1) * size : c * size) - line.px) / ux;
  double nextY = uy == 0 ? inf : ((uy > 0 ? (r + 1) * size : r * size) - line.py) / uy;
  const double deltaX = ux == 0 ? inf : size / std::fabs(ux),
               deltaY = uy == 0 ? inf : size / std::fabs(uy);
  bool proved = false;
  while (true) {
    double entered;
    if (nextX < nextY) {
      entered = nextX;
      c += stepC;
      nextX += deltaX;
    } else {
      entered = nextY;
      r += stepR;
      nextY += deltaY;
    }
    if (entered > length || c < 0 || r < 0 || c >= line.columns || r >= line.rows) return proved;
    const size_t i = size_t(c) * line.rows + r;
    if ((*line.grid)[i] != 0) continue;
    MeasureRuns(line, c, r);
    const SWall walls[2] = {
        {m_rowRunFirst[i] * size + margin, r * size + margin, (m_rowRunLast[i] + 1) * size - margin,
         (r + 1) * size - margin},
        {c * size + margin, m_columnRunFirst[i] * size + margin, (c + 1) * size - margin,
         (m_columnRunLast[i] + 1) * size - margin},
    };
    for (int w = 0; w < 2; ++w) {
      double t0, t1;
      if (!Clip(line.px, line.py, ux, uy, walls[w], t0, t1) || t0 <= 0 || t1 > length ||
          t1 - t0 <= step * 1.000001)
        continue;
      proved = true;
      AddWallShadow(line, walls[w]);
      // A long wall's shadow serves many later candidates; a short one, often only this one,
      // so the walk goes on looking for a long wall behind it. So does a wall whose band holds
      // the kept point (the kept point stands in its doorway): the line leaves it through its
      // long side, and its shadow only covers lines reaching past its far end.
      const int run =
          w == 0 ? m_rowRunLast[i] - m_rowRunFirst[i] : m_columnRunLast[i] - m_columnRunFirst[i];
      const SWall& wall = walls[w];
      const bool inItsBand = w == 0 ? (line.py >= wall.y0 && line.py <= wall.y1)
                                    : (line.px >= wall.x0 && line.px <= wall.x1);
      if (run >= kLongWall && !inItsBand) return true;
    }
  }
}

// A line from the kept point crosses a wall from its near side to its far side when it
// crosses both sides' edges; the directions to each edge form a range, and the crossing
// directions are where the two ranges overlap. Worked out in a frame turned by quarter turns
// so that the line points down (the diamond angle then lies in (0, 2) without wrapping); a
// quarter turn adds exactly 1 to the diamond angle.
void CPathFinder::AddWallShadow(const SLine& line, const SWall& wall) {
  const double px = line.px, py = line.py;
  const double x0 = wall.x0 - px, x1 = wall.x1 - px, y0 = wall.y0 - py, y1 = wall.y1 - py;
  struct SSide {
    bool applies;
    double nearA[2], nearB[2], farA[2], farB[2]; // edge end points relative to the kept point
    int quarterTurns;                            // to turn the direction down
  };
  const SSide sides[4] = {
      {y0 > 0, {x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}, 0},
      {y1 < 0, {x0, y1}, {x1, y1}, {x0, y0}, {x1, y0}, 2},
      {x0 > 0, {x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}, 1},
      {x1 < 0, {x1, y0}, {x1, y1}, {x0, y0}, {x0, y1}, 3},
  };
  for (const SSide& side : sides) {
    if (!side.applies) continue;
    auto turned = [&](const double* v) {
      double x = v[0], y = v[1];
      for (int k = 0; k < side.quarterTurns; ++k) {
        const double t = x;
        x = -y;
        y = t;
      }
      return Diamond(x, y);
    };
    const double low = std::max(std::min(turned(side.nearA), turned(side.nearB)),
                                std::min(turned(side.farA), turned(side.farB)));
    const double high = std::min(std::max(turned(side.nearA), turned(side.nearB)),
                                 std::max(turned(side.farA), turned(side.farB)));
    if (!(low < high)) continue;
    const int axis = side.quarterTurns % 2 == 0 ? 1 : 0; // crossing rows: y; columns: x
    const double thickness = (axis ? wall.y1 - wall.y0 : wall.x1 - wall.x0) * 0.999;
    // How far the far edge lies from the kept point along the crossing axis.
    const double far = std::fabs(axis ? side.farA[1] : side.farA[0]) * 1.000001;
    // Back to the real diamond angle: each quarter turn added 1.
    MarkShadow(low - side.quarterTurns + 1e-9, high - side.quarterTurns - 1e-9, far, axis,
               thickness);
  }
}

// Marks the bins wholly inside the diamond range [low, high] (taken modulo 4); a bin keeps,
// for each axis, the wall whose far edge is nearest.
void CPathFinder::MarkShadow(double low, double high, double far, int axis, double thickness) {
  while (low < 0) {
    low += 4;
    high += 4;
  }
  double lowX, lowY, highX, highY;
  DiamondDirection(low, lowX, lowY);
  DiamondDirection(high, highX, highY);
  auto mark = [&](double from, double to) {
    const int first = int(std::ceil(from * kBinsPerUnit)),
              last = int(std::floor(to * kBinsPerUnit)) - 1;
    for (int bin = std::max(first, 0); bin <= std::min(last, kShadowBins - 1); ++bin) {
      SShadow& shadow = m_shadows[size_t(axis) * kShadowBins + size_t(bin)];
      if (shadow.stamp == m_shadowGeneration && shadow.far <= far) continue;
      shadow = {far, thickness, lowX, lowY, highX, highY, m_shadowGeneration};
    }
  };
  if (high <= 4) {
    mark(low, high);
  } else {
    mark(low, 4);
    mark(0, high - 4);
  }
}
