// Whole games played by the built-in pilot: the program run headless with --autopilot, the key
// script choosing the game at the main menu, checked through --trace. Each run ends by starting
// a second game from the main menu, which proves the first one came back to it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using game_test::Json;

class AutopilotProgram : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/quellmar-autopilot-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    fs::create_directory_symlink(fs::path(QUELLMAR_GAME_DIR) / "Graphics", dir_ / "Graphics");
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "data/setup.dat") << "0\n0\n";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Runs the program with the pilot; returns its exit code and keeps the trace and the output.
  int Run(const std::string& script, const std::string& switches, double quit_after) {
    std::ofstream(dir_ / "keys.txt") << script;
    const std::string command = "cd '" + dir_.string() + "' && '" + QUELLMAR_GAME_BINARY +
                                "' --headless --seed 1 --autopilot " + switches +
                                " --script keys.txt --trace trace.jsonl --stats --quit-after " +
                                std::to_string(quit_after) + " > out.txt 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream out(dir_ / "out.txt");
    output_.assign(std::istreambuf_iterator<char>(out), std::istreambuf_iterator<char>());
    frames_ = game_test::ReadTrace((dir_ / "trace.jsonl").string());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The frames of the first game: up to the first frame played after `second_game_at` seconds.
  size_t FirstGameEnd(double second_game_at) const {
    size_t k = 0;
    while (k < frames_.size() && frames_[k]["clock"]() < second_game_at) ++k;
    return k;
  }

  fs::path dir_;
  std::string output_;
  std::vector<Json> frames_;
};

// Main menu Enter (story game), then mode selection Enter (one player) or Down, Enter (two).
std::string StoryScript(int players, int second_game_ms) {
  std::string s = "10000 down Enter\n10100 up Enter\n";
  if (players == 2) s += "12000 down Down\n12100 up Down\n";
  s += "13000 down Enter\n13100 up Enter\n";
  // The second game: the menu keeps "START NEW GAME" highlighted after a story game.
  const std::string at = std::to_string(second_game_ms);
  s += at + " down Enter\n" + std::to_string(second_game_ms + 100) + " up Enter\n";
  s += std::to_string(second_game_ms + 3000) + " down Enter\n" + std::to_string(second_game_ms + 3100) +
       " up Enter\n";
  return s;
}

// The stage score: score - seconds / 2 - shots / 4 + 4 x shield percentage, halves to even.
double StageTotal(const Json& ship, double seconds) {
  const float percent = std::nearbyint(100.0f / static_cast<float>(ship["shield_max"]()) *
                                       static_cast<float>(ship["shield"]()));
  const float total = static_cast<float>(ship["score"]()) - static_cast<float>(seconds) / 2.0f -
                      static_cast<float>(ship["shots_fired"]()) / 4.0f + 4.0f * percent;
  return std::max(0.0f, std::nearbyint(total));
}

// True when the shop would still sell the ship something (the shop's own conditions).
bool ShopWouldSell(const Json& s) {
  const double energy = s["reserve_energy"]();
  return (energy >= 15 && s["shield"]() < s["shield_max"]()) || (energy >= 500 && s["weapon_level"]() < 4) ||
         (energy >= 500 && s["turn_divisor"]() > 4) || (energy >= 450 && s["shield_max"]() < 49) ||
         (energy >= 400 && s["thrust"]() < 0.6f) || (energy >= 300 && s["battery_max"]() < 20);
}

// The milestones of a whole story game played by the pilot with --invulnerable: stages 1 to 4
// with their three waves, each stage score changing the score by its sum, each shop spending the
// reserve energy until nothing more can be bought, and the boss stage won.
void CheckStoryGame(const std::vector<Json>& frames, size_t end, int players) {
  ASSERT_GT(end, 0u);
  int waves_seen[6][4] = {};
  int upgrades = 0;
  for (size_t k = 0; k < end; ++k) {
    const Json& f = frames[k];
    ASSERT_EQ(f["game_mode"](), 1);
    ASSERT_EQ(f["player_count"](), players) << "frame " << k + 1;
    const int stage = static_cast<int>(f["stage"]());
    ASSERT_TRUE(stage >= 1 && stage <= 5) << stage;
    waves_seen[stage][static_cast<int>(f["wave"]())] = 1;
    for (int p = 0; p < players; ++p) {
      const Json& ship = f["players"][p];
      ASSERT_EQ(ship["alive"](), 1) << "frame " << k + 1;
      ASSERT_GE(ship["shield"](), 1.0) << "frame " << k + 1;
    }
    if (k == 0 || f["stage"]() == frames[k - 1]["stage"]()) continue;
    // A new stage: the one before ended through the vortex, the stage score and the shop.
    const Json& last = frames[k - 1];
    ASSERT_EQ(f["stage"](), last["stage"]() + 1) << "frame " << k + 1;
    for (int p = 0; p < players; ++p) {
      const Json& before = last["players"][p];
      const Json& after = f["players"][p];
      EXPECT_EQ(before["exit_timer"](), 132) << "stage " << stage - 1 << " player " << p + 1;
      // The stage time is the one at which this ship vanished into the vortex.
      size_t vanished = k - 1;
      while (vanished > 0 && frames[vanished - 1]["players"][p]["exit_timer"]() == 132) --vanished;
      const double total = StageTotal(before, frames[vanished]["stage_seconds"]());
      EXPECT_EQ(after["score"](), total) << "stage " << stage - 1 << " player " << p + 1;
      EXPECT_NE(after["score"](), before["score"]()) << "stage " << stage - 1 << " player " << p + 1;
      if (ShopWouldSell(before)) {
        EXPECT_LT(after["reserve_energy"](), before["reserve_energy"]()) << "stage " << stage - 1;
      }
      EXPECT_FALSE(ShopWouldSell(after)) << "stage " << stage - 1 << " player " << p + 1;
      upgrades += static_cast<int>(after["weapon_level"]() - before["weapon_level"]());
    }
  }
  for (int stage = 1; stage <= 4; ++stage)
    for (int wave = 1; wave <= 3; ++wave) EXPECT_EQ(waves_seen[stage][wave], 1) << stage << "/" << wave;
  EXPECT_EQ(waves_seen[5][1], 1) << "the boss stage";
  EXPECT_GT(upgrades, 0) << "a better weapon bought on the way";
  // The boss stage ends 5 frames after the boss is gone; that frame closes the game.
  const Json& last = frames[end - 1];
  EXPECT_EQ(last["stage"](), 5);
  EXPECT_EQ(last["players"][0]["exit_timer"](), 5);
}

