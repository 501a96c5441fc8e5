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

// No display and no driver asked for: SDL falls back to a driver that shows nothing (offscreen,
// dummy), and the game would play unseen. It says so in one line and stops; a driver the player
// names in SDL_VIDEODRIVER is taken as asked.
TEST(Startup, NoDisplayWhateverDriverSdlFallsBackToEndsWithCodeTwo) {
  const test_support::GameFolder folder;
  // (env takes its -u options before any NAME=value.)
  const std::string no_display = "-u DISPLAY -u WAYLAND_DISPLAY ";
  const std::string settings = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy";
  const test_support::GameRun fallen_back = test_support::RunGame(
      folder.Path(), "--seed 1 --quit-after 2 --stats", no_display + "-u SDL_VIDEODRIVER " + settings);
  EXPECT_EQ(fallen_back.exit_code, 2);
  EXPECT_EQ(std::count(fallen_back.err.begin(), fallen_back.err.end(), '\n'), 1) << fallen_back.err;
  EXPECT_NE(fallen_back.err.find("cannot open the screen"), std::string::npos) << fallen_back.err;
  EXPECT_EQ(fallen_back.out, "") << "no --stats line: the program never ran";
  for (const std::string driver : {"offscreen", "dummy"}) {
    const test_support::GameRun asked =
        test_support::RunGame(folder.Path(), "--seed 1 --quit-after 2 --stats",
                              no_display + settings + " SDL_VIDEODRIVER=" + driver);
    EXPECT_EQ(asked.exit_code, 0) << driver << ": " << asked.err;
    EXPECT_NE(asked.out.find("frames="), std::string::npos) << driver << ": " << asked.out;
  }
}

}  // namespace
