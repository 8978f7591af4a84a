#include "platform/gfx/FramePacer.h"

#include <thread>

void CFramePacer::SetRate(int framesPerSecond) {
  const int rate = framesPerSecond > 0 ? framesPerSecond : 60;
  if (rate != m_rate) m_started = false;
  m_rate = rate;
}

void CFramePacer::Wait() {
  const Clock::duration period =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / m_rate));
  const Clock::time_point now = Clock::now();
  if (!m_started) {
    m_started = true;
    m_due = now;
  }
  m_due += period;
  if (m_due < now - kCatchUpFrames * period) {
    m_due = now; // far behind (a stall): a new schedule, no burst of frames to catch up
    return;
  }
  // A frame or two late (a slow frame, a busy machine): the next ones run without waiting
  // until the schedule is met again, so the rate holds.
  if (m_due <= now) return;
  if (m_due - now > m_longestWait) m_longestWait = m_due - now;
  std::this_thread::sleep_until(m_due);
}
