// A story game played headless frame by frame through the game's own frame of play, by a ship
// that the test steers with the keys (a pilot that hunts the nearest enemy and picks up modules),
// checked through the trace. Seeded, so two runs must write the same trace.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "combat_fixture.h"
#include "game/game.h"
#include "game/game_fixture.h"
#include "game/play_frame.h"
#include "input/keyboard.h"
#include "record/trace.h"
#include "support/temp_folder.h"

namespace combat_test {
namespace {

using state::world;

// The shortest way from a to b across the seam.
float SeamDelta(float a, float b) {
  float d = b - a;
  if (d > 1200) d -= 2400;
  if (d < -1200) d += 2400;
  return d;
}

// Sets player 1's keys for the next frame: head for a module if one floats, otherwise for the
// nearest enemy, and fire when it lies ahead.
void Pilot() {
  const state::PlayerShip& ship = world.players[1];
  const float cx = ship.x + 10, cy = ship.y + 8;
  float tx = 0, ty = 0, best = 1e9f;
  bool module = false;
  for (int i = 1; i <= state::kModuleCount; ++i) {
    const state::ModuleRecord& m = state::tables.modules[i];
    const float d = std::hypot(SeamDelta(cx, m.x + 7), SeamDelta(cy, m.y + 7));
    if (m.active && d < best) {
      best = d;
      tx = SeamDelta(cx, m.x + 7);
      ty = SeamDelta(cy, m.y + 7);
      module = true;
    }
  }
  for (int i = 1; i <= state::kEnemyCount && !module; ++i) {
    const state::EnemyRecord& e = state::tables.enemies[i];
    const float d = std::hypot(SeamDelta(cx, e.x), SeamDelta(cy, e.y));
    if (e.alive && d < best) {
      best = d;
      tx = SeamDelta(cx, e.x);
      ty = SeamDelta(cy, e.y);
    }
  }
  // A ship heading h flies along (-sin h, -cos h), h growing to the left.
  const float want = std::atan2(-tx, -ty) * 180.0f / 3.14159f;
  float off = want - ship.heading;
  while (off > 180) off -= 360;
  while (off < -180) off += 360;
  input::SetKey(platform::kKeyLeft, off > 4);
  input::SetKey(platform::kKeyRight, off < -4);
  const bool aligned = std::fabs(off) < 20;
  input::SetKey(platform::kKeyUp, aligned && best > (module ? 0 : 120) && ship.speed < 2.5f);
  input::SetKey(platform::kKeyDown, !module && best < 70 && ship.speed > 0);
  input::SetKey(platform::kKeyEnter, !module && aligned && best < 220);
}

struct Outcome {
  std::string trace;
  int frames = 0;
  int destroyed_worth = 0;  // the scores of the wave's destroyed enemies
};

Outcome Play(const std::string& path) {
  game_test::StartHeadless();
  const render::Sheets saved = render::sheets;
  BuildTestSheets();
  EXPECT_TRUE(record::OpenTrace(path));
  world.player_count = 1;
  game::NewStoryGame();
  world.players[1].shield = 1e6f;  // the pilot does not dodge
  Outcome out;
  while (out.frames < 4000) {
    Pilot();
    ++out.frames;
    if (game::PlayFrame() != game::FrameEnd::kNext) break;
    int alive = 0;
    for (int i = 1; i <= state::kEnemyCount; ++i) alive += state::tables.enemies[i].alive;
    if (world.players[1].reserve_energy >= 75 && alive <= 5) break;
  }
  for (int i = 1; i <= 8; ++i)
    if (!state::tables.enemies[i].alive) out.destroyed_worth += state::tables.enemies[i].score;
  record::CloseTrace();
  render::sheets = saved;
  for (int key :
       {platform::kKeyLeft, platform::kKeyRight, platform::kKeyUp, platform::kKeyDown, platform::kKeyEnter})
    input::SetKey(key, false);
  out.trace = test_support::ReadFile(path);
  return out;
}

TEST(CombatScriptedGame, ShipDestroysEnemiesAndCollectsModules) {
  const std::string path =
      testing::TempDir() + "combat_scripted_game_" + std::to_string(::getpid()) + ".jsonl";
  const Outcome first = Play(path);
  const std::vector<game_test::Json> frames = game_test::ReadTrace(path);
  ASSERT_EQ(frames.size(), static_cast<size_t>(first.frames));
  ASSERT_LT(first.frames, 4000) << "the pilot did not finish its work";

  // Stage 1, wave 1 starts with eight enemies; two carry modules.
  EXPECT_EQ(frames.front()["enemies_alive"](), 8);
  int kills = 0, pickups = 0, last_score = 0, last_energy = 0;
  for (size_t k = 1; k < frames.size(); ++k) {
    const game_test::Json& was = frames[k - 1];
    const game_test::Json& now = frames[k];
    const int killed = static_cast<int>(was["enemies_alive"]() - now["enemies_alive"]());
    if (now["wave"]() == was["wave"]() && killed > 0) kills += killed;
    const int score = static_cast<int>(now["players"][0]["score"]());
    const int energy = static_cast<int>(now["players"][0]["reserve_energy"]());
    EXPECT_GE(score, last_score);
    if (energy > last_energy) {
      EXPECT_EQ(energy - last_energy, 75) << "frame " << k;
      ++pickups;
    }
    last_score = score;
    last_energy = energy;
  }
  EXPECT_GE(kills, 3);
  EXPECT_GE(pickups, 1);
  EXPECT_EQ(frames.back()["wave"](), 1);
  EXPECT_EQ(last_score, first.destroyed_worth);
  EXPECT_GT(last_score, 0);

  // The same seed and the same keys replay the same game.
  const Outcome second = Play(path);
  EXPECT_EQ(second.frames, first.frames);
  EXPECT_TRUE(second.trace == first.trace);
}

// A duel started after a story game reached the boss stage keeps stage 5; losing its enemy
// element 1 must neither freeze the other enemies nor stop the ships nor end the duel.
TEST(CombatScriptedGame, DuelAfterABossStagePlaysOnWithoutItsElementOne) {
  game_test::StartHeadless();
  world.stage = 5;
  game::StartHeadOnHead();
  state::tables.enemies[1].alive = 0;
  input::SetKey(platform::kKeyUp, true);
  const state::EnemyRecord& e = state::tables.enemies[2];
  const float x2 = e.x, y2 = e.y, h2 = e.heading;
  float change = 0;
  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_EQ(game::PlayFrame(), game::FrameEnd::kNext) << frame;
    change = std::max(change, std::fabs(e.x - x2) + std::fabs(e.y - y2) + std::fabs(e.heading - h2));
  }
  input::SetKey(platform::kKeyUp, false);
  EXPECT_EQ(world.stage, 5);
  EXPECT_EQ(world.exit_timer[1], 0);
  EXPECT_EQ(world.exit_timer[2], 0);
  EXPECT_GT(world.players[1].speed, 0);
  EXPECT_GT(change, 0);  // element 2 still acts: it turns or flies
}

}  // namespace
}  // namespace combat_test
