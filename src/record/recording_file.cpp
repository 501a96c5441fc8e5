/*
 * Turns a run into recording text and reads it back. HeaderText and EventLines give the lines the
 * recorder writes, and TimeText picks each line's millisecond stamp so that SecondsOfTimeText
 * reads it back inside the right pair of waits. ParseRecording rebuilds a Recording from a whole
 * file, checking the header's fixed order and every event line. It fills a local Recording and
 * hands it out only on success. A faulty complete line is an error, while a faulty last line with
 * no line break is dropped as the cut.
 */
#include "record/recording_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "input/key_script.h"
#include "input/keyboard.h"

namespace record {
namespace {

// A high-score table longer than this is no table the game wrote.
constexpr size_t kMaxTableBytes = 4096;
// Caps a time text before strtod reads it: the longest game, 10^7 s, is 10000000000 ms (11
// digits), and with a point and TimeText's at most 12 places that is exactly 24 characters.
constexpr size_t kMaxTimeDigits = 24;
// No game runs longer than this (115 days): a later time is damage, and would keep a replay
// waiting for it without end.
constexpr double kLongestGameSeconds = 1e7;

// Named keys are looked up first, then the letters, by asking the platform which scan code each of
// A to Z has; any other key gets nullptr, and EventLines then writes no line for it.
const char* KeyName(int scan_code) {
  struct Named {
    int code;
    const char* name;
  };
  static constexpr Named kNames[] = {{platform::kKeyEsc, "Esc"},
                                     {platform::kKeyEnter, "Enter"},
                                     {platform::kKeyUp, "Up"},
                                     {platform::kKeyDown, "Down"},
                                     {platform::kKeyLeft, "Left"},
                                     {platform::kKeyRight, "Right"},
                                     {platform::kKeyBackspace, "Backspace"},
                                     {platform::kKeyF1, "F1"},
                                     {platform::kKeyF2, "F2"}};
  for (const Named& n : kNames)
    if (n.code == scan_code) return n.name;
  // The letter is returned in this one static buffer, so each letter call overwrites the text of
  // the last; EventLines copies it into a string at once.
  static char letter[2] = {};
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (platform::ScanCodeOfLetter(c) == scan_code) {
      letter[0] = c;
      return letter;
    }
  }
  return nullptr;
}

// Two lower-case digits per byte, high half first: the bytes 0x8e and 0x0a give "8e0a", the form
// ParseHex reads back.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t b : bytes) {
    text.push_back(kDigits[b >> 4]);
    text.push_back(kDigits[b & 15]);
  }
  return text;
}

// Both cases are read, though Hex writes lower case; -1 marks a character that is no hex digit.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Empty text gives an empty table. An odd length or more than kMaxTableBytes bytes is refused
// before anything is stored. A bad digit midway returns false with out partly filled, and
// ParseRecording then fails at once.
bool ParseHex(const std::string& text, std::vector<uint8_t>& out) {
  if (text.size() % 2 != 0 || text.size() / 2 > kMaxTableBytes) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<uint8_t>(hi * 16 + lo));
  }
  return true;
}

// Digits with at most one point, starting with a digit and not ending at the point: "12" and
// "12.5" pass, while "12.", ".5", "-1" and "1.2.3" fail. A second point fails because only the
// first one found is skipped.
bool IsTimeText(const std::string& text) {
  if (text.empty() || text.size() > kMaxTimeDigits || !std::isdigit(static_cast<unsigned char>(text[0])))
    return false;
  const size_t point = text.find('.');
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == point) continue;
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return point == std::string::npos || point + 1 < text.size();
}

// Digits only, with no sign or space, and at most 20 of them, as UINT64_MAX has 20. strtoull's
// ERANGE catches 20-digit values past that limit, and max narrows further: with max 255, "255"
// passes and "256" fails. Leading zeros are allowed.
bool ParseWholeNumber(const std::string& text, uint64_t max, uint64_t& out) {
  if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
    return false;
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno == ERANGE || *end || v > max) return false;
  out = v;
  return true;
}

}  // namespace

// Keys are written in kHeaderKeys order, which ParseRecording demands line by line. The optional
// settings line sits between invulnerable and high_scores, the one place the reader accepts it.
std::string HeaderText(const RecordingHeader& h) {
  std::ostringstream out;
  out << "quellmar-recording " << kRecordingFormat << "\n"
      << "version " << h.game_version << "\n"
      << "seed " << h.seed << "\n"
      << "display_flags " << h.display_flags << "\n"
      << "autopilot " << (h.autopilot ? 1 : 0) << "\n"
      << "invulnerable " << (h.invulnerable ? 1 : 0) << "\n";
  // Default start values write no settings line, so the reader leaves start at its defaults as
  // well.
  if (h.start != input::StartSettings())
    out << "settings " << h.start.sfx_volume << " " << h.start.music_volume << " " << h.start.bright_palette
        << " " << h.start.graphic_mode << " " << h.start.game_speed << "\n";
  out << "high_scores " << Hex(h.high_scores) << "\n"
      << "keys\n";
  return out.str();
}

