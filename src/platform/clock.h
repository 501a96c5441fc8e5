#pragma once
// The program clock and all waiting. The clock advances only through WaitUntil and SleepMs, by
// exactly what they ask, in both modes. Headless: instantly (a virtual clock). Window: each wait
// also sleeps until the real clock reaches that moment, counted from an anchor; a machine that
// falls behind by more than a quarter of a second moves the anchor instead of racing to catch up,
// so the game slows down evenly and never skips time.
#include <cstdint>

namespace platform {

// Seconds of program clock since the program started.
double Now();
// Moves the clock to t (when later than now), waits for the real clock in a window, then runs
// the tick handler once (window events, key events, the quit-after limit).
void WaitUntil(double t);
// Moves the clock on by ms milliseconds, waits for the real clock in a window, then runs the tick
// handler once.
void SleepMs(int ms);

// Chooses the clock: virtual (headless) or paced by the real clock (window). Resets it to 0.
void UseVirtualClock(bool is_virtual);
bool ClockIsVirtual();

// Game time (the browser): with a pacer set, the virtual clock also holds each wait until the pacer
// returns, which it does once a real clock has reached the program clock. Null: no pacer.
using ClockPacer = void (*)(double program_seconds);
void SetClockPacer(ClockPacer pacer);

// A handler run once at the end of every wait (window events, key events, the quit-after limit).
using TickHandler = void (*)();
void SetTickHandler(TickHandler handler);
// A handler run now and then while a window wait sleeps, to keep the window answering its
// system (it only collects events; they take effect when the wait ends). Null: none.
using PumpHandler = void (*)();
void SetPumpHandler(PumpHandler handler);

// A gate the clock must pass before it moves to a new time (network play: the other side's keys
// up to that time must have come in). The clock asks again, keeping the window answering, for as
// long as the gate says no; the gate itself waits a little each time. Null: none.
using WaitGate = bool (*)(double target);
void SetWaitGate(WaitGate gate);

// Times the anchor moved because the machine fell behind (for tests and --stats).
long long ClockStalls();
// Seconds of real time since the clock was chosen (for --stats and tests).
double RealSeconds();

}  // namespace platform

namespace platform {
// Sets the virtual clock (a replay resumed at a recorded moment).
void SetVirtualClock(double seconds);
// Sets the program clock so that Now() reads seconds from here on (play resumed at a recorded
// moment, in either mode); a window's real clock is re-anchored there.
void SetClock(double seconds);
}  // namespace platform
