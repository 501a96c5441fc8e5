#include "pilot/pilot_keys.h"

namespace pilot {
namespace {

// Keys the pilot pressed and still holds; a key someone else already held is not the pilot's
// to release.
bool pressed[platform::kKeyCount] = {};

}  // namespace

void PilotHold(const KeyChoice& choice) {
  for (int k = 1; k < platform::kKeyCount; ++k) {
    if (choice.down[k]) {
      if (!platform::KeyDown(k)) {
        platform::SetKey(k, true);
        pressed[k] = true;
      }
    } else if (pressed[k]) {
      platform::SetKey(k, false);
      pressed[k] = false;
    }
  }
}

void ReleasePilotKeys() { PilotHold(KeyChoice{}); }

}  // namespace pilot
