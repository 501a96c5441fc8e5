#pragma once
// The built-in pilot's own state between calls: which screen is up and which keys it holds.
#include "input/keyboard.h"
#include "pilot/screen_up.h"

namespace pilot {

struct PilotState {
  Screen screen = Screen::kMenus;  // the screen that came up last
  // Keys the pilot pressed and still holds; a key someone else already held is not the pilot's
  // to release.
  bool pressed[platform::kKeyCount] = {};

  // Start-up values: the menus up, no key held.
  void Reset() { *this = PilotState(); }
};
extern PilotState pilot_state;

}  // namespace pilot
