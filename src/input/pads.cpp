/*
 * Maps each present pad's buttons to scan codes by the current PadMode, merges all pads into one
 * held array per read, and compares that with pad_pressed to queue live down and up events. The
 * game sets the mode; ResetPads returns it to kMenu and forgets every pad-pressed key.
 */
#include "input/pads.h"

#include "input/controls.h"
#include "input/key_events.h"

namespace input {
namespace {

PadMode pad_mode = PadMode::kMenu;
// The keys the pads pressed and hold; a key is pressed and released once whichever pads hold it.
bool pad_pressed[platform::kKeyCount] = {};

// Codes out of range, such as 0 for an unbound control, are ignored.
void Hold(bool (&held)[platform::kKeyCount], int code) {
  if (code > 0 && code < platform::kKeyCount) held[code] = true;
}

}  // namespace

void SetPadMode(PadMode mode) { pad_mode = mode; }

PadMode CurrentPadMode() { return pad_mode; }

void PadKeys(const platform::PadState& pad, PadMode mode, int player, bool (&held)[platform::kKeyCount]) {
  // A pad with no player (0) adds nothing, not even its Start.
  if (player < 1 || player > 2) return;
  if (pad.start) Hold(held, mode == PadMode::kNameEntry ? platform::kKeyEnter : platform::kKeyEsc);
  if (mode == PadMode::kPlay) {
    // In play the player's chosen keys are used, with triggers and the shoulder doubling the
    // stick. The early return keeps the menu mappings out.
    const int* k = controls.keys[player];
    if (pad.left) Hold(held, k[kActionLeft]);
    if (pad.right) Hold(held, k[kActionRight]);
    if (pad.up || pad.right_trigger) Hold(held, k[kActionThrust]);
    if (pad.down || pad.left_trigger) Hold(held, k[kActionReverse]);
    if (pad.a || pad.right_shoulder) Hold(held, k[kActionFire]);
    return;
  }
  if (pad.left) Hold(held, platform::kKeyLeft);
  if (pad.right) Hold(held, platform::kKeyRight);
  if (pad.up) Hold(held, platform::kKeyUp);
  if (pad.down) Hold(held, platform::kKeyDown);
  if (mode == PadMode::kNameEntry) {
    if (pad.a) Hold(held, platform::kKeyRight);
    if (pad.b) Hold(held, platform::kKeyLeft);
  } else if (mode == PadMode::kYesNo) {
    if (pad.a) Hold(held, platform::kKeyY);
    if (pad.b) Hold(held, platform::kKeyN);
  } else {
    if (pad.a) Hold(held, platform::kKeyEnter);
    if (pad.b) Hold(held, platform::kKeyEsc);
  }
}

void SendPadKeys(const bool (&held)[platform::kKeyCount], bool (&pad_pressed)[platform::kKeyCount]) {
  for (int k = 1; k < platform::kKeyCount; ++k) {
    // A key the keyboard already holds is not pressed, and pad_pressed stays false for it, so the
    // pads never release it either.
    if (held[k] && !pad_pressed[k] && !KeyDown(k)) {
      QueueLiveKeyEvent(KeyEvent::kDown, k);
      pad_pressed[k] = true;
    } else if (!held[k] && pad_pressed[k]) {
      QueueLiveKeyEvent(KeyEvent::kUp, k);
      pad_pressed[k] = false;
    }
  }
}

void ApplyPadsRead(const platform::RawInput& read) {
  // Rebuilt from nothing on each read, so a pad that is no longer present lets its keys go on the
  // next read.
  bool held[platform::kKeyCount] = {};
  for (int n = 1; n <= platform::kPadSlots; ++n)
    if (read.present[n]) PadKeys(read.pads[n], pad_mode, controls.pad_player[n], held);
  SendPadKeys(held, pad_pressed);
}

void ResetPads() {
  pad_mode = PadMode::kMenu;
  for (bool& pressed : pad_pressed) pressed = false;
}

// For example, 4 gives player 1's fire key, and 5 gives Enter.
int TouchKey(int which) {
  if (which >= 0 && which < kActionCount) return controls.keys[1][which];
  if (which == 5) return platform::kKeyEnter;
  if (which == 6) return platform::kKeyEsc;
  return 0;
}

}  // namespace input
