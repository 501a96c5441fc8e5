// Setting the program clock, as play resumed at a recorded moment does, in both modes.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(ClockTest, SetClockMovesEitherClockToTheGivenTime) {
  for (const bool is_virtual : {true, false}) {
    SCOPED_TRACE(is_virtual ? "virtual" : "real");
    platform::UseVirtualClock(is_virtual);
    platform::SetClock(1234.5);
    const double now = platform::Now();
    EXPECT_GE(now, 1234.5);
    EXPECT_LT(now, 1235.5);  // the real clock runs on from there; a second is ample
    platform::SleepMs(2);
    EXPECT_GE(platform::Now(), now + 0.002);
  }
  platform::UseVirtualClock(true);
}

}  // namespace

namespace {

double RealNow() { return platform::RealSeconds(); }

// The window's clock is game time: it moves only through the waits, by exactly what they ask,
// and each wait also waits for the real clock to reach that moment.
TEST(ClockTest, TheWindowClockMovesOnlyThroughTheWaits) {
  platform::UseVirtualClock(false);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));  // work that is no wait
  EXPECT_EQ(platform::Now(), 0.0);
  platform::WaitUntil(0.1);
  EXPECT_EQ(platform::Now(), 0.1);
  EXPECT_GE(RealNow(), 0.1);  // real seconds since the clock was chosen
  platform::SleepMs(7);
  EXPECT_EQ(platform::Now(), 0.1 + 0.007);
  platform::WaitUntil(0.05);  // in the past: the clock stays
  EXPECT_EQ(platform::Now(), 0.1 + 0.007);
  EXPECT_EQ(platform::ClockStalls(), 0);
  platform::UseVirtualClock(true);
}

// Behind by less than a quarter of a second, the waits catch up (play keeps its pace on
// average); behind by more, the lost time is given up: no wait races ahead to make it good.
TEST(ClockTest, AStallMovesTheAnchorInsteadOfRacing) {
  platform::UseVirtualClock(false);
  platform::WaitUntil(0.05);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // a short hitch
  double before = RealNow();
  platform::WaitUntil(0.1);
  EXPECT_LT(RealNow() - before, 0.03);  // no sleep: catching up
  EXPECT_EQ(platform::ClockStalls(), 0);

  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a stall
  platform::WaitUntil(0.15);
  EXPECT_EQ(platform::ClockStalls(), 1);
  before = RealNow();
  platform::WaitUntil(0.25);  // paced again from the stall on: a tenth of a second of real time
  EXPECT_GE(RealNow() - before, 0.095);
  EXPECT_EQ(platform::Now(), 0.25);
  platform::UseVirtualClock(true);
}

}  // namespace

namespace {

int idle_calls = 0;
void CountIdle() { ++idle_calls; }

// Network play's two seams: holding the real-time schedule back, and a task run while a window's
// wait sleeps. Both touch real time only: the program clock reads exactly what the waits asked,
// and the virtual clock knows neither.
TEST(ClockTest, HoldingRealTimeAndTheIdleTaskMoveOnlyRealTime) {
  platform::UseVirtualClock(true);
  platform::SetRealTimeIdle(CountIdle);
  idle_calls = 0;
  platform::HoldRealTime(5);
  platform::WaitUntil(0.1);
  EXPECT_EQ(platform::Now(), 0.1);
  EXPECT_EQ(platform::ScheduledNow(), 0.1);
  EXPECT_EQ(idle_calls, 0);

  platform::UseVirtualClock(false);
  platform::WaitUntil(0.05);
  idle_calls = 0;
  platform::WaitUntil(0.1);
  EXPECT_GE(idle_calls, 5);  // every couple of milliseconds of the 50 ms sleep
  platform::HoldRealTime(0.06);
  EXPECT_LT(platform::ScheduledNow(), 0.1);  // the schedule is held back
  const double before = RealNow();
  platform::WaitUntil(0.15);
  EXPECT_GE(RealNow() - before, 0.05 + 0.06 - 0.005);
  EXPECT_EQ(platform::Now(), 0.15);
  EXPECT_EQ(platform::ClockStalls(), 0);
  platform::SetRealTimeIdle(nullptr);
  platform::UseVirtualClock(true);
}

}  // namespace
