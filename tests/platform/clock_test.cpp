// Setting the program clock, as play resumed at a recorded moment does, in both modes.
#include "platform/clock.h"

#include <gtest/gtest.h>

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
