#include "platform/platform.h"

#include <algorithm>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/key_events.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/window.h"

namespace platform {
namespace {

PlatformOptions options;
QuitHandler quit_handler = nullptr;
KeyHook key_hook = nullptr;
ClockListener clock_listener = nullptr;
bool quitting = false;
bool window_closed = false;
// The clock when the last wait ended: live events only take effect at a wait that moved it, so
// that the time they are stamped with names that very wait (a replay applies them there).
double last_tick = -1;
WaitEndHook wait_end_hook = nullptr;
TimedEventSource timed_event_source = nullptr;
bool in_wait_end = false;

void PumpWindow() {
  if (window::WindowOpen() && !window::PumpEvents()) window_closed = true;
}

// Runs at the end of every wait, in both modes alike: taps read by the game are let go, then the
// window's events, the script's keys, the pilot, and the limits that end the run.
void OnTick() {
  if (quitting) return;
  if (clock_listener) clock_listener(Now());
  in_wait_end = true;
  const double now = Now();
  const bool moved = now > last_tick;
  last_tick = std::max(last_tick, now);
  ReleaseTaps(FramesShown());
  PumpWindow();
  CollectLiveInput();
  if (moved) {
    ApplyLiveKeyEvents(now);
    // A closed window or Esc Esc in a replay ends the run here, at a time a replay can name.
    if (window_closed || LiveStopAsked()) RequestQuit();
  }
  PlayKeyScript(now);
  if (timed_event_source) timed_event_source(now);
  if (key_hook) key_hook();
  if (options.quit_after >= 0 && now >= options.quit_after) RequestQuit();
  if (wait_end_hook && wait_end_hook(now)) RequestQuit();
  in_wait_end = false;
}

}  // namespace

void InitPlatform(const PlatformOptions& opts) {
  options = opts;
  quitting = false;
  window_closed = false;
  last_tick = -1;
  key_hook = nullptr;
  clock_listener = nullptr;
  wait_end_hook = nullptr;
  ResetLiveKeys();
  UseVirtualClock(opts.headless);
#ifdef __EMSCRIPTEN__
  if (!opts.headless) web::StartGameTime();  // the page's clock, on game time
#endif
  SetTickHandler(OnTick);
  SetPumpHandler(PumpWindow);
}

bool IsHeadless() { return options.headless; }

void SetQuitHandler(QuitHandler handler) { quit_handler = handler; }

void SetKeyHook(KeyHook hook) { key_hook = hook; }

void SetTimedEventSource(TimedEventSource source) { timed_event_source = source; }

void SetClockListener(ClockListener listener) { clock_listener = listener; }

void SetWaitEndHook(WaitEndHook hook) { wait_end_hook = hook; }

bool InWaitEnd() { return in_wait_end; }

bool PumpWindowOutsideTheClock() {
  PumpWindow();
  return !window_closed;
}

void SetWindowTitle(const char* title) { window::SetTitle(title); }

void RequestQuit() {
  quitting = true;  // the shutdown may wait on the clock; do not come back here
  if (quit_handler) quit_handler();
  std::exit(0);
}

}  // namespace platform
