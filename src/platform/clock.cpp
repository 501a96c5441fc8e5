#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "platform/platform.h"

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
ClockPacer pacer = nullptr;
// The clock observers, in the order they run.
std::vector<std::pair<ClockObserver*, WaitEndStep>> observers;
bool in_wait_end = false;
bool observers_stopped = false;
// How late the system's sleeps typically wake up, learnt while the game runs (a running average,
// each sample capped at 2 ms so that a rare long delay on a busy machine does not keep the spin
// long for seconds afterwards).
double wake_lateness = 0.0001;
// Behind the real clock by more than this, the game gives up the lost time instead of hurrying.
constexpr double kStallSeconds = 0.25;
// Window events are collected at least this often during a long sleep.
constexpr double kPumpSlice = 0.05;
// The idle task runs this often during a sleep.
constexpr double kIdleSlice = 0.002;
RealTimeIdle real_time_idle = nullptr;
Steady::time_point last_pump = Steady::now();

double SinceAnchor() { return std::chrono::duration<double>(Steady::now() - anchor).count(); }

// The end of every wait: each observer, in order. A copy, so that an observer may take itself
// (or another) out meanwhile; one taken out before its turn does not run.
void Tick() {
  if (observers_stopped) return;
  in_wait_end = true;
  const auto running = observers;
  for (const auto& entry : running) {
    if (observers_stopped) break;
    ClockObserver* observer = entry.first;
    const bool still_in =
        std::any_of(observers.begin(), observers.end(), [&](const auto& o) { return o.first == observer; });
    if (still_in) observer->WaitEnded(now);
  }
  in_wait_end = false;
}

// While a window wait sleeps: the window keeps answering its system.
void Pump() { PumpWindow(); }

WaitGate wait_gate = nullptr;
bool resimulating = false;
ResimulatedWaitEnd resimulated_wait_end = nullptr;

// A re-simulated wait: the clock moves on, the re-simulation's wait end runs, nothing else.
bool ResimulatedWait(double t) {
  if (!resimulating) return false;
  if (now < t) now = t;
  if (resimulated_wait_end) resimulated_wait_end(now);
  return true;
}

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
    const double wake = std::min(t - margin, real + (real_time_idle ? kIdleSlice : kPumpSlice));
    std::this_thread::sleep_for(std::chrono::duration<double>(wake - real));
    const double woke = SinceAnchor();
    if (exact && wake == t - margin) {
      const double late = std::min(woke - wake, 0.002);
      wake_lateness = 0.95 * wake_lateness + 0.05 * late;
    } else {
      if (real_time_idle) real_time_idle();
      if (!real_time_idle || std::chrono::duration<double>(Steady::now() - last_pump).count() >= kPumpSlice) {
        last_pump = Steady::now();
        Pump();
      }
    }
  }
}

}  // namespace

double Now() { return now; }

void WaitUntil(double t) {
  if (ResimulatedWait(t)) return;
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
  if (ResimulatedWait(now + ms / 1000.0)) return;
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

void AddClockObserver(ClockObserver* observer, WaitEndStep step) {
  if (!observer) return;
  for (const auto& o : observers)
    if (o.first == observer) return;
  // After every observer of this step and the ones before it.
  auto at = std::find_if(observers.begin(), observers.end(), [&](const auto& o) { return o.second > step; });
  observers.insert(at, {observer, step});
}

void RemoveClockObserver(ClockObserver* observer) {
  std::erase_if(observers, [&](const auto& o) { return o.first == observer; });
}

bool InWaitEnd() { return in_wait_end; }

void StopClockObservers() { observers_stopped = true; }

void ResetClockHooks() {
  observers.clear();
  observers_stopped = false;
  in_wait_end = false;
  wait_gate = nullptr;
  pacer = nullptr;
  real_time_idle = nullptr;
  resimulating = false;
  resimulated_wait_end = nullptr;
}

void SetRealTimeIdle(RealTimeIdle idle) { real_time_idle = idle; }

void SetClockPacer(ClockPacer p) { pacer = p; }

void SetWaitGate(WaitGate gate) { wait_gate = gate; }

double ScheduledNow() { return virtual_clock ? now : SinceAnchor(); }

void HoldRealTime(double seconds) {
  if (virtual_clock || !(seconds > 0)) return;
  anchor += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
}

void SetResimulating(bool on, ResimulatedWaitEnd wait_end) {
  resimulating = on;
  resimulated_wait_end = on ? wait_end : nullptr;
}

bool Resimulating() { return resimulating; }

long long ClockStalls() { return stalls; }

double RealSeconds() { return std::chrono::duration<double>(Steady::now() - real_start).count(); }

void SetVirtualClock(double seconds) { now = seconds; }

void SetClock(double seconds) {
  now = seconds;
  anchor =
      Steady::now() - std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace platform
