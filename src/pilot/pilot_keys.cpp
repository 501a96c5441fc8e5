/*
 * Makes the shared key state match the pilot's choice, tracking its own presses in pilot_state.
 */
#include "pilot/pilot_keys.h"

#include "pilot/pilot_state.h"

namespace pilot {

void PilotHold(const KeyChoice& choice) {
  bool* pressed = pilot_state.pressed;
  for (int k = 1; k < platform::kKeyCount; ++k) {
    if (choice.down[k]) {
      // A key already down stays unmarked, so it is never the pilot's to release.
      if (!input::KeyDown(k)) {
        input::SetKey(k, true);
        pressed[k] = true;
      }
    } else if (pressed[k]) {
      input::SetKey(k, false);
      pressed[k] = false;
    }
  }
}

void ReleasePilotKeys() { PilotHold(KeyChoice{}); }

}  // namespace pilot
