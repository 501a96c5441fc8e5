/*
 * Reads and writes the controls settings text: each player's five ship keys and the player each
 * gamepad drives. ParseControls splits the text into lines, rejects over-long or non-text lines,
 * skips blanks and '#' lines, splits each remaining line at '=' and hands the pair to
 * ParseSetting. ParseSetting records in SeenLines the line that set each binding, so duplicates
 * and clashes can name a line. After the last line, FindDoubleBinding checks every pair of keys.
 * ControlsFileText writes a help header followed by ControlsSettings, in the NAME = VALUE form
 * that ParseControls reads.
 */
#include "platform/controls.h"

#include <algorithm>
#include <cstdio>

#include "platform/key_names.h"
#include "platform/keyboard.h"

namespace platform {

// Built by calling Reset during static initialisation, so the default keys are in place before any
// file is read.
Controls controls = [] {
  Controls c;
  c.Reset();
  return c;
}();

namespace {

// Indexed by action number; the order matches the columns of the defaults in Controls::Reset.
constexpr const char* kActionNames[kActionCount] = {"left", "right", "thrust", "reverse", "fire"};
// Long enough for any setting with comments; longer lines are damage, not settings.
constexpr size_t kMaxLineLength = 200;

// Keys that already do something during play, whoever binds them.
struct Reserved {
  int scan_code;
  const char* job;
};
// Only keys bound from the file are checked against this list.
constexpr Reserved kReserved[] = {
    {kKeyEsc, "opens the pause prompt"},
    {kKeyF1, "takes screenshots"},
    {kKeyF2, "shows the frame rate"},
};

// Spaces and tabs are stripped from both ends, but '\r' only from the end, so CRLF lines read like
// LF lines.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool IsText(std::string_view line) {
  for (const char c : line) {
    const auto u = static_cast<unsigned char>(c);
    // Only printable ASCII, tab and CR pass, so any byte above 126 (such as UTF-8) rejects the
    // whole line.
    if ((u < 32 && c != '\t' && c != '\r') || u > 126) return false;
  }
  return true;
}

// A binding's place: player p's action a.
struct Slot {
  int player, action;
};

// For example, {2, 4} gives "player 2's fire".
std::string SlotName(Slot s) { return "player " + std::to_string(s.player) + "'s " + kActionNames[s.action]; }

// Where each setting was given in the file (0: not given).
struct SeenLines {
  // keys is indexed [player][action]; row 0 stays unused because players are 1 and 2. pads is
  // indexed 1..kPadSlots.
  int keys[3][kActionCount] = {};
  int pads[kPadSlots + 1] = {};
};

// Tries the name against all ten "playerP_ACTION" names, then "pad1".."padN". The first match
// decides the outcome; on failure only fault is set. For example, "player1_fire" with "space"
// stores 57 in c.keys[1][4].
bool ParseSetting(std::string_view name, std::string_view value, int line, Controls& c, SeenLines& seen,
                  std::string& fault) {
  for (int p = 1; p <= 2; ++p) {
    for (int a = 0; a < kActionCount; ++a) {
      if (name != "player" + std::to_string(p) + "_" + kActionNames[a]) continue;
      if (seen.keys[p][a]) {
        fault = std::string(name) + " is set twice (also on line " + std::to_string(seen.keys[p][a]) + ")";
        return false;
      }
      const int code = ScanCodeOfKeyName(value);
      if (code == 0) {
        fault = "unknown key \"" + std::string(value) + "\"";
        return false;
      }
      for (const Reserved& r : kReserved) {
        if (r.scan_code == code) {
          fault = std::string(KeyNameOfScanCode(code)) + " " + r.job + " and cannot be a ship's key";
          return false;
        }
      }
      c.keys[p][a] = code;
      seen.keys[p][a] = line;
      return true;
    }
  }
  for (int n = 1; n <= kPadSlots; ++n) {
    if (name != "pad" + std::to_string(n)) continue;
    if (seen.pads[n]) {
      fault = std::string(name) + " is set twice (also on line " + std::to_string(seen.pads[n]) + ")";
      return false;
    }
    // Only the single characters 0, 1 and 2 are accepted, so "01" or " 1" fails.
    if (value != "0" && value != "1" && value != "2") {
      fault = std::string(name) + " needs 1, 2 or 0 (no player), got \"" + std::string(value) + "\"";
      return false;
    }
    c.pad_player[n] = value[0] - '0';
    seen.pads[n] = line;
    return true;
  }
  fault = "unknown setting \"" + std::string(name) + "\"";
  return false;
}

// One key for two actions: names the later line of the pair (a default has no line).
bool FindDoubleBinding(const Controls& c, const SeenLines& seen, int& fault_line, std::string& fault) {
  for (int p = 1; p <= 2; ++p) {
    for (int a = 0; a < kActionCount; ++a) {
      for (int q = p; q <= 2; ++q) {
        // For the same player, b starts after a, so each of the 45 pairs among the 10 slots is
        // compared once and no slot is compared with itself.
        for (int b = (q == p ? a + 1 : 0); b < kActionCount; ++b) {
          if (c.keys[p][a] != c.keys[q][b]) continue;
          fault_line = std::max(seen.keys[p][a], seen.keys[q][b]);
          fault = std::string(KeyNameOfScanCode(c.keys[p][a])) + " is bound to both " + SlotName({p, a}) +
                  " and " + SlotName({q, b});
          return true;
        }
      }
    }
  }
  return false;
}

}  // namespace

