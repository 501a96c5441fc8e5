// The tests' runner of the program: a run that does not end is killed, and the test fails saying
// so, instead of hanging ctest.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>

#include "support/game_run.h"

namespace solid_test {
namespace {

TEST(RunGame, ARunStillGoingAfterItsTimeIsKilledAndFailsTheTest) {
  const test_support::TempFolder folder;
  test_support::GameRun run;
  const auto start = std::chrono::steady_clock::now();
  // sleep stands in for a hung game.
  EXPECT_NONFATAL_FAILURE(run = test_support::RunGameBinary("/bin/sleep", folder.Path(), "30", "", 1),
                          "was still running after 1 s of real time and was killed (a hang): 30");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(run.timed_out);
  EXPECT_EQ(run.exit_code, 137);
  // A run that ends in time is left alone.
  run = test_support::RunGameBinary("/bin/sh", folder.Path(), "-c 'echo done; exit 3'", "", 20);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_EQ(run.out, "done\n");
}

}  // namespace
}  // namespace solid_test
