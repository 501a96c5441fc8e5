#pragma once
// Game time on a real clock: the program clock advances only through the waits (as headless), and
// each wait is held until the real clock reaches it. The browser build paces its waits with this;
// the arithmetic is here, free of any platform, so it can be tested anywhere.
namespace platform {

struct RealTimePacer {
  double anchor = 0;      // the real time (seconds) at which the program clock read 0
  double last_yield = 0;  // the real time of the last sleep, however short
  bool started = false;
  bool unpaced = false;  // run as fast as possible (tests): never hold a wait, only yield
};

// Longest the real clock may run ahead of the program clock: a longer stall (a hidden tab, a slow
// frame, the debugger) moves the anchor instead, so play resumes at its normal pace rather than
// racing through the lost time.
constexpr double kMaxLagSeconds = 0.25;
// Longest the program may keep the host waiting without a sleep, so that it can draw the page and
// deliver the keys even while the program clock catches up with a late real clock.
constexpr double kMaxBusySeconds = 0.05;

// The seconds to sleep before the program clock may read program_seconds, given the real clock now
// (0: go on at once). Starts the anchor on its first call; moves it after a stall longer than
// kMaxLagSeconds. A positive result also marks a yield.
double SecondsToSleep(RealTimePacer& pacer, double program_seconds, double real_now);
// True when the program has run kMaxBusySeconds without sleeping; the caller then yields briefly
// (a zero-length sleep) and calls MarkYield.
bool MustYield(const RealTimePacer& pacer, double real_now);
void MarkYield(RealTimePacer& pacer, double real_now);

}  // namespace platform
