// A new story game, the start of every stage, and the vortex at a stage's end.
#include <cmath>

#include "combat/combat.h"
#include "game/game.h"
#include "game/hud.h"
#include "platform/random.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace game {

using state::CelestialBody;
using state::kCelestialCount;
using state::kMaxPlayers;
using state::PlayerShip;
using state::world;
using state::WrapShipAndFollow;

namespace {

// This is how far the boss stage's unused centre A must lie from every counted ship, on both axes.
constexpr float kGroupClearance = 320;
constexpr float kStoryShotPower = 1.0f;

int FieldCoordinate() { return platform::RandomInt(2200, 100); }

// The square test covers every counted ship, including destroyed ones, since alive is not checked.
bool NearAShip(int x, int y, float distance) {
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) {
    const PlayerShip& ship = world.players[p];
    if (std::fabs(ship.x - x) < distance && std::fabs(ship.y - y) < distance) return true;
  }
  return false;
}

// Planets and suns of stages 1..4, in celestial element order (kind 0 ends a stage's list).
constexpr int kStagesWithBodies = 4;
constexpr int kMostBodies = 5;
// Rows are indexed by stage, and row 0 is empty. Shorter rows are zero-filled, so stage 1 yields
// three bodies with its sun in element 3, and stage 4 yields five with its sun in element 4.
constexpr BodyPlacement kStageBodies[kStagesWithBodies + 1][kMostBodies] = {
    {},
    {{2000, 1800, 5, 0.4f}, {700, 500, 8, 0.2f}, {1470, 1320, state::kYellowSun, 0}},
    {{500, 300, 1, 0.5f}, {2300, 700, 6, 0.4f}, {2100, 2100, 7, 0.4f}, {1350, 1360, state::kWhiteSun, 0}},
    {{780, 270, 3, 0.1f}, {1600, 2200, 7, 0.4f}, {670, 300, 5, 0.2f}, {950, 1060, state::kWhiteSun, 0}},
    {{580, 470, 7, 0.15f},
     {1600, 2200, 8, 0.4f},
     {2000, 1200, 6, 0.2f},
     {1220, 1100, state::kYellowSun, 0},
     {550, 2000, 4, 0.1f}},
};

void ResetPerStageCounters() {
  world.wave = 1;
  // Both players' timers are cleared even in a one-player game.
  world.death_timer[1] = world.death_timer[2] = 0;
  world.exit_timer[1] = world.exit_timer[2] = 0;
  world.message_timer = 60;
  world.stage_seconds = 0;
  world.wave_cleared = 0;
}

void ClearCombatTables() {
  state::CombatTables& t = state::tables;
  for (int i = 1; i <= state::kExplosionCount; ++i) t.explosions[i].active = 0;
  for (int i = 1; i <= state::kShotCount; ++i) t.shots[i].active = 0;
}

void ResetShipsForStage() {
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) {
    PlayerShip& ship = world.players[p];
    // Shield, score, weapon level and energy limits are left alone, so they carry over from stage
    // to stage.
    ship.battery_drain = 0;
    ship.speed = 0;
    ship.vortex_scale = 1.0f;
    ship.shots_fired = 0;
    world.stage_seconds_at_exit[p] = 0;
    ship.heading = 0;
    // A ship that starts the stage low on shield stays unwarned until a later stage.
    if (ShieldPercent(p) > 19) world.low_shield_armed[p] = 1;
  }
}

void ClearStageObjects() {
  for (int i = 1; i <= kCelestialCount; ++i) world.celestials[i].active = 0;
  for (int i = 1; i <= state::kEnemyCount; ++i) {
    state::tables.enemies[i].alive = 0;
    state::tables.enemies[i].drop = 0;
  }
  for (int i = 1; i <= state::kModuleCount; ++i) state::tables.modules[i].active = 0;
}

void PlaceShips() {
  if (world.player_count == 2) {
    world.players[1].x = 1150;
    world.players[1].y = 1200;
    world.players[2].x = 1250;
    world.players[2].y = 1200;
  } else {
    world.players[1].x = 1200;
    world.players[1].y = 1200;
  }
  // A destroyed ship stays destroyed: alive is not touched.
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) WrapShipAndFollow(p);
}

