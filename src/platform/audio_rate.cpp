#include "platform/audio_rate.h"

#include <cmath>

namespace platform {
namespace {

// The source is asked for this many frames at a time (about 5 ms at 48 kHz).
constexpr int kBlockFrames = 256;

}  // namespace

RateConverter::RateConverter(int source_rate, int target_rate, AudioFill fill, void* user)
    : step_(static_cast<double>(source_rate) / target_rate),
      phase_(1),  // the first output asks for the first source frame
      fill_(fill),
      user_(user),
      block_(2 * kBlockFrames),
      block_at_(kBlockFrames) {}

void RateConverter::Advance() {
  if (block_at_ == kBlockFrames) {
    fill_(user_, block_.data(), kBlockFrames);
    block_at_ = 0;
  }
  previous_[0] = next_[0];
  previous_[1] = next_[1];
  next_[0] = block_[2 * block_at_];
  next_[1] = block_[2 * block_at_ + 1];
  ++block_at_;
  ++taken_;
}

void RateConverter::Convert(int16_t* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    while (phase_ >= 1) {
      phase_ -= 1;
      Advance();
    }
    const float t = static_cast<float>(phase_);
    for (int c = 0; c < 2; ++c) {
      const float v = static_cast<float>(previous_[c]) + (static_cast<float>(next_[c]) - previous_[c]) * t;
      out[2 * i + c] = static_cast<int16_t>(std::lrint(v));
    }
    phase_ += step_;
  }
}

}  // namespace platform
