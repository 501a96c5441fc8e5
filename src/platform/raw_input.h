#pragma once
// What the backends read from the player's keyboard, window and pads, handed on in the order it
// came. The input module takes it at the end of every wait and turns it into key events; the
// platform only knows scan codes and pad buttons, not what they mean to the game.
#include <string>
#include <vector>

namespace platform {

constexpr int kPadSlots = 4;  // pads beyond these drive nobody

// One pad at one moment; the directions are the D-pad's and the left stick's together.
struct PadState {
  bool left = false, right = false, up = false, down = false;
  bool a = false, b = false, start = false;
  bool right_shoulder = false;
  bool right_trigger = false, left_trigger = false;
};

struct RawInput {
  enum Kind {
    kKey,        // a key went down or up: code is its scan code
    kText,       // characters typed (text)
    kFocusLost,  // the window lost the focus
    kPads,       // every pad as read now, by slot (present says which slots hold a pad)
    kTouch,      // an on-screen control: code 0..4 player 1's left, right, thrust, reverse, fire;
                 // 5 Enter; 6 Esc
  } kind = kKey;
  int code = 0;
  bool down = false;
  std::string text;
  PadState pads[kPadSlots + 1];  // element 0 unused
  bool present[kPadSlots + 1] = {};
  double real_seconds = 0;  // the steady clock when it came (PushRawInput sets it)
};

// Called by the backends as input comes; stamps it with the real clock. A window left open for
// hours with nobody taking the queue does not grow it without end: past a bound input is dropped.
void PushRawInput(RawInput input);
void PushRawKey(int scan_code, bool down);
void PushRawText(const std::string& text);
void PushRawFocusLost();
void PushRawTouch(int which, bool down);
// Everything queued, in the order it came; the queue is left empty (the input module).
std::vector<RawInput> TakeRawInput();
// Drops everything queued (start-up, keys pressed while the game was not listening).
void ClearRawInput();

}  // namespace platform
