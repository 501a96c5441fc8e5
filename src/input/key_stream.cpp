#include "input/key_stream.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "input/controls.h"
#include "input/key_script.h"
#include "input/keyboard.h"
#include "input/pads.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace input {
namespace {

// The key sources, in the order they run.
std::vector<std::pair<KeySource*, KeySlot>> sources;

bool Installed(KeySource* source) {
  return std::any_of(sources.begin(), sources.end(), [&](const auto& s) { return s.first == source; });
}

// A live key goes to the first source that takes it (network play), or applies now.
void ApplyLive(const KeyEvent& event) {
  for (const auto& [source, slot] : sources)
    if (source->TakeLiveKey(event)) return;
  ApplyKeyEvent(event);
}

// The window's keyboard and pads. Their events take effect together at the end of a wait that
// moved the clock, so that the time they are stamped with names that very wait (a replay applies
// them there).
class LiveKeys : public KeySource {
 public:
  void ApplyDue(double now) override {
    const bool moved = now > last_wait_;
    last_wait_ = std::max(last_wait_, now);
    if (!moved) return;
    for (const KeyEvent& event : TakeLiveKeyEvents(now)) ApplyLive(event);
    // A closed window or Esc Esc in a replay ends the run here, at a time a replay can name.
    if (!window_open_ || LiveStopAsked()) platform::RequestQuit();
  }
  void Reset() {
    last_wait_ = -1;
    window_open_ = true;
  }
  bool window_open_ = true;  // as the window's events were collected at this wait's end

 private:
  double last_wait_ = -1;  // the clock when the last wait ended
};
LiveKeys live_keys;

// The end of every wait: taps read by the game are let go, the window's events collected, then
// every key source applies what is due, in the order of the list.
class KeyStream : public platform::ClockObserver {
 public:
  void WaitEnded(double now) override {
    ReleaseTaps(platform::FramesShown());
    live_keys.window_open_ = platform::PumpWindow();
    CollectLiveInput();
    const auto running = sources;  // a source may take itself out meanwhile
    for (const auto& [source, slot] : running)
      if (Installed(source)) source->ApplyDue(now);
  }
};
KeyStream key_stream;

}  // namespace

void ApplyDueResimulated(double now) {
  ReleaseTaps(platform::FramesShown());
  const auto running = sources;
  for (const auto& [source, slot] : running)
    if ((slot == KeySlot::kNetwork || slot == KeySlot::kPilot) && Installed(source)) source->ApplyDue(now);
}

void AddKeySource(KeySource* source, KeySlot slot) {
  if (!source || Installed(source)) return;
  auto at = std::find_if(sources.begin(), sources.end(), [&](const auto& s) { return s.second > slot; });
  sources.insert(at, {source, slot});
}

void RemoveKeySource(KeySource* source) {
  std::erase_if(sources, [&](const auto& s) { return s.first == source; });
}

void ResetInput() {
  ResetKeyboard();
  ResetKeyEvents();
  SetKeyScript({});
  ResetPads();
  ResetControls();
  sources.clear();
  live_keys.Reset();
  AddKeySource(&live_keys, KeySlot::kLive);
  AddKeySource(&KeyScriptSource(), KeySlot::kScript);
  platform::AddClockObserver(&key_stream, platform::WaitEndStep::kKeys);
}

}  // namespace input
