#pragma once
// Keys of a careless player in flight: turning, thrust, reverse and fire for one or two ships, with
// now and then a screenshot, the frame-rate key, a pause, Y or N, a typed name, and in story games
// the moves that buy and leave in the upgrade shop.
#include <cstdint>

#include "script.h"

namespace soak {

struct PlayStyle {
  int players = 1;
  bool story = true;       // shop moves and Q for player 2's stage score
  bool autopilot = false;  // the built-in pilot flies and shops; only the extras come from here
};

// Plays for duration_ms from the script's cursor. Returns false if it quit at the pause prompt
// (the game is then over and the rest of the time was not used).
bool Play(Script& s, Random& random, int64_t duration_ms, const PlayStyle& style);

}  // namespace soak
