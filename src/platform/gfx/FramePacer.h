#pragma once
// Keeps the frame loop to the display's refresh when presenting does not wait for it (no
// vsync, or the software renderer): Wait sleeps until the next refresh is due. The schedule
// is absolute, so the rate does not drift; a loop a few frames late runs its next frames
// without waiting until it is on time again, and one further behind (a stall) starts a new
// schedule instead of rushing through a burst of frames.

#include <chrono>

class CFramePacer {
public:
  using Clock = std::chrono::steady_clock;

  // Frames per second to keep to (a rate of 0 or less keeps to 60).
  void SetRate(int framesPerSecond);
  int Rate() const { return m_rate; }
  // Sleeps until the next frame is due (from the last due time, or from now on the first call
  // and after falling behind).
  void Wait();
  // Forgets the schedule (after a pause): the next Wait starts a new one.
  void Restart() { m_started = false; }
  // The longest sleep a Wait has asked for: never more than one period, however the loop runs.
  Clock::duration LongestWait() const { return m_longestWait; }

private:
  static constexpr int kCatchUpFrames = 3;
  int m_rate = 60;
  bool m_started = false;
  Clock::time_point m_due;
  Clock::duration m_longestWait{};
};
