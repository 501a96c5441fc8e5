#include "combat/targeting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat_fixture.h"

namespace combat_test {
namespace {

TEST(CombatBearing, CompassPoints) {
  struct Case {
    const char* name;
    float tx, ty, expected;
  } cases[] = {
      {"straight below", 100, 150, 180}, {"straight above", 100, 50, 0}, {"left", 50, 100, 270},
      {"right", 150, 100, 90},           {"up-right", 150, 50, 45},      {"down-left", 50, 150, 225},
      {"down-right", 150, 150, 135},     {"up-left", 50, 50, 315},       {"on top", 100, 100, 0},
  };
  for (const Case& c : cases) EXPECT_NEAR(combat::Bearing(100, 100, c.tx, c.ty), c.expected, 0.01) << c.name;
}

TEST(CombatBearing, JustUnder360TurnsSlightlyNegative) {
  // A target a hair left of straight up: 359.9 degrees comes back as about -0.1, quadrant 1.
  const float b = combat::Bearing(1000, 1000, 999, 0);
  EXPECT_LT(b, 0);
  EXPECT_GT(b, -0.2f);
  EXPECT_EQ(combat::EnemyQuadrant(b), 1);
  EXPECT_EQ(combat::MissileQuadrant(b), 0);
}

TEST(CombatAimError, NotFoldedBelow180) {
  EXPECT_EQ(combat::AimError(100, 350), 250);
  EXPECT_EQ(combat::AimError(10, 350), 20);  // across north
  EXPECT_EQ(combat::AimError(350, 10), 20);
  EXPECT_EQ(combat::AimError(0, 180), 180);
  EXPECT_EQ(combat::AimError(44.5f, 45.5f), 2);  // whole degrees, halves to even: 44 and 46
}

TEST(CombatTurn, EnemyTurnTable) {
  struct Case {
    float h, b;
    float expected;  // the turn for t = 2
  } cases[] = {
      // same quadrant: toward the bearing, nothing when equal
      {10, 50, 2},
      {50, 10, -2},
      {30, 30, 0},
      {100, 170, 2},
      {200, 190, -2},
      {300, 350, 2},
      // neighbours
      {10, 100, 2},
      {10, 300, -2},
      {100, 50, -2},
      {100, 200, 2},
      {200, 100, -2},
      {200, 300, 2},
      {300, 10, 2},
      {300, 200, -2},
      // opposite quadrants: the shorter way
      {10, 200, -2},   // 10 -> 200: 170 degrees the negative way
      {80, 200, 2},    // 80 -> 200: 120 degrees the positive way
      {100, 300, -2},  // 100 -> 300: 160 the negative way
      {170, 300, 2},
      {200, 10, 2},  // 200 -> 10: 170 the positive way
      {260, 10, 2},
      {200, 80, -2},
      {300, 100, 2},
      {300, 170, -2},
      {10, 190, 0},  // exactly opposite: no turn
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(combat::EnemyTurn(c.h, c.b, 2), c.expected) << c.h << " -> " << c.b;
  // With steer sign -1 every turn goes the other way.
  EXPECT_FLOAT_EQ(combat::EnemyTurn(10, 200, -2), 2);
  EXPECT_FLOAT_EQ(combat::EnemyTurn(-0.5f, 20, 2), 2);  // a heading of -0.5 counts as quadrant 1
}

TEST(CombatTurn, MissileTurnTable) {
  struct Case {
    float h, b, expected;
  } cases[] = {
      {10, 50, 3},   {50, 10, -3},  {10, 100, 3},   {10, 200, 3},   {10, 300, -3},
      {100, 10, -3}, {100, 200, 3}, {100, 300, 3},  {200, 10, -3},  {200, 100, -3},
      {200, 300, 3}, {300, 10, 3},  {300, 100, -3}, {300, 200, -3}, {300, 300, 0},
      {-1, 10, 0},   {10, -1, 0},   {-2, -1, 3},  // outside [0, 360): no turn unless both are
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(combat::MissileTurn(c.h, c.b, 3), c.expected) << c.h << " -> " << c.b;
}

class CombatTargeting : public CombatTest {};

// The turn an idle kind-1 fighter (out of range, so it only turns) makes toward the player.
float IdleTurn(float ex, float ey, float heading) {
  state::EnemyRecord& e = state::tables.enemies[1];
  e.alive = 1;
  e.kind = 1;
  combat::InitEnemy(1);
  e.x = ex;
  e.y = ey;
  e.heading = heading;
  combat::RunEnemyBehaviour(1);
  const float turned = e.heading - heading;
  return turned > 180 ? turned - 360 : (turned < -180 ? turned + 360 : turned);
}

TEST_F(CombatTargeting, OnePlayerSeenAcrossTheEdge) {
  // Ship at x 2390, enemy at x 10 (and 400 higher, out of range): the target is x 0, just left of
  // the enemy, not 2400, so the bearing is about 181 and the enemy turns left.
  OnePlayer(2390, 1192);
  EXPECT_FLOAT_EQ(IdleTurn(10, 800, 0), -3);
  // Without the seam the same ship seen from x 1700 lies to the right (bearing about 120).
  EXPECT_FLOAT_EQ(IdleTurn(1700, 800, 0), 3);
  // Vertically: ship at y 20, enemy at y 2390 -> target y 2428, just below the enemy (bearing
  // about 266: from heading 90 turn right); through the field it would be about 348 (turn left).
  OnePlayer(1190, 20);
  EXPECT_FLOAT_EQ(IdleTurn(1700, 2390, 90), 3);
}

TEST_F(CombatTargeting, TwoPlayersNearerShipChosenTiesToPlayer2) {
  state::world.player_count = 2;
  state::world.game_mode = 1;
  PlaceShip(1, 1000, 1200);
  PlaceShip(2, 1400, 1200);
  struct Case {
    float ex;
    int acts_in_pass;
  } cases[] = {{1200, 2}, {1100, 1}, {1300, 2}};
  for (const Case& c : cases) {
    for (int pass = 1; pass <= 2; ++pass) {
      state::EnemyRecord& e = PlaceEnemy(1, 1, c.ex, 1600);  // far: only turns
      e.cooldown = 5;
      state::world.current_player = pass;
      combat::RunEnemyBehaviour(1);
      // Only the pass that runs the step counts the cooldown down.
      EXPECT_EQ(e.cooldown, pass == c.acts_in_pass ? 4 : 5) << c.ex << " pass " << pass;
    }
  }
  // A dead nearer ship is not chased: the enemy acts in the survivor's pass.
  state::world.players[1].alive = 0;
  state::EnemyRecord& e = PlaceEnemy(1, 1, 1100, 1600);
  e.cooldown = 5;
  state::world.current_player = 1;
  combat::RunEnemyBehaviour(1);
  EXPECT_EQ(e.cooldown, 5);
  state::world.current_player = 2;
  combat::RunEnemyBehaviour(1);
  EXPECT_EQ(e.cooldown, 4);
}

}  // namespace
}  // namespace combat_test
