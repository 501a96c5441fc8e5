#pragma once
// The built-in pilot's hands on the keyboard: it presses keys through the same key state as a
// person and lets go only of the keys it pressed itself.
#include "input/keyboard.h"

namespace pilot {

// The keys the pilot wants held at one moment.
struct KeyChoice {
  bool down[platform::kKeyCount] = {};
  // Adds a key (0 and codes outside the keyboard are ignored).
  void Hold(int scan_code) {
    if (scan_code > 0 && scan_code < platform::kKeyCount) down[scan_code] = true;
  }
};

// Holds exactly the chosen keys among those the pilot handles: presses the chosen keys that are
// up and releases the keys it pressed earlier that are no longer chosen.
void PilotHold(const KeyChoice& choice);
// Lets go of every key the pilot pressed (a new screen starts with its hands off the keys).
void ReleasePilotKeys();

}  // namespace pilot
