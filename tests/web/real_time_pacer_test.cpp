// Game time on a real clock (the browser's pacing): waits are held until the real clock reaches
// them, a long stall moves the anchor instead of racing, and the host gets a yield now and then.
#include "platform/real_time_pacer.h"

#include <gtest/gtest.h>

namespace {

using platform::RealTimePacer;
using platform::SecondsToSleep;

TEST(RealTimePacerTest, WaitsAreHeldUntilTheRealClockReachesThem) {
  RealTimePacer pacer;
  // Program clock 0 at real time 100: program time t is due at real time 100 + t.
  EXPECT_DOUBLE_EQ(SecondsToSleep(pacer, 0.0, 100.0), 0.0);
  struct Case {
    double program, real, sleep;
  };
  const Case cases[] = {
      {0.030, 100.000, 0.030},  // a frame's wait from its start
      {0.030, 100.025, 0.005},  // the frame's drawing took 25 ms
      {0.060, 100.061, 0.0},    // a millisecond late: go on, no catching up by sleeping less later
      {0.090, 100.070, 0.020},  // the late millisecond did not move the anchor
      {0.200, 100.440, 0.0},    // 240 ms behind: within the allowed lag, the clock runs to catch up
      {0.300, 100.440, 0.0},   {0.500, 100.520, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    EXPECT_NEAR(SecondsToSleep(pacer, c.program, c.real), c.sleep, 1e-9);
    EXPECT_DOUBLE_EQ(pacer.anchor, 100.0);
  }
}

TEST(RealTimePacerTest, AStallMovesTheAnchorInsteadOfFastForwarding) {
  RealTimePacer pacer;
  SecondsToSleep(pacer, 10.0, 50.0);  // program 10 s at real 50 s: the anchor is 40
  EXPECT_DOUBLE_EQ(pacer.anchor, 40.0);
  // A hidden tab: 5 s of real time pass during one 30 ms wait.
  EXPECT_DOUBLE_EQ(SecondsToSleep(pacer, 10.03, 55.0), 0.0);
  EXPECT_DOUBLE_EQ(pacer.anchor, 55.0 - 10.03);
  // From there play keeps its pace: the next frame waits its whole period.
  EXPECT_NEAR(SecondsToSleep(pacer, 10.06, 55.0), 0.03, 1e-9);
}

TEST(RealTimePacerTest, UnpacedNeverSleepsButYieldsWhenBusy) {
  RealTimePacer pacer;
  pacer.unpaced = true;
  EXPECT_DOUBLE_EQ(SecondsToSleep(pacer, 0.0, 7.0), 0.0);
  EXPECT_DOUBLE_EQ(SecondsToSleep(pacer, 60.0, 7.001), 0.0);  // a minute of play, no waiting
  EXPECT_FALSE(platform::MustYield(pacer, 7.0 + platform::kMaxBusySeconds / 2));
  EXPECT_TRUE(platform::MustYield(pacer, 7.001 + platform::kMaxBusySeconds));
  platform::MarkYield(pacer, 7.2);
  EXPECT_FALSE(platform::MustYield(pacer, 7.21));
}

TEST(RealTimePacerTest, ASleepCountsAsAYield) {
  RealTimePacer pacer;
  SecondsToSleep(pacer, 0.0, 1.0);
  EXPECT_GT(SecondsToSleep(pacer, 0.5, 1.1), 0.0);  // sleeps until real 1.5
  EXPECT_FALSE(platform::MustYield(pacer, 1.5 + platform::kMaxBusySeconds / 2));
  EXPECT_TRUE(platform::MustYield(pacer, 1.501 + platform::kMaxBusySeconds));
}

}  // namespace
