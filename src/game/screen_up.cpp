/*
 * Remembers the current screen; changing to a different one releases pilot keys, while repeats do
 * nothing.
 */
#include "game/screen_up.h"

#include "game/pilot_keys.h"

namespace game {
namespace {

Screen current = Screen::kMenus;

}  // namespace

void ScreenUp(Screen screen) {
  if (screen == current) return;
  current = screen;
  ReleasePilotKeys();
}

Screen CurrentScreen() { return current; }

}  // namespace game
