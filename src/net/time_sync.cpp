#include "net/time_sync.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace net {

double AheadOf(const ClockExchange& e) {
  // This side's moment halfway through its wait, against the other side's halfway through its own.
  return (e.sent + e.back) / 2 - (e.came + e.answered) / 2;
}

double RoundTripOf(const ClockExchange& e) {
  return std::max(0.0, (e.back - e.sent) - (e.answered - e.came));
}

void TimeSync::Add(double ahead) {
  if (!std::isfinite(ahead)) return;
  ahead_.push_back(ahead);
  if (ahead_.size() > kKept) ahead_.pop_front();
}

double TimeSync::Ahead() const {
  if (ahead_.size() < kNeeded) return 0;
  std::vector<double> sorted(ahead_.begin(), ahead_.end());
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return *middle;
}

double TimeSync::HoldThisFrame(double frame_period) {
  const double ahead = Ahead();
  if (ahead > kStartShare * frame_period) slowing_ = true;
  if (ahead <= kLevelShare * frame_period) slowing_ = false;
  if (!slowing_) return 0;
  const double hold = std::min(kMostShare * frame_period, ahead - kLevelShare * frame_period / 2);
  if (hold <= 0) return 0;
  // Every estimate was taken before this hold: this side is that much less ahead now.
  for (double& a : ahead_) a -= hold;
  return hold;
}

}  // namespace net
