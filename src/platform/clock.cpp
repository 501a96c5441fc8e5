#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform {
namespace {

bool virtual_clock = false;
double virtual_now = 0;
std::chrono::steady_clock::time_point real_start = std::chrono::steady_clock::now();
TickHandler tick_handler = nullptr;
// How late the system's sleeps wake up, learnt while the game runs: the spin before a deadline
// covers only that much. It rises at once after a late wake and shrinks slowly.
double wake_lateness = 0.001;

void Tick() {
  if (tick_handler) tick_handler();
}

}  // namespace

double Now() {
  if (virtual_clock) return virtual_now;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - real_start).count();
}

void WaitUntil(double t) {
  if (virtual_clock) {
    if (virtual_now < t) virtual_now = t;
    Tick();
    return;
  }
  Tick();
  for (;;) {
    const double now = Now();
    const double left = t - now;
    if (left <= 0) return;
    // Sleep until just before the deadline, then spin the rest: exact pacing with a resting CPU.
    // The spin only reads the clock (no events, no system calls), and is kept as short as the
    // system's wake-ups allow: between 0.2 and 2 ms.
    const double margin = std::clamp(1.5 * wake_lateness + 0.0001, 0.0002, 0.002);
    if (left <= margin) {
      while (Now() < t) {
      }
      return;
    }
    const double wake = t - margin;
    std::this_thread::sleep_for(std::chrono::duration<double>(wake - now));
    const double late = Now() - wake;
    wake_lateness = late > wake_lateness ? late : 0.98 * wake_lateness + 0.02 * late;
    Tick();
  }
}

void SleepMs(int ms) {
  if (ms < 0) ms = 0;
  if (virtual_clock) {
    virtual_now += ms / 1000.0;
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  Tick();
}

void UseVirtualClock(bool is_virtual) {
  virtual_clock = is_virtual;
  virtual_now = 0;
  real_start = std::chrono::steady_clock::now();
}

bool ClockIsVirtual() { return virtual_clock; }

void SetTickHandler(TickHandler handler) { tick_handler = handler; }

void SetVirtualClock(double seconds) { virtual_now = seconds; }

void SetClock(double seconds) {
  if (virtual_clock) {
    virtual_now = seconds;
    return;
  }
  real_start = std::chrono::steady_clock::now() -
               std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

}  // namespace platform
