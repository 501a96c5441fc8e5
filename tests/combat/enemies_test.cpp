#include <gtest/gtest.h>

#include <cmath>

#include "combat/waves.h"
#include "combat_fixture.h"

namespace combat_test {
namespace {

class CombatEnemies : public CombatTest {};

TEST_F(CombatEnemies, InitEnemyStampsTheKindAndNothingElse) {
  state::EnemyRecord& e = state::tables.enemies[4];
  e.alive = 1;
  e.x = 11;
  e.y = 22;
  e.heading = 33;
  e.drop = 2;
  e.cooldown = 7;
  e.launches_left = 9;
  e.phase = 2;
  e.kind = 10;
  combat::InitEnemy(4);
  EXPECT_FLOAT_EQ(e.speed, 3);
  EXPECT_EQ(e.frame, 10);
  EXPECT_EQ(e.behaviour, 8);
  EXPECT_EQ(e.phase, 1);
  EXPECT_FLOAT_EQ(e.shield, 6);
  EXPECT_FLOAT_EQ(e.turn_rate, 3.5f);
  EXPECT_EQ(e.hit_dx, 22);
  EXPECT_EQ(e.hit_dy, 13);
  EXPECT_FLOAT_EQ(e.shot_damage, 2.2f);
  EXPECT_EQ(e.score, 250);
  EXPECT_EQ(e.launches_left, 9);  // only a carrier sets it
  EXPECT_EQ(e.alive, 1);
  EXPECT_FLOAT_EQ(e.x, 11);
  EXPECT_FLOAT_EQ(e.heading, 33);
  EXPECT_EQ(e.drop, 2);
  EXPECT_EQ(e.cooldown, 7);

  e.kind = 11;
  combat::InitEnemy(4);
  EXPECT_EQ(e.launches_left, 5);
  e.kind = 13;
  combat::InitEnemy(4);
  EXPECT_EQ(e.frame, 14);  // the boss with its carrier alive

  // A kind outside 1..13 and an element outside 1..28 change nothing.
  const state::EnemyRecord before = e;
  e.kind = 14;
  combat::InitEnemy(4);
  EXPECT_EQ(e.frame, before.frame);
  combat::InitEnemy(0);
  combat::InitEnemy(29);
  combat::InitEnemy(-5);
}

TEST_F(CombatEnemies, SpawnEnemyTakesTheFirstFreeElement) {
  PlaceEnemy(1, 1, 0, 0);
  state::tables.enemies[2].drop = 1;
  state::tables.enemies[2].cooldown = 4;
  combat::SpawnEnemy(50, 60, 12, 90);
  const state::EnemyRecord& e = state::tables.enemies[2];
  EXPECT_EQ(e.alive, 1);
  EXPECT_EQ(e.kind, 12);
  EXPECT_FLOAT_EQ(e.x, 50);
  EXPECT_FLOAT_EQ(e.heading, 90);
  EXPECT_FLOAT_EQ(e.speed, 2.7f);
  EXPECT_EQ(e.drop, 1);      // kept from before
  EXPECT_EQ(e.cooldown, 4);  // kept from before
  for (int i = 3; i <= state::kEnemyCount; ++i) PlaceEnemy(i, 1, 0, 0);
  combat::SpawnEnemy(1, 1, 5, 0);  // all 28 alive: nothing happens
  for (int i = 1; i <= state::kEnemyCount; ++i) EXPECT_NE(state::tables.enemies[i].kind, 5);
}

TEST_F(CombatEnemies, OutOfRangeFighterOnlyTurns) {
  OnePlayer(1200, 1200);
  state::EnemyRecord& e = PlaceEnemy(1, 1, 1600, 1210, 0);
  combat::RunEnemyBehaviour(1);
  EXPECT_FLOAT_EQ(e.x, 1600);
  EXPECT_FLOAT_EQ(e.y, 1210);
  EXPECT_FLOAT_EQ(e.heading, 357);  // target to the left: turn the short way
}

TEST_F(CombatEnemies, HeadingJustOver359BecomesSlightlyNegative) {
  OnePlayer(1200, 800);  // far above: bearing about 0
  state::EnemyRecord& e = PlaceEnemy(1, 1, 1220, 1400, 356.5f);
  combat::RunEnemyBehaviour(1);
  EXPECT_FLOAT_EQ(e.heading, -0.5f);
}

TEST_F(CombatEnemies, ModeGate) {
  // One player, ship destroyed: full speed at the wreck, no fire even within range.
  OnePlayer(1200 - 10, 1150 - 8);
  state::world.players[1].alive = 0;
  state::EnemyRecord& e = PlaceEnemy(1, 1, 1200, 1200, 0);
  combat::RunEnemyBehaviour(1);
  EXPECT_EQ(ActiveShots(), 0);
  EXPECT_NEAR(e.y, 1198, 1e-3);

  // A decided duel: enemies turn in place and do not fire.
  state::tables.Reset();
  state::world.player_count = 2;
  state::world.game_mode = 2;
  PlaceShip(1, 1200 - 10, 1150 - 8);
  PlaceShip(2, 2000, 2000);
  state::world.players[2].alive = 0;
  state::world.current_player = 1;
  state::EnemyRecord& f = PlaceEnemy(1, 1, 1220, 1200, 0);
  combat::RunEnemyBehaviour(1);
  EXPECT_EQ(ActiveShots(), 0);
  EXPECT_FLOAT_EQ(f.x, 1220);
  EXPECT_FLOAT_EQ(f.y, 1200);
  EXPECT_FLOAT_EQ(f.heading, 357);
}

// The boss-stage freeze belongs to story games only: a duel played after a story game reached the
// boss stage keeps stage 5, and losing its element 1 must not stop the other enemies.
TEST_F(CombatEnemies, BossFreezeOnlyInStoryGames) {
  struct Case {
    int game_mode, stage, boss_alive;
    bool frozen;
  } cases[] = {{1, 5, 0, true}, {1, 5, 1, false}, {1, 4, 0, false}, {2, 5, 0, false}, {2, 5, 1, false}};
  for (const Case& c : cases) {
    state::tables.Reset();
    OnePlayer(1200 - 10, 1100 - 8);
    state::world.game_mode = c.game_mode;
    state::world.stage = c.stage;
    PlaceEnemy(1, 13, 2000, 2000).alive = c.boss_alive;
    state::EnemyRecord& e = PlaceEnemy(3, 12, 1200, 1200, 10);
    combat::RunEnemyBehaviour(3);
    const bool unchanged = e.y == 1200 && e.heading == 10 && ActiveShots() == 0;
    EXPECT_EQ(unchanged, c.frozen) << c.game_mode << " " << c.stage << " " << c.boss_alive;
    EXPECT_EQ(combat::BossDestroyed(), c.frozen);
  }
}

TEST_F(CombatEnemies, FrozenEnemiesAreStillDrawn) {
  OnePlayer(1200, 1200);
  state::world.stage = 5;
  PlaceEnemy(1, 13, 2000, 2000).alive = 0;
  PlaceEnemy(2, 1, 1300, 1300);
  combat::UpdateEnemies();
  // Centred at (1300 - 890, 1300 - 968) on the work page.
  EXPECT_EQ(platform::WorkPage()[332 * 640 + 410], 101);
}

TEST_F(CombatEnemies, WaveClearedAndWrap) {
  OnePlayer(1200, 1200);
  state::world.wave_cleared = 0;
  combat::UpdateEnemies();
  EXPECT_EQ(state::world.wave_cleared, 1);
  state::world.game_mode = 2;
  combat::UpdateEnemies();
  EXPECT_EQ(state::world.wave_cleared, 0);

  state::world.game_mode = 1;
  // A fighter at the top edge flying up (at the wreck, full speed) jumps to exactly 2400.
  state::world.players[1].alive = 0;
  state::EnemyRecord& e = PlaceEnemy(1, 1, 600, 1, 0);
  combat::UpdateEnemies();
  EXPECT_EQ(state::world.wave_cleared, 0);
  EXPECT_FLOAT_EQ(e.y, 2400);
}

TEST_F(CombatEnemies, DrawnAcrossTheSeam) {
  // Ship near the right edge: an enemy at x 100 shows only across the seam, at x + 2400.
  OnePlayer(2250, 1200);   // camera (1940, 968)
  state::world.stage = 5;  // boss gone: nothing turns, so the picture stays upright
  PlaceEnemy(1, 13, 0, 0).alive = 0;
  PlaceEnemy(2, 6, 100, 1200);  // a 32 x 32 turret
  combat::UpdateEnemies();
  const uint8_t* page = platform::WorkPage();
  EXPECT_EQ(page[232 * 640 + 560], 106);
  int drawn = 0, stray = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (page[y * 640 + x] == 0) continue;
      ++drawn;
      stray += (x < 543 || x > 577 || y < 215 || y > 249) ? 1 : 0;
    }
  EXPECT_GT(drawn, 28 * 28);
  EXPECT_EQ(stray, 0);
}

}  // namespace
}  // namespace combat_test
