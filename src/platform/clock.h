#pragma once
// The program clock and all waiting. Window mode: the real clock. Headless mode: a virtual clock
// that starts at 0 and advances only through WaitUntil and SleepMs.
#include <cstdint>

namespace platform {

// Seconds since the program started, sub-millisecond resolution.
double Now();
// Waits until Now() >= t, handling window events and the key script meanwhile.
void WaitUntil(double t);
// Sleeps ms milliseconds, handling window events and the key script meanwhile.
void SleepMs(int ms);

// Chooses the clock: virtual (headless) or real. Resets it to 0.
void UseVirtualClock(bool is_virtual);
bool ClockIsVirtual();

// Game time (the browser): with a pacer set, the virtual clock also holds each wait until the pacer
// returns, which it does once a real clock has reached the program clock. Null: no pacer.
using ClockPacer = void (*)(double program_seconds);
void SetClockPacer(ClockPacer pacer);

// A handler run whenever the clock moves (window events, script keys, the quit-after limit).
using TickHandler = void (*)();
void SetTickHandler(TickHandler handler);

}  // namespace platform

namespace platform {
// Sets the virtual clock (a replay resumed at a recorded moment).
void SetVirtualClock(double seconds);
// Sets the program clock, virtual or real, so that Now() reads seconds from here on (play resumed
// at a recorded moment, in either mode).
void SetClock(double seconds);
}  // namespace platform
