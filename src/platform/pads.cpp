/*
 * Turns gamepads into key presses. ApplyPadsRead has PadKeys add, for each present pad slot, the
 * keys that pad holds under the current pad mode and its assigned player, merging them into one
 * fresh held set. SendPadKeys then compares that set with pad_pressed and queues a down or up
 * event only where they differ. pad_mode and pad_pressed persist between reads, and ResetPads puts
 * both back to their start.
 */
#include "platform/pads.h"

#include "platform/controls.h"
#include "platform/key_events.h"

namespace platform {
namespace {

PadMode pad_mode = PadMode::kMenu;
// The keys the pads pressed and hold; a key is pressed and released once whichever pads hold it.
bool pad_pressed[kKeyCount] = {};

// Codes outside 1 to kKeyCount - 1, such as 0 for an unbound action, are ignored.
void Hold(bool (&held)[kKeyCount], int code) {
  if (code > 0 && code < kKeyCount) held[code] = true;
}

}  // namespace

void SetPadMode(PadMode mode) { pad_mode = mode; }

PadMode CurrentPadMode() { return pad_mode; }

void PadKeys(const PadState& pad, PadMode mode, int player, bool (&held)[kKeyCount]) {
  // A pad assigned to nobody (player 0) or to any other number adds no keys, not even Start.
  if (player < 1 || player > 2) return;
  if (pad.start) Hold(held, mode == PadMode::kNameEntry ? kKeyEnter : kKeyEsc);
  // In play, the buttons stand for the player's configured action keys from controls rather than
  // the arrows. The early return keeps the menu mapping below from applying as well.
  if (mode == PadMode::kPlay) {
    const int* k = controls.keys[player];
    if (pad.left) Hold(held, k[kActionLeft]);
    if (pad.right) Hold(held, k[kActionRight]);
    if (pad.up || pad.right_trigger) Hold(held, k[kActionThrust]);
    if (pad.down || pad.left_trigger) Hold(held, k[kActionReverse]);
    if (pad.a || pad.right_shoulder) Hold(held, k[kActionFire]);
    return;
  }
  if (pad.left) Hold(held, kKeyLeft);
  if (pad.right) Hold(held, kKeyRight);
  if (pad.up) Hold(held, kKeyUp);
  if (pad.down) Hold(held, kKeyDown);
  if (mode == PadMode::kNameEntry) {
    if (pad.a) Hold(held, kKeyRight);
    if (pad.b) Hold(held, kKeyLeft);
  } else if (mode == PadMode::kYesNo) {
    if (pad.a) Hold(held, kKeyY);
    if (pad.b) Hold(held, kKeyN);
  } else {
    if (pad.a) Hold(held, kKeyEnter);
    if (pad.b) Hold(held, kKeyEsc);
  }
}

void SendPadKeys(const bool (&held)[kKeyCount], bool (&pad_pressed)[kKeyCount]) {
  for (int k = 1; k < kKeyCount; ++k) {
    // A key the keyboard already holds is not pressed here, and its pad_pressed stays false, so no
    // release is sent for it later either. With Enter held on the keyboard and A pressed in the
    // menu, neither event is queued.
    if (held[k] && !pad_pressed[k] && !KeyDown(k)) {
      QueueLiveKeyEvent(KeyEvent::kDown, k);
      pad_pressed[k] = true;
    } else if (!held[k] && pad_pressed[k]) {
      QueueLiveKeyEvent(KeyEvent::kUp, k);
      pad_pressed[k] = false;
    }
  }
}

void ApplyPadsRead(const RawInput& read) {
  // Rebuilt on every read, so a key let go on every pad drops out, while two pads holding the same
  // key merge into one flag.
  bool held[kKeyCount] = {};
  for (int n = 1; n <= kPadSlots; ++n)
    if (read.present[n]) PadKeys(read.pads[n], pad_mode, controls.pad_player[n], held);
  SendPadKeys(held, pad_pressed);
}

void ResetPads() {
  pad_mode = PadMode::kMenu;
  for (bool& pressed : pad_pressed) pressed = false;
}

int TouchKey(int which) {
  // Touch controls 0 to kActionCount - 1 map to player 1's action keys, 5 and 6 to Enter and Esc,
  // and any other number to 0.
  if (which >= 0 && which < kActionCount) return controls.keys[1][which];
  if (which == 5) return kKeyEnter;
  if (which == 6) return kKeyEsc;
  return 0;
}

}  // namespace platform
