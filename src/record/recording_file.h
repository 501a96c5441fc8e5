#pragma once
// The recording file: a header with everything a run starts from (format and game version, seed,
// settings, switches, the high-score table) and then every key event with its program time, one
// a line, in the key-script format with fractions of a millisecond:
//
//   quellmar-recording 1
//   version 0.1
//   seed 42
//   display_flags 0
//   autopilot 0
//   invulnerable 0
//   high_scores 8e9ae4...   (the table's file as the game writes it, in hex)
//   keys
//   10031.303 down Enter
//   10131.303 up Enter
//   12000 type A            (a typed character, printable and not a space)
//   12033.5 char 32         (any other typed character, by its code)
//   13000 clock             (nothing happened for a second: shows how far a cut recording goes)
//   25000 end               (the run ended at that wait: window closed, time up, Esc Esc)
//   25000 exit              (the game ended itself there: EXIT in the menu)
#include <cstdint>
#include <string>
#include <vector>

#include "input/controls.h"
#include "input/key_events.h"

namespace record {

constexpr int kRecordingFormat = 1;

struct RecordingHeader {
  std::string game_version;
  uint64_t seed = 0;
  int display_flags = 0;
  bool autopilot = false;
  bool invulnerable = false;
  // The options screen's start values when the controls file changed them (all set), else all -1;
  // a "settings" line only in the first case, so a game's own start reads as it always did.
  input::StartSettings start;
  std::vector<uint8_t> high_scores;  // the high-score file's bytes
};

// How a recording ends: the run stopped at a wait (end), the game left by itself (exit), or the
// file stops short (cut: the program was killed or crashed).
enum class RecordingEnd { kEnd, kExit, kCut };

struct Recording {
  RecordingHeader header;
  std::vector<input::KeyEvent> events;
  RecordingEnd end = RecordingEnd::kCut;
  double end_time = 0;  // the end or exit line's time, or the last line's time when cut
};

// The header's lines, ending with "keys".
std::string HeaderText(const RecordingHeader& header);
// The shortest millisecond text whose value (as ParseRecording reads it) is above after and at
// most now: an event written with it is applied by a replay at the very wait it was recorded in.
std::string TimeText(double now, double after);
// Seconds from a millisecond text of digits with an optional fraction (the reader's own rule).
double SecondsOfTimeText(const std::string& text);
// One event's line without its time ("down Enter", "type A", "char 32"); one per character.
std::vector<std::string> EventLines(const input::KeyEvent& event);

// Reads a whole recording (a leading UTF-8 byte order mark is skipped). On a fault returns false
// with "line N: what is wrong"; a time past 10^7 s (no game lasts that long) is one. A last line
// without its line break that does not read is the cut of a killed run and is left out.
bool ParseRecording(const std::string& text, Recording& out, std::string& error);

}  // namespace record
