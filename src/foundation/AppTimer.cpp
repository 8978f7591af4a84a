#include "foundation/AppTimer.h"

#include <mutex>
#include <optional>

namespace {

using Ticks = int64_t; // nanoseconds
constexpr double kTicksPerSecond = 1e9;
constexpr Ticks kAdvanceStep = 100'000'000; // 0.1 s

struct STimerState {
  AppTimerClock clock;
  Ticks baseTime = 0;
  Ticks lastElapsedTime = 0;
  std::optional<Ticks> stopTime; // set while "now" is frozen
  bool stopped = true;
};

std::mutex g_timerMutex;
STimerState g_timer;

// The steady clock counts from the program's start, not the machine's: seconds are returned
// as floats, which after days of uptime could no longer tell two frames apart.
Ticks ReadClock() {
  if (g_timer.clock) return Ticks(g_timer.clock().count());
  static const auto start = std::chrono::steady_clock::now();
  return Ticks(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
          .count());
}

float Seconds(Ticks ticks) { return float(double(ticks) / kTicksPerSecond); }

} // namespace

float AppTimer(int command) {
  std::lock_guard lock(g_timerMutex);
  STimerState& t = g_timer;
  if (command < TimerReset || command > TimerElapsed) return -1.0f;
  // "Now" is frozen while stopped, except that starting and the absolute time always read the
  // clock.
  Ticks now =
      (t.stopTime && command != TimerStart && command != TimerAbsolute) ? *t.stopTime : ReadClock();
  switch (command) {
  case TimerReset:
    t.baseTime = t.lastElapsedTime = now;
    t.stopTime.reset();
    t.stopped = false;
    return 0.0f;
  case TimerStart:
    // Never stopped by a command (the starting state): the base becomes now, so the
    // application time counts from the first start.
    if (t.stopped) t.baseTime += now - t.stopTime.value_or(0);
    t.stopTime.reset();
    t.lastElapsedTime = now;
    t.stopped = false;
    return 0.0f;
  case TimerStop:
    if (!t.stopped) {
      t.stopTime = now;
      t.lastElapsedTime = now;
      t.stopped = true;
    }
    return 0.0f;
  case TimerAdvance:
    // Only a frozen time can be stepped; a running timer keeps following the clock.
    if (t.stopTime) *t.stopTime += kAdvanceStep;
    return 0.0f;
  case TimerAbsolute: return Seconds(now);
  case TimerAppTime: return Seconds(now - t.baseTime);
  case TimerElapsed: {
    Ticks elapsed = now - t.lastElapsedTime;
    t.lastElapsedTime = now;
    return Seconds(elapsed);
  }
  }
  return -1.0f;
}

void SetAppTimerClock(AppTimerClock clock) {
  std::lock_guard lock(g_timerMutex);
  g_timer = STimerState{};
  g_timer.clock = std::move(clock);
}
