#pragma once
// The sound hooks: every place where a sound effect or music belongs calls one of these. The game
// plays no sound; a sound system can later sit behind them without touching the callers.
#include <string>
#include <vector>

namespace platform {

constexpr int kSoundEffectCount = 19;
// The sound-effect table (entries 0..18); all 0, never changed.
extern int sound_effects[kSoundEffectCount];

// Sound-effect hook: entry k of the table.
void PlaySoundEffect(int& entry);
// Convenience for callers: the hook with entry k of the table.
void PlaySound(int k);
// Music hook: the music file name.
void PlayMusic(const std::string& file_name);
// Music-stop hook.
void StopMusic();

// Tests may record the hook calls ("sfx 4", "music Sound/battle.mp3", "stop"); off by default.
void RecordSoundCalls(bool on);
std::vector<std::string>& RecordedSoundCalls();

}  // namespace platform
