/*
 * Keeps each frame's sound calls in a map keyed by frame number, so rollback can replay a frame
 * without its sounds being heard twice. While this object is the sound holder, Effect, Music and
 * StopMusic become Calls added to the current frame: a call that matches an unmatched,
 * already-started call is absorbed, and the rest are held. Start plays held calls and moves them
 * to started. Confirm and Release start frames and forget them, while StartOld starts old frames
 * but keeps them so that later replays still match.
 */
#include "app/rollback_sounds.h"

namespace app {

bool RollbackSounds::Call::operator==(const Call& o) const {
  return kind == o.kind && sound == o.sound && from.player == o.from.player && from.placed == o.from.placed &&
         from.x == o.from.x && from.y == o.from.y && file_name == o.file_name;
}

void RollbackSounds::Hold() {
  holding_ = true;
  platform::SetSoundHolder(this);
}

void RollbackSounds::Release() {
  for (auto& [frame, sounds] : frames_) Start(sounds);
  frames_.clear();
  holding_ = false;
  platform::SetSoundHolder(nullptr);
}

void RollbackSounds::BeginFrame(long long frame) {
  current_ = frame;
  FrameSounds& sounds = frames_[frame];
  sounds.held.clear();
  // Frame 10 that started one explosion, played again: its first explosion call is absorbed and a
  // second one is held.
  sounds.matched.assign(sounds.started.size(), false);
}

void RollbackSounds::Confirm(long long frame) {
  // The map is ordered, so frames start and are erased oldest first, up to and including frame.
  while (!frames_.empty() && frames_.begin()->first <= frame) {
    Start(frames_.begin()->second);
    frames_.erase(frames_.begin());
  }
}

void RollbackSounds::StartOld(long long now) {
  for (auto& [frame, sounds] : frames_)
    if (frame <= now - kHeldFrames) Start(sounds);
}

void RollbackSounds::Add(const Call& call) {
  FrameSounds& sounds = frames_[current_];
  sounds.matched.resize(sounds.started.size(), false);
  // Already started for this frame in an earlier play of it: heard once only.
  for (size_t i = 0; i < sounds.started.size(); ++i) {
    if (!sounds.matched[i] && sounds.started[i] == call) {
      sounds.matched[i] = true;
      return;
    }
  }
  sounds.held.push_back(call);
}

// The held calls go to the sound as they were made, the holder stepping aside meanwhile.
void RollbackSounds::Start(FrameSounds& sounds) {
  if (sounds.held.empty()) return;
  // With the holder cleared, these calls reach the sound output instead of coming back here; it is
  // put back only while holding.
  platform::SetSoundHolder(nullptr);
  for (const Call& call : sounds.held) {
    if (call.kind == Call::kEffect) platform::PlaySound(call.sound, call.from);
    if (call.kind == Call::kMusic) platform::PlayMusic(call.file_name);
    if (call.kind == Call::kStop) platform::StopMusic();
    sounds.started.push_back(call);
    // Calls started in this play count as matched, so an identical later call in the same play is
    // held, not absorbed.
    sounds.matched.push_back(true);
  }
  sounds.held.clear();
  if (holding_) platform::SetSoundHolder(this);
}

void RollbackSounds::Effect(platform::Sound sound, const platform::SoundFrom& from) {
  Add({Call::kEffect, sound, from, ""});
}

void RollbackSounds::Music(const std::string& file_name) { Add({Call::kMusic, {}, {}, file_name}); }

void RollbackSounds::StopMusic() { Add({Call::kStop, {}, {}, ""}); }

}  // namespace app
