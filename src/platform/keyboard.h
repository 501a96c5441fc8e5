#pragma once
// The keyboard: whether a key is held, by the game's scan codes, and a queue of typed characters.
namespace platform {

enum ScanCode : int {
  kKeyEsc = 1,
  kKeyBackspace = 14,
  kKeyQ = 16,
  kKeyE = 18,
  kKeyY = 21,
  kKeyEnter = 28,
  kKeyS = 31,
  kKeyD = 32,
  kKeyF = 33,
  kKeyZ = 44,
  kKeyN = 49,
  kKeyF1 = 59,
  kKeyF2 = 60,
  kKeyUp = 72,
  kKeyLeft = 75,
  kKeyRight = 77,
  kKeyDown = 80,
};
constexpr int kKeyCount = 128;

// True while the key with this scan code is held.
bool KeyDown(int scan_code);
// Sets a key's state (the backends and the key script call this).
void SetKey(int scan_code, bool down);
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

// The scan code of a letter A-Z (either case), or 0.
int ScanCodeOfLetter(char letter);

}  // namespace platform
