#pragma once
// The run's switches from the command line that change play itself.

namespace state {

struct Switches {
  bool autopilot = false;     // the built-in pilot flies the ships and answers the screens
  bool invulnerable = false;  // a test switch: hits cost shield only down to 1, never the ship
};
// Set once at start-up from the command line; tests set it directly.
extern Switches switches;

}  // namespace state
