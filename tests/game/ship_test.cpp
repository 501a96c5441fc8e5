// Ship control and flight, one view-pass step at a time, with keys set directly.
#include "game/ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/game.h"
#include "game/view.h"
#include "game_fixture.h"
#include "state/combat_tables.h"

namespace {

using input::SetKey;
using state::world;

// Every test starts from a one-player story game just set up, so the ship begins with the new-game
// values such as frame 2, thrust 0.2 and heading 0.
class ShipTest : public testing::Test {
 protected:
  void SetUp() override {
    game_test::StartHeadless();
    world.player_count = 1;
    game::NewStoryGame();
    // Tick 1 is not the banking tick (7), so a test that holds a turn key without setting tick8
    // turns the ship without changing its frame.
    world.tick8 = 1;
  }
  // Held keys are global input state, so clearing them keeps one test's keys out of the next.
  void TearDown() override { input::ResetKeyboard(); }
  // A reference into the shared world record, so writes through it are what ShipControl and
  // ShipFireAndDraw read.
  state::PlayerShip& ship = world.players[1];
};

TEST_F(ShipTest, HeadingWrapsAt359) {
  struct Case {
    float heading;
    int key;
    float expected;
  } cases[] = {
      {357.2f, platform::kKeyLeft, 0},  // 359.0125 is past the wrap point
      {356.0f, platform::kKeyLeft, 358.8125f},
      {1.0f, platform::kKeyRight, 358.1875f},
      {0.0f, platform::kKeyRight, 357.1875f},
  };
  // Each call moves the heading 2.8125 degrees, up for left and down for right, and adds 360 to a
  // negative result, e.g. 1 - 2.8125 = -1.8125 becomes 358.1875.
  for (const Case& c : cases) {
    ship.heading = c.heading;
    SetKey(c.key, true);
    game::ShipControl(1);
    SetKey(c.key, false);
    EXPECT_NEAR(ship.heading, c.expected, 1e-4) << c.heading;
  }
  ship.heading = 359.5f;  // reached some other way: still set to 0
  game::ShipControl(1);
  EXPECT_EQ(ship.heading, 0);
}

// With left held the frame steps once, on tick 7 only, from base 2 towards 1; right steps it
// towards 3. With no key the frame goes back to 2 on any tick, here tick 3.
TEST_F(ShipTest, BankingStepsOnlyOnTick8Is7ButLevelsEveryFrame) {
  SetKey(platform::kKeyLeft, true);
  for (int tick : {1, 2, 3, 4, 5, 6, 8}) {
    world.tick8 = tick;
    game::ShipControl(1);
    EXPECT_EQ(ship.frame, 2);
  }
  world.tick8 = 7;
  game::ShipControl(1);
  EXPECT_EQ(ship.frame, 1);
  game::ShipControl(1);
  EXPECT_EQ(ship.frame, 1);  // never below base_frame - 1
  SetKey(platform::kKeyLeft, false);
  SetKey(platform::kKeyRight, true);
  for (int expected : {2, 3, 3}) {
    game::ShipControl(1);
    EXPECT_EQ(ship.frame, expected);
  }
  SetKey(platform::kKeyRight, false);
  world.tick8 = 3;
  game::ShipControl(1);
  EXPECT_EQ(ship.frame, 2);
  // Both held: left wins.
  SetKey(platform::kKeyLeft, true);
  SetKey(platform::kKeyRight, true);
  const float before = ship.heading;
  game::ShipControl(1);
  EXPECT_NEAR(ship.heading, before + 2.8125f, 1e-4);
}

// Up held for one call adds the thrust 0.2 before the move, so the ship moves 4.4 and crosses the
// edge. It lands on the opposite edge exactly, 0 or 2400, not carried on by the overshoot: 2399 +
// 4.4 gives 0, not 3.4.
TEST_F(ShipTest, ShipWrapsExactlyOntoTheFarEdge) {
  struct Case {
    float x, y, heading;
    float want_x, want_y;
  } cases[] = {
      {2399, 1000, 270, 0, 1000},  // heading 270 flies right
      {1, 1000, 90, 2400, 1000},   // heading 90 flies left
      {1000, 2399, 180, 1000, 0},  // heading 180 flies down
      {1000, 1, 0, 1000, 2400},
  };
  // The first wrap call sets the camera for the start position; the checks then show the camera
  // still sits at (ship - 310, ship - 232) after the move.
  for (const Case& c : cases) {
    ship.x = c.x;
    ship.y = c.y;
    state::WrapShipAndFollow(1);
    ship.heading = c.heading;
    ship.speed = 4.2f;  // the key is held: 4.4 after this frame
    SetKey(platform::kKeyUp, true);
    game::ShipControl(1);
    SetKey(platform::kKeyUp, false);
    EXPECT_NEAR(ship.x, c.want_x, 1e-3) << c.x << "," << c.y;
    EXPECT_NEAR(ship.y, c.want_y, 1e-3) << c.x << "," << c.y;
    EXPECT_EQ(world.camera_x[1], ship.x - 310);
    EXPECT_EQ(world.camera_y[1], ship.y - 232);
  }
}

// Up stays held across all three cases, so only the stop rules can hold the speed at 0.
TEST_F(ShipTest, StopRules) {
  SetKey(platform::kKeyUp, true);
  ship.speed = 3;
  world.exit_timer[1] = 131;  // caught by the vortex
  game::ShipControl(1);
  EXPECT_EQ(ship.speed, 0);
  world.exit_timer[1] = 0;

  // The boss destroyed: both ships stop at once.
  world.stage = 5;
  state::tables.enemies[1].alive = 0;
  ship.speed = 3;
  game::ShipControl(1);
  EXPECT_EQ(ship.speed, 0);
  state::tables.enemies[1].alive = 1;
  game::ShipControl(1);
  // With the boss alive again the held key accelerates from 0 by the thrust of 0.2.
  EXPECT_NEAR(ship.speed, 0.2f, 1e-6);

  // A destroyed ship does not move and does not steer.
  ship.alive = 0;
  ship.speed = 3;
  const float x = ship.x, y = ship.y;
  SetKey(platform::kKeyLeft, true);
  game::ShipControl(1);
  EXPECT_EQ(ship.speed, 0);
  EXPECT_EQ(ship.heading, 0);
  EXPECT_EQ(ship.x, x);
  EXPECT_EQ(ship.y, y);
}

// No key is held here, so the ship only loses 0.1 a frame to drag: 3 becomes 2.9.
TEST_F(ShipTest, BossRulesBelongToStoryGamesOnly) {
  // A duel keeps the stage number of the last story game; it has no boss to stop the ships.
  world.game_mode = 2;
  world.player_count = 2;
  world.players[2] = ship;
  world.players[2].alive = 1;
  world.stage = 5;
  state::tables.enemies[1].alive = 0;
  ship.speed = 3;
  game::ShipControl(1);
  EXPECT_FLOAT_EQ(ship.speed, 2.9f);
}

TEST_F(ShipTest, DuelSurvivorCoastsAndCannotSteerOrFire) {
  world.game_mode = 2;
  world.player_count = 2;
  world.players[2] = ship;
  world.players[2].alive = 0;
  world.death_timer[2] = 1;
  ship.speed = 1;
  ship.frame = 1;
  SetKey(platform::kKeyUp, true);
  SetKey(platform::kKeyLeft, true);
  SetKey(platform::kKeyEnter, true);
  game::ShipControl(1);
  EXPECT_NEAR(ship.speed, 0.9f, 1e-6);  // coasting
  EXPECT_EQ(ship.heading, 0);
  EXPECT_EQ(ship.frame, 1);  // no banking return either
  ship.battery_drain = -1;
  game::ShipFireAndDraw(1);
  EXPECT_EQ(ship.shots_fired, 0);
  EXPECT_EQ(ship.battery_drain, 0);
}

// Firing sets a delay of 5 frames and adds 0.52 to the drain. The drain stays at 5.52 while the
// delay runs out over four frames and falls by 0.4, to 5.12, on the fifth.
TEST_F(ShipTest, RechargeWaitsForTheFireDelay) {
  ship.battery_drain = 5;
  SetKey(platform::kKeyEnter, true);
  game::ShipControl(1);
  game::ShipFireAndDraw(1);
  EXPECT_EQ(ship.shots_fired, 1);
  EXPECT_EQ(ship.fire_delay, 5);
  EXPECT_NEAR(ship.battery_drain, 5.52f, 1e-5);
  SetKey(platform::kKeyEnter, false);
  for (int frame = 1; frame <= 4; ++frame) {
    game::ShipControl(1);
    game::ShipFireAndDraw(1);
    EXPECT_NEAR(ship.battery_drain, 5.52f, 1e-5) << frame;
  }
  game::ShipControl(1);
  game::ShipFireAndDraw(1);
  EXPECT_NEAR(ship.battery_drain, 5.12f, 1e-5);
}

// The ship's position is its corner 10 right and 8 below its centre, so ship + (10, 8) is compared
// with the vortex at (1390, 1240); the start is 19 units off on each axis.
TEST_F(ShipTest, VortexCatchesALivingShipAndSwallowsItIn20Frames) {
  // Sound calls are recorded so the test can check that the catch plays sfx 9 exactly once.
  platform::RecordSoundCalls(true);
  game::PlaceVortex();  // stage 1: at (1390, 1240)
  ASSERT_EQ(world.vortex_x, 1390);
  ship.x = 1390 - 10 + 19;
  ship.y = 1240 - 8 - 19;
  state::WrapShipAndFollow(1);
  ship.alive = 0;
  game::DrawCelestials(1);
  EXPECT_EQ(world.exit_timer[1], 0);  // a destroyed ship is never caught
  ship.alive = 1;
  game::DrawCelestials(1);
  EXPECT_EQ(world.exit_timer[1], 131);
  const auto calls = platform::RecordedSoundCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "sfx 9"), 1);
  platform::RecordSoundCalls(false);

  world.stage_seconds = 7;
  SetKey(platform::kKeyUp, true);
  for (int frame = 1; frame <= 20; ++frame) {
    EXPECT_EQ(world.exit_timer[1], 131) << frame;
    game::ShipControl(1);
    EXPECT_EQ(ship.speed, 0);
    game::ShipFireAndDraw(1);
    if (frame == 10) {
      // Pulled one unit a frame on each axis towards the vortex's centre.
      EXPECT_EQ(ship.x + 10, 1390 + 19 - 10);
      EXPECT_EQ(ship.y + 8, 1240 - 19 + 10);
      EXPECT_EQ(world.camera_x[1], ship.x - 310);
    }
  }
  EXPECT_EQ(world.exit_timer[1], 132);
  EXPECT_EQ(world.stage_seconds_at_exit[1], 7);
  EXPECT_EQ(ship.x + 10, 1390);
  EXPECT_EQ(ship.y + 8, 1240);
}

