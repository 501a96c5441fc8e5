#include "pilot/screen_up.h"

#include "pilot/pilot_keys.h"
#include "platform/key_events.h"
#include "platform/keyboard.h"

namespace pilot {
namespace {

Screen current = Screen::kMenus;

}  // namespace

void ScreenUp(Screen screen) {
  // Losing the window's focus pauses play (as Esc would); in every other screen it does nothing.
  platform::SetFocusLossKey(screen == Screen::kPlay ? platform::kKeyEsc : 0);
  if (screen == current) return;
  current = screen;
  ReleasePilotKeys();
}

Screen CurrentScreen() { return current; }

}  // namespace pilot
