// Start-up as the program runs it: a window that cannot be opened stops the program at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/game_run.h"

namespace {

// No display to open a window on: one line on stderr naming the cause, exit code 2, and the
// program does not go on running unseen (it would otherwise run to --quit-after and exit with 0).
TEST(Startup, AWindowThatCannotOpenEndsTheProgramWithOneLineAndCodeTwo) {
  const test_support::GameFolder folder;
  const test_support::GameRun run =
      test_support::RunGame(folder.Path(), "--seed 1 --quit-after 2 --stats",
                            "-u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11 ASAN_OPTIONS=detect_leaks=0");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_NE(run.err.find("cannot open the screen"), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "") << "no --stats line: the program never ran";
}

}  // namespace
