#pragma once
// Targeting and steering shared by the enemies and the homing missiles.
#include <cstdint>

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

// Player p's position seen from (ox, oy) across the wrap (rounded), and its distance.
struct SeenPoint {
  int32_t x, y, d;
};
SeenPoint SeenFrom(int p, float ox, float oy);

}  // namespace combat
