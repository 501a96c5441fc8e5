#include "sound/limiter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace sound {

Limiter::Limiter() : release_mul_(std::exp(-1.0f / (0.08f * kSampleRate))) {
  std::fill(std::begin(delay_), std::end(delay_), 0.0f);
  std::fill(std::begin(need_), std::end(need_), 1.0f);
  std::fill(std::begin(held_), std::end(held_), 1.0f);
}

void Limiter::Process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i) {
    float& l = stereo[2 * i];
    float& r = stereo[2 * i + 1];
    const float peak = std::max(std::fabs(l), std::fabs(r));
    need_[at_] = peak > kCeiling ? kCeiling / peak : 1.0f;
    // The least gain any frame in the window needs: held from the moment that frame enters until
    // it leaves the delay line.
    float hold = 1.0f;
    for (float n : need_) hold = std::min(hold, n);
    gain_ = std::min(hold, 1.0f - (1.0f - gain_) * release_mul_);
    held_sum_ += gain_ - held_[at_];
    held_[at_] = gain_;
    // Averaged over the window every term is at most what the delayed frame needs, so the mean
    // never lets a peak through and still moves smoothly.
    const float g = static_cast<float>(held_sum_ / kLookahead);
    delay_[2 * at_] = l;
    delay_[2 * at_ + 1] = r;
    const int oldest = (at_ + 1) % kLookahead;
    l = std::clamp(delay_[2 * oldest] * g, -kCeiling, kCeiling);
    r = std::clamp(delay_[2 * oldest + 1] * g, -kCeiling, kCeiling);
    at_ = oldest;
  }
}

}  // namespace sound
