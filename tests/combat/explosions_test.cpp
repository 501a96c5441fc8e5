/*
 * Tests how explosions and debris behave in combat. Spawned explosions step through their picture
 * frames on the work page and then free their slot. Only some durations throw debris, and the
 * pieces follow a source heading. Moving debris leaves sparks behind, and a carrier's death stages
 * blasts over later enemy updates. A full table drops a new entry without drawing random numbers.
 * Most tests place one player with the CombatTest fixture, and that ship's position fixes the
 * camera the pixel checks depend on.
 */
#include "combat/explosions.h"

#include <gtest/gtest.h>

#include <vector>

#include "combat_fixture.h"

namespace combat_test {
namespace {

class CombatExplosions : public CombatTest {};

TEST_F(CombatExplosions, ImpactShowsFramesOneToFiveThenGoes) {
  OnePlayer(1200, 1200);  // camera (890, 968)
  combat::SpawnExplosion(1000, 1000, 1, 5);
  EXPECT_EQ(state::tables.debris[1].active, 0);  // duration 5 throws no debris
  std::vector<int> shown;
  for (int frame = 0; frame < 7; ++frame) {
    platform::ResetScreen();
    combat::UpdateExplosions();
    // Reads the pixel 5 right and 5 down from the explosion's corner, relative to the camera: row
    // 1000 - 968 + 5 = 37, column 1000 - 890 + 5 = 115, with 640 bytes per row.
    shown.push_back(platform::WorkPage()[(1000 - 968 + 5) * 640 + (1000 - 890 + 5)]);
  }
  // Each update shows the next frame, and after the fifth the slot is freed, so the last two reads
  // find nothing drawn.
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 0, 0}));
  EXPECT_EQ(ActiveExplosions(), 0);
}

TEST_F(CombatExplosions, SparkLastsThreeStepsAndLargeBlastsShowTheirFrames) {
  OnePlayer(1200, 1200);
  // Kind 4 asked for duration 5 is stored with duration 3.
  combat::SpawnExplosion(1000, 1000, 4, 5);
  combat::SpawnExplosion(1100, 1000, 2, 6);
  EXPECT_FLOAT_EQ(state::tables.explosions[1].duration, 3);
  std::vector<int> spark, blast;
  for (int frame = 0; frame < 8; ++frame) {
    platform::ResetScreen();
    combat::UpdateExplosions();
    // Row 37 with columns 115 and 215 is the same 5-pixel offset into the blasts at x 1000 and x
    // 1100.
    spark.push_back(platform::WorkPage()[37 * 640 + 115]);
    blast.push_back(platform::WorkPage()[37 * 640 + 215]);
  }
  EXPECT_EQ(spark, (std::vector<int>{16, 17, 18, 0, 0, 0, 0, 0}));
  EXPECT_EQ(blast, (std::vector<int>{11, 12, 13, 14, 15, 16, 0, 0}));
}

TEST_F(CombatExplosions, DebrisByDurationAlongTheRightHeading) {
  OnePlayer(1200, 1200);
  state::world.players[1].heading = 10;
  state::world.players[2].heading = 20;
  state::tables.enemies[2].heading = 30;
  state::tables.enemies[7].heading = 40;
  state::tables.dying_enemy = 7;
  struct Case {
    int duration;
    float first_heading;  // 0: no debris
  } cases[] = {{3, 65}, {4, 55}, {5, 0}, {6, 85}, {7, 75}, {8, 0}};
  for (const Case& c : cases) {
    // Clearing the table lets each case's first piece land in slot 1.
    for (auto& d : state::tables.debris) d.active = 0;
    combat::SpawnExplosion(500, 600, 2, c.duration);
    const state::DebrisRecord& d = state::tables.debris[1];
    if (c.first_heading == 0) {
      EXPECT_EQ(d.active, 0) << c.duration;
      continue;
    }
    EXPECT_EQ(d.active, 1) << c.duration;
    EXPECT_FLOAT_EQ(d.heading, c.first_heading) << c.duration;
    // Debris starts 10 right of and 10 below the explosion point (500, 600).
    EXPECT_FLOAT_EQ(d.x, 510);
    EXPECT_FLOAT_EQ(d.y, 610);
    EXPECT_EQ(d.life, 6);
    // One explosion fills exactly four debris slots, 1 to 4.
    EXPECT_EQ(state::tables.debris[4].active, 1);
    EXPECT_EQ(state::tables.debris[5].active, 0);
  }
}

