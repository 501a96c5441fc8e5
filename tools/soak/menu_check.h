#pragma once
// A check of a finished script against the one thing it must never do: choose EXIT in the main
// menu before its last move. The script cannot see the screen, and a game may end at any moment
// and bring the main menu back on line 1 (after a story game) or 2 (after a head-on-head game),
// its key latch open or closed. The check plays the menu's key rules (Up, then Down, then Enter,
// each acting only with the latch open; the latch opens after a frame with none of them held) for
// a menu coming up on every frame, and follows each one until it acts on a line.
#include <cstdint>
#include <string>

namespace soak {

// True when no menu that comes up from from_ms on is led onto EXIT before the script's final move
// (Up seven times, Down five times, Enter); otherwise false with the moment in why.
bool NeverExitsEarly(const std::string& script, int64_t from_ms, std::string& why);

}  // namespace soak
