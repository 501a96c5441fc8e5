#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace platform {
namespace {

bool virtual_clock = false;
double virtual_now = 0;
std::chrono::steady_clock::time_point real_start = std::chrono::steady_clock::now();
TickHandler tick_handler = nullptr;
ClockPacer pacer = nullptr;
// How late the system's sleeps typically wake up, learnt while the game runs (a running average,
// each sample capped at 2 ms so that a rare long delay on a busy machine does not keep the spin
// long for seconds afterwards).
double wake_lateness = 0.0001;

void Tick() {
  if (tick_handler) tick_handler();
}

void Pace() {
  if (pacer) pacer(virtual_now);
}

}  // namespace

double Now() {
  if (virtual_clock) return virtual_now;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start).count();
}

void WaitUntil(double t) {
  if (virtual_clock) {
    if (virtual_now < t) virtual_now = t;
    Pace();
    Tick();
    return;
  }
  Tick();
  for (;;) {
    const double now = Now();
    const double left = t - now;
    if (left <= 0) return;
    // Sleep until just before the deadline, then spin the rest: exact pacing with a resting CPU.
    // The spin only reads the clock (no events, no system calls) and covers the typical lateness
    // of a wake-up plus 50 us, at most 0.5 ms: a fixed 2 ms would cost 6 % of a core at 33 frames
    // a second, to guard against delays that a frame's half-millisecond tolerance absorbs anyway.
    const double margin = std::clamp(wake_lateness + 0.00005, 0.0001, 0.0005);
    if (left <= margin) {
      while (Now() < t) {
      }
      return;
    }
    const double wake = t - margin;
    std::this_thread::sleep_for(std::chrono::duration<double>(wake - now));
    const double late = std::min(Now() - wake, 0.002);
    wake_lateness = 0.95 * wake_lateness + 0.05 * late;
    Tick();
  }
}

void SleepMs(int ms) {
  if (ms < 0) ms = 0;
  if (virtual_clock) {
    virtual_now += ms / 1000.0;
    Pace();
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  Tick();
}

void UseVirtualClock(bool is_virtual) {
  virtual_clock = is_virtual;
  virtual_now = 0;
  real_start = std::chrono::steady_clock::now();
#ifdef __linux__
  // Linux lets a sleep end up to 50 us late by default, to merge wake-ups; the frame pacing would
  // rather wake on time and spin less.
  if (!is_virtual) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

bool ClockIsVirtual() { return virtual_clock; }

void SetTickHandler(TickHandler handler) { tick_handler = handler; }

void SetClockPacer(ClockPacer p) { pacer = p; }

void SetVirtualClock(double seconds) { virtual_now = seconds; }

void SetClock(double seconds) {
  if (virtual_clock) {
    virtual_now = seconds;
    return;
  }
  real_start =
      std::chrono::steady_clock::now() -
      std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace platform
