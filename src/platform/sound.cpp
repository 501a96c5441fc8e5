/*
 * Routes every sound hook call: to the holder while calls are held, otherwise to the test
 * recording and then to the sink, either of which may be absent.
 */
#include "platform/sound.h"

#include "platform/clock.h"

namespace platform {

namespace {
SoundSink* sink = nullptr;
bool recording = false;
std::vector<std::string> recorded;
SoundSink* holder = nullptr;

// Held calls go to the holder (nowhere without one); a re-simulated frame's are always held.
bool Held() { return holder != nullptr || Resimulating(); }
}  // namespace

void SetSoundSink(SoundSink* s) { sink = s; }

void SetSoundHolder(SoundSink* h) { holder = h; }

void PlaySound(Sound sound, const SoundFrom& from) {
  const int entry = static_cast<int>(sound);
  // kNone, 0, is rejected here, before the holder, recording or sink sees it.
  if (entry < 1 || entry > kSoundCount) return;
  if (Held()) {
    if (holder) holder->Effect(sound, from);
    return;
  }
  // Only calls that are not held are recorded, so a held call appears once the holder replays it
  // unheld.
  if (recording) recorded.push_back("sfx " + std::to_string(entry));
  if (sink) sink->Effect(sound, from);
}

void PlayMusic(const std::string& file_name) {
  if (Held()) {
    if (holder) holder->Music(file_name);
    return;
  }
  if (recording) recorded.push_back("music " + file_name);
  if (sink) sink->Music(file_name);
}

void StopMusic() {
  if (Held()) {
    if (holder) holder->StopMusic();
    return;
  }
  if (recording) recorded.push_back("stop");
  if (sink) sink->StopMusic();
}

// Turning recording on or off both empty the list.
void RecordSoundCalls(bool on) {
  recording = on;
  recorded.clear();
}

std::vector<std::string>& RecordedSoundCalls() { return recorded; }

}  // namespace platform
