#include "record/playback.h"

#include "input/key_events.h"
#include "input/key_script.h"
#include "input/key_stream.h"
#include "platform/clock.h"
#include "platform/platform.h"

namespace record {
namespace {

RecordingEnd end_kind = RecordingEnd::kCut;
double end_time = 0;
double landing_wait = -1;
// A killed run went on a little after its last line ("clock" lines come every second).
constexpr double kCutAllowance = 2;

bool OnWaitEnd(double now) {
  switch (end_kind) {
    case RecordingEnd::kEnd:
      return now >= end_time;
    case RecordingEnd::kExit:
      // The game chose to leave right after the wait where the line lands; a replay does the same
      // by itself, so this only stops one that has gone past that point.
      if (landing_wait < 0) {
        if (now >= end_time) landing_wait = now;
        return false;
      }
      return now > landing_wait;
    case RecordingEnd::kCut:
      return now > end_time + kCutAllowance;
  }
  return false;
}

// The recording's keys, in the script's slot of the key sources.
input::TimedKeys recorded_keys;

// The end of the recording, at the end of every wait (after the quit-after limit).
class PlaybackEnd : public platform::ClockObserver {
 public:
  void WaitEnded(double now) override {
    if (OnWaitEnd(now)) platform::RequestQuit();
  }
};
PlaybackEnd playback_end;

}  // namespace

void StartPlayback(const Recording& recording) {
  input::SetKeyScript({});  // the recording's keys take the script's place
  recorded_keys.Set(recording.events);
  input::AddKeySource(&recorded_keys, input::KeySlot::kScript);
  input::SetLiveKeysIgnored(true);
  end_kind = recording.end;
  end_time = recording.end_time;
  landing_wait = -1;
  platform::AddClockObserver(&playback_end, platform::WaitEndStep::kRecording);
}

void StopPlayback() {
  input::RemoveKeySource(&recorded_keys);
  platform::RemoveClockObserver(&playback_end);
  input::SetLiveKeysIgnored(false);
}

}  // namespace record
