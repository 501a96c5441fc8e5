#pragma once
// Targeting and steering shared by the enemies and the homing missiles.
#include <cstdint>

#include "state/world.h"

namespace combat {

// Compass bearing in degrees (0 up, clockwise) of the target (tx, ty) seen from (x, y). A bearing
// just under 360 comes out slightly negative.
float Bearing(float x, float y, float tx, float ty);

// Enemy quadrant: 1 for [0, 90) and for anything outside [0, 360), then 2, 3, 4.
int EnemyQuadrant(float angle);
// Missile quadrant: as the enemy's but 0 outside [0, 360).
int MissileQuadrant(float angle);

// Whole degrees between heading and bearing, not folded to 0..180 (100 and 350 give 250).
int AimError(float heading, float bearing);

// The signed turn an enemy makes this step by the turn table (t = turn_rate x steer sign): the
// shorter way toward the bearing for t > 0.
float EnemyTurn(float heading, float bearing, float t);
// The signed turn a homing missile makes toward the bearing by its own table.
float MissileTurn(float heading, float bearing, float turn_rate);

// One axis of a ship's position p as seen from a point at o across the field's seam, plus offset:
// when the two lie near opposite edges (one past 2000, the other under 400) the ship is seen a
// field's size further on that side. The enemies aim at the ship's middle (offset 10 and 8), the
// missiles and the distance test at its corner.
inline float AcrossSeam(float p, float o, float offset = 0) {
  if (p > 2000 && o < 400) return p + (offset - state::kFieldSize);
  if (p < 400 && o > 2000) return p + (offset + state::kFieldSize);
  return p + offset;
}

// Player p's position seen from (ox, oy) across the wrap (rounded), and its distance.
struct SeenPoint {
  int32_t x, y, d;
};
SeenPoint SeenFrom(int p, float ox, float oy);

}  // namespace combat
