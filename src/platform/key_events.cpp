/*
 * Holds the live-input queue and the single path by which key events change keyboard state.
 * Backends call QueueLiveKeyEvent. ApplyLiveKeyEvents then stamps the queued events and sends them
 * to the router, or applies them directly when no router is set. While live keys are ignored, only
 * Esc presses are looked at, to detect the stop request.
 */
#include "platform/key_events.h"

#include <chrono>
#include <vector>

#include "platform/keyboard.h"

namespace platform {
namespace {

KeyEventListener listener = nullptr;
std::vector<KeyEvent> live;
// A window left open for hours with a stuck key repeat must not grow without end.
constexpr size_t kMaxLiveEvents = 4096;
bool live_ignored = false;
bool stop_asked = false;
bool esc_seen = false;
std::chrono::steady_clock::time_point last_esc;
int focus_loss_key = 0;
LiveEventRouter live_router = nullptr;

}  // namespace

void ApplyKeyEvent(const KeyEvent& event) {
  if (event.kind == KeyEvent::kType) {
    for (char c : event.text) QueueChar(static_cast<unsigned char>(c));
  } else {
    ChangeKey(event.scan_code, event.kind == KeyEvent::kDown);
    // A Backspace press also queues character 8, so text entry sees it as a typed character.
    if (event.kind == KeyEvent::kDown && event.scan_code == kKeyBackspace) QueueChar(8);
  }
  if (listener) listener(event);
}

void SetKeyEventListener(KeyEventListener l) { listener = l; }

void QueueLiveKeyEvent(KeyEvent::Kind kind, int scan_code, const std::string& text) {
  if (live_ignored) {
    if (kind != KeyEvent::kDown || scan_code != kKeyEsc) return;
    // Real time here: a replay may run at any speed, the player's double press does not.
    const auto now = std::chrono::steady_clock::now();
    // The stop request needs two Esc presses no more than one second apart.
    if (esc_seen && now - last_esc <= std::chrono::seconds(1)) stop_asked = true;
    esc_seen = true;
    last_esc = now;
    return;
  }
  // Events that arrive once the queue is full are dropped.
  if (live.size() >= kMaxLiveEvents) return;
  KeyEvent event;
  event.kind = kind;
  event.scan_code = scan_code;
  event.text = text;
  live.push_back(event);
}

void ApplyLiveKeyEvents(double now) {
  if (live.empty()) return;
  std::vector<KeyEvent> batch;
  // Swapping first means any events queued while the batch is handled go into a fresh queue for
  // the next call.
  batch.swap(live);
  for (KeyEvent& event : batch) {
    // Every event in a batch gets the same time.
    event.time = now;
    if (live_router)
      live_router(event);
    else
      ApplyKeyEvent(event);
  }
}

void SetLiveEventRouter(LiveEventRouter router) { live_router = router; }

void SetLiveKeysIgnored(bool ignored) { live_ignored = ignored; }

bool LiveStopAsked() { return stop_asked; }

void ResetLiveKeys() {
  live.clear();
  stop_asked = false;
  esc_seen = false;
}

void SetFocusLossKey(int scan_code) { focus_loss_key = scan_code; }

int FocusLossKey() { return focus_loss_key; }

}  // namespace platform
