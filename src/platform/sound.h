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

// Where a sound comes from, so the mix can place it between the speakers: a player's own sound
// (their ship, their purchase), a point of the play field, or nowhere in particular (centre).
struct SoundFrom {
  int player = 0;       // 1 or 2: that player's own sound; 0: not a player's
  bool placed = false;  // true: it happens at the world position x, y
  float x = 0, y = 0;
};
// A sound of the screen as a whole (menus, transitions, the score lines).
constexpr SoundFrom kScreenSound{};
// Player p's own sound.
constexpr SoundFrom PlayerSound(int p) { return {p, false, 0, 0}; }
// A sound at the world position (x, y) of the play field.
constexpr SoundFrom SoundAt(float x, float y) { return {0, true, x, y}; }

// Where the hooks send their calls; start-up installs one when sound is to be played or written.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // A sound effect starts now, coming from `from`.
  virtual void Effect(Sound sound, const SoundFrom& from) = 0;
  // The named piece of music plays from now on (the sink decides what a repeated name means).
  virtual void Music(const std::string& file_name) = 0;
  // The music stops now.
  virtual void StopMusic() = 0;
};
// Installs the sink (null: the hooks do nothing). The sink must outlive its installation.
void SetSoundSink(SoundSink* sink);
// Network play's rollback holds the sounds of frames that are not confirmed yet: while a holder is
// set, the three calls below go to it instead of the sink and the recording (and during a
// re-simulation, to it or nowhere). It starts them later by taking itself out and calling again.
void SetSoundHolder(SoundSink* holder);

// Sound-effect hook; kNone and values outside 1..14 do nothing. `from` only places the sound in
// the stereo mix.
void PlaySound(Sound sound, const SoundFrom& from);
// Music hook: the music file name.
void PlayMusic(const std::string& file_name);
// Music-stop hook.
void StopMusic();

// Tests may record the hook calls ("sfx 4", "music Sound/battle.mp3", "stop"); off by default.
void RecordSoundCalls(bool on);
std::vector<std::string>& RecordedSoundCalls();

}  // namespace platform
