// The options screen's start values set in controls.cfg, seen from the whole program: a run starts
// from them, the file is never rewritten, and a recording carries them, so that it plays back the
// same wherever it is played.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;

// The "clock" of every line of a trace.
std::vector<double> Clocks(const std::string& trace) {
  std::vector<double> clocks;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("\"clock\":");
    if (at != std::string::npos) clocks.push_back(std::stod(line.substr(at + 8)));
  }
  return clocks;
}

TEST(StartSettingsProgram, TheControlsFileSetsTheStartAndTheRecordingKeepsIt) {
  const test_support::GameFolder folder;
  const std::string file =
      "# mine\nplayer1_fire = Space\ngame_speed = slow   # for a younger pilot\nsfx_volume = 50 %\n"
      "palette = Bright\n";
  folder.Write("data/controls.cfg", file);
  // A one-player story game from the menu, the intro skipped, then play.
  folder.Write(
      "keys.txt",
      "12000 down Enter\n12100 up Enter\n14000 down Enter\n14100 up Enter\n17000 down Esc\n17100 up Esc\n");
  const test_support::GameRun run = test_support::RunGame(
      folder.Path(),
      "--headless --seed 2 --script keys.txt --record slow.rec --trace slow.jsonl --quit-after 25");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(folder.Read("data/controls.cfg"), file) << "the file is read, never rewritten";
  const std::string recording = folder.Read("slow.rec");
  EXPECT_NE(recording.find("\nsettings 2 3 1 1 25\nhigh_scores "), std::string::npos) << recording;
  // Play at the slow speed: 25 frames a second of program clock.
  const std::vector<double> clocks = Clocks(folder.Read("slow.jsonl"));
  ASSERT_GT(clocks.size(), 10u);
  EXPECT_NEAR(clocks[10] - clocks[9], 1.0 / 25, 1e-6);

  // Played back with the game's own start values in the file: the recording's hold.
  fs::remove(folder.Path() / "data/controls.cfg");
  const test_support::GameRun replay =
      test_support::RunGame(folder.Path(), "--headless --play slow.rec --trace replay.jsonl");
  ASSERT_EQ(replay.exit_code, 0) << replay.err;
  EXPECT_TRUE(folder.Read("replay.jsonl") == folder.Read("slow.jsonl"));

  // A game started from the game's own values records no settings line, as before.
  const test_support::GameRun own = test_support::RunGame(
      folder.Path(),
      "--headless --seed 2 --script keys.txt --record own.rec --trace own.jsonl --quit-after 25");
  ASSERT_EQ(own.exit_code, 0) << own.err;
  EXPECT_EQ(folder.Read("own.rec").find("\nsettings "), std::string::npos);
  const std::vector<double> own_clocks = Clocks(folder.Read("own.jsonl"));
  ASSERT_GT(own_clocks.size(), 10u);
  EXPECT_NEAR(own_clocks[10] - own_clocks[9], 1.0 / 33, 1e-6);
}

}  // namespace
