#include "platform/platform.h"

#include <cstdlib>

#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/raw_input.h"
#include "platform/sound.h"

namespace platform {
namespace {

PlatformOptions options;
QuitHandler quit_handler = nullptr;
bool window_closed = false;

// The quit-after limit, after the keys of the wait and before the recorder's clock line.
class QuitAfterLimit : public ClockObserver {
 public:
  void WaitEnded(double now) override {
    if (options.quit_after >= 0 && now >= options.quit_after) RequestQuit();
  }
};
QuitAfterLimit quit_after_limit;

}  // namespace

void InitPlatform(const PlatformOptions& opts) {
  options = opts;
  quit_handler = nullptr;
  window_closed = false;
  SetSoundSink(nullptr);  // start-up installs it once the sound is ready
  SetSoundHolder(nullptr);
  ClearRawInput();
  ResetClockHooks();
  UseVirtualClock(opts.headless);
  ChooseBackend(opts.headless);  // in the browser: the page's clock, on game time
  AddClockObserver(&quit_after_limit, WaitEndStep::kLimits);
}

bool IsHeadless() { return options.headless; }

void SetQuitHandler(QuitHandler handler) { quit_handler = handler; }

bool PumpWindow() {
  Backend& backend = CurrentBackend();
  if (backend.WindowOpen() && !backend.PumpEvents()) window_closed = true;
  return !window_closed;
}

bool PumpWindowOutsideTheClock() { return PumpWindow(); }

void SetWindowTitle(const char* title) { CurrentBackend().SetTitle(title); }

void RequestQuit() {
  StopClockObservers();  // the shutdown may wait on the clock; do not come back here
  if (quit_handler) quit_handler();
  std::exit(0);
}

}  // namespace platform
