#pragma once
// Keeping the two sides of a network game level in real time. Each side measures how far its clock
// runs ahead of the other's (from the clock stamps of the pings); the side ahead slows its real-time
// pacing a little every frame until both are within a fraction of a frame of each other. Only the
// pacing moves: the program clock and what happens on it are the same whatever this says.
#include <cstddef>
#include <deque>

namespace net {

// One exchange of pings, every stamp on the real-time schedule of the side that took it (seconds):
// this side sent at sent and took the answer at back; the other side took the ping at came and
// answered at answered, on its own schedule.
struct ClockExchange {
  double sent = 0, came = 0, answered = 0, back = 0;
};
// How far this side runs ahead of the other (negative: behind), taking the way there to last as
// long as the way back.
double AheadOf(const ClockExchange& exchange);
// The round trip of the exchange, the other side's time between taking the ping and answering it
// left out.
double RoundTripOf(const ClockExchange& exchange);

class TimeSync {
 public:
  // Estimates kept (the newest) and needed before any pacing changes.
  static constexpr size_t kKept = 9;
  static constexpr size_t kNeeded = 3;
  // Slowing starts when this side is ahead by more than kStartShare of a frame and goes on until
  // it is within kLevelShare of one; never more than kMostShare of a frame a frame. The side even
  // a little ahead is the one that waits whenever a packet comes late: level is worth keeping.
  static constexpr double kStartShare = 0.25;
  static constexpr double kLevelShare = 0.08;
  static constexpr double kMostShare = 0.125;

  // Another estimate of how far this side runs ahead (seconds; not finite: ignored).
  void Add(double ahead);
  // The current estimate: the median of the kept ones, less what was held since each; 0 without
  // enough of them.
  double Ahead() const;
  // Once a frame: the real time (seconds) to hold this side's pacing back by this frame, 0 when
  // it need not slow. The caller holds it; the estimates count it as held.
  double HoldThisFrame(double frame_period);

 private:
  std::deque<double> ahead_;
  bool slowing_ = false;
};

}  // namespace net
