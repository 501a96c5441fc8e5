/*
 * Runs a player ship through two entry points. ShipControl counts down the fire delay, steers and
 * banks, sets the speed, moves the camera along the heading, and derives the ship's world position
 * as camera plus view offset. ShipFireAndDraw fires and recharges the battery, draws the ship with
 * its engine flame, and once exit_timer passes 130 shrinks it into the vortex. Because x and y are
 * rebuilt from camera_x and camera_y, any move must go through the camera, as SinkIntoVortex does.
 * In a head-on-head game, losing a ship freezes the survivor's steering and engine and stops all
 * firing.
 */
#include "game/ship.h"

#include <cmath>

#include "combat/combat.h"
#include "input/keyboard.h"
#include "platform/sound.h"
#include "render/blit.h"
#include "render/rotate.h"
#include "render/sheet.h"
#include "state/ship_gun.h"
#include "state/ship_keys.h"
#include "state/ship_motion.h"
#include "state/world.h"

namespace game {

using state::GameRadians;
using state::PlayerShip;
using state::ShipKeys;
using state::ShipKeysOf;
using state::world;
using state::WrapShipAndFollow;

namespace {

// Holding fire off with no delay pending lowers the drain by 0.4 a frame, so a drain of 10 clears
// in 25 frames.
constexpr float kRecharge = 0.4f;  // battery per frame
constexpr int kFireDelay = 5;
constexpr int kEmptyFireDelay = 14;
constexpr float kVortexShrink = 0.05f;
constexpr int kFlameFrame = 4;  // main.spr

bool Held(int scan_code) { return input::KeyDown(scan_code); }

int Other(int p) { return p == 1 ? 2 : 1; }

// Head-on-head after one ship is gone: the survivor can neither steer nor use its engine.
bool DuelOver(int p) { return world.game_mode == state::kHeadOnHead && world.players[Other(p)].alive == 0; }

void Steer(int p) {
  PlayerShip& ship = world.players[p];
  const ShipKeys keys = ShipKeysOf(p);
  // Left is tested first: with both held the ship turns left.
  if (Held(keys.left)) {
    ship.heading += state::TurnStep(ship);
    // The banking frame changes only on tick8 7, clamped to base_frame ± 1; with base frame 2,
    // that is frames 1..3.
    if (world.tick8 == 7) --ship.frame;
    if (ship.frame < ship.base_frame - 1) ship.frame = ship.base_frame - 1;
  } else if (Held(keys.right)) {
    ship.heading -= state::TurnStep(ship);
    if (world.tick8 == 7) ++ship.frame;
    if (ship.frame > ship.base_frame + 1) ship.frame = ship.base_frame + 1;
  } else {
    // Banking returns to level one step every frame, though it leaves it only every 8th.
    if (ship.frame > ship.base_frame) --ship.frame;
    if (ship.frame < ship.base_frame) ++ship.frame;
  }
}

void Accelerate(int p, bool keys_work) {
  PlayerShip& ship = world.players[p];
  const ShipKeys keys = ShipKeysOf(p);
  int engine = 0;
  // Thrust is tested before reverse, so it wins when both are held. Without working keys the
  // engine is 0, but NextSpeed still runs.
  if (keys_work && Held(keys.thrust)) {
    engine = 1;
  } else if (keys_work && Held(keys.reverse)) {
    engine = -1;
  }
  ship.speed = state::NextSpeed(ship, ship.speed, engine);
}

void FireShots(int p) {
  const PlayerShip& ship = world.players[p];
  int level = ship.weapon_level;
  // The weapon level is clamped to 1..4 before it indexes kWeaponPatterns.
  if (level < 1) level = 1;
  if (level > 4) level = 4;
  for (float offset : state::kWeaponPatterns[level]) {
    if (offset == state::kNoShot) break;
    // Shots start at the same +10, +8 offset that SinkIntoVortex treats as the ship's centre.
    combat::SpawnShot(ship.x + 10, ship.y + 8, ship.player_id, ship.heading + offset, 0, state::kShotLife,
                      ship.shot_power);
  }
}

void FireAndRecharge(int p) {
  PlayerShip& ship = world.players[p];
  const bool fire = Held(ShipKeysOf(p).fire);
  if (fire && ship.fire_delay == 0) {
    ship.fire_delay = kFireDelay;
    ++ship.shots_fired;
    ship.battery_drain += state::kShotCost;
    // An empty battery never stops a shot; it only makes the next one wait longer.
    if (ship.battery_drain >= ship.battery_max) ship.fire_delay = kEmptyFireDelay;
    if (ship.battery_drain > ship.battery_max) ship.battery_drain = ship.battery_max;
    platform::PlaySound(platform::Sound::kPlayerCannon, platform::PlayerSound(p));
    FireShots(p);
  }
  // The drain may fall below 0 here; ShipFireAndDraw clamps it right after.
  if (!fire && ship.fire_delay == 0) ship.battery_drain -= kRecharge;
}

int Pixel(float v) { return static_cast<int>(std::lrint(v)); }

void DrawShip(int p) {
  const PlayerShip& ship = world.players[p];
  // From exit_timer 131 the normal sprite is hidden and SinkIntoVortex draws the shrinking one
  // instead.
  if (ship.alive == 0 || world.exit_timer[p] >= 131) return;
  const int x = Pixel(ship.view_x), y = Pixel(ship.view_y);
  // The flame is drawn first so the ship sprite covers it.
  if (ThrustHeld(p)) render::DrawSprite(x, y, render::SheetFrame(render::sheets.main, kFlameFrame), 640, 480);
  render::DrawSprite(x, y, render::SheetFrame(render::sheets.main, ship.frame), 640, 480);
}

void SinkIntoVortex(int p) {
  PlayerShip& ship = world.players[p];
  // The scale drops by 0.05 a frame, so from 1.0 it reaches 0 after about 20 frames. Then
  // exit_timer is set to 132 and the stage time is recorded.
  if (world.exit_timer[p] <= 130 || !(ship.vortex_scale > 0)) return;
  render::DrawRotatedScaled(Pixel(ship.view_x + 10), Pixel(ship.view_y + 8),
                            render::SheetFrame(render::sheets.main, ship.frame), ship.vortex_scale,
                            ship.vortex_scale, 0.0);
  ship.vortex_scale -= kVortexShrink;
  if (ship.vortex_scale < 0) ship.vortex_scale = 0;
  if (ship.vortex_scale == 0) {
    world.exit_timer[p] = 132;
    world.stage_seconds_at_exit[p] = world.stage_seconds;
  }
  // One unit a frame on each axis towards the vortex's centre.
  if (ship.x + 10 > world.vortex_x) ship.x -= 1;
  if (ship.x + 10 < world.vortex_x) ship.x += 1;
  if (ship.y + 8 > world.vortex_y) ship.y -= 1;
  if (ship.y + 8 < world.vortex_y) ship.y += 1;
  // The camera follows so that ShipControl's camera + view offset keeps the drifted position.
  world.camera_x[p] = ship.x - ship.view_x;
  world.camera_y[p] = ship.y - ship.view_y;
}

}  // namespace

bool ThrustHeld(int p) { return p >= 1 && p <= 2 && Held(ShipKeysOf(p).thrust); }

void ShipControl(int p) {
  PlayerShip& ship = world.players[p];
  // The delay counts down even for a destroyed ship.
  if (ship.fire_delay > 0) --ship.fire_delay;
  if (ship.alive != 0) {
    if (!DuelOver(p)) Steer(p);
    // In a finished duel Accelerate still runs with the engine off.
    Accelerate(p, !DuelOver(p));
  }
  // The wrap point is 359, not 360.
  if (ship.heading < 0) ship.heading += 360;
  // For example, -3 becomes 357, and anything from 359 up becomes 0.
  if (ship.heading >= 359) ship.heading = 0;
  if (world.exit_timer[p] > 130) ship.speed = 0;
  if (ship.alive == 0) ship.speed = 0;
  if (combat::BossDestroyed()) ship.speed = 0;
  const float a = GameRadians(ship.heading);
  // The ship moves only by moving the camera along the heading's sine and cosine.
  world.camera_x[p] -= std::sin(a) * ship.speed;
  world.camera_y[p] -= std::cos(a) * ship.speed;
  ship.x = world.camera_x[p] + ship.view_x;
  ship.y = world.camera_y[p] + ship.view_y;
  WrapShipAndFollow(p);
}

void ShipFireAndDraw(int p) {
  PlayerShip& ship = world.players[p];
  // In a duel nobody fires or recharges once a ship has been destroyed.
  const bool duel_ended =
      world.game_mode == state::kHeadOnHead && (world.death_timer[1] > 0 || world.death_timer[2] > 0);
  // Once a duel has ended, the alive check is skipped too, so the clamp and drawing still run;
  // DrawShip hides a destroyed ship itself.
  if (!duel_ended) {
    if (ship.alive == 0) return;
    FireAndRecharge(p);
  }
  if (ship.battery_drain < 0) ship.battery_drain = 0;
  DrawShip(p);
  SinkIntoVortex(p);
}

}  // namespace game
