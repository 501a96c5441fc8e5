#include "input/key_events.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "input/keyboard.h"
#include "input/pads.h"
#include "platform/raw_input.h"

namespace input {
namespace {

std::vector<KeyObserver*> observers;
std::vector<KeyEvent> live;
// A window left open for hours with a stuck key repeat must not grow without end.
constexpr size_t kMaxLiveEvents = 4096;
bool live_ignored = false;
bool stop_asked = false;
bool esc_seen = false;
double last_esc = 0;  // real seconds
int focus_loss_key = 0;

}  // namespace

void ApplyKeyEvent(const KeyEvent& event) {
  if (event.kind == KeyEvent::kType) {
    for (char c : event.text) QueueChar(static_cast<unsigned char>(c));
  } else {
    ChangeKey(event.scan_code, event.kind == KeyEvent::kDown);
    if (event.kind == KeyEvent::kDown && event.scan_code == platform::kKeyBackspace) QueueChar(8);
  }
  for (KeyObserver* observer : observers) observer->KeyApplied(event);
}

void AddKeyObserver(KeyObserver* observer) {
  if (observer && std::find(observers.begin(), observers.end(), observer) == observers.end())
    observers.push_back(observer);
}

void RemoveKeyObserver(KeyObserver* observer) { std::erase(observers, observer); }

namespace {

// A live event that came at real_seconds on the steady clock.
void QueueLive(KeyEvent::Kind kind, int scan_code, const std::string& text, double real_seconds) {
  if (live_ignored) {
    if (kind != KeyEvent::kDown || scan_code != platform::kKeyEsc) return;
    // Real time here: a replay may run at any speed, the player's double press does not.
    if (esc_seen && real_seconds - last_esc <= 1) stop_asked = true;
    esc_seen = true;
    last_esc = real_seconds;
    return;
  }
  if (live.size() >= kMaxLiveEvents) return;
  KeyEvent event;
  event.kind = kind;
  event.scan_code = scan_code;
  event.text = text;
  live.push_back(event);
}

}  // namespace

void QueueLiveKeyEvent(KeyEvent::Kind kind, int scan_code, const std::string& text) {
  QueueLive(kind, scan_code, text,
            std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

void CollectLiveInput() {
  for (const platform::RawInput& in : platform::TakeRawInput()) {
    switch (in.kind) {
      case platform::RawInput::kKey:
        QueueLive(in.down ? KeyEvent::kDown : KeyEvent::kUp, in.code, "", in.real_seconds);
        break;
      case platform::RawInput::kText:
        QueueLive(KeyEvent::kType, 0, in.text, in.real_seconds);
        break;
      case platform::RawInput::kFocusLost:
        // A player who clicks away in the middle of play finds the game paused (a tap of the key
        // the game names, Esc during play; nothing in the menus).
        if (focus_loss_key == 0) break;
        QueueLive(KeyEvent::kDown, focus_loss_key, "", in.real_seconds);
        QueueLive(KeyEvent::kUp, focus_loss_key, "", in.real_seconds);
        break;
      case platform::RawInput::kPads:
        ApplyPadsRead(in);
        break;
      case platform::RawInput::kTouch:
        if (const int code = TouchKey(in.code); code > 0 && code < platform::kKeyCount)
          QueueLive(in.down ? KeyEvent::kDown : KeyEvent::kUp, code, "", in.real_seconds);
        break;
    }
  }
}

std::vector<KeyEvent> TakeLiveKeyEvents(double now) {
  std::vector<KeyEvent> batch;
  batch.swap(live);
  for (KeyEvent& event : batch) event.time = now;
  return batch;
}

void SetLiveKeysIgnored(bool ignored) { live_ignored = ignored; }

bool LiveStopAsked() { return stop_asked; }

void ResetLiveKeys() {
  live.clear();
  platform::ClearRawInput();
  stop_asked = false;
  esc_seen = false;
}

void SetFocusLossKey(int scan_code) { focus_loss_key = scan_code; }

int FocusLossKey() { return focus_loss_key; }

void ResetKeyEvents() {
  ResetLiveKeys();
  live_ignored = false;
  last_esc = 0;
  focus_loss_key = 0;
  observers.clear();
}

}  // namespace input
