#pragma once
// SDL's keys in the game's scan codes, private to the window backend.

namespace platform::sdl {

// The game's scan code of an SDL scancode (every key a controls file can name), or 0.
int GameScanCodeOfSdl(int sdl_scancode);

}  // namespace platform::sdl
