#pragma once
// The sound hooks: every place where a sound effect or music belongs calls one of these. The hooks
// only hand the call on to the sound sink that start-up installs (none: silence), so the callers
// never wait for sound and play the same with or without it.
#include <string>
#include <vector>

namespace platform {

// The sound effects, by the entry numbers the game has always used (1..14).
enum class Sound : int {
  kNone = 0,  // no sound (tables use it for "this kind makes none")
  kPlayerCannon = 1,
  kSmallExplosion = 2,
  kLargeExplosion = 3,
  kLightEnemyGun = 4,
  kEnemySalvo = 5,
  kModuleCollected = 6,
  kHeavyEnemyGun = 7,
  kMissileLaunch = 8,
  kVortexCapture = 9,
  kTransitionSweep = 10,
  kShieldRepairBought = 11,  // the first of the shop's purchase pair
  kEquipmentBought = 12,     // the second of the pair
  kScoreLine = 13,
  kLowShieldAlarm = 14,
};
constexpr int kSoundCount = 14;  // entries 1..kSoundCount

// Where the hooks send their calls; start-up installs one when sound is to be played or written.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // A sound effect starts now.
  virtual void Effect(Sound sound) = 0;
  // The named piece of music plays from now on (the sink decides what a repeated name means).
  virtual void Music(const std::string& file_name) = 0;
  // The music stops now.
  virtual void StopMusic() = 0;
};
// Installs the sink (null: the hooks do nothing). The sink must outlive its installation.
void SetSoundSink(SoundSink* sink);

// Sound-effect hook; kNone and values outside 1..14 do nothing.
void PlaySound(Sound sound);
// Music hook: the music file name.
void PlayMusic(const std::string& file_name);
// Music-stop hook.
void StopMusic();

// Tests may record the hook calls ("sfx 4", "music Sound/battle.mp3", "stop"); off by default.
void RecordSoundCalls(bool on);
std::vector<std::string>& RecordedSoundCalls();

}  // namespace platform
