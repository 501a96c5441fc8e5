#pragma once
// The built-in pilot at work: it flies the ships during play and answers the screens between
// stages as a player would. The main menu and the screens reached from it stay the key script's.
#include "input/key_stream.h"

namespace frontend {

// One look at the game and the keys the pilot holds now.
void AutopilotTick();
// The pilot as a key source (AutopilotTick at the end of every wait), for the key sources' pilot
// slot when --autopilot is given.
input::KeySource& AutopilotKeys();

}  // namespace frontend
