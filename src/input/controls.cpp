/*
 * Reads and writes the controls text. ParseControls walks the text line by line, strips comments,
 * checks each line's length and characters, splits it into NAME = VALUE and hands the pair to
 * ParseSetting. ParseSetting matches the name against key bindings, pad slots and start values,
 * records in SeenLines the line that set each one, and refuses a setting given twice. Once every
 * line has passed, FindDoubleBinding refuses any key shared by two actions. ControlsSettings and
 * ControlsFileText go the other way, writing the names and words that ParseSetting accepts.
 */
#include "input/controls.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "input/keyboard.h"
#include "platform/key_names.h"

namespace input {

// The global starts at the defaults through a lambda called at once, since Controls has no
// constructor that fills it.
Controls controls = [] {
  Controls c;
  c.Reset();
  return c;
}();

namespace {

// Indexed by ControlAction; this order also gives the "playerN_action" setting names and the order
// in which ControlsSettings writes them.
constexpr const char* kActionNames[kActionCount] = {"left", "right", "thrust", "reverse", "fire"};
// Long enough for any setting; a longer one is damage, not a setting. Comments may run on.
constexpr size_t kMaxLineLength = 200;
// Editors on some systems start a UTF-8 file with these bytes.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// Keys that already do something during play, whoever binds them.
struct Reserved {
  int scan_code;
  const char* job;
};
// ParseSetting refuses any key listed here for every binding, and names its job in the fault text.
constexpr Reserved kReserved[] = {
    {platform::kKeyEsc, "opens the pause prompt"},
    {platform::kKeyF1, "takes screenshots"},
    {platform::kKeyF2, "shows the frame rate"},
};

// Spaces and tabs go from both ends, a carriage return only from the end, so lines with CR LF
// endings parse like LF ones.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty when the setting is plain ASCII text, else what is wrong with it.
std::string TextFault(std::string_view setting) {
  // Bytes above 126, which includes every byte of a multibyte UTF-8 character, are refused, as are
  // control bytes other than tab and CR (NUL among them).
  for (const char c : setting) {
    const auto u = static_cast<unsigned char>(c);
    if (u > 126) return "the setting holds a character that is not plain ASCII (key names are ASCII)";
    if (u < 32 && c != '\t' && c != '\r') return "the line is not plain text";
  }
  return "";
}

// A binding's place: player p's action a.
struct Slot {
  int player, action;
};

// For example {2, kActionFire} gives "player 2's fire".
std::string SlotName(Slot s) { return "player " + std::to_string(s.player) + "'s " + kActionNames[s.action]; }

// Where each setting was given in the file (0: not given).
struct SeenLines {
  // Rows and slots are indexed as in Controls, start like kStartNames; lines count from 1, so 0
  // never clashes with a real line.
  int keys[3][kActionCount] = {};
  int pads[platform::kPadSlots + 1] = {};
  int start[5] = {};
};

// The start values: each a name, its words (any case) and the value each word stands for.
struct StartChoice {
  const char* word;
  int value;
};
struct StartName {
  const char* name;
  int StartSettings::*field;
  // Lists shorter than five leave null words in the remaining entries, which every loop over them
  // skips.
  StartChoice choices[5];
  const char* help;
  int standard;  // the game's own start value
};
const StartName kStartNames[] = {
    {"sfx_volume",
     &StartSettings::sfx_volume,
     {{"0", 0}, {"25", 1}, {"50", 2}, {"75", 3}, {"100", 4}},
     "0, 25, 50, 75 or 100",
     3},
    {"music_volume",
     &StartSettings::music_volume,
     {{"0", 0}, {"25", 1}, {"50", 2}, {"75", 3}, {"100", 4}},
     "0, 25, 50, 75 or 100",
     3},
    {"palette", &StartSettings::bright_palette, {{"NORMAL", 0}, {"BRIGHT", 1}}, "NORMAL or BRIGHT", 0},
    {"graphic_mode", &StartSettings::graphic_mode, {{"SCALE2X", 1}, {"STRETCH", 2}}, "SCALE2X or STRETCH", 1},
    {"game_speed",
     &StartSettings::game_speed,
     {{"NORMAL", kNormalSpeed}, {"SLOW", kSlowSpeed}},
     "NORMAL or SLOW",
     kNormalSpeed},
};

// Case-insensitive ASCII comparison, so "bright" matches "BRIGHT"; strings of different lengths
// fail at once.
bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The word a start value is written as, or "" when v is none of them.
const char* StartWord(const StartName& s, int v) {
  // Null entries are skipped, so a value with no word gives "".
  for (const StartChoice& c : s.choices)
    if (c.word && c.value == v) return c.word;
  return "";
}

// Tries the key bindings, then the pads, then the start values; the first family whose name
// matches exactly (names are case-sensitive) decides. Returns false with fault filled in.
bool ParseSetting(std::string_view name, std::string_view value, int line, Controls& c, SeenLines& seen,
                  std::string& fault) {
  for (int p = 1; p <= 2; ++p) {
    for (int a = 0; a < kActionCount; ++a) {
      if (name != "player" + std::to_string(p) + "_" + kActionNames[a]) continue;
      if (seen.keys[p][a]) {
        fault = std::string(name) + " is set twice (also on line " + std::to_string(seen.keys[p][a]) + ")";
        return false;
      }
      // A result of 0 is taken as an unknown key name.
      const int code = platform::ScanCodeOfKeyName(value);
      if (code == 0) {
        fault = "unknown key \"" + std::string(value) + "\"";
        return false;
      }
      for (const Reserved& r : kReserved) {
        if (r.scan_code == code) {
          fault =
              std::string(platform::KeyNameOfScanCode(code)) + " " + r.job + " and cannot be a ship's key";
          return false;
        }
      }
      // The line is recorded only after every check has passed.
      c.keys[p][a] = code;
      seen.keys[p][a] = line;
      return true;
    }
  }
  for (int n = 1; n <= platform::kPadSlots; ++n) {
    if (name != "pad" + std::to_string(n)) continue;
    if (seen.pads[n]) {
      fault = std::string(name) + " is set twice (also on line " + std::to_string(seen.pads[n]) + ")";
      return false;
    }
    // Exactly one digit, so "01" or " 1" inside the value is refused.
    if (value != "0" && value != "1" && value != "2") {
      fault = std::string(name) + " needs 1, 2 or 0 (no player), got \"" + std::string(value) + "\"";
      return false;
    }
    c.pad_player[n] = value[0] - '0';
    seen.pads[n] = line;
    return true;
  }
  for (int i = 0; i < 5; ++i) {
    const StartName& s = kStartNames[i];
    if (name != s.name) continue;
    if (seen.start[i]) {
      fault = std::string(name) + " is set twice (also on line " + std::to_string(seen.start[i]) + ")";
      return false;
    }
    // A volume may be written as the options screen shows it: "75 %".
    if (i < 2 && !value.empty() && value.back() == '%') value = Trim(value.substr(0, value.size() - 1));
    for (const StartChoice& choice : s.choices) {
      if (!choice.word || !SameWord(value, choice.word)) continue;
      c.start.*s.field = choice.value;
      seen.start[i] = line;
      return true;
    }
    // No word matched; for example "palette needs NORMAL or BRIGHT, got "dim"".
    fault = std::string(name) + " needs " + s.help + ", got \"" + std::string(value) + "\"";
    return false;
  }
  fault = "unknown setting \"" + std::string(name) + "\"";
  return false;
}

// One key for two actions: names the later line of the pair (a default has no line).
bool FindDoubleBinding(const Controls& c, const SeenLines& seen, int& fault_line, std::string& fault) {
  for (int p = 1; p <= 2; ++p) {
    for (int a = 0; a < kActionCount; ++a) {
      for (int q = p; q <= 2; ++q) {
        for (int b = (q == p ? a + 1 : 0); b < kActionCount; ++b) {
          if (c.keys[p][a] != c.keys[q][b]) continue;
          fault_line = std::max(seen.keys[p][a], seen.keys[q][b]);
          fault = std::string(platform::KeyNameOfScanCode(c.keys[p][a])) + " is bound to both " +
                  SlotName({p, a}) + " and " + SlotName({q, b});
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

// Row 0 of keys is zeroed; pad 1 drives player 1, pad 2 player 2, and every other slot (slot 0
// included) nobody.
void Controls::Reset() {
  start = StartSettings();
  const int defaults[3][kActionCount] = {
      {0, 0, 0, 0, 0},
      {platform::kKeyLeft, platform::kKeyRight, platform::kKeyUp, platform::kKeyDown, platform::kKeyEnter},
      {platform::kKeyS, platform::kKeyF, platform::kKeyE, platform::kKeyD, platform::kKeyQ}};
  for (int p = 0; p < 3; ++p)
    for (int a = 0; a < kActionCount; ++a) keys[p][a] = defaults[p][a];
  for (int n = 0; n <= platform::kPadSlots; ++n) pad_player[n] = n == 1 ? 1 : n == 2 ? 2 : 0;
}

// out gets the defaults first, so every failing return leaves it there; the work is done in c,
// which is copied to out only at the end.
bool ParseControls(std::string_view text, Controls& out, int& fault_line, std::string& fault) {
  Controls c;
  c.Reset();
  out = c;
  SeenLines seen;
  int line_number = 0;
  if (text.substr(0, kUtf8Bom.size()) == kUtf8Bom) text.remove_prefix(kUtf8Bom.size());
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // A last line without '\n' yields end = npos, and the whole rest is consumed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // Set before the checks, so each early return reports the current line.
    fault_line = line_number;
    // A comment runs from '#' to the end of the line, and may hold anything (any language).
    if (const size_t hash = raw.find('#'); hash != std::string_view::npos) raw = raw.substr(0, hash);
    if (raw.size() > kMaxLineLength) {
      fault = "the setting is longer than " + std::to_string(kMaxLineLength) + " characters";
      return false;
    }
    if (fault = TextFault(raw); !fault.empty()) return false;
    const std::string_view line = Trim(raw);
    // Blank lines and lines holding only a comment are skipped.
    if (line.empty()) continue;
    // The first '=' splits the line, so any later '=' stays in the value.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      fault = "expected NAME = VALUE";
      return false;
    }
    const std::string_view name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (!ParseSetting(name, value, line_number, c, seen, fault)) return false;
  }
  // Only after all lines have been read can a default and a later setting clash; FindDoubleBinding
  // sets fault_line itself.
  if (FindDoubleBinding(c, seen, fault_line, fault)) return false;
  fault_line = 0;
  fault.clear();
  out = c;
  return true;
}

std::string ControlsSettings(const Controls& c) {
  std::string text;
  for (int p = 1; p <= 2; ++p) {
    for (int a = 0; a < kActionCount; ++a) {
      const char* key = platform::KeyNameOfScanCode(c.keys[p][a]);
      // "?" stands in when the scan code has no name.
      text += "player" + std::to_string(p) + "_" + kActionNames[a] + " = " + (key ? key : "?") + "\n";
    }
  }
  for (int n = 1; n <= platform::kPadSlots; ++n)
    text += "pad" + std::to_string(n) + " = " + std::to_string(c.pad_player[n]) + "\n";
  for (const StartName& s : kStartNames)
    if (const int v = c.start.*s.field; v >= 0) text += std::string(s.name) + " = " + StartWord(s, v) + "\n";
  return text;
}

std::string ControlsFileText(const Controls& c) {
  std::string text =
      "# Quellmar's controls: each player's five ship keys, and the player each gamepad drives.\n"
      "# One key does one thing; Esc, F1 and F2 keep their jobs, and the menus always answer the\n"
      "# arrows, Enter and Esc. A file the game cannot read is ignored: it starts with the default\n"
      "# keys and prints the line at fault. Delete this file to get the defaults back.\n"
      "#\n"
      "# Key names (any case):";
  int count = 0;
  const platform::NamedScanCode* names = platform::NamedScanCodes(count);
  // Counts from the last newline, so wrapping starts from the width of the "Key names" line.
  size_t column = text.size() - text.rfind('\n');
  for (int i = 0; i < count; ++i) {
    const std::string name = names[i].name;
    // Wraps when " name" would pass column 98; a continued line starts with "#  ", counted as 3.
    if (column + name.size() + 1 > 98) {
      text += "\n#  ";
      column = 3;
    }
    text += " " + name;
    column += name.size() + 1;
  }
  text +=
      "\n#\n"
      "# Gamepads count in the order they were plugged in; pad1 = 2 lets the first pad fly\n"
      "# player 2 while player 1 keeps the keyboard (0: the pad drives nobody).\n"
      "#\n"
      "# The options screen's start values may be set here too (take away the '#'); each run\n"
      "# starts from them, and the options screen changes them for that run only.\n";
  for (const StartName& s : kStartNames) {
    // Each start value is written commented out with the game's own value, padded to 24 columns
    // with at least one space: "# palette = NORMAL" (18 characters) gets 6 spaces before "(NORMAL
    // or BRIGHT)".
    const std::string line = "# " + std::string(s.name) + " = " + StartWord(s, s.standard);
    text += line + std::string(line.size() < 24 ? 24 - line.size() : 1, ' ') + "(" + s.help + ")\n";
  }
  text += "\n";
  // The live settings come after all the comment lines.
  return text + ControlsSettings(c);
}

}  // namespace input
