#pragma once
// Which view pass is running and whether the world advances in it.
#include "state/numbers.h"
#include "state/world.h"

namespace combat {

// True when current_player names a ship (1 or 2); the update routines do nothing otherwise.
inline bool ValidViewPlayer() {
  return state::world.current_player >= 1 && state::world.current_player <= state::kMaxPlayers;
}

// Shots and explosions advance once per frame: in every pass with one player, in player 1's pass
// with two.
inline bool SimulationPass() { return state::world.player_count != 2 || state::world.current_player == 1; }

// A pixel of the work page.
struct Pixel {
  int x, y;
};
// Where the world point (x, y) lands on current_player's work page, moved by one of the nine wrap
// offsets (state::kWrapOffsets), rounded.
inline Pixel OnView(float x, float y, const float (&offset)[2]) {
  const int cp = state::world.current_player;
  return {state::RoundEven(x - state::world.camera_x[cp] + offset[0]),
          state::RoundEven(y - state::world.camera_y[cp] + offset[1])};
}

}  // namespace combat
