#pragma once
// The built-in pilot at work: it flies the ships during play and answers the screens between
// stages as a player would. The main menu and the screens reached from it stay the key script's.

namespace frontend {

// One look at the game and the keys the pilot holds now; run on every clock move (the platform's
// key hook) when --autopilot is given.
void AutopilotTick();

}  // namespace frontend
