/*
 * Parses key-script text into timed KeyEvents and plays them through a single file-scope
 * TimedKeys, which the free functions below only forward to. A TimedKeys holds its events in time
 * order plus a cursor, next_, marking the first one not yet applied. ApplyDue moves that cursor
 * past every event whose time has come and hands each one to ApplyKeyEvent. Shift and TakeRest act
 * only on the events from the cursor on. Set replaces the events and rewinds the cursor to the
 * start.
 */
#include "input/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "input/keyboard.h"

namespace input {
namespace {

struct NamedKey {
  const char* name;
  int code;
};
// Input is upper-cased before it is compared with these names, so each name is written in
// capitals.
constexpr NamedKey kNamedKeys[] = {{"ESC", platform::kKeyEsc},
                                   {"ENTER", platform::kKeyEnter},
                                   {"UP", platform::kKeyUp},
                                   {"DOWN", platform::kKeyDown},
                                   {"LEFT", platform::kKeyLeft},
                                   {"RIGHT", platform::kKeyRight},
                                   {"BACKSPACE", platform::kKeyBackspace},
                                   {"F1", platform::kKeyF1},
                                   {"F2", platform::kKeyF2}};

TimedKeys script;

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Named keys are checked before single letters. For example, "esc" becomes "ESC" and returns
// kKeyEsc, and "q" goes to ScanCodeOfLetter('Q'). Any other longer name returns 0, which the
// parser reports as an unknown key.
int ScanCodeOfScriptKey(const std::string& name) {
  const std::string upper = Upper(name);
  for (const NamedKey& k : kNamedKeys)
    if (upper == k.name) return k.code;
  if (upper.size() == 1) return platform::ScanCodeOfLetter(upper[0]);
  return 0;
}

// Events are built in a local vector and moved into events only at the end, so a failed parse
// leaves events as it was. Blank lines and lines starting with # are skipped but still counted, so
// the line number in an error matches the file.
bool ParseKeyScript(const std::string& text, std::vector<KeyEvent>& events, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int line_number = 0;
  double last_time = 0;
  std::vector<KeyEvent> parsed;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  while (std::getline(in, line)) {
    ++line_number;
    // Strips the CR of CRLF line endings so it does not end up in a key name or in typed text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    std::istringstream words(line.substr(first));
    std::string time_text, verb;
    words >> time_text >> verb;
    // Only 1 to 12 plain digits are accepted, so a sign, a decimal point or a missing time fails
    // here, and the value stays well inside strtoll's range. For example, "1500" becomes 1.5
    // seconds.
    if (time_text.empty() || time_text.size() > 12 ||
        !std::all_of(time_text.begin(), time_text.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
      return fail("expected a time in milliseconds, got \"" + time_text + "\"");
    KeyEvent event;
    event.time = std::strtoll(time_text.c_str(), nullptr, 10) / 1000.0;
    // Only going backwards fails, so several events may share one millisecond.
    if (event.time < last_time) return fail("events must be in time order");
    last_time = event.time;
    const std::string upper_verb = Upper(verb);
    if (upper_verb == "DOWN" || upper_verb == "UP") {
      std::string key, extra;
      words >> key >> extra;
      event.kind = upper_verb == "DOWN" ? KeyEvent::kDown : KeyEvent::kUp;
      event.scan_code = ScanCodeOfScriptKey(key);
      if (event.scan_code == 0) return fail("unknown key \"" + key + "\"");
      if (!extra.empty()) return fail("unexpected \"" + extra + "\" after the key");
    } else if (upper_verb == "TYPE") {
      event.kind = KeyEvent::kType;
      std::string rest;
      // Takes the rest of the line and trims only its leading blanks. For example, "200 type  hi
      // there" types "hi there".
      std::getline(words, rest);
      const size_t start = rest.find_first_not_of(" \t");
      event.text = start == std::string::npos ? "" : rest.substr(start);
      if (event.text.empty()) return fail("type needs some text");
    } else {
      return fail("expected down, up or type, got \"" + verb + "\"");
    }
    parsed.push_back(event);
  }
  events = std::move(parsed);
  return true;
}

void TimedKeys::Set(std::vector<KeyEvent> events) {
  events_ = std::move(events);
  next_ = 0;
}

// Applied events keep their times; only the pending ones, from next_ on, move.
void TimedKeys::Shift(double offset) {
  for (size_t i = next_; i < events_.size(); ++i) events_[i].time += offset;
}

// An event stamped exactly now is applied; events are applied one by one in list order.
void TimedKeys::ApplyDue(double now) {
  while (next_ < events_.size() && events_[next_].time <= now) ApplyKeyEvent(events_[next_++]);
}

// Copies the pending events out, then clears everything, so a later ApplyDue has nothing left to
// apply.
std::vector<KeyEvent> TimedKeys::TakeRest() {
  std::vector<KeyEvent> rest(events_.begin() + static_cast<std::ptrdiff_t>(next_), events_.end());
  Set({});
  return rest;
}

void SetKeyScript(std::vector<KeyEvent> events) { script.Set(std::move(events)); }

std::vector<KeyEvent> TakeKeyScript() { return script.TakeRest(); }

void ShiftKeyScript(double offset) { script.Shift(offset); }

void PlayKeyScript(double now) { script.ApplyDue(now); }

KeySource& KeyScriptSource() { return script; }

}  // namespace input
