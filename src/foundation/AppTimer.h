#pragma once
// The one process-wide frame timer. A single function takes a command and returns seconds:
//
//   0 TimerReset     the application time and the elapsed time restart from now; running
//   1 TimerStart     runs again; the time spent stopped is left out of the application time
//   2 TimerStop      freezes "now" (application and elapsed time stand still)
//   3 TimerAdvance   while stopped, moves the frozen "now" 0.1 s forward
//   4 TimerAbsolute  the clock's reading in seconds, from the program's start unless a clock
//                    is set (moves even while stopped)
//   5 TimerAppTime   seconds since the last reset, stopped spans left out
//   6 TimerElapsed   seconds since the previous TimerElapsed, reset or start
//   any other        -1.0, nothing changes
//
// Commands 0 to 3 return 0.0. The timer starts out stopped with nothing frozen (reading the
// clock); its first start (or reset) makes the application time count from there. Blocking loads
// stop it before and reset and start it after, so the next frame does not count the load.
//
// The clock is std::chrono::steady_clock unless a test installs its own.

#include <chrono>
#include <cstdint>
#include <functional>

enum TimerCommand : int {
  TimerReset = 0,
  TimerStart = 1,
  TimerStop = 2,
  TimerAdvance = 3,
  TimerAbsolute = 4,
  TimerAppTime = 5,
  TimerElapsed = 6,
};

float AppTimer(int command);

// Installs a clock (null: the steady clock again) and puts the timer back in its starting
// state. The clock returns a monotonic time since any fixed point.
using AppTimerClock = std::function<std::chrono::nanoseconds()>;
void SetAppTimerClock(AppTimerClock clock);
