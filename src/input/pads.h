#pragma once
// Gamepads as keys: what a pad's buttons and sticks press, by what the game is showing. The
// backends read the pads and queue what they read (platform/raw_input.h); this part turns that into
// key events.
#include "input/keyboard.h"
#include "platform/raw_input.h"

namespace input {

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

// Adds to held the keys this pad holds in this mode when it drives player (1 or 2; 0: nobody):
// Start is Esc, except at the name entry.
void PadKeys(const platform::PadState& pad, PadMode mode, int player, bool (&held)[platform::kKeyCount]);
// Turns what the pads hold into the same key events as the keyboard's (so a recording keeps them). A key the
// keyboard holds already is not pressed again, and the pads let go only of keys they pressed themselves
// (pad_pressed remembers which, between calls).
void SendPadKeys(const bool (&held)[platform::kKeyCount], bool (&pad_pressed)[platform::kKeyCount]);

// The pads as a backend read them (RawInput::kPads): each present pad's keys in the current mode,
// for the player the controls give its slot, sent through SendPadKeys. The live input calls this.
void ApplyPadsRead(const platform::RawInput& read);
// The menu mode, and no key held by a pad (ResetInput).
void ResetPads();
// The key of an on-screen control of the browser page (RawInput::kTouch: 0..4 player 1's left,
// right, thrust, reverse and fire, as player 1 has chosen them; 5 Enter; 6 Esc), or 0.
int TouchKey(int which);

}  // namespace input
