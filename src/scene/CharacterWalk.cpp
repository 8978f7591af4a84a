// Walking: a route planned by the path finder, walked step by step at the character's speed
// (scaled like the character), facing each straight piece, with footsteps from the surface
// under the feet; the walk ends exactly on the pixel asked for.

#include <cmath>

#include "logic/Game.h"
#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/Hotpoint.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

CAnimatedObject* CAnimatedObject::Other() const {
  for (CAnimatedObject* character : g_Characters)
    if (character != nullptr && character != this) return character;
  return nullptr;
}

bool CAnimatedObject::WalkTo(int x, int y, std::vector<uint8_t>& grid, int columns, int rows,
                             int cellSize) {
  const bool throughOther = ClipRunning() || m_blocked;
  const int attempts = throughOther ? 2 : 1;
  if (!m_visible) return true;
  m_waypointIndex = -1;
  ReleaseCells();
  CAnimatedObject* other = Other();
  int found = 0;
  for (int attempt = 1; attempt <= attempts && !found; ++attempt) {
    if (CPathFinder::GetInstance()->FindPath(x, y, m_x, m_y, m_waypoints, grid, columns, rows,
                                             cellSize)) {
      found = attempt;
      break;
    }
    if (attempt == attempts) {
      DropPlayed();
      if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
      m_waitTimer = -1.0f;
    }
    // The second attempt plans through the other character.
    if (throughOther && other) other->ReleaseCells();
  }
  m_destinationX = x;
  m_destinationY = y;
  if (!found) {
    OccupyCells(true);
    if (!throughOther) return AvoidOthers();
    if (other) other->OccupyCells(true);
    // Not even through the other character: the target cannot be reached.
    return false;
  }
  m_walking = true;
  m_playing = true;
  DropPlayed();
  if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
  m_waitTimer = -1.0f;
  OccupyCells(true);
  if (found == 2 && other) other->OccupyCells(true);
  for (size_t i = 0; i < g_ObjectMovedFlags.size(); ++i)
    if (int(i) != id) g_ObjectMovedFlags[i] = 0;
  return true;
}

bool CAnimatedObject::StartWalkTo(int x, int y) {
  if (m_location == nullptr) return false;
  ReleaseCells();
  return WalkTo(x, y, m_location->WalkGrid(), m_location->GetGridColumns(),
                m_location->GetGridRows(), kWalkCellSize);
}

void CAnimatedObject::GoTo(int x, int y, const char* function) {
  if (StartWalkTo(x, y)) {
    m_walkForAction = true;
    return;
  }
  if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
  VT_LOG(nullptr, TRACE_LOG_LEVEL, function, "Ureachable point, skiping action");
  Report();
}

void CAnimatedObject::GoToXY(int x, int y, int ctx) {
  // The clip waits for every walk to a point, so it always reports (taking the previous
  // request's report flag instead left a clip waiting for ever after a quiet turn).
  Accept(SClipReport::To(ctx));
  // A hidden character does not walk; the clip is not kept waiting for it.
  if (!m_visible) {
    Report();
    return;
  }
  if (x < 0) {
    int fx = 0, fy = 0;
    if (!FindFreePointOnCircle(float(-x), &fx, &fy)) {
      Report();
      return;
    }
    x = fx;
    y = fy;
  }
  GoTo(x, y, "CAnimatedObject::GoToXY");
}

void CAnimatedObject::GoToHotpoint(ISceneHotpoint* target, SClipReport report) {
  Accept(report);
  auto* hotpoint = SceneHotpointOf(target);
  if (!m_visible || hotpoint == nullptr) {
    Report();
    return;
  }
  GoTo(hotpoint->GetX() + hotpoint->GetStartOffsetX(),
       hotpoint->GetY() + hotpoint->GetStartOffsetY(), "CAnimatedObject::GoToHotpoint");
}

void CAnimatedObject::GoToAnimObject(ISceneCharacter* target, SClipReport report) {
  auto* other = dynamic_cast<CAnimatedObject*>(target);
  // Asked to walk to itself it neither walks nor reports.
  if (other == this) return;
  Accept(report);
  if (!m_visible || other == nullptr) {
    Report();
    return;
  }
  GoTo(other->GetX(), other->GetY(), "CAnimatedObject::GoToAnimObject");
}

