// The head-on-head set-up: two ships facing each other across the sun, one battle group, a few
// planets.
#include <cmath>

#include "combat/combat.h"
#include "game/game.h"
#include "platform/random.h"
#include "state/combat_tables.h"
#include "state/world.h"

namespace game {

using state::tables;
using state::world;

namespace {

// Duel shots hit harder than story shots.
constexpr float kDuelShotPower = 1.3f;
// Both start tables are indexed by player number, so element 0 is unused: player 1 starts at (600,
// 1200) with base frame 2, and player 2 starts at (1800, 1200) with base frame 6.
constexpr float kStartX[3] = {0, 600, 1800};
constexpr float kStartY = 1200;
constexpr int kBaseFrame[3] = {0, 2, 6};
// The sun sits in element 5, and the planets fill elements 1 upward, so the planets never
// overwrite it while their count stays below 5.
constexpr int kDuelSun = 5;  // the celestial element of the sun
constexpr int kPlanetKinds[6] = {0, 5, 1, 7, 8, 6};

}  // namespace

void StartHeadOnHead() {
  world.wave = 1;
  for (int p = 1; p <= 2; ++p) {
    world.death_timer[p] = 0;
    world.exit_timer[p] = 0;
    world.low_shield_armed[p] = 1;
  }
  world.message_timer = 60;
  world.wave_cleared = 0;
  world.player_count = 2;
  world.game_mode = state::kHeadOnHead;

  // Each pool is indexed from 1 to its count inclusive, and clearing the active flags empties it.
  for (int i = 1; i <= state::kExplosionCount; ++i) tables.explosions[i].active = 0;
  for (int i = 1; i <= state::kShotCount; ++i) tables.shots[i].active = 0;
  for (int i = 1; i <= state::kCelestialCount; ++i) world.celestials[i].active = 0;
  for (int i = 1; i <= state::kModuleCount; ++i) tables.modules[i].active = 0;

  for (int p = 1; p <= 2; ++p) {
    state::PlayerShip& s = world.players[p];
    s.x = kStartX[p];
    s.y = kStartY;
    // base_frame must be set before FreshShip, because FreshShip copies it into frame.
    s.base_frame = kBaseFrame[p];
    FreshShip(p, kDuelShotPower);
    // This follows FreshShip, which sets view_x to 310 and view_y to 232. For player 1 that gives
    // camera (600-310, 1200-232) = (290, 968).
    world.camera_x[p] = s.x - s.view_x;
    world.camera_y[p] = s.y - s.view_y;
  }

  combat::PlaceHeadOnHeadGroup();

  state::CelestialBody& sun = world.celestials[kDuelSun];
  sun.x = 1195;
  sun.y = 1195;
  sun.kind = state::kYellowSun;
  sun.active = 1;
  const int planets = platform::RandomInt(2, 2);
  for (int i = 1; i <= planets; ++i) {
    state::CelestialBody& c = world.celestials[i];
    c.kind = kPlanetKinds[platform::RandomInt(5, 1)];
    c.spin_rate = 0.1f;
    // A spot is redrawn only when it lies within 100 units of the sun on both axes. That rejects a
    // 200-unit square around the sun, so a planet may still share one of the sun's coordinates.
    do {
      c.x = static_cast<float>(platform::RandomInt(2200, 100));
      c.y = static_cast<float>(platform::RandomInt(2200, 100));
    } while (std::fabs(c.x - sun.x) < 100 && std::fabs(c.y - sun.y) < 100);
    c.active = 1;
  }
}

}  // namespace game
