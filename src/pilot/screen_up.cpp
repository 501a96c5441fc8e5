#include "pilot/screen_up.h"

#include "pilot/pilot_keys.h"
#include "pilot/pilot_state.h"
#include "platform/key_events.h"
#include "platform/keyboard.h"
#include "platform/pads.h"

namespace pilot {
namespace {

// What the pads stand for on each screen: a ship's keys where a player's own keys act.
platform::PadMode PadModeOf(Screen screen) {
  switch (screen) {
    case Screen::kPlay:
    case Screen::kStageScore:
    case Screen::kPressFire:
    case Screen::kShop:
      return platform::PadMode::kPlay;
    case Screen::kFinalScore:
    case Screen::kPlayAgain:
      return platform::PadMode::kYesNo;
    default:
      return platform::PadMode::kMenu;
  }
}

}  // namespace

void ScreenUp(Screen screen) {
  // Losing the window's focus pauses play (as Esc would); in every other screen it does nothing.
  platform::SetFocusLossKey(screen == Screen::kPlay ? platform::kKeyEsc : 0);
  platform::SetPadMode(PadModeOf(screen));
  if (screen == pilot_state.screen) return;
  pilot_state.screen = screen;
  ReleasePilotKeys();
}

Screen CurrentScreen() { return pilot_state.screen; }

}  // namespace pilot
