#pragma once
// The mix's last stage: a look-ahead peak limiter that keeps every sample at or below kCeiling
// (-1 dBFS) without hard clipping. Its gain falls smoothly before a peak arrives (hence a delay of
// kLatencyFrames) and comes back over about 80 ms.
#include "sound/format.h"

namespace sound {

class Limiter {
 public:
  static constexpr int kLookahead = 48;  // 1 ms
  static constexpr int kLatencyFrames = kLookahead - 1;

  Limiter();
  // Limits interleaved stereo in place; the output is the input of kLatencyFrames before.
  void Process(float* stereo, int frames);

 private:
  float delay_[2 * kLookahead];
  float need_[kLookahead];  // the gain each recent frame needs
  float held_[kLookahead];  // the released gains of the recent frames, for their running mean
  double held_sum_ = kLookahead;
  int at_ = 0;
  float gain_ = 1;
  float release_mul_;
};

}  // namespace sound
