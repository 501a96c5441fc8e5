#pragma once
// What the built-in pilot knows of flying: points and directions across the wrapping field, the
// ship's handling as the flight rules give it, and how things move, for looking ahead.
#include <cmath>

#include "state/combat_tables.h"
#include "state/world.h"

namespace pilot {

constexpr float kPi = 3.14159265f;
constexpr float kTurnRate = 22.5f;  // degrees per frame, divided by turn_divisor
constexpr float kTopSpeed = 4.4f;
constexpr float kShipHalfWidth = 10, kShipHalfHeight = 8;  // the sprite's corner to its centre
constexpr int kMissileKind = 9;                            // the homing missile among the shots

// A point or a direction on the field.
struct Vec {
  float x = 0, y = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
inline Vec operator*(Vec a, float k) { return {a.x * k, a.y * k}; }
inline float Length(Vec v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The shortest way across the wrapping field, on one axis.
inline float WrapDelta(float d) {
  if (d > state::kFieldSize / 2) return d - state::kFieldSize;
  if (d < -state::kFieldSize / 2) return d + state::kFieldSize;
  return d;
}
// From one point to another the shortest way.
inline Vec Toward(Vec from, Vec to) { return {WrapDelta(to.x - from.x), WrapDelta(to.y - from.y)}; }

// Degrees brought into [0, 360).
inline float Normalised(float degrees) {
  degrees = std::fmod(degrees, 360.0f);
  return degrees < 0 ? degrees + 360 : degrees;
}
// The player heading (0 up, growing to the left) that points along v.
inline float HeadingOf(Vec v) { return Normalised(std::atan2(-v.x, -v.y) * 180 / kPi); }
// The turn from one heading to another, in (-180, 180]; positive turns left.
inline float TurnBetween(float from, float to) {
  const float d = Normalised(to - from);
  return d > 180 ? d - 360 : d;
}

inline Vec ShipCentre(const state::PlayerShip& s) { return {s.x + kShipHalfWidth, s.y + kShipHalfHeight}; }
inline Vec ShipVelocity(const state::PlayerShip& s) {
  const float a = state::GameRadians(s.heading);
  return {-std::sin(a) * s.speed, -std::cos(a) * s.speed};
}
// Enemy headings grow clockwise; an enemy moves by its speed rounded.
inline Vec EnemyVelocity(const state::EnemyRecord& e) {
  const float a = state::GameRadians(e.heading);
  const float step = std::nearbyint(e.speed);
  return {std::sin(a) * step, -std::cos(a) * step};
}
// Shots fly along their heading (clockwise from up); a homing missile moves twice a frame.
inline Vec ShotVelocity(const state::ShotRecord& s) {
  const float a = state::GameRadians(s.heading);
  const float speed = s.kind == kMissileKind ? 2 * s.speed : s.speed;
  return {std::sin(a) * speed, -std::cos(a) * speed};
}

// The keys of one ship for one frame.
struct Controls {
  int turn = 0;    // +1 left, -1 right
  int engine = 0;  // +1 thrust, -1 reverse
  bool fire = false;
};

// The ship's flight in one frame of held keys (the rules of ship.cpp), from where it is now.
struct Flight {
  Vec at;
  float heading, speed;
};
inline void FlyOneFrame(const state::PlayerShip& s, int turn, int engine, Flight& f) {
  f.heading += static_cast<float>(turn) * kTurnRate / s.turn_divisor;
  if (engine > 0) {
    f.speed += s.thrust;
  } else if (engine < 0) {
    f.speed -= 0.7f * s.thrust;
  } else {
    if (f.speed > 0) f.speed -= 0.5f * s.thrust;
    if (f.speed < 0) f.speed += 0.5f * s.thrust;
    if (std::fabs(f.speed - s.thrust) <= s.thrust) f.speed = 0;
  }
  if (f.speed > kTopSpeed) f.speed = kTopSpeed;
  if (f.speed < -s.reverse_max) f.speed = -s.reverse_max;
  const float a = state::GameRadians(f.heading);
  f.at.x -= std::sin(a) * f.speed;
  f.at.y -= std::cos(a) * f.speed;
}

}  // namespace pilot
