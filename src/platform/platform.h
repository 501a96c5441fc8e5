#pragma once
// Starting and stopping the platform layer.
namespace platform {

struct PlatformOptions {
  bool headless = false;   // no window, virtual clock, keys only from the script
  double quit_after = -1;  // end the program once the clock passes this (seconds); < 0: never
};

// Sets up the clock and the backend choice; the screen opens later (OpenScreen).
void InitPlatform(const PlatformOptions& options);
bool IsHeadless();

// The program's normal shutdown; the platform runs it when the window is closed or the
// quit-after time passes. It must not return (it ends the program).
using QuitHandler = void (*)();
void SetQuitHandler(QuitHandler handler);
// Runs the quit handler (or exits with 0 if none is set).
[[noreturn]] void RequestQuit();

// A handler run on every clock move right after the key script (the built-in pilot); null: none.
using KeyHook = void (*)();
void SetKeyHook(KeyHook hook);
// Run at the end of every wait right after the key script, with the clock: timed events from
// elsewhere (network play) applied through ApplyKeyEvent. Null: none.
using TimedEventSource = void (*)(double now);
void SetTimedEventSource(TimedEventSource source);
// A handler run on every clock move, first of all, with the clock (the sound recording keeps
// step with it); null: none.
using ClockListener = void (*)(double now);
void SetClockListener(ClockListener listener);
// Run last at the end of every wait with the clock (recordings); true ends the run there (a
// replay reaching the end of its recording). Null: none.
using WaitEndHook = bool (*)(double now);
void SetWaitEndHook(WaitEndHook hook);
// True while the end-of-wait handling runs: a quit asked now comes at a wait's end, not from the
// game's own choice (the recorder tells the two apart).
bool InWaitEnd();
// Handles the window's events outside the program clock (before the game starts); false once the
// window was closed. Keys pressed meanwhile are queued as live events (ResetLiveKeys drops them).
bool PumpWindowOutsideTheClock();
// Sets the window's title; nothing happens without a window.
void SetWindowTitle(const char* title);

// Pages shown so far (for --stats).
long long FramesShown();
// The longest stretch of program clock, in seconds, between two shown pages or from the last one to
// now; the whole clock when none was shown (for --stats: a screen stuck without drawing shows here).
double LongestFrameGap();

}  // namespace platform
