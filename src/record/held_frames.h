#pragma once
// Network play's rollback: the trace and snapshot lines of frames that are not confirmed yet are
// held back instead of written, then written once their frames are confirmed, or forgotten when
// those frames are played again. Both sides' files then hold confirmed frames only.
#include <cstddef>
#include <string>

namespace record {

// While on, every frame's trace and snapshot lines are held (in the order the frames end).
// Turning it off writes nothing: WriteHeldFrames first.
void HoldFrameLines(bool on);
bool HoldingFrameLines();
// The frames whose lines are held.
size_t HeldFrames();
// Writes the lines of the oldest count held frames to their files, and forgets them.
void WriteHeldFrames(size_t count);
// Forgets the lines of the held frames from the index from on (oldest 0): played again, those
// frames hold new lines.
void DropHeldFrames(size_t from);

// For the trace and the snapshot writers: a frame's line held (a frame's trace line comes first).
void HoldTraceLine(std::string line);
void HoldSnapshotLine(std::string line);

}  // namespace record
