#pragma once
// The keys of each player's ship: the ship code reads them, the built-in pilot presses them.
#include "platform/keyboard.h"

namespace state {

// The keys of one player's ship (scan codes).
struct ShipKeys {
  int left, right, thrust, reverse, fire;
};
// Element p is player p's keys (element 0 unused).
inline constexpr ShipKeys kShipKeys[3] = {
    {0, 0, 0, 0, 0},
    {platform::kKeyLeft, platform::kKeyRight, platform::kKeyUp, platform::kKeyDown, platform::kKeyEnter},
    {platform::kKeyS, platform::kKeyF, platform::kKeyE, platform::kKeyD, platform::kKeyQ},
};

}  // namespace state
