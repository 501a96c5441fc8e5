#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace platform {
namespace {

bool virtual_clock = false;
double virtual_now = 0;
std::chrono::steady_clock::time_point real_start = std::chrono::steady_clock::now();
TickHandler tick_handler = nullptr;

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
  for (;;) {
    Tick();
    const double left = t - Now();
    if (left <= 0) return;
    // Sleep until about 2 ms before the deadline, then spin: exact pacing with a resting CPU.
    if (left > 0.002)
      std::this_thread::sleep_for(std::chrono::duration<double>(left - 0.002));
    else
      std::this_thread::yield();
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