// Every shot starts at the ship plus (10, 8) with life 45 and the ship's shot_power as damage.
// Level 2 adds a shot at +180, level 3 adds +270 and +90, and level 4 adds -20 and +20, all from
// heading 30.
TEST_F(ShipTest, WeaponLevelsFireTheirPatterns) {
  struct Case {
    int level;
    std::vector<float> headings;
  } cases[] = {
      {1, {30}},
      {2, {30, 210}},  // the second shot flies backwards
      {3, {30, 300, 120}},
      {4, {30, 10, 50}},
  };
  ship.x = 500;
  ship.y = 600;
  ship.shot_power = 1.5f;
  SetKey(platform::kKeyEnter, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // The shot table is cleared so that only this call's shots are counted, in element order.
    for (auto& shot : state::tables.shots) shot.active = 0;
    ship.weapon_level = c.level;
    ship.heading = 30;
    // A zero delay lets every case fire although Enter stays held from the one before.
    ship.fire_delay = 0;
    game::ShipFireAndDraw(1);
    std::vector<float> fired;
    for (int i = 1; i <= state::kShotCount; ++i) {
      const state::ShotRecord& shot = state::tables.shots[i];
      if (shot.active == 0) continue;
      EXPECT_EQ(shot.kind, 1);
      EXPECT_EQ(shot.x, 510);
      EXPECT_EQ(shot.y, 608);
      EXPECT_EQ(shot.life, 45);
      EXPECT_EQ(shot.damage, 1.5f);
      // The shot table keeps player headings turned the other way (clockwise).
      float h = -shot.heading;
      if (h < 0) h += 360;
      fired.push_back(h);
    }
    ASSERT_EQ(fired.size(), c.headings.size());
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_NEAR(fired[i], c.headings[i], 1e-4);
  }
}

}  // namespace
