#pragma once
// The keyboard: whether a key is held, by the game's scan codes, and a queue of typed characters.
#include <deque>

#include "platform/key_names.h"

namespace input {

// Everything the keyboard holds.
struct KeyboardState {
  bool keys[platform::kKeyCount] = {};
  // A tap: a key pressed and released again before the game read it (a quick press on a loaded
  // machine). It stays held until the game has read it, or through two shown pages when no screen
  // reads that key, and ReleaseTaps lets it go at the end of the next wait.
  struct Tap {
    bool fresh = false;      // pressed and not read since
    bool pending = false;    // released by the player, still held for the game
    bool read = false;       // KeyDown asked while pending
    long long pages_at = 0;  // pages shown when it became pending
  } taps[platform::kKeyCount] = {};
  long long pages_now = 0;
  std::deque<int> chars;
};
// The keyboard as it is, and the same put back (network play's saved frames).
const KeyboardState& CurrentKeyboard();
void RestoreKeyboard(const KeyboardState& saved);

// True while the key with this scan code is held (a tap counts as held until it has been read).
bool KeyDown(int scan_code);
// Sets a key's state at once, no tap rule (the built-in pilot and tests call this).
void SetKey(int scan_code, bool down);
// A key pressed or released by an input event (ApplyKeyEvent calls this). A key released before
// the game read it is a tap: it stays held until read (or through two shown pages).
void ChangeKey(int scan_code, bool down);
// Releases the taps the game has read, and those held through two shown pages unread; called
// at the end of every wait, before that wait's events are applied.
void ReleaseTaps(long long pages_shown);
// Releases every key and empties the character queue.
void ResetKeyboard();
// Queues a typed character (Backspace queues 8).
void QueueChar(int c);
// The next typed character, or 0 when the queue is empty.
int NextChar();
// Empties the typed-character queue.
void ClearChars();
// Scan codes of the keys held now, ascending (for traces).
int HeldKeys(int* codes, int max);

}  // namespace input
