#pragma once
// --trace FILE: one JSON object per line for every frame of play, for tests and debugging.
#include <string>

namespace record {

// Opens (and empties) the trace file and restarts the frame count; false when it cannot be
// written. Called at start-up when --trace is given.
bool OpenTrace(const std::string& path);
// Closes the trace file (the program's exit also flushes it). Returns the errno of the first
// write, flush or close that failed since it was opened, or 0.
int CloseTrace();
// Appends the line of the frame of play that has just ended; nothing when no trace is open. A
// line that cannot be written closes the trace and ends the program (platform::RequestQuit);
// CloseTrace then gives the error.
void WriteTraceFrame();
// Writes a line held back (network play's rollback) as it is, its newline added; nothing when no
// trace is open.
void WriteTraceLine(const std::string& line);
// Frames traced so far, and the count set back (network play restoring a saved frame).
long long TracedFrames();
void SetTracedFrames(long long frames);

}  // namespace record
