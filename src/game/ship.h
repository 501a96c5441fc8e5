#pragma once
// The player ships' controls and flight: steering, thrust, the move with the camera, firing
// against the battery, the ship and its flame, and the shrinking flight into the vortex.

namespace game {

// True while player p's thrust key is held (the flame shows).
bool ThrustHeld(int p);
// View pass of p, after the view square is captured: fire delay, steering, thrust, heading
// wrap, stop rules, the move, the wrap and the camera.
void ShipControl(int p);
// View pass of p, after the rotated view is drawn: firing and the battery, the flame and the
// ship, the vortex sequence.
void ShipFireAndDraw(int p);

}  // namespace game
