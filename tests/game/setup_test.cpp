// New story game, stage setup and the vortex placement.
#include <gtest/gtest.h>

#include <span>

#include "combat/combat.h"
#include "game/game.h"
#include "game_fixture.h"
#include "platform/random.h"
#include "state/combat_tables.h"

namespace {

using state::world;

class SetupTest : public testing::Test {
 protected:
  void SetUp() override { game_test::StartHeadless(); }
  void NewGame(int players) {
    world.player_count = players;
    game::NewStoryGame();
  }
  int ActiveBodies() {
    int n = 0;
    for (int i = 1; i <= state::kCelestialCount; ++i) n += world.celestials[i].active;
    return n;
  }
};

TEST_F(SetupTest, EachStageHasItsBodiesAndTheVortexOpensBesideTheSun) {
  NewGame(1);
  for (int stage = 1; stage <= state::kStoryStages; ++stage) {
    SCOPED_TRACE(stage);
    world.stage = stage;
    game::StageSetup();
    // The stage's bodies from element 1 on, as its table places them, one of them its sun.
    const std::span<const game::BodyPlacement> bodies = game::StageBodies(stage);
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(ActiveBodies(), static_cast<int>(bodies.size()));
    const state::CelestialBody* sun = nullptr;
    for (size_t k = 0; k < bodies.size(); ++k) {
      const state::CelestialBody& b = world.celestials[k + 1];
      EXPECT_EQ(b.active, 1);
      EXPECT_EQ(b.x, bodies[k].x);
      EXPECT_EQ(b.y, bodies[k].y);
      EXPECT_EQ(b.kind, bodies[k].kind);
      EXPECT_EQ(b.spin_rate, bodies[k].spin_rate);
      // Every body on the field, a planet or a sun, never a vortex; the sun stands still.
      EXPECT_GT(b.x, 0);
      EXPECT_LT(b.x, state::kFieldSize);
      EXPECT_GT(b.y, 0);
      EXPECT_LT(b.y, state::kFieldSize);
      EXPECT_GE(b.kind, 1);
      EXPECT_LT(b.kind, state::kVortex);
      if (state::IsSun(b.kind)) {
        EXPECT_EQ(sun, nullptr) << "a second sun at element " << k + 1;
        EXPECT_EQ(b.spin_rate, 0);
        sun = &b;
      }
    }
    ASSERT_NE(sun, nullptr);
    const float sun_x = sun->x, sun_y = sun->y;
    world.celestials[6].spin = 123;
    game::PlaceVortex();
    EXPECT_EQ(world.vortex_x, sun_x - game::kVortexOffset);
    EXPECT_EQ(world.vortex_y, sun_y - game::kVortexOffset);
    // Every free element becomes a vortex at the same place; spin keeps its old value.
    EXPECT_EQ(ActiveBodies(), state::kCelestialCount);
    for (int i = static_cast<int>(bodies.size()) + 1; i <= state::kCelestialCount; ++i) {
      EXPECT_EQ(world.celestials[i].kind, state::kVortex);
      EXPECT_EQ(world.celestials[i].x, world.vortex_x);
      EXPECT_EQ(world.celestials[i].y, world.vortex_y);
      EXPECT_EQ(world.celestials[i].spin_rate, game::kVortexSpinRate);
    }
    EXPECT_EQ(world.celestials[6].spin, 123);
  }

  world.stage = state::kBossStage;
  game::StageSetup();
  EXPECT_TRUE(game::StageBodies(state::kBossStage).empty());
  EXPECT_EQ(ActiveBodies(), 0);
  game::PlaceVortex();  // no sun, no vortex
  EXPECT_EQ(ActiveBodies(), 0);
}

TEST_F(SetupTest, NewGameGivesFreshShipsAndLeavesPlayer2AloneWithOnePlayer) {
  world.players[2].score = 777;
  world.players[2].x = 55;
  world.playing_again = 1;
  NewGame(1);
  const state::PlayerShip& s = world.players[1];
  EXPECT_EQ(world.stage, 1);
  EXPECT_EQ(world.game_mode, 1);
  EXPECT_EQ(world.playing_again, 0);
  EXPECT_EQ(world.players_at_start, 1);
  EXPECT_EQ(s.alive, 1);
  EXPECT_EQ(s.shield, 35);
  EXPECT_EQ(s.shield_max, 35);
  EXPECT_EQ(s.frame, 2);
  EXPECT_EQ(s.player_id, 1);
  EXPECT_FLOAT_EQ(s.thrust, 0.2f);
  EXPECT_FLOAT_EQ(s.reverse_max, 1.4f);
  EXPECT_EQ(s.turn_divisor, 8);
  EXPECT_EQ(s.battery_max, 10);
  EXPECT_EQ(s.weapon_level, 1);
  EXPECT_EQ(s.vortex_scale, 1);
  EXPECT_EQ(s.x, 1200);
  EXPECT_EQ(s.y, 1200);
  EXPECT_EQ(world.camera_x[1], 1200 - 310);
  EXPECT_EQ(world.camera_y[1], 1200 - 232);
  EXPECT_EQ(world.message_timer, 60);
  EXPECT_EQ(world.wave, 1);
  EXPECT_EQ(world.low_shield_armed[1], 1);
  // Player 2's record: only base_frame is set.
  EXPECT_EQ(world.players[2].base_frame, 6);
  EXPECT_EQ(world.players[2].score, 777);
  EXPECT_EQ(world.players[2].x, 55);
  EXPECT_EQ(world.players[2].alive, 0);
}

TEST_F(SetupTest, StageSetupPlacesTwoShipsAndNeverRevivesOne) {
  NewGame(2);
  EXPECT_EQ(world.players[1].x, 1150);
  EXPECT_EQ(world.players[2].x, 1250);
  EXPECT_EQ(world.players[2].frame, 6);
  EXPECT_EQ(world.players[2].player_id, 2);
  world.players[2].alive = 0;
  world.death_timer[2] = 120;
  world.exit_timer[1] = 132;
  world.players[1].heading = 90;
  world.players[1].speed = 3;
  world.players[1].battery_drain = 4;
  world.players[1].shots_fired = 9;
  world.players[1].score = 500;
  state::tables.shots[7].active = 1;
  state::tables.explosions[700].active = 1;
  state::tables.modules[20].active = 1;
  state::tables.carrier_blast_timer = 5;
  world.stage = 2;
  game::StageSetup();
  EXPECT_EQ(world.players[2].alive, 0);
  EXPECT_EQ(world.death_timer[2], 0);
  EXPECT_EQ(world.exit_timer[1], 0);
  EXPECT_EQ(world.players[1].heading, 0);
  EXPECT_EQ(world.players[1].speed, 0);
  EXPECT_EQ(world.players[1].battery_drain, 0);
  EXPECT_EQ(world.players[1].shots_fired, 0);
  EXPECT_EQ(world.players[1].score, 500);  // carried over
  EXPECT_EQ(state::tables.shots[7].active, 0);
  EXPECT_EQ(state::tables.explosions[700].active, 0);
  EXPECT_EQ(state::tables.modules[20].active, 0);
  EXPECT_EQ(state::tables.carrier_blast_timer, 0);
}

TEST_F(SetupTest, LowShieldWarningIsArmedOnlyAbove19Percent) {
  NewGame(1);
  struct Case {
    float shield;
    int armed_before, armed_after;
  } cases[] = {
      {7.0f, 0, 1},  // 20 %
      {6.0f, 0, 0},  // 17 %: stays unarmed
      {6.0f, 1, 1},  // 17 %: an armed warning stays armed
      {35.0f, 0, 1},
  };
  for (const auto& c : cases) {
    world.players[1].shield = c.shield;
    world.low_shield_armed[1] = c.armed_before;
    game::StageSetup();
    EXPECT_EQ(world.low_shield_armed[1], c.armed_after) << c.shield << " " << c.armed_before;
  }
}

// Number of draws of the random source between two of its states (the state advances by a fixed
// odd step per draw).
uint64_t DrawsBetween(uint64_t before, uint64_t after) {
  const uint64_t step = 0x9E3779B97F4A7C15ull;
  uint64_t inverse = step;  // Newton's iteration for the inverse modulo 2^64
  for (int i = 0; i < 6; ++i) inverse *= 2 - step * inverse;
  return (after - before) * inverse;
}

TEST_F(SetupTest, BossStageDrawsAGroupCentreToo) {
  NewGame(1);
  world.stage = 5;
  const uint64_t start = platform::RandomState();
  game::StageSetup();
  const uint64_t draws = DrawsBetween(start, platform::RandomState());
  // Group centre A (two draws, more when it lands too close to the ship), then two offsets for each
  // of the boss's eleven fighters.
  EXPECT_GE(draws, 2u + 22u);
  EXPECT_EQ(draws % 2, 0u);
  EXPECT_EQ(state::tables.enemies[1].kind, 13);
  EXPECT_EQ(state::tables.enemies[1].alive, 1);
}

TEST_F(SetupTest, StageOneBeginsWithItsFirstWave) {
  NewGame(2);
  int alive = 0, carriers = 0;
  for (int i = 1; i <= state::kEnemyCount; ++i) {
    alive += state::tables.enemies[i].alive;
    carriers += state::tables.enemies[i].drop;
  }
  EXPECT_EQ(alive, 8);
  EXPECT_EQ(carriers, 3);  // elements 1 and 7, and 2 with two players
  EXPECT_EQ(world.wave_cleared, 0);
}

}  // namespace
