#include "record/held_frames.h"

#include <algorithm>
#include <vector>

#include "record/snapshot.h"
#include "record/trace.h"

namespace record {
namespace {

struct HeldFrame {
  std::string trace, snapshot;  // empty: no such file open
  bool has_snapshot = false;
};
bool holding = false;
std::vector<HeldFrame> held;

}  // namespace

void HoldFrameLines(bool on) {
  holding = on;
  if (!on) held.clear();
}

bool HoldingFrameLines() { return holding; }

size_t HeldFrames() { return held.size(); }

void HoldTraceLine(std::string line) { held.push_back({std::move(line), "", false}); }

void HoldSnapshotLine(std::string line) {
  if (held.empty() || held.back().has_snapshot) held.push_back({});
  held.back().snapshot = std::move(line);
  held.back().has_snapshot = true;
}

void WriteHeldFrames(size_t count) {
  count = std::min(count, held.size());
  for (size_t i = 0; i < count; ++i) {
    if (!held[i].trace.empty()) WriteTraceLine(held[i].trace);
    if (held[i].has_snapshot) WriteSnapshotLine(held[i].snapshot);
  }
  held.erase(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(count));
}

void DropHeldFrames(size_t from) {
  if (from < held.size()) held.resize(from);
}

}  // namespace record
