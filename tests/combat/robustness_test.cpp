/*
 * Fills every combat table with out-of-range values from a fixed-seed generator, then runs each
 * update, spawner and behaviour entry point over them for several frames per round.
 */
#include <gtest/gtest.h>

#include <random>

#include "combat/explosions.h"
#include "combat_fixture.h"

namespace combat_test {
namespace {

class CombatRobustness : public CombatTest {};

// Records full of nonsense (kinds, frames, behaviours, phases and sizes far outside their ranges)
// go through every update without reading or writing outside the tables (the sanitizers judge
// that), and every shot in flight still ends its pass inside the field.
TEST_F(CombatRobustness, NonsenseRecordsNeverCrash) {
  // Seed 7 makes every run meet the same records.
  std::mt19937 gen(7);
  auto i = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  auto f = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gen); };
  for (int round = 0; round < 40; ++round) {
    state::tables.Reset();
    state::world.player_count = i(-1, 3);
    state::world.game_mode = i(-1, 3);
    state::world.stage = i(-2, 8);
    state::world.wave = i(-2, 5);
    state::world.tick6 = i(-3, 9);
    state::world.tick200 = i(0, 12);
    for (int p = 1; p <= 2; ++p) {
      PlaceShip(p, f(-3000, 5000), f(-3000, 5000));
      state::world.players[p].alive = i(0, 1);
      state::world.players[p].frame = i(-5, 40);
    }
    for (auto& e : state::tables.enemies) {
      // Braced values fill EnemyRecord in its declaration order, so these eighteen values must
      // follow that order; the same holds for the shot, explosion, debris and module records
      // below.
      e = {i(0, 2),     f(-3000, 5000), f(-3000, 5000), f(-10, 10),   i(-5, 40), i(-5, 9),
           i(-5, 40),   i(-3, 15),      i(-2, 4),       f(-720, 720), f(-5, 50), f(-10, 10),
           i(-30, 200), i(-60, 60),     i(-60, 60),     f(-5, 5),     i(-3, 9),  i(-100, 1000)};
    }
    for (auto& s : state::tables.shots)
      s = {f(-3000, 5000), f(-3000, 5000), f(-10, 10),   i(0, 1),    i(-5, 20),
           i(-5, 300),     i(-5, 40),      f(-720, 720), f(-10, 10), f(-5, 5)};
    for (auto& x : state::tables.explosions)
      x = {f(-3000, 5000), f(-3000, 5000), i(0, 1), i(-3, 9), i(-5, 30), f(-5, 20)};
    for (auto& d : state::tables.debris)
      d = {f(-3000, 5000), f(-3000, 5000), f(-5, 5), i(0, 1), i(-2, 3), i(-5, 9), f(-720, 720)};
    for (auto& m : state::tables.modules) m = {f(-3000, 5000), f(-3000, 5000), i(0, 1), i(-5, 12)};
    state::tables.carrier_blast_timer = i(-5, 40);
    // The dying-enemy index ranges far beyond the enemy table, on both sides of zero.
    state::tables.dying_enemy = i(-50, 50);
    for (int frame = 0; frame < 4; ++frame) {
      // Passes -1 to 3 include player numbers that no game has, so every update meets an invalid
      // current_player.
      for (int p = -1; p <= 3; ++p) {
        state::world.current_player = p;
        combat::UpdateModules();
        combat::UpdateEnemies();
        combat::UpdateShots();
        combat::UpdateDebris();
        combat::UpdateExplosions();
      }
      // After each frame every active shot must lie within 0 to 2400 on both axes, the range that
      // shots wrap into.
      for (int k = 1; k <= state::kShotCount; ++k) {
        const state::ShotRecord& shot = state::tables.shots[k];
        if (!shot.active) continue;
        ASSERT_TRUE(shot.x >= 0 && shot.x <= 2400 && shot.y >= 0 && shot.y <= 2400) << k;
      }
      // The spawners then run with arguments outside their ranges too, including kinds, frames and
      // waves.
      combat::SpawnNextWave();
      combat::TopUpHeadOnHead();
      combat::RunEnemyBehaviour(i(-5, 40));
      combat::SpawnDeathBlasts(i(-5, 40));
      combat::SpawnExplosion(f(-3000, 5000), f(-3000, 5000), i(-3, 9), i(-3, 9));
      combat::SpawnShot(f(-3000, 5000), f(-3000, 5000), i(-3, 20), f(-720, 720), i(-5, 5), i(-5, 50), 1);
      combat::SpawnEnemy(f(-3000, 5000), f(-3000, 5000), i(-3, 20), f(-720, 720));
      combat::PlaceWave(i(-2, 7), i(-2, 5));
    }
  }
}

}  // namespace
}  // namespace combat_test
