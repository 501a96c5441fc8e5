// The soak finds screens stuck without drawing through the gap= field of --stats: the longest
// stretch of program clock without a page shown.
#include <gtest/gtest.h>

#include <string>

#include "input/key_stream.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace solid_test {
namespace {

// The count starts again with the screen: pages shown by earlier tests in the same process do not
// count (the whole test binary runs in one process once in make test).
TEST(FrameGap, IsTheLongestStretchBetweenPagesOrSinceTheLast) {
  platform::InitPlatform({.headless = true, .quit_after = -1});
  input::ResetInput();
  platform::ResetScreen();
  platform::SetVisiblePage(0);
  platform::SleepMs(500);
  platform::SetVisiblePage(1);
  platform::SleepMs(2000);
  platform::SetVisiblePage(0);
  platform::SleepMs(100);
  platform::SetVisiblePage(1);
  EXPECT_NEAR(platform::LongestFrameGap(), 2.0, 1e-9);
  platform::SleepMs(3000);  // nothing shown since
  EXPECT_NEAR(platform::LongestFrameGap(), 3.0, 1e-9);
}

}  // namespace
}  // namespace solid_test