void Controls::Reset() {
  // Row 0 is all zeros; it fills the unused player index.
  const int defaults[3][kActionCount] = {{0, 0, 0, 0, 0},
                                         {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, kKeyEnter},
                                         {kKeyS, kKeyF, kKeyE, kKeyD, kKeyQ}};
  for (int p = 0; p < 3; ++p)
    for (int a = 0; a < kActionCount; ++a) keys[p][a] = defaults[p][a];
  // Pad 1 drives player 1, pad 2 drives player 2, and every other pad drives no one.
  for (int n = 0; n <= kPadSlots; ++n) pad_player[n] = n == 1 ? 1 : n == 2 ? 2 : 0;
}

const char* ActionName(int action) {
  return action >= 0 && action < kActionCount ? kActionNames[action] : "";
}

bool ParseControls(std::string_view text, Controls& out, int& fault_line, std::string& fault) {
  Controls c;
  c.Reset();
  // out is set to the defaults first, so a failed parse leaves the defaults in out rather than a
  // half-read file.
  out = c;
  SeenLines seen;
  int line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // When the last line has no newline, find returns npos and the rest of the text is consumed.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    // This is set before any check, so each fault found below reports the current line.
    fault_line = line_number;
    // The length is measured before trimming, so padding counts toward the limit.
    if (raw.size() > kMaxLineLength) {
      fault = "the line is longer than " + std::to_string(kMaxLineLength) + " characters";
      return false;
    }
    if (!IsText(raw)) {
      fault = "the line is not plain text";
      return false;
    }
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      fault = "expected NAME = VALUE";
      return false;
    }
    // The split is at the first '=', so the value may itself contain '='.
    const std::string_view name = Trim(line.substr(0, eq)), value = Trim(line.substr(eq + 1));
    if (!ParseSetting(name, value, line_number, c, seen, fault)) return false;
  }
  // FindDoubleBinding sets fault_line itself, replacing the last line number.
  if (FindDoubleBinding(c, seen, fault_line, fault)) return false;
  fault_line = 0;
  fault.clear();
  out = c;
  return true;
}

// Writes one line per setting in the order ParseSetting matches names. A code with no name is
// written as "?".
std::string ControlsSettings(const Controls& c) {
  std::string text;
  for (int p = 1; p <= 2; ++p) {
    for (int a = 0; a < kActionCount; ++a) {
      const char* key = KeyNameOfScanCode(c.keys[p][a]);
      text += "player" + std::to_string(p) + "_" + kActionNames[a] + " = " + (key ? key : "?") + "\n";
    }
  }
  for (int n = 1; n <= kPadSlots; ++n)
    text += "pad" + std::to_string(n) + " = " + std::to_string(c.pad_player[n]) + "\n";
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
  const NamedScanCode* names = NamedScanCodes(count);
  // Starts the column count from the last newline of the header, so the first row of names
  // continues on the "Key names" line.
  size_t column = text.size() - text.rfind('\n');
  for (int i = 0; i < count; ++i) {
    const std::string name = names[i].name;
    // When adding a name would pass 98 columns, a new "#  " line is started first.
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
      "# player 2 while player 1 keeps the keyboard (0: the pad drives nobody).\n\n";
  return text + ControlsSettings(c);
}

}  // namespace platform
