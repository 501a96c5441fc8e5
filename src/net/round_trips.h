#pragma once
// The round trips measured during a network game, the recent ones kept: what the input delay
// follows. A high percentile rather than the worst, so that one lost or late ping moves nothing.
#include <cstddef>
#include <deque>

namespace net {

class RoundTrips {
 public:
  // Samples kept: the newest this many (a few seconds at a few pings a second).
  static constexpr size_t kKept = 24;

  // A measured round trip, seconds (negative or not finite: ignored). The oldest goes past kKept.
  void Add(double seconds);
  // How many are kept.
  size_t Count() const { return samples_.size(); }
  // The 90th percentile of the kept samples (the nearest rank), but never the single worst once
  // four or more are kept; 0 without samples.
  double HighPercentile() const;
  // The median of the kept samples (the lower middle of an even count); 0 without samples.
  double Median() const;

 private:
  // The sample of the given 1-based rank, smallest first.
  double Ranked(size_t rank) const;
  std::deque<double> samples_;
};

}  // namespace net
