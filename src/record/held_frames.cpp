/*
 * Keeps each frame's recording, trace and snapshot lines in memory while holding is on. The
 * writers fill the frame in progress, EndHeldFrame moves it onto the queue of held frames,
 * WriteHeldFrames sends the oldest ones to their files, and DropHeldFrames forgets a tail of the
 * queue so those frames can be played again.
 */
#include "record/held_frames.h"

#include <algorithm>
#include <vector>

#include "record/recorder.h"
#include "record/snapshot.h"
#include "record/trace.h"

namespace record {
namespace {

// One frame's lines: the recording's (of the waits that ended it), its trace and snapshot lines.
struct HeldFrame {
  std::string recording;
  std::string trace, snapshot;
  bool has_trace = false, has_snapshot = false;
};
bool holding = false;
std::vector<HeldFrame> held;
HeldFrame pending;  // the frame being played

}  // namespace

void HoldFrameLines(bool on) {
  // Only the recording lines of the unfinished frame are written before pending is reset.
  if (!on) WriteRecordingLines(pending.recording);  // the frame in progress goes on unheld
  holding = on;
  pending = HeldFrame{};
  if (!on) held.clear();
}

bool HoldingFrameLines() { return holding; }

size_t HeldFrames() { return held.size(); }

// Appended, since several waits can end one frame; the trace and snapshot keep only the last line
// given.
void HoldRecordingLine(const std::string& line) { pending.recording += line; }

void HoldTraceLine(std::string line) {
  pending.trace = std::move(line);
  pending.has_trace = true;
}

void EndHeldFrame(const std::string* snapshot_line) {
  if (snapshot_line) {
    pending.snapshot = *snapshot_line;
    pending.has_snapshot = true;
  }
  // Moved, then reset, so the next frame starts with empty lines and both flags false.
  held.push_back(std::move(pending));
  pending = HeldFrame{};
}

void WriteHeldFrames(size_t count) {
  count = std::min(count, held.size());
  for (size_t i = 0; i < count; ++i) {
    WriteRecordingLines(held[i].recording);
    if (held[i].has_trace) WriteTraceLine(held[i].trace);
    if (held[i].has_snapshot) WriteSnapshotLine(held[i].snapshot);
  }
  // Erased after the loop so the indices stay valid; count was clamped first, so asking for 5 of 3
  // held frames writes and erases 3.
  held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(count));
}

void DropHeldFrames(size_t from) {
  if (from < held.size()) held.resize(from);
  pending = HeldFrame{};
}

}  // namespace record
