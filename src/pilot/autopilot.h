#pragma once
// The built-in pilot's flying: for every living player ship, the keys a player would hold now,
// decided from the state of the game as it stands (nothing is remembered between frames).
#include "pilot/pilot_keys.h"

namespace pilot {

// Adds the flight keys of every living ship to the choice. A story ship chases the nearest
// enemy across the wrapping field, keeps its firing distance, turns to aim and fires when a shot
// would meet something, minds its battery, backs off when its shield is low or an enemy is too
// close, picks up the energy modules and flies into the vortex once it opens. A head-on-head ship
// hunts the other one.
void ChooseFlightKeys(KeyChoice& keys);

}  // namespace pilot
