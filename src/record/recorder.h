#pragma once
// The recorder: writes a run as it goes (--record FILE, and data/last.rec for every window run),
// each line flushed, so a killed run leaves a recording up to that moment.
#include <string>

#include "record/recording_file.h"

namespace record {

// Opens a file the recording will go to (at most two: --record's and data/last.rec). False when
// it cannot be written.
bool OpenRecordingFile(const std::string& path);
// Keeps data/last.rec for a window run: the one before becomes data/last-1.rec. A data folder
// that cannot be written just means no recording.
void OpenLastGameRecording();
// Writes the header to every open file and starts taking down every applied key event; nothing
// when no file is open. Call once the settings are read, before the first wait.
void StartRecording(const RecordingHeader& header);
// Writes the last line: "end" when the run stops at a wait's end (window closed, time up),
// "exit" when the game ended itself, then closes the files. Called by the shutdown.
void FinishRecording(bool at_wait_end);
// True while a recording is being written.
bool IsRecording();

}  // namespace record
