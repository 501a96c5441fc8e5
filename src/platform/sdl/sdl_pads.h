#pragma once
// Gamepads through SDL's game-controller support, private to the window backend: pads plugged
// in before or during play, each turned into key presses (platform/pads.h).
union SDL_Event;

namespace platform::sdl {

// Starts SDL's game-controller support (the pads already plugged in arrive as events).
void OpenPads();
// Closes every pad, releasing the keys they hold.
void ClosePads();
// A pad plugged in or out; other events are ignored.
void HandlePadEvent(const SDL_Event& e);
// Presses and releases keys so that the pads' keys match their buttons and sticks now.
void UpdatePads();

}  // namespace platform::sdl
