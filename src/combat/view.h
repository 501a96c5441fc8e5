#pragma once
// Which view pass is running and whether the world advances in it.
#include "state/world.h"

namespace combat {

// True when current_player names a ship (1 or 2); the update routines do nothing otherwise.
inline bool ValidViewPlayer() {
  return state::world.current_player >= 1 && state::world.current_player <= state::kMaxPlayers;
}

// Shots and explosions advance once per frame: in every pass with one player, in player 1's pass
// with two.
inline bool SimulationPass() { return state::world.player_count != 2 || state::world.current_player == 1; }

}  // namespace combat
