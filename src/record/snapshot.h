#pragma once
// --snapshot FILE: the whole state of play as one JSON object per line, written at the same moments
// as the trace; and the way back: play restored from such a line (--replay-from).
#include <string>
#include <vector>

namespace record {

// Opens (and empties) the snapshot file; false when it cannot be written. Called at start-up when
// --snapshot is given.
bool OpenSnapshot(const std::string& path);
// Closes the snapshot file (the program's exit also flushes it). Returns the errno of the first
// write, flush or close that failed since it was opened, or 0. A line that cannot be written
// closes the file and ends the program (platform::RequestQuit).
int CloseSnapshot();
// Notes the keys held as a frame of play begins; the game loop calls it first thing in every frame.
void NoteFrameStartKeys();
// Counts the frame of play that has just ended and, when a file is open, appends its line; the
// game loop calls it wherever it writes the trace line.
void WriteSnapshotFrame();
// Writes a line held back (network play's rollback) as it is, its newline added; nothing when no
// snapshot file is open.
void WriteSnapshotLine(const std::string& line);
// Told the number of every frame of play as it is counted (network play compares the state of
// play every second). Null: none.
using FrameListener = void (*)(long long frame);
void SetFrameListener(FrameListener listener);
// The frame count and the keys held as that frame began, as network play saves them with a frame
// and puts them back.
struct FrameCount {
  long long frame = 0;
  std::vector<int> start_keys;
};
FrameCount CurrentFrameCount();
void RestoreFrameCount(const FrameCount& count);
// The line (without newline) of the frame counted last, from the state as it stands now.
std::string SnapshotLine();
// Restores what a line records: the frame count and its start keys, the globals, the per-player
// arrays, every table, the random state and the clock (the keyboard is left alone). All or
// nothing: a damaged line changes nothing and error gets a one-line reason.
bool RestoreSnapshot(const std::string& line, std::string& error);
// Checks a line exactly as RestoreSnapshot does, changing nothing.
bool CheckSnapshot(const std::string& line, std::string& error);

}  // namespace record
