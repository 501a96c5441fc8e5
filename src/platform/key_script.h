#pragma once
// Key scripts: timed key events, one a line: "<ms> down KEY", "<ms> up KEY" or "<ms> type TEXT".
#include <string>
#include <vector>

#include "platform/key_events.h"

namespace platform {

// Parses a script. On error returns false and sets error to "line N: what is wrong".
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error);
// The scan code of a key name (Esc, Enter, Up, Down, Left, Right, Backspace, F1, F2, A-Z; any
// case), or 0.
int ScanCodeOfScriptKey(const std::string& name);

// Installs the events that the clock plays as it passes their times (replacing any before).
void SetKeyScript(std::vector<KeyEvent> events);
// Shifts every pending event by offset seconds (a replay resumed at a later clock).
void ShiftKeyScript(double offset);
// Applies every event whose time has come (through ApplyKeyEvent); called whenever a wait ends.
void PlayKeyScript(double now);
// The time of the last event of the script, or -1 when it has none.
double LastKeyScriptTime();

}  // namespace platform
