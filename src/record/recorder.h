#pragma once
// The recorder: writes a run as it goes (--record FILE, and data/last.rec for every window run),
// each line flushed, so a killed run leaves a recording up to that moment.
#include <string>

#include "record/recording_file.h"

namespace record {

// Opens --record's file through the safe output path (never blocking, never through a link).
// False with errno set when it cannot be written.
bool OpenRecordingFile(const std::string& path);
// Keeps data/last.rec for a window run: the one before becomes data/last-1.rec. When that move
// fails (last-1.rec a folder, the folder read-only) or something other than a regular file stands
// at last.rec, it stays as it was and one line says the game is not kept; the game plays on. A
// failed write later stops only this file, with one line.
void OpenLastGameRecording();
// Writes the header to every open file and starts taking down every applied key event; nothing
// when no file is open. Call once the settings are read, before the first wait.
void StartRecording(const RecordingHeader& header);
// Writes the last line: "end" when the run stops at a wait's end (window closed, time up),
// "exit" when the game ended itself, then closes the files. Called by the shutdown. Returns the
// errno of --record's first failed write or close (a failed write also ends the run at the wait
// where it happened), or 0.
int FinishRecording(bool at_wait_end);

// The recorder's own clock (the waits it has seen), as network play's rollback saves it with a
// frame and puts it back.
struct RecorderClock {
  double this_wait = -1, last_wait = -1, last_line = 0;
};
RecorderClock CurrentRecorderClock();
void RestoreRecorderClock(const RecorderClock& clock);
// The end of a wait played again (rollback), where the clock observers do not run: the
// recorder's clock line as at any wait's end.
void RecorderWaitEnded(double now);
// Writes lines held back (rollback) as they are.
void WriteRecordingLines(const std::string& lines);

// Network play hands a running game's recording to a guest that joins it. What the recording
// holds so far (header and lines), as written; empty when nothing is recorded.
const std::string& RecordingSoFar();
// The guest: its files hold text instead of what they held (its own header), and the recording
// goes on after it. Nothing when no file is open.
void TakeUpRecording(const std::string& text);

}  // namespace record
