/*
 * Keeps the newest round trips in a deque and answers rank queries by partly sorting a copy.
 */
#include "net/round_trips.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace net {

void RoundTrips::Add(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return;
  samples_.push_back(seconds);
  if (samples_.size() > kKept) samples_.pop_front();
}

// rank is 1-based; callers pass 1..n.
double RoundTrips::Ranked(size_t rank) const {
  std::vector<double> sorted(samples_.begin(), samples_.end());
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(rank - 1), sorted.end());
  return sorted[rank - 1];
}

double RoundTrips::HighPercentile() const {
  const size_t n = samples_.size();
  if (n == 0) return 0;
  // Nearest rank: the smallest sample with at least 90 % of them at or below it.
  size_t rank = (9 * n + 9) / 10;
  if (n >= 4) rank = std::min(rank, n - 1);
  return Ranked(rank);
}

double RoundTrips::Median() const {
  const size_t n = samples_.size();
  return n == 0 ? 0 : Ranked((n + 1) / 2);
}

}  // namespace net
