// The soak finds screens stuck without drawing through the gap= field of --stats: the longest
// stretch of program clock without a page shown.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/clock.h"
#include "platform/platform.h"
#include "platform/screen.h"

namespace solid_test {
namespace {

namespace fs = std::filesystem;

TEST(FrameGap, IsTheLongestStretchBetweenPagesOrSinceTheLast) {
  platform::InitPlatform({.headless = true, .quit_after = -1});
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
  char name[] = "/tmp/quellmar-gap-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const fs::path dir = name;
  fs::create_directory_symlink(fs::path(QUELLMAR_GAME_DIR) / "Graphics", dir / "Graphics");
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data/setup.dat") << "0\n0\n";
  std::ofstream(dir / "keys.txt") << "13000 down F1\n25000 up F1\n";
  const std::string command = "cd '" + dir.string() + "' && '" + QUELLMAR_GAME_BINARY +
                              "' --headless --seed 1 --script keys.txt --quit-after 30 --stats > stats.txt";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(dir / "stats.txt");
  std::string line;
  std::getline(in, line);
  const size_t at = line.find(" gap=");
  ASSERT_NE(at, std::string::npos) << line;
  EXPECT_NEAR(std::stod(line.substr(at + 5)), 12.0, 0.1) << line;
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace solid_test
