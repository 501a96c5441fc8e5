/*
 * Checks that WrapShipAndFollow brings a ship that has moved past any seam of the 2400-wide field
 * back onto it, and points only that player's camera at the ship less its view offset. Each case
 * runs for both players on a freshly reset world.
 */
#include "state/world.h"

#include <gtest/gtest.h>

namespace {

TEST(World, ShipWrapsAtTheSeamAndTheCameraFollows) {
  struct Case {
    float x, y;                  // after the move
    float wrapped_x, wrapped_y;  // after the wrap: the fraction past the seam is dropped
  };
  // Traced: x 2400.5 comes back as 0, not 0.5, and -0.25 as 2400; a value of exactly 2400 is kept,
  // so both 0 and 2400 are positions the wrap accepts.
  const Case cases[] = {
      {2400.5f, 100.0f, 0.0f, 100.0f},    {-0.25f, 100.0f, 2400.0f, 100.0f}, {100.0f, 2401.75f, 100.0f, 0.0f},
      {100.0f, -3.0f, 100.0f, 2400.0f},   {2400.0f, 0.0f, 2400.0f, 0.0f},  // exactly on the seam stays
      {-1.0f, 2500.0f, 2400.0f, 0.0f},                                     // both axes at once
      {1234.5f, 17.25f, 1234.5f, 17.25f},
  };
  for (const int p : {1, 2}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(testing::Message() << "player " << p << " at (" << k.x << ", " << k.y << ")");
      // Resetting before each case puts the other player's camera back at 0, which the last check
      // relies on, and keeps one case's wrap from carrying into the next.
      state::world.Reset();
      state::PlayerShip& ship = state::world.players[p];
      ship.view_x = 310.0f;
      ship.view_y = 232.0f;
      ship.x = k.x;
      ship.y = k.y;
      state::WrapShipAndFollow(p);
      EXPECT_EQ(ship.x, k.wrapped_x);
      EXPECT_EQ(ship.y, k.wrapped_y);
      EXPECT_EQ(state::world.camera_x[p], k.wrapped_x - 310.0f);
      EXPECT_EQ(state::world.camera_y[p], k.wrapped_y - 232.0f);
      EXPECT_EQ(state::world.camera_x[3 - p], 0.0f) << "the other player's camera is untouched";
    }
  }
}

}  // namespace
