#include "platform/sound.h"

namespace platform {

int sound_effects[kSoundEffectCount] = {};

namespace {
bool recording = false;
std::vector<std::string> recorded;
}  // namespace

void PlaySoundEffect(int& entry) {
  if (recording) recorded.push_back("sfx " + std::to_string(&entry - sound_effects));
}

void PlaySound(int k) {
  if (k < 0 || k >= kSoundEffectCount) return;
  PlaySoundEffect(sound_effects[k]);
}

void PlayMusic(const std::string& file_name) {
  if (recording) recorded.push_back("music " + file_name);
}

void StopMusic() {
  if (recording) recorded.push_back("stop");
}

void RecordSoundCalls(bool on) {
  recording = on;
  recorded.clear();
}

std::vector<std::string>& RecordedSoundCalls() { return recorded; }

}  // namespace platform
