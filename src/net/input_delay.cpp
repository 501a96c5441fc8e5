/*
 * Turns a measured round trip into whole frames of input delay and smooths that choice over time.
 * ChooseInputDelay sizes the delay for one round trip. DelayFollower raises at once and lowers
 * only after a run of lower requests. DelayRule keeps two followers, one for lockstep and one for
 * rolled-back play, and picks between them.
 */
#include "net/input_delay.h"

#include <algorithm>
#include <cmath>

namespace net {

int ChooseInputDelay(double round_trip, double frame_period, int rollback_frames) {
  // A non-finite or negative measurement counts as zero, which yields the least delay.
  if (!std::isfinite(round_trip) || round_trip < 0) round_trip = 0;
  const double way_there = std::max(0.0, round_trip / 2 - kUnseenWait);
  // Take a round trip of 0.05 at a frame period of 1/30: the way there is 0.025 - 0.004 = 0.021,
  // one frame's worth, so frames = 2. With rollback, least is 2 and max(2, 2 - rollback) stays 2.
  double frames = 1 + std::ceil(way_there / frame_period);
  if (rollback_frames > 0) {
    // Two frames beyond a LAN spare most rollbacks; the rest of the way is rolled back over.
    const double least = round_trip < frame_period ? 1 : 2;
    frames = std::max(least, frames - rollback_frames);
  }
  return static_cast<int>(std::clamp(frames, double{kMinDelayFrames}, double{kMaxDelayFrames}));
}

int DelayFollower::Follow(int wanted) {
  wanted = std::clamp(wanted, kMinDelayFrames, kMaxDelayFrames);
  if (wanted >= current_) {
    current_ = wanted;
    lower_for_ = 0;
    return current_;
  }
  // The first lower request starts lower_most_ and later ones keep the highest. After
  // kSettleFrames the delay falls only as far as the whole run allows.
  lower_most_ = lower_for_ == 0 ? wanted : std::max(lower_most_, wanted);
  if (++lower_for_ >= kSettleFrames) {
    current_ = lower_most_;
    lower_for_ = 0;
  }
  return current_;
}

DelayRule::DelayRule(double round_trip, double frame_period, int rollback_frames)
    : frame_period_(frame_period),
      rollback_frames_(rollback_frames),
      lockstep_(ChooseInputDelay(round_trip, frame_period, 0)),
      play_(ChooseInputDelay(round_trip, frame_period, rollback_frames)),
      current_(lockstep_.Current()) {}

int DelayRule::Follow(double round_trip, bool playing) {
  // Both followers advance every frame, even the one not in use, so a switch finds a current
  // choice.
  const int lockstep = lockstep_.Follow(ChooseInputDelay(round_trip, frame_period_, 0));
  const int play = play_.Follow(ChooseInputDelay(round_trip, frame_period_, rollback_frames_));
  playing_for_ = playing ? std::min(playing_for_ + 1, kPlayHeldFrames) : 0;
  // The min keeps play from ever using more delay than the lockstep choice.
  current_ = playing_for_ >= kPlayHeldFrames ? std::min(play, lockstep) : lockstep;
  return current_;
}

}  // namespace net