// Frames of the second game, started from the main menu: a fresh stage 1 (or duel).
void CheckSecondGame(const std::vector<Json>& frames, size_t end) {
  ASSERT_LT(end, frames.size()) << "no game started from the main menu: the first one never came back";
  EXPECT_EQ(frames[end]["wave"](), 1);
  EXPECT_EQ(frames[end]["players"][0]["death_timer"](), 0);
  EXPECT_EQ(frames[end]["players"][0]["exit_timer"](), 0);
}

TEST_F(AutopilotProgram, PlaysAOnePlayerStoryGameThroughTheBossAndBackToTheMenu) {
  constexpr int kSecondGameMs = 700000;
  ASSERT_EQ(Run(StoryScript(1, kSecondGameMs), "--invulnerable", kSecondGameMs / 1000.0 + 8), 0) << output_;
  EXPECT_NE(output_.find(" invulnerable=1"), std::string::npos) << output_;
  const size_t end = FirstGameEnd(kSecondGameMs / 1000.0);
  CheckStoryGame(frames_, end, 1);
  CheckSecondGame(frames_, end);
  EXPECT_EQ(frames_[end]["stage"](), 1);
  EXPECT_FALSE(fs::exists(dir_ / "data/hs.dat")) << "an invulnerable run records no high score";
}

TEST_F(AutopilotProgram, PlaysATwoPlayerStoryGameThroughTheBossAndBackToTheMenu) {
  constexpr int kSecondGameMs = 650000;
  ASSERT_EQ(Run(StoryScript(2, kSecondGameMs), "--invulnerable", kSecondGameMs / 1000.0 + 8), 0) << output_;
  const size_t end = FirstGameEnd(kSecondGameMs / 1000.0);
  CheckStoryGame(frames_, end, 2);
  CheckSecondGame(frames_, end);
  EXPECT_FALSE(fs::exists(dir_ / "data/hs.dat"));
}

// Without --invulnerable: two ships that cannot be destroyed would duel for ever.
TEST_F(AutopilotProgram, PlaysAHeadOnHeadGameToItsEndAndBackToTheMenu) {
  constexpr int kSecondGameMs = 90000;
  // Main menu: Down to "PLAY HEAD ON HEAD", Enter; later Enter again from the menu.
  const std::string script = "10000 down Down\n10100 up Down\n11000 down Enter\n11100 up Enter\n" +
                             std::to_string(kSecondGameMs) + " down Enter\n" +
                             std::to_string(kSecondGameMs + 100) + " up Enter\n";
  ASSERT_EQ(Run(script, "", kSecondGameMs / 1000.0 + 3), 0) << output_;
  EXPECT_EQ(output_.find("invulnerable"), std::string::npos) << output_;
  const size_t end = FirstGameEnd(kSecondGameMs / 1000.0);
  ASSERT_GT(end, 0u);
  double shots[2] = {};
  for (size_t k = 0; k < end; ++k) {
    ASSERT_EQ(frames_[k]["game_mode"](), 2);
    for (int p = 0; p < 2; ++p) shots[p] = frames_[k]["players"][p]["shots_fired"]();
  }
  EXPECT_GT(shots[0], 0);
  EXPECT_GT(shots[1], 0);
  // The duel ends when a destroyed ship's death timer reaches 120 (both may have gone together).
  const Json& last = frames_[end - 1];
  const int loser = last["players"][0]["death_timer"]() == 120 ? 0 : 1;
  EXPECT_EQ(last["players"][loser]["death_timer"](), 120);
  EXPECT_EQ(last["players"][loser]["alive"](), 0);
  CheckSecondGame(frames_, end);
  EXPECT_EQ(frames_[end]["game_mode"](), 2);
  EXPECT_EQ(frames_[end]["players"][1]["death_timer"](), 0);
}

}  // namespace
