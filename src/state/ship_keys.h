#pragma once
// The keys of each player's ship: the ship code reads them, the built-in pilot presses them.
#include "input/controls.h"

namespace state {

// The keys of one player's ship (scan codes).
struct ShipKeys {
  int left, right, thrust, reverse, fire;
};
// Player p's keys as the controls file sets them (arrows and Enter, S F E D Q by default); all 0
// for any other p.
inline ShipKeys ShipKeysOf(int p) {
  if (p < 1 || p > 2) return {0, 0, 0, 0, 0};
  const int* k = input::controls.keys[p];
  return {k[input::kActionLeft], k[input::kActionRight], k[input::kActionThrust], k[input::kActionReverse],
          k[input::kActionFire]};
}

}  // namespace state
