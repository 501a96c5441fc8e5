#pragma once
// Which view pass is running and whether the world advances in it.
#include "game/world.h"

namespace combat {

// True when current_player names a ship (1 or 2); the update routines do nothing otherwise.
inline bool ValidViewPlayer() {
  return game::world.current_player >= 1 && game::world.current_player <= game::kMaxPlayers;
}

// Shots and explosions advance once per frame: in every pass with one player, in player 1's pass
// with two.
inline bool SimulationPass() { return game::world.player_count != 2 || game::world.current_player == 1; }

}  // namespace combat
