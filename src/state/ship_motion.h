#pragma once
// The ship's handling: what a held turn key and the engine do to heading and speed in one frame.
// The ship code flies by it and the built-in pilot looks ahead with it.
#include <cmath>

#include "state/world.h"

namespace state {

constexpr float kShipTurnRate = 22.5f;      // degrees per frame, divided by turn_divisor
constexpr float kShipReverseFactor = 0.7f;  // of thrust
constexpr float kShipCoastFactor = 0.5f;    // of thrust
constexpr float kShipTopSpeed = 4.4f;       // every ship, whatever its engine

// The heading change of one frame with a turn key held: added turning left, taken away turning
// right.
inline float TurnStep(const PlayerShip& ship) { return kShipTurnRate / ship.turn_divisor; }

// The speed after one frame of ship's engine from speed: engine +1 thrust, -1 reverse, 0 neither
// (the ship coasts down), then held within -reverse_max .. the top speed.
inline float NextSpeed(const PlayerShip& ship, float speed, int engine) {
  if (engine > 0) {
    speed += ship.thrust;
  } else if (engine < 0) {
    speed -= kShipReverseFactor * ship.thrust;
  } else {
    if (speed > 0) speed -= kShipCoastFactor * ship.thrust;
    if (speed < 0) speed += kShipCoastFactor * ship.thrust;
    // Anything in [0, 2 x thrust] stops dead, so a small backward speed ends at 0 too.
    if (std::fabs(speed - ship.thrust) <= ship.thrust) speed = 0;
  }
  if (speed > kShipTopSpeed) speed = kShipTopSpeed;
  if (speed < -ship.reverse_max) speed = -ship.reverse_max;
  return speed;
}

}  // namespace state
