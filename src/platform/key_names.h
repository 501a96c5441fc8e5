#pragma once
// Names of the keys a player can bind, and their scan codes in the game's key state.
#include <string_view>

namespace platform {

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
