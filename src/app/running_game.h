#pragma once
// A game in the middle of play as bytes: what a guest joining it needs to go on from the start of
// a frame exactly as the host does. Both programs are the same version, so the plain structures
// travel as they lie in memory; the reader still checks every size and the fields that pick an
// element of a table, so that no bytes can make it read or write outside one.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

// The game as it stands now, at the start of a frame of play: everything a frame reads and
// writes (game::FrameState), the front end's state, the game speed and the recording so far (so
// that the guest's recording replays the whole game; one over 512 KB stays behind).
std::vector<uint8_t> RunningGameBytes();
// Puts the game given as bytes in place (the clock included). False, with a one-line reason and
// nothing changed, when the bytes are not exactly such a game or a field that picks an element of
// a table lies outside it.
bool EnterRunningGame(const std::vector<uint8_t>& bytes, std::string& error);

}  // namespace app
