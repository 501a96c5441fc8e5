// Exact replays: the same seed and the same key script give the same game, byte for byte: three
// headless runs of the program write identical traces and identical screenshots.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/simd.h"
#include "support/game_run.h"

namespace solid_test {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int exit_code = -1;
  std::string stats;  // the --stats line without its real-time fields
  std::string trace;
  std::vector<std::string> screenshots;  // screenshot1.bmp, screenshot2.bmp, ... in order
  std::string audio;                     // audio.wav, when the options write it
  std::string stderr_text;
};

// Plays the script in a fresh folder that shares the game's art.
Outcome Play(const std::string& script, uint64_t seed, double quit_after, const std::string& options = "") {
  const test_support::GameFolder folder;
  folder.Write("keys.txt", script);
  const test_support::GameRun game = test_support::RunGame(
      folder.Path(), "--headless " + options + " --seed " + std::to_string(seed) +
                         " --script keys.txt --trace trace.jsonl --stats --quit-after " +
                         std::to_string(quit_after));
  Outcome run;
  run.exit_code = game.exit_code;
  run.stats = game.out.substr(0, game.out.find(" wall="));  // frames and program clock only
  run.trace = folder.Read("trace.jsonl");
  run.stderr_text = game.err;
  if (fs::exists(folder.Path() / "audio.wav")) run.audio = folder.Read("audio.wav");
  for (int n = 1; fs::exists(folder.Path() / ("screenshot" + std::to_string(n) + ".bmp")); ++n)
    run.screenshots.push_back(folder.Read("screenshot" + std::to_string(n) + ".bmp"));
  return run;
}

// A story game for two players: the menu, the mode selection, the intro skipped, then both ships
// turning, thrusting and firing in a fixed pattern, with a screenshot every few seconds.
std::string TwoPlayerFlight() {
  std::ostringstream s;
  auto tap = [&](int ms, const char* key) {
    s << ms << " down " << key << "\n" << ms + 100 << " up " << key << "\n";
  };
  tap(12500, "F1");  // the main menu
  tap(13000, "Enter");
  tap(15500, "Down");
  tap(16000, "Enter");  // two players
  tap(19000, "F1");     // the intro
  tap(19500, "Esc");
  const char* p1[] = {"Left", "Right"};
  const char* p2[] = {"S", "F"};
  for (int k = 0; k < 36; ++k) {
    const int t = 22000 + k * 1000;
    s << t << " down Up\n" << t << " down E\n";
    s << t + 50 << " down " << p1[k % 2] << "\n" << t + 50 << " down " << p2[(k / 3) % 2] << "\n";
    s << t + 100 << " down Enter\n" << t + 100 << " down Q\n";
    s << t + 400 << " up " << p1[k % 2] << "\n" << t + 450 << " up Up\n";
    s << t + 500 << " up " << p2[(k / 3) % 2] << "\n" << t + 600 << " up Enter\n";
    s << t + 700 << " up E\n" << t + 800 << " up Q\n";
    if (k % 9 == 4) s << t + 850 << " down F1\n" << t + 950 << " up F1\n";  // play
  }
  return s.str();
}

// Plays the script three times and compares every run with the first.
Outcome PlayThreeTimes(const std::string& script, uint64_t seed, double quit_after,
                       const std::string& options = "") {
  const Outcome first = Play(script, seed, quit_after, options);
  EXPECT_EQ(first.exit_code, 0) << first.stderr_text;
  EXPECT_EQ(first.stderr_text, "");
  for (int again = 2; again <= 3; ++again) {
    const Outcome run = Play(script, seed, quit_after, options);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.stats, first.stats) << "run " << again;
    EXPECT_TRUE(run.trace == first.trace) << "run " << again << ": the traces differ";
    EXPECT_TRUE(run.audio == first.audio) << "run " << again << ": the sound files differ";
    EXPECT_EQ(run.screenshots.size(), first.screenshots.size()) << "run " << again;
    for (size_t i = 0; i < run.screenshots.size() && i < first.screenshots.size(); ++i)
      EXPECT_TRUE(run.screenshots[i] == first.screenshots[i]) << "run " << again << ": screenshot " << i + 1;
  }
  return first;
}

