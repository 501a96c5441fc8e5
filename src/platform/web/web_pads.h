#pragma once
// Gamepads in the browser (the Gamepad API), private to the browser backend: the pads the page
// sees, each turned into key presses through the same table as the desktop's (input/pads.h).

namespace platform::web {

// Reads the page's pads and presses and releases keys so that the pads' keys match their buttons
// and sticks now. A pad plugged in takes the lowest free slot, in the order the page lists them; a
// pad unplugged lets go of its keys.
void UpdatePads();

}  // namespace platform::web