// No checks here: the text comes from TimeText or has passed IsTimeText. "10031.303" gives
// 10.031303 s.
double SecondsOfTimeText(const std::string& text) { return std::strtod(text.c_str(), nullptr) / 1000.0; }

std::string TimeText(double now, double after) {
  char text[64];
  // Fewer places first; at each the nearest value and the one a step below it (the nearest may
  // read back a rounding step above now).
  for (int places = 0; places <= 12; ++places) {
    // One step at this many places, in milliseconds: 2 places give 0.01.
    double unit = 1;
    for (int i = 0; i < places; ++i) unit /= 10;
    const double nearest = now * 1000.0;
    // Example with now = 10.0316 s and after = 10.0 s. At 0 places the nearest, "10032", reads as
    // 10.032 s, which is past now. The step below, 10030.6, prints as "10031" = 10.031 s, which
    // lies in (after, now] and is returned.
    for (const double candidate : {nearest, nearest - unit}) {
      // The step below a time under one unit would be negative, and a negative text would fail
      // IsTimeText on reading.
      if (candidate < 0) continue;
      std::snprintf(text, sizeof text, "%.*f", places, candidate);
      const double seconds = SecondsOfTimeText(text);
      if (seconds > after && seconds <= now) return text;
    }
  }
  // Two waits closer than a picosecond: none of the game's are.
  std::snprintf(text, sizeof text, "%.12f", now * 1000.0);
  return text;
}

std::vector<std::string> EventLines(const input::KeyEvent& e) {
  std::vector<std::string> lines;
  if (e.kind == input::KeyEvent::kType) {
    // One line per byte of typed text. Bytes 33 to 126 become "type c"; a space, control bytes and
    // bytes from 128 up become "char N" with the unsigned value. So "a b" gives "type a", "char
    // 32", "type b".
    for (char c : e.text) {
      const unsigned char u = static_cast<unsigned char>(c);
      if (u > ' ' && u < 127)
        lines.push_back(std::string("type ") + c);
      else
        lines.push_back("char " + std::to_string(u));
    }
    return lines;
  }
  // A key without a name produces no line, so a replay never sees its presses.
  const char* name = KeyName(e.scan_code);
  if (name) lines.push_back(std::string(e.kind == input::KeyEvent::kDown ? "down " : "up ") + name);
  return lines;
}

