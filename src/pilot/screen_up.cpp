#include "pilot/screen_up.h"

#include "input/key_events.h"
#include "input/keyboard.h"
#include "input/pads.h"
#include "pilot/pilot_keys.h"
#include "pilot/pilot_state.h"

namespace pilot {
namespace {

// What the pads stand for on each screen: a ship's keys where a player's own keys act.
input::PadMode PadModeOf(Screen screen) {
  switch (screen) {
    case Screen::kPlay:
    case Screen::kStageScore:
    case Screen::kPressFire:
    case Screen::kShop:
      return input::PadMode::kPlay;
    case Screen::kFinalScore:
    case Screen::kPlayAgain:
      return input::PadMode::kYesNo;
    default:
      return input::PadMode::kMenu;
  }
}

}  // namespace

void ScreenUp(Screen screen) {
  // Losing the window's focus pauses play (as Esc would); in every other screen it does nothing.
  input::SetFocusLossKey(screen == Screen::kPlay ? platform::kKeyEsc : 0);
  input::SetPadMode(PadModeOf(screen));
  if (screen == pilot_state.screen) return;
  pilot_state.screen = screen;
  ReleasePilotKeys();
}

Screen CurrentScreen() { return pilot_state.screen; }

}  // namespace pilot
