// Files that never lose data: a writer killed at a random moment leaves either the old file or a
// whole new one under the real name, never a damaged, shortened or empty one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/files.h"
#include "frontend/front_state.h"
#include "frontend/hs_file.h"
#include "platform/screen.h"
#include "render/bmp.h"
#include "support/temp_folder.h"

namespace solid_test {
namespace {

namespace fs = std::filesystem;

// Runs the test in a fresh folder of its own and comes back afterwards.
class AtomicFiles : public ::testing::Test {
 protected:
  void SetUp() override { folder_.Enter(); }

  // Forks a child that runs write(i) for i = 0, 1, 2, ... until it is killed, kills it after a
  // random delay of up to max_delay_us, and waits for it.
  template <typename Write>
  void KillWriterAfter(std::mt19937_64& random, int max_delay_us, Write write) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      for (int i = 0; std::chrono::steady_clock::now() < stop; ++i) write(i);
      _exit(0);  // the parent is gone or stuck; never run the rest of the test program here
    }
    const int delay = std::uniform_int_distribution<int>(0, max_delay_us)(random);
    std::this_thread::sleep_for(std::chrono::microseconds(delay));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the writer finished before it was killed";
  }

  test_support::TempFolder folder_{"quellmar-atomic"};
};

using Table = std::vector<std::string>;  // hs_lines 1..8

// Writes a table with the game's own writer and gives back the file's bytes.
std::vector<uint8_t> WriteTable(const Table& table) {
  for (int i = 1; i <= 8; ++i) frontend::front.hs_lines[i] = table[i - 1];
  EXPECT_TRUE(frontend::WriteHighScoreLines());
  return files::ReadFileBytes(frontend::kHighScoreFile);
}

TEST_F(AtomicFiles, AKilledHighScoreWriterLeavesTheOldTableOrTheNewOne) {
  const Table old_table = {"ALICE", "BOB", "", "CAROL", "9000", "500", "0", "0"};
  // Two new tables of different lengths, written in turn, so a cut file cannot pass for either.
  const Table new_tables[2] = {{"ZED", "ALICE", "BOB", "", "12000", "9000", "500", "0"},
                               {"QUELLMAR", "ABCDEFGH", "XY", "Z", "1234567", "765432", "10000", "9999"}};
  const std::vector<uint8_t> old_bytes = WriteTable(old_table);
  const std::vector<uint8_t> new_bytes[2] = {WriteTable(new_tables[0]), WriteTable(new_tables[1])};
  ASSERT_FALSE(old_bytes.empty());

  std::mt19937_64 random(9);
  int kept_old = 0, got_new = 0;
  for (int round = 0; round < 150; ++round) {
    WriteTable(old_table);
    // Most kills within the first writes, some later, when a write follows many others.
    const int max_delay = round % 3 == 0 ? 30000 : 4000;
    KillWriterAfter(random, max_delay, [&](int i) {
      for (int line = 1; line <= 8; ++line) frontend::front.hs_lines[line] = new_tables[i % 2][line - 1];
      frontend::WriteHighScoreLines();
    });
    const std::vector<uint8_t> now = files::ReadFileBytes(frontend::kHighScoreFile);
    const bool is_old = now == old_bytes;
    const bool is_new = now == new_bytes[0] || now == new_bytes[1];
    ASSERT_TRUE(is_old || is_new) << "round " << round << ": " << now.size() << " bytes of something else";
    kept_old += is_old;
    got_new += is_new;

    // And the game reads it as one of the tables, line for line.
    frontend::ReadHighScoreLines();
    const Table& expected = is_old ? old_table : now == new_bytes[0] ? new_tables[0] : new_tables[1];
    for (int line = 1; line <= 8; ++line) ASSERT_EQ(frontend::front.hs_lines[line], expected[line - 1]);
  }
  // The kills came both before the first new table was complete and after.
  EXPECT_GT(kept_old, 0);
  EXPECT_GT(got_new, 0);
  std::printf("killed 150 writers: %d left the old table, %d a new one\n", kept_old, got_new);
}

// A screenshot is written under a temporary name and renamed: a killed writer leaves either the
// earlier picture or a whole new one.
TEST_F(AtomicFiles, AKilledScreenshotWriterLeavesAWholePicture) {
  auto fill = [](int shade) {
    uint8_t* page = platform::WorkPage();
    for (int i = 0; i < platform::kPageBytes; ++i) page[i] = static_cast<uint8_t>(shade + i / 640);
  };
  std::vector<uint8_t> pictures[3];
  for (int shade = 0; shade < 3; ++shade) {
    fill(shade);
    pictures[shade] = render::EncodePageBmp(platform::WorkPage());
  }
  std::mt19937_64 random(10);
  for (int round = 0; round < 40; ++round) {
    fill(0);
    ASSERT_TRUE(render::SaveWorkPageBmp("screenshot1.bmp"));
    KillWriterAfter(random, 20000, [&](int i) {
      fill(1 + i % 2);
      render::SaveWorkPageBmp("screenshot1.bmp");
    });
    const std::vector<uint8_t> now = files::ReadFileBytes("screenshot1.bmp");
    ASSERT_TRUE(now == pictures[0] || now == pictures[1] || now == pictures[2])
        << "round " << round << ": " << now.size() << " bytes";
    render::BmpPicture picture;
    ASSERT_TRUE(render::DecodeBmp(now, picture));
    EXPECT_EQ(picture.width * picture.height, 640 * 480);
  }
}

}  // namespace
}  // namespace solid_test
