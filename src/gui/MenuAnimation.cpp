/*
 * Steps two animations by the elapsed seconds the caller passes in: a frame counter restarted by a
 * repeating wait timer, and a horizontal position that wraps at the screen's sides. Neither moves
 * on a time step that is not finite.
 */
#include "gui/MenuAnimation.h"

#include <cmath>

#include "gui/ScreenSize.h"

namespace {
constexpr float kScreenWidthPixels = float(kScreenWidth);
} // namespace

void CMenuFlash::Configure(int count, float period, float frameTime) {
  m_count = count;
  m_period = period;
  m_frameTime = frameTime;
  Reset();
}

void CMenuFlash::Reset() {
  m_waitTimer = 0.0f;
  m_frameTimer = 0.0f;
  m_frame = 0;
}

void CMenuFlash::Update(float dt) {
  if (!std::isfinite(dt)) return;
  m_waitTimer += dt;
  m_frameTimer += dt;
  if (m_frame > 0 && m_frameTimer >= m_frameTime) {
    if (++m_frame >= m_count) m_frame = 0;
    m_frameTimer = 0.0f;
  }
  // Tested after the advance, so when both timers fall due in one update the flash ends at frame
  // 1.
  if (m_waitTimer >= m_period) {
    m_frame = 1;
    m_waitTimer = 0.0f;
  }
}

float DriftImage(float x, float width, float speed, bool moveLeft, float dt) {
  if (!std::isfinite(dt) || !std::isfinite(speed)) return x;
  if (moveLeft) {
    x -= dt * speed;
    if (x < -width) x = kScreenWidthPixels - width - 1.0f;
  } else {
    x += dt * speed;
    if (x >= kScreenWidthPixels) x = 0.0f;
  }
  return x;
}
