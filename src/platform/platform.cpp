#include "platform/platform.h"

#include <cstdlib>

#include "platform/clock.h"
#include "platform/key_script.h"
#include "platform/window.h"

namespace platform {
namespace {

PlatformOptions options;
QuitHandler quit_handler = nullptr;
KeyHook key_hook = nullptr;
ClockListener clock_listener = nullptr;
bool quitting = false;

// Runs whenever the clock moves: window events, script keys, the quit-after limit.
void OnTick() {
  if (quitting) return;
  if (clock_listener) clock_listener(Now());
  if (window::WindowOpen() && !window::PumpEvents()) RequestQuit();
  const double now = Now();
  PlayKeyScript(now);
  if (key_hook) key_hook();
  if (options.quit_after >= 0 && now >= options.quit_after) RequestQuit();
}

}  // namespace

void InitPlatform(const PlatformOptions& opts) {
  options = opts;
  quitting = false;
  key_hook = nullptr;
  clock_listener = nullptr;
  UseVirtualClock(opts.headless);
#ifdef __EMSCRIPTEN__
  if (!opts.headless) web::StartGameTime();  // the page's clock, on game time
#endif
  SetTickHandler(OnTick);
}

bool IsHeadless() { return options.headless; }

void SetQuitHandler(QuitHandler handler) { quit_handler = handler; }

void SetKeyHook(KeyHook hook) { key_hook = hook; }

void SetClockListener(ClockListener listener) { clock_listener = listener; }

void SetWindowTitle(const char* title) { window::SetTitle(title); }

void RequestQuit() {
  quitting = true;  // the shutdown may wait on the clock; do not come back here
  if (quit_handler) quit_handler();
  std::exit(0);
}

}  // namespace platform
