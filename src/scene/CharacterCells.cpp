// The walk-grid cells a character blocks (a window of cells around its feet, wider for a
// larger character) and how a walking character gets round the other one: wait while it
// walks, send it aside when it stands, or push through it.

#include <algorithm>
#include <cmath>

#include "scene/AnimatedObject.h"
#include "scene/Location.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

void CAnimatedObject::OccupyCells(bool releaseFirst) {
  if (m_location == nullptr || !m_visible) return;
  const int hr = int(std::ceil(float(HorizontalRadius) * m_scale));
  const int vr = int(std::ceil(float(VerticalRadius) * m_scale));
  SGridCell centre;
  CPathFinder::PixelToCell(&centre, m_x, m_y, kWalkCellSize);
  if (releaseFirst) ReleaseCells();
  if (id >= 0 && id < int(g_ObjectMovedFlags.size())) g_ObjectMovedFlags[size_t(id)] = 1;
  std::vector<uint8_t>& grid = m_location->WalkGrid();
  const int columns = m_location->GetGridColumns(), rows = m_location->GetGridRows();
  for (int row = centre.row - vr; row <= centre.row + vr; ++row)
    for (int column = centre.column - hr; column <= centre.column + hr; ++column) {
      if (row < 0 || column < 0 || row >= rows || column >= columns) continue;
      const size_t cell = size_t(column) * size_t(rows) + size_t(row);
      if (cell >= grid.size() || grid[cell] == 0) continue; // walls and cells already taken
      grid[cell] = 0;
      m_occupiedCells.push_back(int(cell));
      g_OccupiedCells.push_back(int(cell));
    }
}

void CAnimatedObject::ReleaseCells() {
  std::vector<uint8_t>* grid = m_location ? &m_location->WalkGrid() : nullptr;
  for (int cell : m_occupiedCells) {
    if (grid && size_t(cell) < grid->size()) (*grid)[size_t(cell)] = 1;
    auto at = std::find(g_OccupiedCells.begin(), g_OccupiedCells.end(), cell);
    if (at != g_OccupiedCells.end()) g_OccupiedCells.erase(at);
  }
  m_occupiedCells.clear();
}

void CAnimatedObject::ForgetCells() {
  for (int cell : m_occupiedCells) {
    auto at = std::find(g_OccupiedCells.begin(), g_OccupiedCells.end(), cell);
    if (at != g_OccupiedCells.end()) g_OccupiedCells.erase(at);
  }
  m_occupiedCells.clear();
}

void CAnimatedObject::OccupyCellList(const std::vector<int>& cells) {
  if (m_location == nullptr) return;
  std::vector<uint8_t>& grid = m_location->WalkGrid();
  for (int cell : cells) {
    if (cell < 0 || size_t(cell) >= grid.size() || grid[size_t(cell)] == 0) continue;
    grid[size_t(cell)] = 0;
    m_occupiedCells.push_back(cell);
    g_OccupiedCells.push_back(cell);
  }
}

bool CAnimatedObject::HasAnotherObjectMoved() const {
  for (size_t i = 0; i < g_ObjectMovedFlags.size(); ++i)
    if (int(i) != id && g_ObjectMovedFlags[i]) return true;
  return false;
}

namespace {
// Set while one character probes for a place to send the other: that other's walk then
// plans without probing in turn (two characters could otherwise probe each other without
// end).
bool g_probing = false;
} // namespace

bool CAnimatedObject::AvoidOthers() {
  m_lastAvoidSearches = 0;
  CAnimatedObject* other = Other();
  if (m_location == nullptr || other == nullptr || g_probing) return false;
  std::vector<uint8_t>& grid = m_location->WalkGrid();
  const int columns = m_location->GetGridColumns(), rows = m_location->GetGridRows();
  CPathFinder* finder = CPathFinder::GetInstance();
  const bool otherWalks = !other->m_waypoints.empty();
  ReleaseCells();
  other->ReleaseCells();
  ++m_lastAvoidSearches;
  if (!finder->FindPath(m_destinationX, m_destinationY, m_x, m_y, m_waypoints, grid, columns, rows,
                        kWalkCellSize)) {
    other->OccupyCells(true);
    OccupyCells(true);
    return false;
  }
  OccupyCells(true);
  other->OccupyCells(true);
  if (otherWalks) {
    // When the other already waits for this one, both waiting would meet again after the
    // wait, for ever: this one then plans round the other, or through it (blocked).
    if (other->m_waitTimer > 0.0f && !other->m_blocked) {
      m_blocked = true;
      m_waitTimer = 0.01f;
      return true;
    }
    if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
    m_waitTimer = 0.2f;
    return true;
  }
  // The other stands: look for a point on a circle round the destination to send it to,
  // one that leaves this character's way free.
  const float fromX = m_x, fromY = m_y;
  m_x = float(m_destinationX);
  m_y = float(m_destinationY);
  OccupyCells(false);
  const std::vector<int> destinationCells = m_occupiedCells;
  auto backHome = [&] {
    m_x = fromX;
    m_y = fromY;
    OccupyCells(true);
  };
  if (m_location->GetWidth() <= 60) {
    backHome();
    return false;
  }
  const float otherX = other->m_x, otherY = other->m_y;
  std::vector<int> triedCells; // a probe's outcome depends only on the cell the other stands in
  g_probing = true;
  constexpr float kPi = 3.14159265f;
  for (float a = 0.0f; a < kPi; a += 0.0174533f) {
    for (const float angle : {a, a - kPi}) {
      const float qx = float(m_destinationX) + 60.0f * std::cos(angle);
      const float qy = float(m_destinationY) + 60.0f * std::sin(angle);
      // A point the other could never walk to (a wall cell, or one this character keeps at
      // its destination) is skipped, and each cell is tried once: the probe's outcome
      // depends only on the cell. Without this a corridor costs hundreds of route searches.
      SGridCell target;
      CPathFinder::PixelToCell(&target, qx, qy, kWalkCellSize);
      if (target.column < 0 || target.row < 0 || target.column >= columns || target.row >= rows)
        continue;
      int centreX = 0, centreY = 0;
      CPathFinder::CellToPixel(&centreX, &centreY, target.column, target.row, kWalkCellSize);
      const int cell = target.column * rows + target.row;
      if (!m_location->IsWalkablePixel(centreX, centreY) ||
          std::find(destinationCells.begin(), destinationCells.end(), cell) !=
              destinationCells.end() ||
          std::find(triedCells.begin(), triedCells.end(), cell) != triedCells.end())
        continue;
      triedCells.push_back(cell);
      OccupyCellList(destinationCells);
      other->m_x = qx;
      other->m_y = qy;
      other->OccupyCells(true);
      ReleaseCells();
      ++m_lastAvoidSearches;
      const bool clear = finder->FindPath(m_destinationX, m_destinationY, fromX, fromY,
                                          m_scratchRoute, grid, columns, rows, kWalkCellSize);
      other->m_x = otherX;
      other->m_y = otherY;
      other->OccupyCells(true);
      if (!clear) continue;
      OccupyCellList(destinationCells);
      ++m_lastAvoidSearches;
      if (other->WalkTo(int(qx), int(qy), grid, columns, rows, kWalkCellSize)) {
        g_probing = false;
        backHome();
        m_waitTimer = 0.5f;
        return true;
      }
    }
  }
  g_probing = false;
  m_blocked = true;
  m_waitTimer = 0.01f;
  backHome();
  return true;
}
