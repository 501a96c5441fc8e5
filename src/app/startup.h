#pragma once
// The program's start sequence, the logo screen and the shutdown.
#include <cstdint>

#include "input/controls.h"

namespace app {

// Creates the tables and image buffers, seeds the random source, builds the star fields, reads
// the settings, opens the screen, loads and cuts the art, sets the defaults and the palette.
// Everything up to (not including) the logo screen. False when the window cannot be opened (the
// window backend has printed the cause); a headless run never fails here.
bool Startup(uint64_t seed);
// Startup in two halves, for a seed that comes later (network play): OpenGame does everything but
// the random source and the star fields (false when the window cannot be opened), SeedGame those.
bool OpenGame();
void SeedGame(uint64_t seed);
// --window (0) or --fullscreen (1) for the coming Startup, over data/setup.dat; -1: the file's.
void SetDisplayOverride(int display_flags);
// After OpenGame: the options screen's start values the controls file (or a recording) gives, over
// the game's own; fields at -1 keep theirs. A BRIGHT palette is loaded once the logo is over.
void UseStartSettings(const input::StartSettings& start);
// The start values in effect, all set; all -1 when they are the game's own.
input::StartSettings StartSettingsInEffect();
// The logo screen: the title drops in, the striped band halves swing together, the lower line
// rises; a fixed number of frames, no keys.
void RunLogoScreen();
// Frees the sheets and image buffers in their order and ends the program with exit code 0.
[[noreturn]] void Shutdown();

// Builds the in-game star field from the random source (start-up step 13).
void BuildStars();

// Called at exit before the process ends (prints the --stats line when asked, closes the outputs);
// returns the program's exit code: 0, or 2 when an output could not be written.
using ExitReporter = int (*)();
void SetExitReporter(ExitReporter reporter);

}  // namespace app