void PlaceStageBodies() {
  // Celestial elements start at 1, hence i + 1. Elements past the stage's list stay inactive only
  // because ClearStageObjects has already run.
  const std::span<const BodyPlacement> bodies = StageBodies(world.stage);
  for (size_t i = 0; i < bodies.size(); ++i) {
    CelestialBody& body = world.celestials[i + 1];
    body.active = 1;
    body.x = bodies[i].x;
    body.y = bodies[i].y;
    body.kind = bodies[i].kind;
    body.spin_rate = bodies[i].spin_rate;
  }
}

}  // namespace

std::span<const BodyPlacement> StageBodies(int stage) {
  // Stages outside 1..4 get an empty span, so they place no bodies.
  if (stage < 1 || stage > kStagesWithBodies) return {};
  const BodyPlacement* bodies = kStageBodies[stage];
  int count = 0;
  while (count < kMostBodies && bodies[count].kind != 0) ++count;
  return {bodies, static_cast<size_t>(count)};
}

void NewStoryGame() {
  world.stage = 1;
  world.game_mode = state::kStoryGame;
  world.playing_again = 0;
  // Both warnings start disarmed. FreshShip then sets shield 35 of 35, so StageSetup's
  // ResetShipsForStage sees 100% and arms them for the counted players.
  world.low_shield_armed[1] = world.low_shield_armed[2] = 0;
  world.players_at_start = world.player_count;
  world.player2_moved = 0;
  world.player1_final_score = 0;
  // Base frames are set before FreshShip, which copies them into frame.
  world.players[1].base_frame = 2;
  world.players[2].base_frame = 6;
  for (int p = 1; p <= world.player_count && p <= kMaxPlayers; ++p) FreshShip(p, kStoryShotPower);
  StageSetup();
}

void FreshShip(int p, float shot_power) {
  PlayerShip& ship = world.players[p];
  ship.alive = 1;
  // A full shield equal to shield_max reads 100%.
  ship.shield = 35;
  ship.score = 0;
  ship.shots_fired = 0;
  ship.player_id = p;
  ship.shield_max = 35;
  ship.reverse_max = 1.4f;
  ship.thrust = 0.2f;
  ship.battery_max = 10;
  ship.weapon_level = 1;
  ship.turn_divisor = 8;
  ship.battery_drain = 0;
  ship.speed = 0;
  ship.frame = ship.base_frame;
  ship.shot_power = shot_power;
  ship.reserve_energy = 0;
  // The view offset fixes where the ship sits in its view: world position = camera + view offset.
  ship.view_x = 310;
  ship.view_y = 232;
  ship.heading = 0;
}

void StageSetup() {
  // Objects are cleared before PlaceShips and PlaceStageBodies, and ships are placed before the
  // wave, whose centre must stay clear of them.
  ResetPerStageCounters();
  ClearCombatTables();
  ResetShipsForStage();
  state::tables.carrier_blast_timer = 0;
  ClearStageObjects();
  PlaceShips();
  PlaceStageBodies();
  // Wave 1 draws group centre A itself, clear of the ships just placed, and fills every enemy
  // element from its kind. The boss stage draws a centre A too and leaves it unused, so the random
  // sequence advances there as well.
  if (world.stage >= 1 && world.stage <= kStagesWithBodies) {
    combat::PlaceWave(world.stage, 1);
  } else if (world.stage == state::kBossStage) {
    int ax, ay;
    do {
      ax = FieldCoordinate();
      ay = FieldCoordinate();
    } while (NearAShip(ax, ay, kGroupClearance));
    combat::PlaceBoss();
  }
}

void PlaceVortex() {
  const CelestialBody* sun = nullptr;
  for (int i = 1; i <= kCelestialCount; ++i) {
    const CelestialBody& body = world.celestials[i];
    // If several suns are active, the highest-numbered one wins.
    if (body.active == 1 && (state::IsSun(body.kind))) sun = &body;
  }
  // With no active sun, no vortex is placed and vortex_x and vortex_y keep their old values.
  if (sun == nullptr) return;
  world.vortex_x = sun->x - kVortexOffset;
  world.vortex_y = sun->y - kVortexOffset;
  // Every free element becomes a vortex; the copies coincide and are seen as one.
  for (int i = 1; i <= kCelestialCount; ++i) {
    CelestialBody& body = world.celestials[i];
    // Only elements that are inactive are filled, so the stage's bodies stay untouched.
    if (body.active != 0) continue;
    body.active = 1;
    body.x = world.vortex_x;
    body.y = world.vortex_y;
    body.kind = state::kVortex;
    body.spin_rate = kVortexSpinRate;
  }
}

}  // namespace game
