#pragma once
// Timed key events: the one stream every input goes through (the window's keyboard, the key
// script, a recording played back) and the one place where they change the key state. A run is
// described by its seed, its settings, its high-score table and this stream.
#include <string>
#include <vector>

namespace input {

struct KeyEvent {
  double time = 0;  // seconds on the program clock
  enum Kind { kDown, kUp, kType } kind = kDown;
  int scan_code = 0;  // for kDown and kUp
  std::string text;   // for kType: characters for the typed-character queue
};

// Applies one event: a key pressed or released (Backspace pressed also queues 8), or characters
// typed; then shows it to the observers. Every input reaches the keyboard through here.
void ApplyKeyEvent(const KeyEvent& event);

// Sees every event as it is applied (the recorder). The key stream's second seam (the first is
// KeySource, input/key_stream.h).
class KeyObserver {
 public:
  virtual ~KeyObserver() = default;
  // The event has just changed the key state or the typed characters.
  virtual void KeyApplied(const KeyEvent& event) = 0;
};
// Adds an observer (once); observers see each event in the order they were added. It must
// outlive its installation.
void AddKeyObserver(KeyObserver* observer);
// Takes an observer out (nothing when it is not in).
void RemoveKeyObserver(KeyObserver* observer);

// Live input (the window's keyboard; pads): the backends queue what they read while a wait runs
// (platform/raw_input.h); at the end of every wait it becomes live events, which take effect
// together when a wait that moved the clock ends, stamped with its time.
void QueueLiveKeyEvent(KeyEvent::Kind kind, int scan_code, const std::string& text = "");
// Turns what the backends queued into live events (keys, text, the focus-loss tap, the pads' keys).
void CollectLiveInput();
// The queued live events, stamped with time = now, in the order they came; the queue is left empty.
std::vector<KeyEvent> TakeLiveKeyEvents(double now);
// Replays ignore the live keys, except Esc pressed twice within a second, which asks to stop.
void SetLiveKeysIgnored(bool ignored);
// True once Esc was pressed twice within a second while live keys are ignored.
bool LiveStopAsked();
// Drops the queued live events, what the backends queued, and the stop request (start-up, tests).
void ResetLiveKeys();
// ResetLiveKeys, and live keys no longer ignored, no focus-loss key, no observer (ResetInput).
void ResetKeyEvents();

// The key that losing the window's focus taps (Esc during play, opening the pause prompt), or 0
// for none (menus). The game sets it as play starts and stops.
void SetFocusLossKey(int scan_code);
int FocusLossKey();

}  // namespace input
