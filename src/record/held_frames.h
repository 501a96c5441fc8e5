#pragma once
// Network play's rollback: the trace and snapshot lines of frames that are not confirmed yet are
// held back instead of written, then written once their frames are confirmed, or forgotten when
// those frames are played again. Both sides' files then hold confirmed frames only.
#include <cstddef>
#include <string>

namespace record {

// While on, every frame's recording, trace and snapshot lines are held (in the order the frames
// end). Turning it off forgets the frames held (WriteHeldFrames first) and writes the recording
// lines of the frame in progress, which goes on unheld.
void HoldFrameLines(bool on);
bool HoldingFrameLines();
// The frames whose lines are held.
size_t HeldFrames();
// Writes the lines of the oldest count held frames to their files, and forgets them.
void WriteHeldFrames(size_t count);
// Forgets the lines of the held frames from the index from on (oldest 0), and those of the frame
// in progress: played again, those frames hold new lines.
void DropHeldFrames(size_t from);

// For the writers: a recording line of the frame in progress, its trace line, and its end (with
// its snapshot line when a snapshot is written), which the snapshot writer tells for every frame.
void HoldRecordingLine(const std::string& line);
void HoldTraceLine(std::string line);
void EndHeldFrame(const std::string* snapshot_line);

}  // namespace record
