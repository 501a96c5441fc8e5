// A screen stuck without drawing shows in the gap= field of --stats, seen from the whole program.
#include <gtest/gtest.h>

#include <string>

#include "support/game_run.h"

namespace solid_test {
namespace {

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
