// A character's played animations (with their speech balloon) and its per-step update, which
// ties the played animation, the turn and the walk together.

#include <cmath>

#include "platform/log/Loging.h"
#include "scene/AnimatedObject.h"
#include "scene/Location.h"
#include "scene/NarratorServices.h"

using vt::framework::E_FAIL;
using vt::framework::S_OK;

void CAnimatedObject::PlayAnimation(const SAnimationRequest& request) {
  m_mute = false;
  if (!m_visible) {
    Accept(request.report);
    Report();
    return;
  }
  if (!m_waypoints.empty()) Stop();
  Accept(request.report);
  if (LoadAnimationSet({request.name}, m_device) < 0) {
    VT_LOG(nullptr, INFO_LOG_LEVEL, "CAnimatedObject::PlayAnimation",
           "Could not find animation \"%s\"!", request.name.c_str());
    LoadAnimationSet({"default"}, m_device);
  }
  m_finishReported = false;
  if (m_played.empty()) {
    // Neither the animation nor "default": nothing to show, and nothing to wait for.
    m_playedIndex = -1;
    m_finishReported = true;
    Report();
    return;
  }
  m_playedIndex = 0;
  m_playedOwnsRequest = true;
  m_playing = true;
  m_loop = false;
  m_popupKind = request.popupKind;
  m_popupSide = false;
  m_speechShown = false;
  m_speechText = request.text;
  CAnimation& shown = m_played[0];
  // The balloon's anchor, on screen (no vertical scroll).
  const int scrollX = m_location ? m_location->GetScrollX() : 0;
  if (shown.PopupX != -1) {
    m_popupY = int(m_y - float(shown.StartOffsetY - shown.PopupY) * m_scale);
    m_popupX = int((m_x - float(scrollX)) - float(shown.StartOffsetX - shown.PopupX) * m_scale);
    m_popupSide = shown.PopupDirection == 0;
  } else {
    const int top = std::max(shown.StartTop, shown.EndTop);
    m_popupY = int(m_y - float(shown.StartOffsetY - top) * m_scale);
    m_popupX = int(m_x) - scrollX;
  }
  shown.SetName(request.voice);
  shown.Rewind();
  m_mute = request.hold; // a held voice runs silenced while the group's voice sounds
  if (shown.HasPoints()) m_previousAnchor = shown.GetCurrentPoint();
}

// Ends the played animation at once, however long it would run; the next update finishes
// it. One that has ended already is left alone (its end displacement is taken once).
void CAnimatedObject::FinishPlayedAnimation() {
  CAnimation* shown = GetPlayedAnimation();
  if (shown == nullptr || !m_playing) return;
  if (shown->HasPoints()) {
    const CSerializablePoint last = shown->GetLastPoint(), now = shown->GetCurrentPoint();
    MoveIfWalkable(m_x + float(last.X - now.X) * m_scale, m_y + float(last.Y - now.Y) * m_scale,
                   kWalkCellSize);
  }
  shown->SkipToEnd();
  m_playing = false;
  m_loop = false;
}

// Moves to the point, floored, when the walk-grid cell there is walkable; then depth, scale
// and cells follow.
void CAnimatedObject::MoveIfWalkable(float nx, float ny, int cellSize) {
  if (m_location == nullptr || !m_location->IsWalkable(int(nx), int(ny), cellSize)) return;
  m_x = std::floor(nx);
  m_y = std::floor(ny);
  UpdateDepthScale();
  OccupyCells(true);
}

// Handles the end of a played animation once: the end displacement, the balloon, the report.
bool CAnimatedObject::FinishPlayedIfEnded() {
  if (m_playedIndex < 0 || m_playing || m_finishReported) return false;
  CAnimation& shown = m_played[size_t(m_playedIndex)];
  if (!shown.HasPoints())
    MoveIfWalkable(m_x + float(shown.EndOffsetX - shown.StartOffsetX) * m_scale,
                   m_y + float(shown.EndOffsetY - shown.StartOffsetY) * m_scale, kWalkCellSize);
  m_playing = false;
  RemoveSpeech();
  m_finishReported = true;
  // A request that took the animation's place has reported it already.
  if (m_playedOwnsRequest) {
    m_playedOwnsRequest = false;
    Report();
  }
  VT_LOG("Cyrrin", TRACE_LOG_LEVEL, "CAnimatedObject::Update", "postac %s OnFinishPLay Anim ",
         m_name.c_str());
  return true;
}

void CAnimatedObject::AdvancePlayed(float dt) {
  CAnimation& shown = m_played[size_t(m_playedIndex)];
  shown.Advance(dt, m_playing, m_loop, 1, 0, m_mute);
  if (shown.HasPoints() && shown.GetCurrentPoint() != m_previousAnchor) {
    const CSerializablePoint point = shown.GetCurrentPoint();
    m_x = std::floor(m_x + float(point.X - m_previousAnchor.X) * m_scale);
    m_y = std::floor(m_y + float(point.Y - m_previousAnchor.Y) * m_scale);
    m_previousAnchor = point;
    UpdateDepthScale();
    OccupyCells(true);
  }
  INarratorServices* narrator = GetNarratorServices();
  if (!m_speechShown) {
    if (shown.IsSoundPlaying()) {
      m_speechShown = true;
      m_popupId = (!m_speechText.empty() && narrator)
                      ? narrator->Say(m_popupKind, m_popupX, m_popupY, m_speechText,
                                      m_popupSide ? 1 : 0, shown.GetSoundLength(), 0, true)
                      : 0;
    }
  } else if (!shown.IsSoundPlaying()) {
    m_speechShown = false;
    RemoveSpeech();
  }
}

void CAnimatedObject::Update(float dt, int cellSize) {
  if (m_location == nullptr || !m_visible) return;
  if (FinishPlayedIfEnded()) return;
  if (m_animationIndex == kTurnAnimation && !m_playing) {
    EndTurn(cellSize);
    return;
  }
  if (m_turnDone) {
    m_turnDone = false;
    Report();
  }
  if (!(dt > 0.0f)) return;
  if (m_animationIndex != kTurnAnimation) {
    WalkStep(dt, cellSize);
    UpdateDepthScale();
  }
  if (m_playedIndex >= 0) {
    AdvancePlayed(dt);
    return;
  }
  // A walk asked for during a turn waits for the turn to end (below), then goes on.
  if (!m_waypoints.empty() && m_animationIndex != kTurnAnimation) {
    CAnimation* walk = GetWalkAnimation(m_animationIndex);
    if (walk == nullptr || m_animationIndex >= 8 || m_waitTimer > 0.0f) return;
    walk->Advance(dt, m_playing, m_loop, 0, m_walking ? 1 : 0, false);
    return;
  }
  if (m_animationIndex == kTurnAnimation) {
    m_walk[kTurnAnimation].Advance(dt, m_playing, m_loop, 0, 0, false);
    FollowAnchor(m_walk[kTurnAnimation], cellSize, true);
    return;
  }
  if (m_walkForAction) {
    m_walkForAction = false;
    Report();
  }
}
