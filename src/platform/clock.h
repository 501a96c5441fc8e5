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
// the clock observers once (window events, key events, the quit-after limit).
void WaitUntil(double t);
// Moves the clock on by ms milliseconds, waits for the real clock in a window, then runs the clock
// observers once.
void SleepMs(int ms);

// Chooses the clock: virtual (headless) or paced by the real clock (window). Resets it to 0.
void UseVirtualClock(bool is_virtual);
bool ClockIsVirtual();

// Game time (the browser): with a pacer set, the virtual clock also holds each wait until the pacer
// returns, which it does once a real clock has reached the program clock. Null: no pacer.
using ClockPacer = void (*)(double program_seconds);
void SetClockPacer(ClockPacer pacer);

// Something that runs at the end of every wait, with the clock: the sound keeping step with it,
// the key stream, the quit-after limit, the recorder's clock lines. Modelled on SoundSink: an
// interface, installed by whoever needs it, with a recording double in the tests.
class ClockObserver {
 public:
  virtual ~ClockObserver() = default;
  // The wait that moved (or kept) the clock at now has ended.
  virtual void WaitEnded(double now) = 0;
};
// The order in which the observers run at every wait's end; those of one step run in the order
// they were added. Every trace, snapshot and recording rests on this order.
enum class WaitEndStep {
  kSound,      // the sound recording keeps step with the clock (app/audio.cpp)
  kKeys,       // the key stream: taps let go, the window's events, every key source (input)
  kLimits,     // the quit-after limit (platform)
  kRecording,  // the recorder's clock lines, the end of a recording played back (record)
};
// Adds an observer (once; added again it keeps its first place). It must outlive its installation.
void AddClockObserver(ClockObserver* observer, WaitEndStep step);
// Takes an observer out (nothing when it is not in); safe from inside WaitEnded.
void RemoveClockObserver(ClockObserver* observer);
// True while the observers run: a quit asked now comes at a wait's end, not from the game's own
// choice (the recorder tells the two apart).
bool InWaitEnd();
// From now on the observers no longer run (the shutdown may wait on the clock; nothing more happens
// at a wait's end).
void StopClockObservers();

// A gate the clock must pass before it moves to a new time (network play: the other side's keys
// up to that time must have come in). The clock asks again, keeping the window answering, for as
// long as the gate says no; the gate itself waits a little each time. Null: none.
using WaitGate = bool (*)(double target);
void SetWaitGate(WaitGate gate);

// Something to do while a window's wait sleeps for the real clock (network play: answer the other
// side's pings at once, so that the round trip is measured without a frame's sleep in it). Called
// every couple of milliseconds of such sleeps; it must not touch the program clock or play. Never
// with the virtual clock. Null: none.
using RealTimeIdle = void (*)();
void SetRealTimeIdle(RealTimeIdle idle);

// Re-simulation (network play going back to a saved frame and playing it again): while on, waits
// move the clock at once, with no gate, no real clock and no pacer, and run the re-simulation's own
// wait end instead of the observers; no sound is started and no page goes to the window.
using ResimulatedWaitEnd = void (*)(double now);
void SetResimulating(bool on, ResimulatedWaitEnd wait_end = nullptr);
bool Resimulating();

// Takes out every observer, the gate, the idle task and the pacer and lets the observers run again
// (InitPlatform).
void ResetClockHooks();

// Where the clock stands on the real-time schedule: in a window, the seconds since the anchor (the
// moment the clock would read if no wait had been held); with the virtual clock, Now(). Network
// play compares it with the other side's to learn which side runs ahead.
double ScheduledNow();
// Holds the real-time schedule back by seconds (> 0): in a window the following waits end that much
// later in real time; the program clock and everything that happens on it are untouched. Nothing
// with the virtual clock. The side of a network game that runs ahead slows down with it.
void HoldRealTime(double seconds);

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
