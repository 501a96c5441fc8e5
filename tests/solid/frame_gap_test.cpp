// The soak finds screens stuck without drawing through the gap= field of --stats: the longest
// stretch of program clock without a page shown.
#include <gtest/gtest.h>

#include <string>

#include "input/key_stream.h"
#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"
#include "support/game_run.h"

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

// Holding F1 in the main menu saves one screenshot and then waits, without drawing, for F1 to be
// let go: 12 s held shows as a gap of 12 s.
TEST(FrameGap, AScreenWaitingWithoutDrawingShowsInTheStats) {
  const test_support::GameFolder folder;
  folder.Write("keys.txt", "13000 down F1\n25000 up F1\n");
  const test_support::GameRun run =
      test_support::RunGame(folder.Path(), "--headless --seed 1 --script keys.txt --quit-after 30 --stats");
  EXPECT_EQ(run.exit_code, 0);
  const std::string line = run.out.substr(0, run.out.find('\n'));
  const size_t at = line.find(" gap=");
  ASSERT_NE(at, std::string::npos) << line;
  EXPECT_NEAR(std::stod(line.substr(at + 5)), 12.0, 0.1) << line;
}

}  // namespace
}  // namespace solid_test