size_t Lines(const std::string& text) {
  return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(Replay, ThreeRunsOfAScriptedGameAreIdentical) {
  const std::string script = TwoPlayerFlight();
  const Outcome first = PlayThreeTimes(script, 77, 60, "--audio-out audio.wav");
  // The game was played: a trace line for every frame of play, pictures of the screens passed.
  EXPECT_GT(Lines(first.trace), 1000u);
  EXPECT_NE(first.trace.find("\"player_count\": 2"), std::string::npos);
  EXPECT_EQ(first.screenshots.size(), 6u);  // menu, intro, four in play
  // The sound of the whole run, to the clock's last moment just past 60 s: 48 kHz stereo, 16 bits.
  EXPECT_GE(first.audio.size(), 44u + 60u * 48000u * 4u);
  EXPECT_LE(first.audio.size(), 44u + 61u * 48000u * 4u);
  // Another seed plays another game: the traces compare something that depends on the seed.
  const Outcome other = Play(script, 78, 60);
  EXPECT_FALSE(other.trace == first.trace);
}

// The pixel loops' paths draw the same bytes: the scripted game forced onto each path this processor
// runs (every loop on it, or on its nearest slower path) is the game the timed choice plays.
TEST(Replay, EveryForcedPixelLoopPathPlaysTheSameGame) {
  const std::string script = TwoPlayerFlight();
  const Outcome chosen = Play(script, 77, 45);
  ASSERT_EQ(chosen.exit_code, 0) << chosen.stderr_text;
  ASSERT_GE(chosen.screenshots.size(), 4u);
  for (const render::Path path : {render::Path::kScalar, render::Path::kSse2, render::Path::kAvx2,
                                  render::Path::kAvx2Loads, render::Path::kAvx512}) {
    if (!render::ProcessorRuns(path)) continue;
    const Outcome forced = Play(script, 77, 45, std::string("--simd-path ") + render::PathName(path));
    EXPECT_EQ(forced.exit_code, 0) << forced.stderr_text;
    EXPECT_EQ(forced.stats, chosen.stats) << render::PathName(path);
    EXPECT_TRUE(forced.trace == chosen.trace) << render::PathName(path) << ": the traces differ";
    ASSERT_EQ(forced.screenshots.size(), chosen.screenshots.size()) << render::PathName(path);
    for (size_t i = 0; i < forced.screenshots.size(); ++i)
      EXPECT_TRUE(forced.screenshots[i] == chosen.screenshots[i])
          << render::PathName(path) << ": screenshot " << i + 1;
  }
}

// The built-in pilot flies a two-player story game through stage 1, its stage score and shop, into
// stage 2; a screenshot every 15 s catches the menu, the intro, play and the screens between.
TEST(Replay, ThreeRunsOfAPilotedGameIntoStageTwoAreIdentical) {
  std::ostringstream s;
  auto tap = [&](int ms, const char* key) {
    s << ms << " down " << key << "\n" << ms + 100 << " up " << key << "\n";
  };
  tap(12000, "F1");  // the main menu
  tap(12500, "Enter");
  tap(15000, "Down");
  tap(15500, "Enter");  // two players
  for (int ms = 18000; ms < 200000; ms += 15000) tap(ms, "F1");
  const Outcome first = PlayThreeTimes(s.str(), 77, 200, "--autopilot");
  EXPECT_NE(first.trace.find("\"stage\": 2"), std::string::npos) << "the pilot did not reach stage 2";
  EXPECT_GT(first.screenshots.size(), 10u);
}

}  // namespace
}  // namespace solid_test
