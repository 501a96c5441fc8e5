/*
 * Works out how long a wait must sleep so that program time keeps pace with real time, measured
 * from an anchor set on the first call.
 */
#include "platform/real_time_pacer.h"

namespace platform {

double SecondsToSleep(RealTimePacer& pacer, double program_seconds, double real_now) {
  if (!pacer.started) {
    pacer.anchor = real_now - program_seconds;
    pacer.last_yield = real_now;
    pacer.started = true;
  }
  // Unpaced runs still set the anchor and last_yield above, then never sleep.
  if (pacer.unpaced) return 0;
  const double reached = real_now - pacer.anchor;  // the program time the real clock has reached
  // Example: anchor 100, real_now 101.5 and program_seconds 1.2 give reached 1.5, a lag of 0.3
  // over the 0.25 limit, so the anchor moves to 100.3 and play goes on at once.
  if (reached - program_seconds > kMaxLagSeconds) {
    pacer.anchor = real_now - program_seconds;
    return 0;
  }
  // Example: anchor 100, real_now 101.0 and program_seconds 1.2 leave 0.2 seconds to sleep, and
  // last_yield becomes 101.2.
  const double left = program_seconds - reached;
  if (left <= 0) return 0;
  pacer.last_yield = real_now + left;
  return left;
}

bool MustYield(const RealTimePacer& pacer, double real_now) {
  return real_now - pacer.last_yield >= kMaxBusySeconds;
}

void MarkYield(RealTimePacer& pacer, double real_now) { pacer.last_yield = real_now; }

}  // namespace platform
