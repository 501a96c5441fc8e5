#pragma once
// --trace FILE: one JSON object per line for every frame of play, for tests and debugging.
#include <string>

namespace record {

// Opens (and empties) the trace file and restarts the frame count; false when it cannot be
// written. Called at start-up when --trace is given.
bool OpenTrace(const std::string& path);
// Closes the trace file (the program's exit also flushes it).
void CloseTrace();
// Appends the line of the frame of play that has just ended; nothing when no trace is open.
void WriteTraceFrame();

}  // namespace record
