#pragma once
// The built-in pilot's dodging: a look ahead at the enemy shots in flight.
#include "pilot/pilot_flight.h"

namespace pilot {

// Keeps the wanted keys unless an enemy shot would land within the look-ahead; then takes the way
// of holding the turn and engine keys that loses the least shield, the nearest to the wanted one
// among equals. Called for each living ship the pilot flies.
void Dodge(const state::PlayerShip& s, Controls& c);

}  // namespace pilot
