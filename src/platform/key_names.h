#pragma once
// The game's scan codes of the keys, and the names a player binds them by. The backends speak of
// keys in these codes; what a key does is the input module's.
#include <string_view>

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

// The scan code of a letter A-Z (either case), or 0.
int ScanCodeOfLetter(char letter);

// The scan code of a key name ("Left", "Q", "Space", "Keypad5"; case-insensitive), or 0.
int ScanCodeOfKeyName(std::string_view name);
// The name of a scan code as ScanCodeOfKeyName reads it back, or null for a code without a name.
const char* KeyNameOfScanCode(int scan_code);
// Every named key, in the order of the scan codes (for the help text of the controls file).
struct NamedScanCode {
  const char* name;
  int scan_code;
};
const NamedScanCode* NamedScanCodes(int& count);

}  // namespace platform
