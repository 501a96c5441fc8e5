#include "net/input_delay.h"

#include <algorithm>
#include <cmath>

namespace net {

int ChooseInputDelay(double round_trip, double frame_period, int rollback_frames) {
  if (!std::isfinite(round_trip) || round_trip < 0) round_trip = 0;
  const double way_there = std::max(0.0, round_trip / 2 - kUnseenWait);
  double frames = 1 + std::ceil(way_there / frame_period);
  if (rollback_frames > 0) {
    // Two frames beyond a LAN spare most rollbacks; the rest of the way is rolled back over.
    const double least = round_trip < frame_period ? 1 : 2;
    frames = std::max(least, frames - rollback_frames);
  }
  return static_cast<int>(std::clamp(frames, double{kMinDelayFrames}, double{kMaxDelayFrames}));
}

int DelayFollower::Follow(int wanted) {
  wanted = std::clamp(wanted, kMinDelayFrames, kMaxDelayFrames);
  if (wanted >= current_) {
    current_ = wanted;
    lower_for_ = 0;
    return current_;
  }
  lower_most_ = lower_for_ == 0 ? wanted : std::max(lower_most_, wanted);
  if (++lower_for_ >= kSettleFrames) {
    current_ = lower_most_;
    lower_for_ = 0;
  }
  return current_;
}

}  // namespace net
