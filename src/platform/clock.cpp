#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {
namespace {

using Steady = std::chrono::steady_clock;

bool virtual_clock = true;
double now = 0;
// The real moment at which the program clock read 0 (moved on by stalls).
Steady::time_point anchor = Steady::now();
Steady::time_point real_start = Steady::now();
long long stalls = 0;
bool first_wait = true;
TickHandler tick_handler = nullptr;
PumpHandler pump_handler = nullptr;
ClockPacer pacer = nullptr;
// How late the system's sleeps typically wake up, learnt while the game runs (a running average,
// each sample capped at 2 ms so that a rare long delay on a busy machine does not keep the spin
// long for seconds afterwards).
double wake_lateness = 0.0001;
// Behind the real clock by more than this, the game gives up the lost time instead of hurrying.
constexpr double kStallSeconds = 0.25;
// Window events are collected at least this often during a long sleep.
constexpr double kPumpSlice = 0.05;

double SinceAnchor() { return std::chrono::duration<double>(Steady::now() - anchor).count(); }

void Tick() {
  if (tick_handler) tick_handler();
}

void Pump() {
  if (pump_handler) pump_handler();
}

WaitGate wait_gate = nullptr;

// Holds the clock before it moves to target for as long as the gate says no, keeping the window
// answering; the gate itself rests a little each time it is asked.
void HoldAtGate(double target) {
  if (!wait_gate) return;
  while (!wait_gate(target)) Pump();
}

// The browser's virtual clock waits for its real clock through the pacer.
void Pace() {
  if (pacer) pacer(now);
}

// Sleeps until the real clock reaches the program clock's moment t. Frame pacing (exact) sleeps
// until just before it, then spins the rest: exact pacing with a resting CPU. The spin only reads
// the clock and covers the typical lateness of a wake-up plus 50 us, at most 0.5 ms. The short
// sleeps between frames only sleep: the next frame's wait makes good any lateness.
void FollowRealClock(double t, bool exact) {
  const double behind = SinceAnchor() - t;
  // The start-up before the first wait (loading the art) is no stall: the game starts from there.
  if (behind > kStallSeconds || (first_wait && behind > 0)) {
    anchor += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(behind));
    if (!first_wait) ++stalls;
    first_wait = false;
    return;
  }
  first_wait = false;
  for (;;) {
    const double real = SinceAnchor();
    const double left = t - real;
    if (left <= 0) return;
    const double margin = exact ? std::clamp(wake_lateness + 0.00005, 0.0001, 0.0005) : 0;
    if (exact && left <= margin) {
      while (SinceAnchor() < t) {
      }
      return;
    }
    const double wake = std::min(t - margin, real + kPumpSlice);
    std::this_thread::sleep_for(std::chrono::duration<double>(wake - real));
    const double woke = SinceAnchor();
    if (exact && wake == t - margin) {
      const double late = std::min(woke - wake, 0.002);
      wake_lateness = 0.95 * wake_lateness + 0.05 * late;
    } else {
      Pump();
    }
  }
}

}  // namespace

double Now() { return now; }

void WaitUntil(double t) {
  HoldAtGate(std::max(now, t));
  if (now < t) now = t;
  if (!virtual_clock)
    FollowRealClock(now, true);
  else
    Pace();
  Tick();
}

void SleepMs(int ms) {
  if (ms < 0) ms = 0;
  HoldAtGate(now + ms / 1000.0);
  now += ms / 1000.0;
  if (!virtual_clock)
    FollowRealClock(now, false);
  else
    Pace();
  Tick();
}

void UseVirtualClock(bool is_virtual) {
  virtual_clock = is_virtual;
  now = 0;
  stalls = 0;
  first_wait = true;
  anchor = real_start = Steady::now();
#ifdef __linux__
  // Linux lets a sleep end up to 50 us late by default, to merge wake-ups; the frame pacing would
  // rather wake on time and spin less.
  if (!is_virtual) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

bool ClockIsVirtual() { return virtual_clock; }

void SetTickHandler(TickHandler handler) { tick_handler = handler; }

void SetPumpHandler(PumpHandler handler) { pump_handler = handler; }

void SetClockPacer(ClockPacer p) { pacer = p; }

void SetWaitGate(WaitGate gate) { wait_gate = gate; }

long long ClockStalls() { return stalls; }

double RealSeconds() { return std::chrono::duration<double>(Steady::now() - real_start).count(); }

void SetVirtualClock(double seconds) { now = seconds; }

void SetClock(double seconds) {
  now = seconds;
  anchor =
      Steady::now() - std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace platform
