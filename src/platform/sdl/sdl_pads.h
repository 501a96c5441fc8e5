#pragma once
// Gamepads through SDL's game-controller support, private to the window backend: pads plugged
// in before or during play, each read and queued (platform/raw_input.h) for the input to turn into keys.
union SDL_Event;

namespace platform::sdl {

// Starts SDL's game-controller support (the pads already plugged in arrive as events).
void OpenPads();
// Closes every pad, releasing the keys they hold.
void ClosePads();
// A pad plugged in or out; other events are ignored.
void HandlePadEvent(const SDL_Event& e);
// Queues what every pad's buttons and sticks hold now.
void UpdatePads();

}  // namespace platform::sdl
