// Turning: eight directions, 1 (down, towards the viewer) to 8 going round through right,
// up and left (y grows downwards); the turn animation holds, for every direction index k,
// the frame k x FPD facing it and FPD - 1 poses towards index k + 1 (index 7 towards 0).

#include <cmath>

#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/Hotpoint.h"
#include "scene/Location.h"
#include "scene/SceneBindings.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

int CAnimatedObject::DirectionTo(float px, float py) const {
  const float dx = px - m_x, dy = py - m_y;
  if (dx == 0.0f) return dy > 0.0f ? 1 : (dy < 0.0f ? 5 : 0);
  const float a = std::atan(dy / dx);
  float b = 1.9634955f;
  int k = 0;
  while (b > a) {
    b -= 0.7853982f;
    ++k;
  }
  if (dx < 0.0f) k += 4;
  return k / 9 + k % 9;
}

void CAnimatedObject::TurnToDirection(int direction) {
  // A turn towards the spot the character stands on: it already faces it (reported on the
  // next step, like a turn to the direction it faces).
  if (direction == 0) direction = GetDirection();
  if (direction < 1 || direction > 8 || m_walk.size() < 9) {
    VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CAnimatedObject::TurnToDirection",
           "wylot, postac %s indeks %d", m_name.c_str(), m_animationIndex);
    return;
  }
  // A turn started during a turn starts from the direction the running turn goes to.
  if (m_animationIndex == kTurnAnimation)
    m_animationIndex = (m_turnTarget >= 1 ? m_turnTarget : 1) - 1;
  DropPlayed();
  m_walk[size_t(m_animationIndex)].Rewind();
  CAnimation& turn = m_walk[kTurnAnimation];
  const int fpd = turn.GetFrameCount() / 8;
  // An empty start and end cycle; the frames' foot points stay.
  turn.SetCycleCount(0);
  for (int cycle = 0; cycle < 2; ++cycle) {
    turn.GetCycle(cycle)->frames.clear();
    turn.GetCycle(cycle)->repeat = 1;
  }
  int diff = (direction - 1) - m_animationIndex;
  bool increasing;
  if (diff > 4) {
    increasing = false;
  } else if (diff < -4) {
    increasing = true;
  } else if (diff == 4 || diff == -4) {
    increasing = m_animationIndex >= 5; // through index 0 unless starting at 0 or 4
  } else {
    increasing = diff > 0;
  }
  if (diff == 0) {
    VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CAnimatedObject::TurnToDirection",
           "brak zmiany kierunku,postac %s animacja %d", m_name.c_str(), m_animationIndex);
    m_turnTarget = 0;
    m_playing = false;
    m_walking = false;
    m_loop = false;
    m_turnDone = true;
    Stop();
    return;
  }
  for (int idx = m_animationIndex; idx != direction - 1;) {
    for (int f = 0; f < fpd; ++f) {
      int frame = increasing ? idx * fpd + f : idx * fpd - f;
      if (frame < 0) frame += 8 * fpd;
      turn.AddCycleFrame(0, frame);
    }
    idx = increasing ? (idx + 1) % 8 : (idx + 7) % 8;
  }
  m_animationIndex = kTurnAnimation;
  m_playing = true;
  m_walking = false;
  m_loop = false;
  m_turnTarget = direction;
  turn.Rewind();
  m_previousAnchor = turn.GetCurrentPoint();
}

// Follows the turn frame's foot point: the position moves with it where the ground allows.
void CAnimatedObject::FollowAnchor(CAnimation& animation, int cellSize, bool) {
  if (!animation.HasPoints()) return;
  const CSerializablePoint point = animation.GetCurrentPoint();
  if (point == m_previousAnchor) return;
  const float nx = m_x + float(point.X - m_previousAnchor.X) * m_scale;
  const float ny = m_y + float(point.Y - m_previousAnchor.Y) * m_scale;
  if (m_location == nullptr || !m_location->IsWalkable(int(nx), int(ny), cellSize)) return;
  m_x = std::floor(nx);
  m_y = std::floor(ny);
  m_previousAnchor = point;
  UpdateDepthScale();
  OccupyCells(true);
}

void CAnimatedObject::EndTurn(int cellSize) {
  CAnimation& turn = m_walk[kTurnAnimation];
  turn.SelectFrame();
  FollowAnchor(turn, cellSize, true);
  m_animationIndex = (m_turnTarget >= 1 ? m_turnTarget : 1) - 1;
  m_turnTarget = 0;
  m_walk[size_t(m_animationIndex)].Rewind();
  RemoveSpeech();
  if (!m_waypoints.empty()) {
    // A walk was asked for during the turn: it goes on now. A clip's walk (which took the
    // place of the turn's request) reports on arrival; under a player's walk the turn's own
    // request ends here.
    m_playing = true;
    if (!m_walkForAction) Report();
    return;
  }
  Report();
  VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CAnimatedObject::Update", "postac %s OnFinishPLay Turn ",
         m_name.c_str());
}

void CAnimatedObject::TurnTo(int direction, SClipReport report) {
  if (m_visible) {
    Stop();
    Accept(report);
    TurnToDirection(direction);
    return;
  }
  // Hidden: the direction at once, the foot point kept where the old direction left it.
  Accept(report);
  if (direction < 1 || direction > 8 || m_walk.size() < 8) {
    Report(); // nothing to turn, but nothing to wait for either
    return;
  }
  const int i = direction - 1, j = std::min(m_animationIndex, 7);
  MoveIfWalkable(
      m_x + float(m_walk[size_t(j)].EndOffsetX - m_walk[size_t(i)].StartOffsetX) * m_scale,
      m_y + float(m_walk[size_t(j)].EndOffsetY - m_walk[size_t(i)].StartOffsetY) * m_scale,
      kWalkCellSize);
  m_animationIndex = i;
  m_walk[size_t(i)].Rewind();
  Report();
}

void CAnimatedObject::TurnToXY(int x, int y, SClipReport report) {
  TurnTo(DirectionTo(float(x), float(y)), report);
}

void CAnimatedObject::TurnToHotpoint(ISceneHotpoint* target, SClipReport report) {
  if (!m_visible || target == nullptr) {
    Accept(report);
    Report();
    return;
  }
  auto* hotpoint = SceneHotpointOf(target);
  if (hotpoint == nullptr) {
    Accept(report);
    Report();
    return;
  }
  Stop();
  Accept(report);
  const int x = hotpoint->GetX() + hotpoint->GetStartOffsetX(),
            y = hotpoint->GetY() + hotpoint->GetStartOffsetY();
  VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CAnimatedObject::TurnToHotpoint",
         "postac %s turn to hotpoint %s", m_name.c_str(), hotpoint->GetId().c_str());
  TurnToDirection(DirectionTo(float(x), float(y)));
}

void CAnimatedObject::TurnToAnimObject(ISceneCharacter* target, SClipReport report) {
  auto* other = dynamic_cast<CAnimatedObject*>(target);
  if (!m_visible || other == nullptr || other == this) {
    Accept(report);
    Report();
    return;
  }
  Stop();
  Accept(report);
  VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CAnimatedObject::TurnToAnimObject",
         "postac %s turn to anim obj %s", m_name.c_str(), other->GetName().c_str());
  TurnToDirection(DirectionTo(float(other->GetX()), float(other->GetY())));
}
