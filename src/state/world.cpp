#include "state/world.h"

namespace state {

World world;
Settings settings;

void WrapShipAndFollow(int p) {
  PlayerShip& ship = world.players[p];
  // The fraction past the seam is dropped: the ship lands exactly on the far edge.
  if (ship.x < 0)
    ship.x = kFieldSize;
  else if (ship.x > kFieldSize)
    ship.x = 0;
  if (ship.y < 0)
    ship.y = kFieldSize;
  else if (ship.y > kFieldSize)
    ship.y = 0;
  world.camera_x[p] = ship.x - ship.view_x;
  world.camera_y[p] = ship.y - ship.view_y;
}

}  // namespace state
