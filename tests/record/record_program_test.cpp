// Recordings through the whole program, headless: a run recorded with --record plays back with
// --play to the same trace and screenshots, twice alike; the table on disk is never touched by a
// replay; damage is refused with its line; a killed recording plays up to the cut.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

// A fresh game folder sharing the built art; removed at the end of the test.
class RecordProgramTest : public ::testing::Test {
 protected:
  // Runs the game headless in the folder; returns its exit code, its output in out and err.
  int Run(const std::string& args) {
    const test_support::GameRun run =
        test_support::RunGame(dir, "--headless " + args, "ASAN_OPTIONS=detect_leaks=0");
    out = run.out;
    err = run.err;
    return run.exit_code;
  }
  std::string Screenshots() {
    std::string all;
    for (int n = 1; fs::exists(dir / ("screenshot" + std::to_string(n) + ".bmp")); ++n) {
      all += ReadFile(dir / ("screenshot" + std::to_string(n) + ".bmp"));
      fs::remove(dir / ("screenshot" + std::to_string(n) + ".bmp"));
    }
    return all;
  }
  const test_support::GameFolder folder;
  const fs::path& dir = folder.Path();
  std::string out, err;  // of the last run
};

// A two-player story game: menu, mode, intro skipped, both ships turning, thrusting and firing,
// taps inside one wait, a pause answered N, typed characters, a screenshot in play.
std::string TwoPlayerKeys() {
  std::ostringstream s;
  s << "12000 down Enter\n12100 up Enter\n14500 down Down\n14600 up Down\n15000 down Enter\n15100 up Enter\n"
    << "17000 down Esc\n17100 up Esc\n";
  for (int k = 0; k < 20; ++k) {
    const int t = 19000 + k * 1000;
    s << t << " down Up\n" << t << " down E\n" << t + 50 << " down " << (k % 2 ? "Left" : "Right") << "\n";
    s << t + 100 << " down Enter\n" << t + 100 << " up Enter\n" << t + 120 << " down Q\n";
    s << t + 400 << " up " << (k % 2 ? "Left" : "Right") << "\n" << t + 450 << " up Up\n";
    s << t + 700 << " up E\n" << t + 800 << " up Q\n";
  }
  s << "40000 type a b\n40500 down F1\n40600 up F1\n41000 down Esc\n41000 up Esc\n42000 down N\n42100 up N\n";
  return s.str();
}

TEST_F(RecordProgramTest, ARecordedRunPlaysBackExactlyAndAlike) {
  folder.Write("keys.txt", TwoPlayerKeys());
  ASSERT_EQ(Run("--seed 9 --script keys.txt --record run.rec --trace run.jsonl --quit-after 50 --stats"), 0)
      << err;
  const std::string trace = ReadFile(dir / "run.jsonl");
  const std::string pictures = Screenshots();
  const std::string stats = out.substr(0, out.find(" wall="));
  ASSERT_GT(trace.size(), 100000u);
  EXPECT_NE(trace.find("\"player_count\": 2"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "data/last.rec"));  // headless runs keep no last game
  const std::string recording = ReadFile(dir / "run.rec");
  EXPECT_NE(recording.find(" char 32\n"), std::string::npos);  // the typed space
  EXPECT_NE(recording.find(" end\n"), std::string::npos);

  // The table on disk differs from the recorded one (none): a replay reads the recorded one and
  // leaves the file alone.
  const std::string table = "\x01\x02\r\nnot a table\r\n";
  folder.Write("data/hs.dat", table);
  // The first replay plays the F1 presses as keys and writes no pictures; the second, with
  // --screenshots, writes the recorded run's pictures. Both play the same game.
  for (int again = 1; again <= 2; ++again) {
    SCOPED_TRACE(again);
    fs::remove(dir / "play.jsonl");
    ASSERT_EQ(
        Run(std::string("--play run.rec --trace play.jsonl --stats") + (again == 2 ? " --screenshots" : "")),
        0)
        << err;
    EXPECT_EQ(err, "");
    EXPECT_TRUE(ReadFile(dir / "play.jsonl") == trace) << "the replay's trace differs";
    EXPECT_TRUE(Screenshots() == (again == 2 ? pictures : "")) << "the replay's screenshots differ";
    EXPECT_EQ(out.substr(0, out.find(" wall=")), stats);
    EXPECT_EQ(ReadFile(dir / "data/hs.dat"), table);
  }
  EXPECT_EQ(ReadFile(dir / "run.rec"), recording);
}

TEST_F(RecordProgramTest, DamagedRecordingsAreRefusedWithTheirLine) {
  folder.Write("keys.txt", "12000 down Enter\n12100 up Enter\n");
  ASSERT_EQ(Run("--seed 1 --script keys.txt --record good.rec --quit-after 13"), 0);
  const std::string good = ReadFile(dir / "good.rec");
  const size_t keys_line = good.find("\nkeys\n") + 6;
  const struct {
    std::string text;
    const char* message;
  } cases[] = {
      {std::string(good).replace(good.find("quellmar-recording 1"), 20, "quellmar-recording 7"),
       "line 2: a recording of format \"7\""},
      {good.substr(0, good.find("seed")), "the recording stops inside its header"},
      {good.substr(0, keys_line) + "12x down Enter\n" + good.substr(keys_line), "line 10: expected a time"},
      {good.substr(0, keys_line) + "1 down Tab\n" + good.substr(keys_line), "line 10: unknown key \"Tab\""},
  };
  for (const auto& c : cases) {
    folder.Write("bad.rec", c.text);
    EXPECT_EQ(Run("--play bad.rec --trace t.jsonl"), 2) << c.text;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << err;  // one line
  }
  EXPECT_EQ(Run("--play missing.rec"), 2);
  EXPECT_EQ(Run("--play good.rec --seed 3"), 2);
}

// The program killed while it records: the recording plays back to the moment of the kill.
TEST_F(RecordProgramTest, AKilledRecordingPlaysUpToTheCut) {
  folder.Write("keys.txt", "12000 down Enter\n12100 up Enter\n14000 down Enter\n14100 up Enter\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (chdir(dir.c_str()) != 0) _exit(3);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl((dir / "quellmar").c_str(), "quellmar", "--headless", "--seed", "4", "--autopilot", "--script",
          "keys.txt", "--record", "cut.rec", "--trace", "cut.jsonl", static_cast<char*>(nullptr));
    _exit(3);
  }
  // Killed somewhere in play (a headless game runs far faster than real time).
  for (int i = 0; i < 200 && ReadFile(dir / "cut.jsonl").size() < 200000; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string cut_trace = ReadFile(dir / "cut.jsonl");
  ASSERT_GT(cut_trace.size(), 200000u);
  const std::string recording = ReadFile(dir / "cut.rec");
  EXPECT_EQ(recording.find(" end\n"), std::string::npos);
  ASSERT_EQ(Run("--play cut.rec --trace play.jsonl"), 0) << err;
  const std::string replay = ReadFile(dir / "play.jsonl");
  // Every whole line of the killed run's trace, and the replay stops soon after the cut.
  const std::string whole = cut_trace.substr(0, cut_trace.rfind('\n') + 1);
  EXPECT_TRUE(replay.compare(0, whole.size(), whole) == 0) << "the replay differs before the cut";
  EXPECT_LT(replay.size(), whole.size() + 200000u);
}

}  // namespace
