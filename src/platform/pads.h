#pragma once
// Gamepads as keys: what a pad's buttons and sticks press, by what the game is showing. The
// window backend reads the pads (platform/sdl/sdl_pads.cpp); this part has no SDL in it.
#include "platform/keyboard.h"

namespace platform {

// Which keys the pads stand for. The game says which as its screens come up.
enum class PadMode {
  kMenu,       // D-pad and stick as the arrows, A as Enter, B as Esc
  kPlay,       // the pad's player's ship keys (also the shop and the stage score's "Press Fire")
  kYesNo,      // a Y/N prompt: A as Y, B as N
  kNameEntry,  // the arrows pick letters: A as Right (add), B as Left (take back), Start as Enter
};
void SetPadMode(PadMode mode);
PadMode CurrentPadMode();
// Sets a mode for as long as it lives (a prompt inside play), then puts the old one back.
class PadModeFor {
 public:
  explicit PadModeFor(PadMode mode) : saved_(CurrentPadMode()) { SetPadMode(mode); }
  ~PadModeFor() { SetPadMode(saved_); }
  PadModeFor(const PadModeFor&) = delete;
  PadModeFor& operator=(const PadModeFor&) = delete;

 private:
  PadMode saved_;
};

// One pad at one moment; the directions are the D-pad's and the left stick's together.
struct PadState {
  bool left = false, right = false, up = false, down = false;
  bool a = false, b = false, start = false;
  bool right_shoulder = false;
  bool right_trigger = false, left_trigger = false;
};

// Adds to held the keys this pad holds in this mode when it drives player (1 or 2; 0: nobody):
// Start is Esc, except at the name entry.
void PadKeys(const PadState& pad, PadMode mode, int player, bool (&held)[kKeyCount]);
// Called by each backend after PadKeys for every pad: turns what the pads hold into the same key
// events as the keyboard's (so a recording keeps them). A key the keyboard holds already is not
// pressed again, and the pads let go only of keys they pressed themselves (pad_pressed remembers
// which, between calls).
void SendPadKeys(const bool (&held)[kKeyCount], bool (&pad_pressed)[kKeyCount]);

}  // namespace platform