TEST_F(CombatExplosions, DebrisSpeedIsOneOrTwo) {
  int ones = 0, twos = 0;
  for (int i = 0; i < 1200; ++i) {
    // Freeing slot 1 each time makes every spawn land there, so only its speed is read.
    state::tables.debris[1].active = 0;
    combat::SpawnDebris(0, 0, 0, 1);
    const float v = state::tables.debris[1].speed;
    ASSERT_TRUE(v == 1 || v == 2) << v;
    (v == 1 ? ones : twos) += 1;
  }
  EXPECT_NEAR(ones / 1200.0, 5 / 12.0, 0.05);  // draws 1..5 of 12
}

TEST_F(CombatExplosions, DebrisLeavesSevenSparksAndMovesInBothPasses) {
  OnePlayer(1200, 1200);
  combat::SpawnDebris(1000, 1000, 90, 1);
  const float speed = state::tables.debris[1].speed;
  int steps = 0;
  while (state::tables.debris[1].active) {
    combat::UpdateDebris();
    ++steps;
  }
  EXPECT_EQ(steps, 7);
  // Every step leaves one kind-4 explosion behind, and at heading 90 each step adds the speed to
  // x.
  EXPECT_EQ(ActiveExplosions(4), 7);
  EXPECT_NEAR(state::tables.debris[1].x, 1000 + 7 * speed, 1e-3);

  // Two players: debris moves in both view passes, explosions age once per frame.
  state::tables.Reset();
  state::world.player_count = 2;
  PlaceShip(2, 300, 300);
  combat::SpawnExplosion(1000, 1000, 1, 5);
  combat::SpawnDebris(1000, 1000, 90, 1);
  int frames = 0;
  while (state::tables.debris[1].active) {
    for (int p = 1; p <= 2; ++p) {
      state::world.current_player = p;
      combat::UpdateDebris();
    }
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // seven steps take three and a half frames
  for (int p = 1; p <= 2; ++p) {
    state::world.current_player = p;
    combat::UpdateExplosions();
  }
  EXPECT_EQ(state::tables.explosions[1].age, 1);
}

TEST_F(CombatExplosions, CarrierBreakUp) {
  OnePlayer(1200, 1200);
  state::EnemyRecord& carrier = PlaceEnemy(2, 11, 1000, 1000, 0);
  // A kind-11 death sets off eight kind-2 blasts at once and sets the staged-blast timer to 20.
  combat::SpawnDeathBlasts(2);
  EXPECT_EQ(ActiveExplosions(2), 8);
  EXPECT_EQ(state::tables.carrier_blast_timer, 20);
  carrier.alive = 0;
  // Staged blasts in the 3rd (ring of nine), then 5th, 7th, 9th, 12th and 15th pass (four each).
  std::vector<int> added;
  for (int pass = 1; pass <= 20; ++pass) {
    for (auto& d : state::tables.debris) d.active = 0;  // room for every blast's four pieces
    int count_before = 0;
    // Duration 7 marks the staged blasts, so counting them before and after a call gives how many
    // that call added.
    for (const auto& e : state::tables.explosions) count_before += e.active && e.duration == 7;
    const uint64_t state = platform::RandomState();
    combat::UpdateEnemies();
    int count_after = 0;
    for (const auto& e : state::tables.explosions) count_after += e.active && e.duration == 7;
    // Each staged blast draws four numbers for its debris, on top of the offsets.
    const uint64_t debris_draws = 4 * static_cast<uint64_t>(count_after - count_before);
    EXPECT_EQ(DrawsSince(state), 8 + debris_draws) << pass;  // eight offsets drawn in every call
    added.push_back(count_after - count_before);
  }
  EXPECT_EQ(added, (std::vector<int>{0, 0, 9, 0, 4, 0, 4, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0, 0, 0, 0}));
  // Twenty calls use up the timer of 20.
  EXPECT_EQ(state::tables.carrier_blast_timer, 0);
}

TEST_F(CombatExplosions, FullTablesDropSilently) {
  OnePlayer(1200, 1200);
  for (int i = 1; i <= state::kExplosionCount; ++i) state::tables.explosions[i].active = 1;
  const uint64_t state = platform::RandomState();
  combat::SpawnExplosion(0, 0, 2, 6);  // dropped, and its debris with it
  EXPECT_EQ(state::tables.debris[1].active, 0);
  // A dropped explosion draws no random numbers, since its debris is never spawned.
  EXPECT_EQ(DrawsSince(state), 0u);
  for (int i = 1; i <= state::kDebrisCount; ++i) state::tables.debris[i].active = 1;
  combat::SpawnDebris(0, 0, 0, 1);
  // A full debris table draws nothing either, so no speed is rolled for a piece that cannot be
  // stored.
  EXPECT_EQ(DrawsSince(state), 0u);
}

}  // namespace
}  // namespace combat_test
