#pragma once
// Key scripts: timed key events, one a line: "<ms> down KEY", "<ms> up KEY" or "<ms> type TEXT".
#include <string>
#include <vector>

#include "input/key_events.h"
#include "input/key_stream.h"

namespace input {

// Parses a script. On error returns false and sets error to "line N: what is wrong".
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error);
// The scan code of a key name (Esc, Enter, Up, Down, Left, Right, Backspace, F1, F2, A-Z; any
// case), or 0.
int ScanCodeOfScriptKey(const std::string& name);

// Timed events applied as the clock passes their times: the key script, a recording played back.
class TimedKeys : public KeySource {
 public:
  // Installs the events (in time order), replacing any before.
  void Set(std::vector<KeyEvent> events);
  // Shifts every pending event by offset seconds (a replay resumed at a later clock).
  void Shift(double offset);
  // Applies every event whose time has come, through ApplyKeyEvent.
  void ApplyDue(double now) override;
  // The events not applied yet, taken out (none are left).
  std::vector<KeyEvent> TakeRest();

 private:
  std::vector<KeyEvent> events_;
  size_t next_ = 0;
};

// The key script (a TimedKeys in the key sources' script slot, installed by ResetInput).
// Installs the events that the clock plays as it passes their times (replacing any before).
void SetKeyScript(std::vector<KeyEvent> events);
// Shifts every pending event by offset seconds (a replay resumed at a later clock).
void ShiftKeyScript(double offset);
// Applies every event whose time has come (through ApplyKeyEvent); the key sources do it whenever
// a wait ends, a resumed run once before its first wait.
void PlayKeyScript(double now);
// The script's events not applied yet, taken out of it (network play hands them to a new session).
std::vector<KeyEvent> TakeKeyScript();
// The script as a key source (ResetInput installs it).
KeySource& KeyScriptSource();

}  // namespace input
