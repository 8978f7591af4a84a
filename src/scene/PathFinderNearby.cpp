// Rejecting the candidates next to one whose early sample lands in a wall. Sample k of the
// candidate q lies at P + k (Q - P) / S (S = q - p steps, up to the sums' rounding). The
// candidate j points earlier lies at most j cells from Q and takes S - j steps, so its sample
// k lies within k j (size + |d|) / (S - j) of this one along each axis, where d is this
// candidate's step along that axis. While that stays inside the blocked run around the
// sample (less a margin for the rounding), those candidates' sample k is blocked too, and
// the definition rejects them without sampling.

#include <algorithm>
#include <cmath>

#include "scene/PathFinder.h"
#include "scene/PathFinderLine.h"

int CPathFinder::NearbyAlsoBlocked(const SLine& line, int sample, float x, float y) {
  const int size = line.size;
  if (x < 0 || y < 0) return 0;
  const int c = int(x) / size, r = int(y) / size;
  if (c >= line.columns || r >= line.rows || line.steps <= sample + 1) return 0;
  MeasureRuns(line, c, r);
  const size_t i = size_t(c) * line.rows + r;
  // The two runs through the cell, as rectangles in pixels: along the row, along the column.
  const double runs[2][4] = {
      {double(m_rowRunFirst[i]) * size, double(r) * size, double(m_rowRunLast[i] + 1) * size,
       double(r + 1) * size},
      {double(c) * size, double(m_columnRunFirst[i]) * size, double(c + 1) * size,
       double(m_columnRunLast[i] + 1) * size},
  };
  // Both this sample's and the others' sums round by at most `sample` additions' worth.
  const double margin = 4.0 * sample * line.rounding + 1e-3;
  const double steps = line.steps;
  double most = 0;
  for (const auto& run : runs) {
    const double roomX = std::min(x - run[0], run[2] - x) - margin;
    const double roomY = std::min(y - run[1], run[3] - y) - margin;
    if (roomX <= 0 || roomY <= 0) continue;
    // Largest j with sample j (size + |d|) / (S - j) <= room, on both axes.
    const double byX = roomX * steps / (sample * (size + std::fabs(line.dx)) + roomX);
    const double byY = roomY * steps / (sample * (size + std::fabs(line.dy)) + roomY);
    most = std::max(most, std::floor(std::min(byX, byY)) - 1);
  }
  // The others must still have a sample k.
  return int(std::clamp(most, 0.0, steps - sample - 1));
}
