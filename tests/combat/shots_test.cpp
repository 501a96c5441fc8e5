/*
 * Tests player and enemy shots: the frame, speed, turn rate and sound set for each kind when a
 * shot spawns, and which enemy or ship a shot hits in which pass. It also covers scoring and
 * module drops when an enemy dies, how the boss is shielded, how shots wrap and are drawn, and how
 * missiles home. In two-player games UpdateShots runs once per player pass. A shot moves once per
 * frame, but a hit on a ship, or a missile's steering, happens only in the pass of the ship
 * concerned. The PlaceShot helper sets the shooter and returns the record it made, so tests can
 * follow that shot.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat_fixture.h"
#include "state/switches.h"

namespace combat_test {
namespace {

// Adds PlaceShot, which spawns with no turn and a life of 45, so a test can place one shot and
// hold its record.
class CombatShots : public CombatTest {
 protected:
  // A player shot of `kind` standing at (x, y), fired upward, that has not moved yet.
  static state::ShotRecord& PlaceShot(int kind, float x, float y, float heading = 0, float damage = 1) {
    // Kinds 1 and 2 are the players' shots, so the shooter becomes current_player, whose speed
    // SpawnShot adds.
    state::world.current_player = kind <= 2 ? kind : state::world.current_player;
    combat::SpawnShot(x, y, kind, heading, 0, 45, damage);
    // Returns the highest-numbered active slot, or slot 0 when none is active.
    for (int i = state::kShotCount; i >= 1; --i)
      if (state::tables.shots[i].active) return state::tables.shots[i];
    return state::tables.shots[0];
  }
};

TEST_F(CombatShots, SpawnByKind) {
  OnePlayer(1200, 1200);
  // Player 1's 1.5 gives kind 1 its 5.0 = 3.5 + 1.5.
  state::world.players[1].speed = 1.5f;
  struct Case {
    int kind, frame;
    float speed;
    const char* sound;
  } cases[] = {{1, 1, 5.0f, ""},        {2, 2, 3.5f, ""},       {3, 3, 4.2f, ""},
               {4, 4, 4.0f, ""},        {5, 5, 4.6f, ""},       {6, 6, 5.6f, "sfx 7"},
               {7, 7, 5.0f, ""},        {8, 8, 5.0f, ""},       {9, 9, 3.0f, "sfx 8"},
               {10, 10, 4.8f, "sfx 4"}, {11, 8, 4.1f, "sfx 4"}, {12, 11, 4.4f, "sfx 7"},
               {13, 12, 4.6f, "sfx 7"}, {14, 13, 4.3f, ""}};
  for (const Case& c : cases) {
    state::tables.Reset();
    state::world.current_player = c.kind == 2 ? 2 : 1;  // player 2 stands still
    platform::RecordSoundCalls(true);
    combat::SpawnShot(10, 20, c.kind, -30, 2, 40, 1.5f);
    const state::ShotRecord& s = state::tables.shots[1];
    EXPECT_EQ(s.active, 1) << c.kind;
    EXPECT_EQ(s.frame, c.frame) << c.kind;
    EXPECT_FLOAT_EQ(s.speed, c.speed) << c.kind;  // kinds 1, 2: 3.5 + current_player's speed
    // Headings come into range first; the players' shots then turn the other way.
    EXPECT_FLOAT_EQ(s.heading, c.kind <= 2 ? -330.0f : 330.0f) << c.kind;
    // Only kind 9 gets a turn rate, 3.
    EXPECT_FLOAT_EQ(s.turn_rate, c.kind == 9 ? 3.0f : 0.0f) << c.kind;
    EXPECT_EQ(s.life, 40);
    EXPECT_FLOAT_EQ(s.damage, 1.5f);
    const auto& sounds = platform::RecordedSoundCalls();
    EXPECT_EQ(sounds.empty() ? std::string() : sounds[0], c.sound) << c.kind;
  }
  // A full table creates nothing; a kind outside 1..14 neither.
  for (int i = 1; i <= state::kShotCount; ++i) state::tables.shots[i].active = 1;
  combat::SpawnShot(0, 0, 3, 0, 0, 10, 1);
  state::tables.shots[50].active = 0;
  combat::SpawnShot(0, 0, 15, 0, 0, 10, 1);
  EXPECT_EQ(state::tables.shots[50].active, 0);
}

TEST_F(CombatShots, LowerNumberedOfTwoOverlappingEnemiesTakesTheShot) {
  OnePlayer(1200, 1500);
  PlaceEnemy(5, 3, 1000, 1000);
  PlaceEnemy(2, 3, 1004, 1000);
  PlaceShot(1, 1002, 1004);  // moves 3.5 up, still over both
  combat::UpdateShots();
  // Only the lower-numbered enemy 2 loses a point, 2 to 1; enemy 5 keeps its 2, and the spent shot
  // leaves one kind-1 impact.
  EXPECT_FLOAT_EQ(state::tables.enemies[2].shield, 1);
  EXPECT_FLOAT_EQ(state::tables.enemies[5].shield, 2);
  EXPECT_EQ(ActiveShots(), 0);
  EXPECT_EQ(ActiveExplosions(1), 1);
}

TEST_F(CombatShots, PlayerShotsHitPlayersOnlyInHeadOnHead) {
  struct Case {
    int game_mode, kind, victim;
    bool hit;
  } cases[] = {{1, 1, 2, false}, {1, 2, 1, false}, {2, 1, 2, true}, {2, 2, 1, true}, {2, 1, 1, false}};
  for (const Case& c : cases) {
    state::tables.Reset();
    state::world.player_count = 2;
    state::world.game_mode = c.game_mode;
    PlaceShip(1, 1000, 1000);
    PlaceShip(2, 1500, 1500);
    const state::PlayerShip& victim = state::world.players[c.victim];
    PlaceShot(c.kind, victim.x + 10, victim.y + 12, 0, 2);  // over the victim's picture after its step
    // Both passes run, so a hit could land in either.
    state::world.current_player = 1;
    combat::UpdateShots();
    state::world.current_player = 2;
    combat::UpdateShots();
    // Damage 2 takes the placed ship's 35 shield to 33.
    EXPECT_FLOAT_EQ(victim.shield, c.hit ? 33 : 35) << c.game_mode << " " << c.kind << " " << c.victim;
  }
}

TEST_F(CombatShots, EnemyShotHitsTheShipOfItsPass) {
  state::world.player_count = 2;
  state::world.game_mode = 1;
  PlaceShip(1, 1000, 1000);
  PlaceShip(2, 1500, 1500);
  state::world.players[2].shield = 2;
  // An enemy shot over player 2: not tested in player 1's pass, a hit in player 2's.
  state::ShotRecord& s = PlaceShot(5, 1510, 1512, 0, 2.5f);
  state::world.current_player = 1;
  combat::UpdateShots();
  // Player 1's pass leaves the shot over player 2 untouched.
  EXPECT_EQ(s.active, 1);
  state::world.current_player = 2;
  combat::UpdateShots();
  EXPECT_EQ(s.active, 0);
  // 2 - 2.5 leaves no shield: it reads 0 and the ship is destroyed.
  EXPECT_FLOAT_EQ(state::world.players[2].shield, 0);
  EXPECT_EQ(state::world.players[2].alive, 0);
}

// The test switch --invulnerable: every hit lands and costs shield, but the last point stays.
TEST_F(CombatShots, AnInvulnerableShipKeepsOnePointOfShield) {
  struct Case {
    bool invulnerable;
    float shield, damage;
    float shield_after;
    int alive_after;
  };
  const Case cases[] = {
      {true, 3.0f, 2.5f, 1.0f, 1},   // below 1 after the hit: back to 1
      {true, 6.0f, 2.5f, 3.5f, 1},   // plenty left: an ordinary hit
      {true, 1.0f, 3.7f, 1.0f, 1},   // already at 1
      {false, 3.0f, 2.5f, 0.5f, 1},  // without the switch
      {false, 2.0f, 2.5f, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.invulnerable << " " << c.shield << " " << c.damage);
    state::switches.invulnerable = c.invulnerable;
    OnePlayer(1000, 1000);
    state::world.players[1].shield = c.shield;
    state::ShotRecord& s = PlaceShot(5, 1010, 1012, 0, c.damage);
    combat::UpdateShots();
    EXPECT_EQ(s.active, 0) << "the hit lands";
    EXPECT_EQ(ActiveExplosions(1), 1) << "and explodes";
    EXPECT_FLOAT_EQ(state::world.players[1].shield, c.shield_after);
    EXPECT_EQ(state::world.players[1].alive, c.alive_after);
    // Resetting the tables keeps this case's explosion out of the next case's count.
    state::tables.Reset();
  }
  // Switches are global, so the flag is cleared for the tests that follow.
  state::switches.invulnerable = false;
}

TEST_F(CombatShots, AnExpiredEnemyShotStillHitsInItsLastPass) {
  OnePlayer(1000, 1000);
  // A life of 0 still gets one pass of hit testing: damage 1 takes 35 to 34.
  combat::SpawnShot(1010, 1012, 3, 0, 0, 0, 1);
  combat::UpdateShots();
  EXPECT_FLOAT_EQ(state::world.players[1].shield, 34);
  EXPECT_EQ(ActiveExplosions(1), 1);
}

TEST_F(CombatShots, BossShieldedWhileItsCarrierLives) {
  OnePlayer(1200, 1800);
  state::world.stage = 5;
  state::EnemyRecord& boss = PlaceEnemy(1, 13, 1000, 1000);
  state::EnemyRecord& carrier = PlaceEnemy(2, 11, 1500, 1000);
  // In stage 5 the kind-13 boss keeps its 15 shield against damage 5 while the kind-11 carrier
  // lives; once the carrier is dead, the same shot takes 15 to 10.
  PlaceShot(1, 1000, 1005, 0, 5);
  combat::UpdateShots();
  EXPECT_FLOAT_EQ(boss.shield, 15);
  EXPECT_EQ(ActiveExplosions(1), 1);  // the impact still shows
  carrier.alive = 0;
  PlaceShot(1, 1000, 1005, 0, 5);
  combat::UpdateShots();
  EXPECT_FLOAT_EQ(boss.shield, 10);
}

TEST_F(CombatShots, DestroyedEnemyScoresForItsShooterAndDropsItsModule) {
  state::world.player_count = 2;
  state::world.game_mode = 1;
  PlaceShip(1, 200, 200);
  PlaceShip(2, 400, 400);
  state::EnemyRecord& e = PlaceEnemy(3, 4, 1000, 1000, 90);
  e.drop = 1;
  e.shield = 1;
  platform::RecordSoundCalls(true);
  PlaceShot(2, 1000, 1005, 0, 1.3f);
  state::world.current_player = 1;
  // The hit is handled in player 1's pass, yet the 120 points go to player 2, whose kind-2 shot it
  // was.
  combat::UpdateShots();
  EXPECT_EQ(e.alive, 0);
  EXPECT_EQ(state::world.players[2].score, 120);
  EXPECT_EQ(state::world.players[1].score, 0);
  EXPECT_EQ(state::tables.modules[1].active, 1);
  // The module drops at x 1000 - 7 = 993.
  EXPECT_FLOAT_EQ(state::tables.modules[1].x, 993);
  EXPECT_EQ(state::tables.modules[1].type, 1);
  // Kind 4 dies in two large blasts, offset by the heading number taken as radians.
  EXPECT_EQ(ActiveExplosions(2), 2);
  const state::ExplosionRecord& blast = state::tables.explosions[2];
  // sin 90 ≈ 0.894 and cos 90 ≈ -0.448 in radians put this blast at about (998.9, 994.5).
  EXPECT_NEAR(blast.x, 990 + 10 * std::sin(90.0f), 1e-3);
  EXPECT_NEAR(blast.y, 990 - 10 * std::cos(90.0f), 1e-3);
  EXPECT_FLOAT_EQ(blast.duration, 6);
  // Each blast throws four debris pieces along the dying enemy's heading: 135, 225, 315, 45.
  EXPECT_EQ(state::tables.debris[8].active, 1);
  EXPECT_FLOAT_EQ(state::tables.debris[5].heading, 135);
  EXPECT_FLOAT_EQ(state::tables.debris[8].heading, 45);
  EXPECT_EQ(platform::RecordedSoundCalls(), (std::vector<std::string>{"sfx 2", "sfx 3", "sfx 3"}));
}

TEST_F(CombatShots, DestroyedCarrierChangesTheBossAndStartsTheBlast) {
  OnePlayer(1200, 1800);
  state::world.stage = 5;
  PlaceEnemy(1, 13, 500, 500);
  state::EnemyRecord& carrier = PlaceEnemy(2, 11, 1000, 1000);
  carrier.shield = 0.5f;
  PlaceShot(1, 1000, 1005);
  combat::UpdateShots();
  EXPECT_EQ(carrier.alive, 0);
  // The carrier's death switches the boss to frame 13, starts the 20-step timer, sets off eight
  // kind-2 blasts and scores 500.
  EXPECT_EQ(state::tables.enemies[1].frame, 13);
  EXPECT_EQ(state::tables.carrier_blast_timer, 20);
  EXPECT_EQ(ActiveExplosions(2), 8);
  EXPECT_EQ(state::world.players[1].score, 500);
}

TEST_F(CombatShots, WrapDropsTheOvershoot) {
  OnePlayer(1200, 1200);
  state::ShotRecord& s = PlaceShot(3, 500, 1, 0);  // speed 2.2 up
  combat::UpdateShots();
  // Kind 3 moves 2.2 per step: y 1 - 2.2 = -1.2 wraps to exactly 2400, not 2398.8, and x 2399 +
  // 2.2 = 2401.2 wraps to 0.
  EXPECT_FLOAT_EQ(s.y, 2400);
  state::ShotRecord& t = PlaceShot(3, 2399, 700, 90);
  combat::UpdateShots();
  EXPECT_FLOAT_EQ(t.x, 0);
}

TEST_F(CombatShots, TwoPlayersShotsAdvanceOncePerFrame) {
  state::world.player_count = 2;
  state::world.game_mode = 1;
  PlaceShip(1, 200, 200);
  PlaceShip(2, 400, 400);
  state::ShotRecord& s = PlaceShot(1, 1000, 1000);
  // A kind-1 shot from a ship at rest flies at the bare 3.5.
  EXPECT_FLOAT_EQ(s.speed, 3.5f);
  for (int p = 1; p <= 2; ++p) {
    state::world.current_player = p;
    combat::UpdateShots();
  }
  // Two passes move the shot once and take one from its life of 45.
  EXPECT_FLOAT_EQ(s.y, 1000 - 3.5f);
  EXPECT_EQ(s.life, 44);
}

TEST_F(CombatShots, ShotsAreDrawnWhereverTheViewShowsThem) {
  OnePlayer(1200, 1200);  // camera (890, 968)
  combat::SpawnShot(1000, 1000, 3, 0, 0, 10, 1);
  state::tables.shots[1].speed = 0;
  combat::UpdateShots();
  // A kind-3 shot is drawn as 50 at row 1000 - 968 = 32, column 1000 - 890 = 110.
  EXPECT_EQ(platform::WorkPage()[32 * 640 + 110], 50);
  // Ship near the top edge: a shot near the bottom edge shows through its copy at y - 2400.
  platform::ResetScreen();
  PlaceShip(1, 1200, 100);  // camera (890, -132)
  state::tables.shots[1].x = 1190;
  state::tables.shots[1].y = 2390;
  combat::UpdateShots();
  // Row 2390 - 2400 + 132 = 122, column 1190 - 890 = 300.
  EXPECT_EQ(platform::WorkPage()[(2390 - 2400 + 132) * 640 + (1190 - 890)], 50);
}

TEST_F(CombatShots, MissileHomesMovesTwiceAndIsShotDown) {
  OnePlayer(1200, 1000);  // target point (1200, 1000): straight above the missile
  combat::SpawnShot(1200, 1300, 9, 10, 0, 200, 3.4f);
  state::ShotRecord& m = state::tables.shots[1];
  combat::UpdateShots();
  EXPECT_FLOAT_EQ(m.heading, 7);  // turned 3 toward the bearing of 0
  const float h = state::GameRadians(7);
  EXPECT_NEAR(m.y, 1300 - 2 * std::cos(h) * 1.0f, 1e-3);  // twice per frame

  // A player shot over the missile shoots it down, and both go.
  state::ShotRecord& p = PlaceShot(1, m.x, m.y - 1);
  state::world.current_player = 1;
  combat::UpdateShots();
  EXPECT_EQ(m.active, 0);
  EXPECT_EQ(p.active, 0);
}

TEST_F(CombatShots, MissileSteersInThePassOfTheShipItChases) {
  state::world.player_count = 2;
  state::world.game_mode = 1;
  PlaceShip(1, 1000, 500);
  PlaceShip(2, 1000, 1600);  // nearer
  // Player 2 is 300 away and player 1 is 800 away, so the missile steers only in player 2's pass.
  combat::SpawnShot(1000, 1300, 9, 90, 0, 200, 3.4f);
  state::ShotRecord& m = state::tables.shots[1];
  state::world.current_player = 1;
  combat::UpdateShots();
  EXPECT_FLOAT_EQ(m.heading, 90);  // not steered in player 1's pass
  state::world.current_player = 2;
  combat::UpdateShots();
  EXPECT_FLOAT_EQ(m.heading, 93);  // toward player 2 below
}

}  // namespace
}  // namespace combat_test
