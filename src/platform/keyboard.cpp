/*
 * Keeps the keyboard as one held flag per scan code and a bounded first-in, first-out queue of
 * typed characters. SetKey and QueueChar fill them, KeyDown, HeldKeys and NextChar read them, and
 * ResetKeyboard empties both.
 */
#include "platform/keyboard.h"

#include <cstddef>
#include <deque>

namespace platform {
namespace {

// Index 0 is never set or read, because every accessor accepts only codes 1 to kKeyCount - 1.
bool keys[kKeyCount] = {};
std::deque<int> chars;
// Once 256 characters wait, QueueChar drops each new one and keeps the older ones.
constexpr size_t kMaxQueuedChars = 256;

// Scan codes of the letters A..Z.
constexpr int kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

bool KeyDown(int scan_code) { return scan_code > 0 && scan_code < kKeyCount && keys[scan_code]; }

void SetKey(int scan_code, bool down) {
  if (scan_code > 0 && scan_code < kKeyCount) keys[scan_code] = down;
}

void ResetKeyboard() {
  for (bool& k : keys) k = false;
  chars.clear();
}

void QueueChar(int c) {
  // Only the low byte is queued, so 0x141 is queued as 0x41.
  if (chars.size() < kMaxQueuedChars) chars.push_back(c & 0xFF);
}

int NextChar() {
  if (chars.empty()) return 0;
  const int c = chars.front();
  chars.pop_front();
  return c;
}

void ClearChars() { chars.clear(); }

int HeldKeys(int* codes, int max) {
  int n = 0;
  // Scans upward from 1 and stops after max codes, so with more keys held the list is cut short
  // rather than failing.
  for (int k = 1; k < kKeyCount && n < max; ++k)
    if (keys[k]) codes[n++] = k;
  return n;
}

int ScanCodeOfLetter(char letter) {
  // Folds lower case to upper, so 'q' and 'Q' both index entry 16 of the table.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  return kLetterCodes[letter - 'A'];
}

}  // namespace platform
