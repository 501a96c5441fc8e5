#pragma once
// Starting and stopping the platform layer.
namespace platform {

struct PlatformOptions {
  bool headless = false;   // no window, virtual clock, keys only from the script
  double quit_after = -1;  // end the program once the clock passes this (seconds); < 0: never
};

// Sets up the clock and the backend choice; the screen opens later (OpenScreen). Every hook and
// observer of the platform is taken out (the clock's observers, gate and pacer, the quit handler,
// the sound sink, the queued input); the quit-after limit is installed as a clock observer. Left
// alone: the tests' switch that records sound calls (set before a test starts the platform), the
// random source (seeded by start-up) and the window (opened and closed by OpenScreen, CloseScreen).
void InitPlatform(const PlatformOptions& options);
bool IsHeadless();

// The program's normal shutdown; the platform runs it when the window is closed or the
// quit-after time passes. It must not return (it ends the program).
using QuitHandler = void (*)();
void SetQuitHandler(QuitHandler handler);
// Runs the quit handler (or exits with 0 if none is set).
[[noreturn]] void RequestQuit();

// Collects the window's events (the backends queue what they read: platform/raw_input.h); false
// once the window was closed. The key stream calls it at every wait's end, the clock while a
// window wait sleeps.
bool PumpWindow();
// Handles the window's events outside the program clock (before the game starts); false once the
// window was closed. Keys pressed meanwhile stay queued (ClearRawInput drops them).
bool PumpWindowOutsideTheClock();
// Sets the window's title; nothing happens without a window.
void SetWindowTitle(const char* title);

// Pages shown so far (for --stats).
long long FramesShown();
// Sets the count back (network play restoring a saved frame: the tap rule counts pages).
void SetFramesShown(long long frames);
// The longest stretch of program clock, in seconds, between two shown pages or from the last one to
// now; the whole clock when none was shown (for --stats: a screen stuck without drawing shows here).
double LongestFrameGap();

}  // namespace platform
