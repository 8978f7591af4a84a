#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <thread>

#include "foundation/AppTimer.h"

using namespace std::chrono_literals;

namespace {

// The timer over a clock the test moves by hand.
class AppTimerTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetAppTimerClock([this] { return now; });
  }
  void TearDown() override { SetAppTimerClock(nullptr); }

  struct Step {
    std::chrono::milliseconds at; // the clock when the command is given
    int command;
    float expected;
  };
  void Run(const Step* steps, size_t count) {
    for (size_t i = 0; i < count; ++i) {
      now = steps[i].at;
      EXPECT_NEAR(AppTimer(steps[i].command), steps[i].expected, 1e-4)
          << "step " << i << ": command " << steps[i].command << " at " << steps[i].at.count()
          << " ms";
    }
  }

  std::chrono::nanoseconds now{0};
};

} // namespace

TEST_F(AppTimerTest, StoppedSpansAreLeftOutOfTheApplicationTime) {
  const Step steps[] = {
      {1000ms, TimerReset, 0.0f},
      {1500ms, TimerAppTime, 0.5f},
      {1500ms, TimerElapsed, 0.5f},
      {1600ms, TimerElapsed, 0.1f},
      {2000ms, TimerStop, 0.0f},
      // Stopped: application time and elapsed time stand still; absolute time moves.
      {5000ms, TimerAppTime, 1.0f},
      {7000ms, TimerAppTime, 1.0f},
      {7000ms, TimerElapsed, 0.0f},
      {7000ms, TimerAbsolute, 7.0f},
      {7000ms, TimerStop, 0.0f}, // a second stop changes nothing
      {9000ms, TimerAppTime, 1.0f},
      // Started again: the seven stopped seconds are not counted.
      {9000ms, TimerStart, 0.0f},
      {9000ms, TimerAppTime, 1.0f},
      {9250ms, TimerAppTime, 1.25f},
      {9250ms, TimerElapsed, 0.25f}, // counts from the start, not from the stop
      {9300ms, TimerElapsed, 0.05f},
  };
  Run(steps, std::size(steps));
}

TEST_F(AppTimerTest, AdvanceStepsTheFrozenTimeByATenth) {
  const Step steps[] = {
      {1000ms, TimerReset, 0.0f},
      {2000ms, TimerStop, 0.0f},
      {2000ms, TimerAdvance, 0.0f},
      {3000ms, TimerAppTime, 1.1f},
      {3000ms, TimerAdvance, 0.0f},
      {3000ms, TimerAppTime, 1.2f},
      {3000ms, TimerElapsed, 0.2f},
      {3000ms, TimerElapsed, 0.0f},
      // Starting again continues from the advanced time.
      {4000ms, TimerStart, 0.0f},
      {4500ms, TimerAppTime, 1.7f},
  };
  Run(steps, std::size(steps));
}

TEST_F(AppTimerTest, AdvanceWhileRunningLeavesTheClockAlone) {
  const Step steps[] = {
      {1000ms, TimerReset, 0.0f},   {1000ms, TimerAdvance, 0.0f}, {1500ms, TimerAppTime, 0.5f},
      {2000ms, TimerAppTime, 1.0f}, {2000ms, TimerElapsed, 1.0f},
  };
  Run(steps, std::size(steps));
}

TEST_F(AppTimerTest, ABlockingLoadDoesNotCountAsElapsedTime) {
  // What the scene does around a location change: stop, load, reset, start. The reset
  // happens while stopped, so it resets to the frozen time: the next frame's elapsed time
  // counts from the start, while the application time still holds the load.
  const Step steps[] = {
      {1000ms, TimerStart, 0.0f},     {1016ms, TimerElapsed, 0.016f},
      {1020ms, TimerStop, 0.0f},      {4020ms, TimerReset, 0.0f},
      {4020ms, TimerStart, 0.0f},     {4036ms, TimerElapsed, 0.016f},
      {4036ms, TimerAppTime, 3.016f},
  };
  Run(steps, std::size(steps));
}

TEST_F(AppTimerTest, TheFirstStartCountsFromZero) {
  const Step steps[] = {
      {123456ms, TimerStart, 0.0f},
      {123756ms, TimerAppTime, 0.3f},
      {123756ms, TimerAbsolute, 123.756f},
  };
  Run(steps, std::size(steps));
}

TEST_F(AppTimerTest, UnknownCommandsGiveMinusOneAndChangeNothing) {
  now = 1000ms;
  AppTimer(TimerReset);
  now = 1400ms;
  for (int command : {-1, 7, 8, 100, -100000}) EXPECT_EQ(AppTimer(command), -1.0f) << command;
  EXPECT_NEAR(AppTimer(TimerElapsed), 0.4f, 1e-4);
  EXPECT_NEAR(AppTimer(TimerAppTime), 0.4f, 1e-4);
}

TEST(AppTimerSteadyClock, RunsForwardWithMillisecondsToSpareAfterDaysOfUptime) {
  SetAppTimerClock(nullptr);
  AppTimer(TimerReset);
  const float first = AppTimer(TimerAbsolute);
  // Counted from the program's start: a float of seconds still tells milliseconds apart
  // whatever the machine's uptime (from its boot, days of it left steps of an eighth of a
  // second).
  EXPECT_LT(first, 3600.0f);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  float later = first;
  while (later <= first && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(1ms);
    later = AppTimer(TimerAbsolute);
  }
  EXPECT_GT(later, first);
  EXPECT_GT(AppTimer(TimerAppTime), 0.0f);
}
