#pragma once
// Network play's rollback and the sounds of play. The rule: the sounds of a frame that is still
// predicted are held; they start once the frame is confirmed or is kHeldFrames frames old,
// whichever comes first. A frame played again starts only those of its sounds that were not
// started already for it (the same sound, from the same place, counts once); the held sounds of
// its earlier play are dropped. So a sound predicted and then cancelled within kHeldFrames frames
// is never heard, and no sound is heard twice for one frame.
#include <map>
#include <string>
#include <vector>

#include "platform/sound.h"

namespace app {

class RollbackSounds : public platform::SoundSink {
 public:
  static constexpr long long kHeldFrames = 3;
  ~RollbackSounds() override {
    if (holding_) platform::SetSoundHolder(nullptr);
  }

  // Installs it as the sound holder (platform::SetSoundHolder).
  void Hold();
  // Takes it out again, starting every sound still held first.
  void Release();
  // The calls from now on are frame's. A frame begun again (played again) is matched against what
  // it started before; its held calls of before are dropped.
  void BeginFrame(long long frame);
  // Every frame up to frame is confirmed: their held sounds start, and they are forgotten.
  void Confirm(long long frame);
  // The frame being played is now: held sounds of frames kHeldFrames or more before it start.
  void StartOld(long long now);

  void Effect(platform::Sound sound, const platform::SoundFrom& from) override;
  void Music(const std::string& file_name) override;
  void StopMusic() override;

 private:
  struct Call {
    enum Kind { kEffect, kMusic, kStop } kind = kEffect;
    platform::Sound sound{};
    platform::SoundFrom from;
    std::string file_name;
    bool operator==(const Call& o) const;
  };
  struct FrameSounds {
    std::vector<Call> started;  // started for this frame
    std::vector<bool> matched;  // started ones met again in the frame's present play
    std::vector<Call> held;     // of the present play, not started yet
  };
  void Add(const Call& call);
  void Start(FrameSounds& frame);
  std::map<long long, FrameSounds> frames_;
  long long current_ = 0;
  bool holding_ = false;
};

}  // namespace app
