#pragma once
// Timed key events: the one stream every input goes through (the window's keyboard, the key
// script, a recording played back) and the one place where they change the key state. A run is
// described by its seed, its settings, its high-score table and this stream.
#include <string>

namespace platform {

struct KeyEvent {
  double time = 0;  // seconds on the program clock
  enum Kind { kDown, kUp, kType } kind = kDown;
  int scan_code = 0;  // for kDown and kUp
  std::string text;   // for kType: characters for the typed-character queue
};

// Applies one event: a key pressed or released (Backspace pressed also queues 8), or characters
// typed; then hands it to the listener. Every input reaches the keyboard through here.
void ApplyKeyEvent(const KeyEvent& event);

// Gets every event as it is applied (the recorder); null: none.
using KeyEventListener = void (*)(const KeyEvent& event);
void SetKeyEventListener(KeyEventListener listener);

// Live input (the window's keyboard; pads): the backends queue what they read while a wait runs
// (platform/raw_input.h); at the end of every wait it becomes live events, which take effect
// together when a wait that moved the clock ends, stamped with its time.
void QueueLiveKeyEvent(KeyEvent::Kind kind, int scan_code, const std::string& text = "");
// Turns what the backends queued into live events (keys, text, the focus-loss tap, the pads' keys).
void CollectLiveInput();
// Applies the queued live events with time = now, in the order they came.
void ApplyLiveKeyEvents(double now);
// Network play takes the live events instead of applying them: they go to both sides through the
// input delay and come back as timed events. Null: applied here as they end a wait.
using LiveEventRouter = void (*)(const KeyEvent& event);
void SetLiveEventRouter(LiveEventRouter router);
// Replays ignore the live keys, except Esc pressed twice within a second, which asks to stop.
void SetLiveKeysIgnored(bool ignored);
// True once Esc was pressed twice within a second while live keys are ignored.
bool LiveStopAsked();
// Drops the queued live events, what the backends queued, and the stop request (start-up, tests).
void ResetLiveKeys();

// The key that losing the window's focus taps (Esc during play, opening the pause prompt), or 0
// for none (menus). The game sets it as play starts and stops.
void SetFocusLossKey(int scan_code);
int FocusLossKey();

}  // namespace platform
