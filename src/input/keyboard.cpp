/*
 * Keeps the whole keyboard in one KeyboardState, so CurrentKeyboard and RestoreKeyboard copy it as
 * a unit. ChangeKey turns a press released before any KeyDown read into a pending tap that stays
 * held. KeyDown marks such a tap read, and ReleaseTaps, at the end of each wait, releases taps
 * that were read or left unread for two pages.
 */
#include "input/keyboard.h"

#include <cstddef>
#include <deque>

namespace input {
namespace {

// The whole keyboard in one place, so that network play can save and restore it.
KeyboardState board;
// These references alias members of board; RestoreKeyboard assigns into board itself, so they stay
// valid.
bool (&keys)[platform::kKeyCount] = board.keys;
using Tap = KeyboardState::Tap;
Tap (&taps)[platform::kKeyCount] = board.taps;
long long& pages_now = board.pages_now;
std::deque<int>& chars = board.chars;
constexpr size_t kMaxQueuedChars = 256;

}  // namespace

// Out-of-range codes, including 0, read as not held. Reading clears fresh, so a release after this
// read lets the key go at once.
bool KeyDown(int scan_code) {
  if (scan_code <= 0 || scan_code >= platform::kKeyCount) return false;
  Tap& tap = taps[scan_code];
  tap.fresh = false;
  if (tap.pending) tap.read = true;
  return keys[scan_code];
}

void SetKey(int scan_code, bool down) {
  if (scan_code <= 0 || scan_code >= platform::kKeyCount) return;
  keys[scan_code] = down;
  taps[scan_code] = Tap{};
}

void ChangeKey(int scan_code, bool down) {
  if (scan_code <= 0 || scan_code >= platform::kKeyCount) return;
  Tap& tap = taps[scan_code];
  if (down) {
    // fresh is set only on an up-to-down change; a repeated down does not re-arm it. Pressing
    // again clears pending, so the key is held as an ordinary key.
    if (!keys[scan_code]) tap.fresh = true;
    keys[scan_code] = true;
    tap.pending = false;
    return;
  }
  if (tap.fresh && keys[scan_code]) {
    // Pressed and released before the game could look: keep it held for the game to see.
    tap.pending = true;
    tap.read = false;
    tap.pages_at = pages_now;
    return;
  }
  keys[scan_code] = false;
  tap = Tap{};
}

void ReleaseTaps(long long pages_shown) {
  pages_now = pages_shown;
  for (int k = 1; k < platform::kKeyCount; ++k) {
    Tap& tap = taps[k];
    // For example, a tap pending at pages_at 10 is released once pages_shown reaches 12, or
    // earlier if it was read.
    if (tap.pending && (tap.read || pages_shown >= tap.pages_at + 2)) {
      keys[k] = false;
      tap = Tap{};
    }
  }
}

void ResetKeyboard() {
  for (bool& k : keys) k = false;
  for (Tap& t : taps) t = Tap{};
  pages_now = 0;
  chars.clear();
}

void QueueChar(int c) {
  // Characters beyond 256 are dropped, and only the low byte is kept, so 0x141 is queued as 0x41.
  if (chars.size() < kMaxQueuedChars) chars.push_back(c & 0xFF);
}

int NextChar() {
  if (chars.empty()) return 0;
  const int c = chars.front();
  chars.pop_front();
  return c;
}

void ClearChars() { chars.clear(); }

const KeyboardState& CurrentKeyboard() { return board; }

void RestoreKeyboard(const KeyboardState& saved) { board = saved; }

int HeldKeys(int* codes, int max) {
  int n = 0;
  for (int k = 1; k < platform::kKeyCount && n < max; ++k)
    if (keys[k]) codes[n++] = k;
  return n;
}

}  // namespace input
