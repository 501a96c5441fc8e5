/*
 * Maps key names to the game's scan codes and back, and letters to their codes. Lookups are linear
 * searches of kNames. Names are compared without regard to ASCII case.
 */
#include "platform/key_names.h"

#include <cctype>

namespace platform {
namespace {

// Scan codes of the letters A..Z.
constexpr int kLetterCodes[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                  49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// The PC keyboard's scan codes where the key has one below 0x59; keys the old keyboard reached
// only through an 0xE0 prefix, and the keypad's digits (which share codes with the arrows), get
// free codes above 0x60 so that every key is told apart.
constexpr NamedScanCode kNames[] = {
    {"Esc", kKeyEsc},
    {"1", 2},
    {"2", 3},
    {"3", 4},
    {"4", 5},
    {"5", 6},
    {"6", 7},
    {"7", 8},
    {"8", 9},
    {"9", 10},
    {"0", 11},
    {"Minus", 12},
    {"Equals", 13},
    {"Backspace", kKeyBackspace},
    {"Tab", 15},
    {"Q", kKeyQ},
    {"W", 17},
    {"E", kKeyE},
    {"R", 19},
    {"T", 20},
    {"Y", kKeyY},
    {"U", 22},
    {"I", 23},
    {"O", 24},
    {"P", 25},
    {"LeftBracket", 26},
    {"RightBracket", 27},
    {"Enter", kKeyEnter},
    {"LeftCtrl", 29},
    {"A", 30},
    {"S", kKeyS},
    {"D", kKeyD},
    {"F", kKeyF},
    {"G", 34},
    {"H", 35},
    {"J", 36},
    {"K", 37},
    {"L", 38},
    {"Semicolon", 39},
    {"Quote", 40},
    {"Backquote", 41},
    {"LeftShift", 42},
    {"Backslash", 43},
    {"Z", kKeyZ},
    {"X", 45},
    {"C", 46},
    {"V", 47},
    {"B", 48},
    {"N", kKeyN},
    {"M", 50},
    {"Comma", 51},
    {"Period", 52},
    {"Slash", 53},
    {"RightShift", 54},
    {"KeypadMultiply", 55},
    {"LeftAlt", 56},
    {"Space", 57},
    {"CapsLock", 58},
    {"F1", kKeyF1},
    {"F2", kKeyF2},
    {"F3", 61},
    {"F4", 62},
    {"F5", 63},
    {"F6", 64},
    {"F7", 65},
    {"F8", 66},
    {"F9", 67},
    {"F10", 68},
    {"Up", kKeyUp},
    {"KeypadMinus", 74},
    {"Left", kKeyLeft},
    {"Right", kKeyRight},
    {"KeypadPlus", 78},
    {"Down", kKeyDown},
    {"F11", 87},
    {"F12", 88},
    {"RightCtrl", 97},
    {"KeypadDivide", 98},
    {"RightAlt", 100},
    {"Home", 102},
    {"PageUp", 104},
    {"End", 107},
    {"PageDown", 109},
    {"Insert", 110},
    {"Delete", 111},
    {"Keypad0", 112},
    {"Keypad1", 113},
    {"Keypad2", 114},
    {"Keypad3", 115},
    {"Keypad4", 116},
    {"Keypad5", 117},
    {"Keypad6", 118},
    {"Keypad7", 119},
    {"Keypad8", 120},
    {"Keypad9", 121},
    {"KeypadPeriod", 122},
};
// Checks that the number of named keys stays below kKeyCount.
static_assert(sizeof(kNames) / sizeof(kNames[0]) < kKeyCount);

// Compares character by character using tolower on unsigned char, so "keypad5" matches "Keypad5".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

// Returns the first entry whose name matches; 0 means the name is unknown, and ParseSetting relies
// on that.
int ScanCodeOfKeyName(std::string_view name) {
  for (const NamedScanCode& k : kNames)
    if (SameName(name, k.name)) return k.scan_code;
  return 0;
}

// Returns the name of the first entry with this code, or null for any code without one, such as 0.
const char* KeyNameOfScanCode(int scan_code) {
  for (const NamedScanCode& k : kNames)
    if (k.scan_code == scan_code) return k.name;
  return nullptr;
}

// count is set to the number of entries; the pointer refers to the static table.
const NamedScanCode* NamedScanCodes(int& count) {
  count = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
  return kNames;
}

int ScanCodeOfLetter(char letter) {
  // Lower case is mapped to upper case first, so 'q' reads entry 16, the same as 'Q'.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  if (letter < 'A' || letter > 'Z') return 0;
  return kLetterCodes[letter - 'A'];
}

}  // namespace platform
