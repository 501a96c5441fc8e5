#include "pilot/screen_up.h"

#include "pilot/pilot_keys.h"

namespace pilot {
namespace {

Screen current = Screen::kMenus;

}  // namespace

void ScreenUp(Screen screen) {
  if (screen == current) return;
  current = screen;
  ReleasePilotKeys();
}

Screen CurrentScreen() { return current; }

}  // namespace pilot
