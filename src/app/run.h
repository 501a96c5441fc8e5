#pragma once
// Runs the whole program for a parsed command line.
#include "app/command_line.h"

namespace app {

// Checks the script and output files (message and 2 on a problem), starts the platform, runs
// start-up, the logo screen and the main menu. Returns only for an early error; otherwise the
// program ends through the shutdown.
int RunProgram(const CommandLine& cl);

}  // namespace app