void CAnimatedObject::Stop() {
  m_walking = false;
  m_waypointIndex = -1;
  m_waypoints.clear();
  walkingSounds.Stop();
  if (m_animationIndex < 8)
    if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->Rewind();
  if (CAnimation* played = GetPlayedAnimation()) played->Rewind();
  m_destinationX = int(m_x);
  m_destinationY = int(m_y);
  m_x = std::floor(m_x);
  m_y = std::floor(m_y);
  m_blocked = false;
}

void CAnimatedObject::WalkStep(float dt, int cellSize) {
  if (!m_visible || m_waypoints.empty() || !(dt > 0.0f) || m_location == nullptr) return;
  if (m_waitTimer > 0.0f) {
    m_waitTimer -= dt;
    if (m_waitTimer > 0.0f) return;
    WalkTo(m_destinationX, m_destinationY, m_location->WalkGrid(), m_location->GetGridColumns(),
           m_location->GetGridRows(), kWalkCellSize);
    return;
  }
  ReleaseCells();
  bool first = false;
  if (m_waypointIndex == -1) {
    if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->SkipStart();
    m_waypointIndex = int(m_waypoints.size()) - 1;
    first = true;
  }
  if (m_waypointIndex <= 0) {
    walkingSounds.Stop();
    m_walking = false;
    m_waypointIndex = -1;
    m_waypoints.clear();
    if (CAnimation* walk = GetWalkAnimation(m_animationIndex)) walk->ToLastFrame();
    m_blocked = false;
    OccupyCells(true);
    return;
  }
  const SGridCell next = m_waypoints[size_t(m_waypointIndex - 1)];
  int tx = 0, ty = 0;
  CPathFinder::CellToPixel(&tx, &ty, next.column, next.row, cellSize);
  const float dx = float(tx) - m_x, dy = float(ty) - m_y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  float sx = 0.0f, sy = 0.0f;
  if (dist > 0.0f) {
    const float length = speed * m_scale * dt;
    // A step never goes past the waypoint's centre: a long step would jump over its cell
    // and swing round it without ever landing in it.
    const float taken = std::min(length, dist);
    sx = dx * taken / dist;
    sy = dy * taken / dist;
  }
  // Running into the other character (only when it has moved since this walk was planned).
  if (!m_blocked && !ClipRunning() && HasAnotherObjectMoved() && dist > 0.0f) {
    const float ux = dx / dist, uy = dy / dist;
    const int here = m_location->GetCellIndex(int(m_x + sx), int(m_y + sy), cellSize);
    const int ahead = m_location->GetCellIndex(int(m_x + float(cellSize) * ux),
                                               int(m_y + float(cellSize) * uy), cellSize);
    auto occupied = [](int cell) {
      return std::find(g_OccupiedCells.begin(), g_OccupiedCells.end(), cell) !=
             g_OccupiedCells.end();
    };
    if (occupied(here) && occupied(ahead)) {
      AvoidOthers();
      return;
    }
  }
  m_x += sx;
  m_y += sy;
  walkingSounds.Play(m_location->GetSurfaceValue(int(m_x), int(m_y)));
  SGridCell at;
  CPathFinder::PixelToCell(&at, m_x, m_y, cellSize);
  const bool reached = at.Equals(next.column, next.row);
  if (reached) --m_waypointIndex;
  if (m_waypointIndex > 0 && (reached || first)) {
    const SGridCell following = m_waypoints[size_t(m_waypointIndex - 1)];
    int fx = 0, fy = 0;
    CPathFinder::CellToPixel(&fx, &fy, following.column, following.row, cellSize);
    const int direction = DirectionTo(float(fx), float(fy));
    if (direction >= 1 && direction <= std::min(8, int(m_walk.size())))
      m_animationIndex = direction - 1;
  }
  if (m_waypointIndex == 0) {
    m_walking = false;
    m_x = float(m_destinationX);
    m_y = float(m_destinationY);
    m_blocked = false;
  }
  OccupyCells(true);
}

bool CAnimatedObject::FindFreePointOnCircle(float radius, int* x, int* y) {
  if (m_location == nullptr) return false;
  constexpr float kPi = 3.14159265f;
  for (float a = 0.0f; a < kPi; a += 0.0174533f) {
    for (const float angle : {a, a - kPi}) {
      const float qx = m_x + radius * std::cos(angle), qy = m_y + radius * std::sin(angle);
      if (m_location->IsWalkablePixel(int(qx), int(qy))) {
        *x = int(qx);
        *y = int(qy);
        return true;
      }
    }
  }
  return false;
}
