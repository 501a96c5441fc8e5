#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat_fixture.h"

namespace combat_test {
namespace {

class CombatBehaviours : public CombatTest {
 protected:
  // Enemy 3 at (1200, 1200); the single player's ship placed so that the target point (the ship's
  // middle) lies at (1200 + dx, 1200 + dy).
  state::EnemyRecord& Setup(int kind, int phase, int cooldown, float heading, float dx, float dy) {
    OnePlayer(1200 + dx - 10, 1200 + dy - 8);
    state::EnemyRecord& e = PlaceEnemy(3, kind, 1200, 1200, heading);
    e.phase = phase;
    e.cooldown = cooldown;
    return e;
  }
  static std::string Sounds() {
    std::string out;
    for (const std::string& s : platform::RecordedSoundCalls()) out += (out.empty() ? "" : ",") + s;
    return out;
  }
};

TEST_F(CombatBehaviours, TriggersOfOneStep) {
  constexpr float kAny = -1000;  // turn not checked
  struct Case {
    const char* name;
    int kind, phase, cooldown;
    float heading, dx, dy;
    int shots, shot_kind, phase_after, cooldown_after;
    float moved, turned;
    const char* sounds;
  } cases[] = {
      // fighters (behaviour 1): act within 300, fire within 100, break off within 50, return outside 120
      {"k1 far", 1, 1, 0, 0, 0, -301, 0, 0, 1, 0, 0, kAny, ""},
      {"k1 approaches", 1, 1, 0, 0, 0, -250, 0, 0, 1, 0, 2, kAny, ""},
      {"k1 fires", 1, 1, 0, 0, 0, -90, 1, 3, 1, 15, 2, kAny, "sfx 4"},
      {"k1 fires whatever its aim", 1, 1, 0, 180, 0, -90, 1, 3, 1, 15, 2, kAny, "sfx 4"},
      {"k1 not at 100", 1, 1, 0, 0, 0, -100, 0, 0, 1, 0, 2, kAny, ""},
      {"k1 cooling", 1, 1, 5, 0, 0, -90, 0, 0, 1, 4, 2, kAny, ""},
      {"k1 breaks off", 1, 1, 3, 0, 0, -40, 0, 0, 2, 2, 2, kAny, ""},
      {"k1 never fires in phase 2", 1, 2, 0, 0, 0, -40, 0, 0, 2, 0, 2, kAny, ""},
      {"k1 returns outside 120", 1, 2, 0, 0, 0, -121, 0, 0, 1, 0, 2, kAny, ""},
      {"k1 holds at 120", 1, 2, 0, 0, 0, -120, 0, 0, 2, 0, 2, kAny, ""},
      {"k2 pair", 2, 1, 0, 0, 0, -90, 2, 4, 1, 20, 2, kAny, "sfx 4"},
      {"k2 phase 2 in cone", 2, 2, 0, 0, 0, -40, 2, 4, 2, 20, 2, kAny, "sfx 4"},
      {"k2 phase 2 off cone", 2, 2, 0, 90, 0, -40, 0, 0, 2, 0, 2, kAny, ""},
      {"k12 pair", 12, 1, 0, 0, 0, -90, 2, 14, 1, 15, 3, kAny, "sfx 4"},
      {"k12 phase 2 pair", 12, 2, 0, 0, 0, -40, 2, 14, 2, 12, 3, kAny, "sfx 4"},
      // gunships (behaviour 2): act within 400, fire within 100, return outside 100
      {"k3 acts at 399", 3, 1, 0, 0, 0, -399, 0, 0, 1, 0, 2, kAny, ""},
      {"k3 idle at 401", 3, 1, 0, 0, 0, -401, 0, 0, 1, 0, 0, kAny, ""},
      {"k3 gun", 3, 1, 0, 0, 0, -90, 1, 5, 1, 12, 2, kAny, "sfx 5"},
      {"k5 pair", 5, 1, 0, 0, 0, -90, 2, 7, 1, 12, 3, kAny, "sfx 5"},
      {"k5 phase 2 in cone", 5, 2, 0, 0, 0, -60, 2, 7, 2, 12, 3, kAny, "sfx 5"},
      {"k3 returns at 101", 3, 2, 3, 0, 0, -101, 0, 0, 1, 2, 2, kAny, ""},
      // raider (behaviour 3): acts within 600, fires within 120 inside a 40-degree cone
      {"k4 acts at 599", 4, 1, 3, 0, 0, -599, 0, 0, 1, 2, 3, kAny, ""},
      {"k4 idle at 601", 4, 1, 0, 0, 0, -601, 0, 0, 1, 0, 0, kAny, ""},
      {"k4 fires", 4, 1, 0, 0, 0, -110, 1, 6, 1, 20, 3, kAny, "sfx 7"},
      {"k4 fires at aim 39", 4, 1, 0, 39, 0, -110, 1, 6, 1, 20, 3, kAny, "sfx 7"},
      {"k4 holds at aim 40", 4, 1, 0, 40, 0, -110, 0, 0, 1, 0, 3, kAny, ""},
      // turret (behaviour 4): never moves; a volley twists it by 6 and skips the turn
      {"k6 volley", 6, 1, 0, 30, 0, -100, 4, 8, 1, 15, 0, 6, "sfx 7"},
      {"k6 turns when idle", 6, 1, 0, 30, 0, -111, 0, 0, 1, 0, 0, -6, ""},
      // missile ship (behaviour 5): acts within 400, fires within 130
      {"k7 missile", 7, 1, 0, 0, 0, -120, 1, 9, 1, 130, 1, kAny, "sfx 8"},
      {"k7 out of reach", 7, 1, 0, 0, 0, -131, 0, 0, 1, 0, 1, kAny, ""},
      {"k7 idle", 7, 1, 0, 0, 0, -401, 0, 0, 1, 0, 0, kAny, ""},
      // diving fighter (behaviour 6): slows within 110, fires within 120, back outside 200
      {"k8 full speed", 8, 1, 0, 0, 0, -200, 0, 0, 1, 0, 3, kAny, ""},
      {"k8 fires at 115", 8, 1, 0, 0, 0, -115, 1, 10, 1, 12, 3, kAny, "sfx 4"},
      {"k8 slows within 110", 8, 1, 5, 0, 0, -100, 0, 0, 1, 4, 2, kAny, ""},
      {"k8 breaks off at full speed", 8, 1, 5, 0, 0, -45, 0, 0, 2, 4, 3, kAny, ""},
      {"k8 returns outside 200", 8, 2, 0, 0, 0, -201, 0, 0, 1, 0, 3, kAny, ""},
      // rear gunner (behaviour 7): fires backwards; in phase 2 only at targets behind it, within 90
      {"k9 rear gun", 9, 1, 0, 0, 0, -90, 1, 11, 1, 12, 4, kAny, "sfx 4"},
      {"k9 phase 2 target behind", 9, 2, 0, 0, 0, 80, 1, 11, 2, 12, 4, kAny, "sfx 4"},
      {"k9 phase 2 target ahead", 9, 2, 0, 0, 0, -80, 0, 0, 2, 0, 4, kAny, ""},
      {"k9 phase 2 behind beyond 90", 9, 2, 0, 0, 0, 95, 0, 0, 2, 0, 4, kAny, ""},
      // heavy fighter (behaviour 8): slows within 110, fires within 120, breaks off within 60
      {"k10 salvo", 10, 1, 0, 0, 0, -115, 3, 12, 1, 16, 3, kAny, "sfx 7,sfx 7,sfx 5"},
      {"k10 slows", 10, 1, 5, 0, 0, -100, 0, 0, 1, 4, 2, kAny, ""},
      {"k10 breaks off at 59", 10, 1, 5, 0, 0, -59, 0, 0, 2, 4, 3, kAny, ""},
      {"k10 returns outside 100", 10, 2, 0, 0, 0, -101, 0, 0, 1, 0, 3, kAny, ""},
      // the boss (behaviour 11) spins by 3 and never fires or moves
      {"boss spins", 13, 1, 0, 30, 0, -50, 0, 0, 1, 0, 0, 3, ""},
  };
  for (const Case& c : cases) {
    state::tables.Reset();
    state::EnemyRecord& e = Setup(c.kind, c.phase, c.cooldown, c.heading, c.dx, c.dy);
    platform::RecordSoundCalls(true);
    combat::RunEnemyBehaviour(3);
    EXPECT_EQ(ActiveShots(), c.shots) << c.name;
    if (c.shots > 0) {
      EXPECT_EQ(state::tables.shots[1].kind, c.shot_kind) << c.name;
    }
    EXPECT_EQ(e.phase, c.phase_after) << c.name;
    EXPECT_EQ(e.cooldown, c.cooldown_after) << c.name;
    EXPECT_NEAR(std::hypot(e.x - 1200, e.y - 1200), c.moved, 1e-3) << c.name;
    if (c.turned != kAny) {
      EXPECT_FLOAT_EQ(e.heading - c.heading, c.turned) << c.name;
    }
    EXPECT_EQ(Sounds(), c.sounds) << c.name;
  }
}

TEST_F(CombatBehaviours, SalvoGeometry) {
  // Kind 2 at heading 90 (facing +x): its pair leaves 5 to the right (+y) and 5 to the left.
  Setup(2, 1, 0, 90, 90, 0);
  combat::RunEnemyBehaviour(3);
  const state::ShotRecord& right = state::tables.shots[1];
  const state::ShotRecord& left = state::tables.shots[2];
  EXPECT_NEAR(right.x, 1200, 1e-3);
  EXPECT_NEAR(right.y, 1205, 1e-3);
  EXPECT_NEAR(left.y, 1195, 1e-3);
  EXPECT_FLOAT_EQ(right.heading, 90);
  EXPECT_FLOAT_EQ(right.damage, 1.2f);
  EXPECT_FLOAT_EQ(right.speed, 1 + 2.0f);  // bonus: the integer part of 1.8

  // Turret at heading 30: volley at 36, 216, 126 and 306 (-54 brought into range), placed from 30.
  state::tables.Reset();
  Setup(6, 1, 0, 30, 0, -100);
  combat::RunEnemyBehaviour(3);
  const float expected_headings[4] = {36, 216, 126, 306};
  const float h30 = state::GameRadians(30);
  const float expected_x[4] = {1200 + 16 * std::sin(h30), 1200 - 16 * std::sin(h30),
                               1200 + 16 * std::cos(h30), 1200 - 16 * std::cos(h30)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(state::tables.shots[i + 1].heading, expected_headings[i]) << i;
    EXPECT_NEAR(state::tables.shots[i + 1].x, expected_x[i], 1e-3) << i;
  }

  // Kind 10: centre shot of kind 5 ahead 13 with one less damage; kind 9: rear shot behind 5 at 180.
  state::tables.Reset();
  Setup(10, 1, 0, 0, 0, -115);
  combat::RunEnemyBehaviour(3);
  EXPECT_EQ(state::tables.shots[3].kind, 5);
  EXPECT_NEAR(state::tables.shots[3].y, 1200 - 13, 1e-3);
  EXPECT_FLOAT_EQ(state::tables.shots[3].damage, 2.2f - 1);
  EXPECT_EQ(state::tables.shots[3].life, 30);
  state::tables.Reset();
  Setup(9, 1, 0, 0, 0, -90);
  combat::RunEnemyBehaviour(3);
  EXPECT_NEAR(state::tables.shots[1].y, 1205, 1e-3);
  EXPECT_FLOAT_EQ(state::tables.shots[1].heading, 180);
}

TEST_F(CombatBehaviours, CarrierLaunchesFiveAndFliesBackToTheBoss) {
  OnePlayer(1200 - 10, 1100 - 8);  // target 100 above the carrier
  PlaceEnemy(1, 13, 1210, 1210);   // the boss beside it
  state::EnemyRecord& carrier = PlaceEnemy(2, 11, 1200, 1200);
  carrier.cooldown = 50;
  // Fill every other element so that only some launches find room; they are counted anyway.
  for (int i = 3; i <= 26; ++i) PlaceEnemy(i, 1, 100, 100);
  state::world.tick200 = 10;
  int launched = 0;
  for (int frame = 0; frame < 8; ++frame) {
    const int before = AliveEnemies();
    combat::RunEnemyBehaviour(2);
    launched += AliveEnemies() - before;
    carrier.x = 1200;  // hold it in place, phase 1
    carrier.y = 1200;
  }
  EXPECT_EQ(launched, 2);  // elements 27 and 28
  EXPECT_EQ(carrier.launches_left, 0);
  EXPECT_EQ(state::tables.enemies[27].kind, 12);
  EXPECT_NEAR(state::tables.enemies[27].y, 1190, 0.5);  // ahead 10 at heading about 0

  // The boss more than 200 away on one axis: phase 2, it backs up one unit toward it.
  state::tables.enemies[1].x = 1200;
  state::tables.enemies[1].y = 1401;
  carrier.heading = 0;
  state::world.tick200 = 11;
  combat::RunEnemyBehaviour(2);
  EXPECT_EQ(carrier.phase, 2);
  EXPECT_NEAR(std::hypot(carrier.x - 1200, carrier.y - 1200), 1, 1e-3);
  // Phase 2 steers at element 1; once within 100 on both axes it turns back to phase 1.
  carrier.x = 1200;
  carrier.y = 1320;
  combat::RunEnemyBehaviour(2);
  EXPECT_EQ(carrier.phase, 1);
}

TEST_F(CombatBehaviours, CarrierSalvoAndSound) {
  OnePlayer(1200 - 10, 1100 - 8);
  PlaceEnemy(1, 13, 1210, 1210);
  PlaceEnemy(2, 11, 1200, 1200);
  platform::RecordSoundCalls(true);
  combat::RunEnemyBehaviour(2);
  ASSERT_EQ(ActiveShots(), 3);
  EXPECT_EQ(state::tables.shots[1].kind, 13);
  EXPECT_NEAR(state::tables.shots[1].x, 1220, 1e-3);  // right 20 ahead 30
  EXPECT_NEAR(state::tables.shots[1].y, 1170, 1e-3);
  EXPECT_EQ(state::tables.shots[1].life, 45);
  EXPECT_EQ(state::tables.shots[3].kind, 5);
  EXPECT_NEAR(state::tables.shots[3].y, 1165, 1e-3);
  EXPECT_EQ(state::tables.enemies[2].cooldown, 18);
  EXPECT_EQ(Sounds(), "sfx 7,sfx 7,sfx 5");
}

}  // namespace
}  // namespace combat_test