bool ParseRecording(const std::string& text, Recording& out, std::string& error) {
  Recording rec;
  int line_number = 0;
  size_t at = 0;
  // Messages read "line N: what". N counts every line, blank and comment lines included.
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(line_number) + ": " + what;
    return false;
  };
  // The header, line by line in its fixed order.
  static constexpr const char* kHeaderKeys[] = {"quellmar-recording", "version",   "seed",
                                                "display_flags",      "autopilot", "invulnerable",
                                                "high_scores",        "keys"};
  bool in_events = false;
  bool ended = false;
  double last_time = 0;
  // Index into kHeaderKeys of the header line expected next; the settings line does not advance
  // it.
  size_t header_line = 0;
  // A UTF-8 byte order mark, as some editors put first, is no part of the recording.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) at = 3;
  while (at < text.size()) {
    const size_t newline = text.find('\n', at);
    const bool complete = newline != std::string::npos;
    // A last line without '\n' runs to the end of the text and is marked incomplete.
    std::string line = text.substr(at, complete ? newline - at : std::string::npos);
    at = complete ? newline + 1 : text.size();
    ++line_number;
    // CRLF files read like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank and '#' lines are skipped in the header and among the events alike, so the recorder's
    // opening '#' line costs nothing.
    if (line.empty() || line[0] == '#') continue;
    if (!in_events) {
      const size_t space = line.find(' ');
      const std::string key = line.substr(0, space);
      const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
      // Optional, before high_scores: the start values the controls file set.
      if (key == "settings" && header_line == 6 && rec.header.start == input::StartSettings()) {
        input::StartSettings& s = rec.header.start;
        std::istringstream numbers(value);
        std::string rest;
        numbers >> s.sfx_volume >> s.music_volume >> s.bright_palette >> s.graphic_mode >> s.game_speed;
        // All five numbers must read with nothing left over: four numbers fail, and so does a
        // sixth word.
        const bool whole = numbers && !(numbers >> rest);
        if (!whole || s.sfx_volume < 0 || s.sfx_volume > 4 || s.music_volume < 0 || s.music_volume > 4 ||
            s.bright_palette < 0 || s.bright_palette > 1 || s.graphic_mode < 1 || s.graphic_mode > 2 ||
            (s.game_speed != input::kSlowSpeed && s.game_speed != input::kNormalSpeed))
          return fail("bad settings \"" + value + "\"");
        continue;
      }
      // The header is positional: each line must carry the key kHeaderKeys names next.
      if (key != kHeaderKeys[header_line]) {
        if (header_line == 0) return fail("not a recording (it should start with \"quellmar-recording\")");
        return fail(std::string("expected \"") + kHeaderKeys[header_line] + "\", got \"" + key + "\"");
      }
      uint64_t number = 0;
      switch (header_line) {
        case 0:
          // The format is compared as text, so "01" is refused even though it is the same number.
          if (value != std::to_string(kRecordingFormat))
            return fail("a recording of format \"" + value + "\"; this game plays format " +
                        std::to_string(kRecordingFormat));
          break;
        case 1:
          // Any text up to 100 bytes is taken as the version, even an empty one or one with
          // spaces.
          if (value.size() > 100) return fail("the version is too long");
          rec.header.game_version = value;
          break;
        case 2:
          if (!ParseWholeNumber(value, UINT64_MAX, number)) return fail("bad seed \"" + value + "\"");
          rec.header.seed = number;
          break;
        case 3:
          // display_flags must fit a non-negative int.
          if (!ParseWholeNumber(value, INT32_MAX, number)) return fail("bad display_flags \"" + value + "\"");
          rec.header.display_flags = static_cast<int>(number);
          break;
        case 4:
        case 5:
          if (value != "0" && value != "1") return fail("expected 0 or 1, got \"" + value + "\"");
          (header_line == 4 ? rec.header.autopilot : rec.header.invulnerable) = value == "1";
          break;
        case 6:
          if (!ParseHex(value, rec.header.high_scores)) return fail("bad high_scores (hex digits expected)");
          break;
        case 7:
          // "keys" must stand alone; every line after it is an event.
          if (!value.empty()) return fail("nothing may follow \"keys\"");
          in_events = true;
          break;
      }
      ++header_line;
      continue;
    }
    std::istringstream words(line);
    std::string time_text, verb, arg, extra;
    // Words are split on whitespace; a fourth word lands in extra and makes the line bad.
    words >> time_text >> verb >> arg >> extra;
    // For a line with no line break, this ends reading and keeps what came before, leaving the
    // recording cut. Otherwise ParseRecording fails with the message.
    auto refuse = [&](const std::string& what) {
      // The unfinished last line of a killed run is the cut, not damage.
      if (!complete) {
        --line_number;
        return true;
      }
      return fail(what);
    };
    // After end or exit only a dangling incomplete line may follow, and it is ignored.
    if (ended) {
      if (!complete) break;
      return fail("nothing may follow the end of the recording");
    }
    if (!IsTimeText(time_text)) {
      if (!refuse("expected a time in milliseconds, got \"" + time_text + "\"")) return false;
      break;
    }
    input::KeyEvent event;
    event.time = SecondsOfTimeText(time_text);
    // The negated <= refuses NaN as well. For example, "10000000001" ms is 10000000.001 s, which
    // is past 1e7 s and refused.
    if (!(event.time <= kLongestGameSeconds)) {
      if (!refuse("the time " + time_text.substr(0, 30) + " ms is past the longest game (" +
                  std::to_string(static_cast<long long>(kLongestGameSeconds)) + " s)"))
        return false;
      break;
    }
    // Equal times are allowed, for several events at one wait; the first event may carry any time
    // from 0 up.
    if (event.time < last_time) {
      if (!refuse("events must be in time order")) return false;
      break;
    }
    bool bad = !extra.empty();
    if (verb == "down" || verb == "up") {
      event.kind = verb == "down" ? input::KeyEvent::kDown : input::KeyEvent::kUp;
      event.scan_code = input::ScanCodeOfScriptKey(arg);
      // An unknown key is reported only when the line has no extra word; with one, the "unexpected
      // words" message covers it.
      if (event.scan_code == 0 && !bad) {
        if (!refuse("unknown key \"" + arg + "\"")) return false;
        break;
      }
    } else if (verb == "type") {
      event.kind = input::KeyEvent::kType;
      // "type" needs its character.
      bad = bad || arg.empty();
      event.text = arg;
    } else if (verb == "char") {
      uint64_t code = 0;
      event.kind = input::KeyEvent::kType;
      // Only codes 0 to 255 are accepted; code stays 0 when the number is refused, but bad then
      // rejects the line.
      bad = bad || !ParseWholeNumber(arg, 255, code);
      event.text = std::string(1, static_cast<char>(code));
    } else if (verb == "clock" || verb == "end" || verb == "exit") {
      // clock, end and exit take no argument; only end and exit close the recording.
      bad = bad || !arg.empty();
      if (!bad && verb != "clock") {
        ended = true;
        rec.end = verb == "end" ? RecordingEnd::kEnd : RecordingEnd::kExit;
      }
    } else {
      if (!refuse("expected down, up, type, char, clock, end or exit, got \"" + verb + "\"")) return false;
      break;
    }
    if (bad) {
      if (!refuse("unexpected words in \"" + line + "\"")) return false;
      break;
    }
    // A clock line also moves last_time and end_time, so a cut recording's end_time is its last
    // accepted line's time.
    last_time = event.time;
    rec.end_time = event.time;
    // Only key events are kept as events; an end or exit lives on in rec.end, and clock only in
    // the times.
    if (verb != "clock" && verb != "end" && verb != "exit") rec.events.push_back(event);
  }
  // The keys line was never reached: the error names the line just after the last one read.
  if (!in_events) {
    ++line_number;
    return fail("the recording stops inside its header");
  }
  // out is untouched on every failure.
  out = std::move(rec);
  return true;
}

}  // namespace record
