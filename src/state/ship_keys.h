#pragma once
// The keys of each player's ship: the ship code reads them, the built-in pilot presses them.
#include "platform/controls.h"

namespace state {

// The keys of one player's ship (scan codes).
struct ShipKeys {
  int left, right, thrust, reverse, fire;
};
// Player p's keys as the controls file sets them (arrows and Enter, S F E D Q by default); all 0
// for any other p.
inline ShipKeys ShipKeysOf(int p) {
  if (p < 1 || p > 2) return {0, 0, 0, 0, 0};
  const int* k = platform::controls.keys[p];
  return {k[platform::kActionLeft], k[platform::kActionRight], k[platform::kActionThrust],
          k[platform::kActionReverse], k[platform::kActionFire]};
}

}  // namespace state
