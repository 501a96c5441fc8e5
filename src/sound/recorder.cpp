#include "sound/recorder.h"

#include <algorithm>

namespace sound {

void Recorder::AdvanceTo(int64_t clock_sample) {
  const int64_t sample = clock_sample - origin_;
  int16_t buf[2 * 512];
  while (mixed_ < sample) {
    const int n = static_cast<int>(std::min<int64_t>(512, sample - mixed_));
    mixer_.Mix(buf, n);
    // The first frames out of the limiter are its look-ahead, before the file's first sample.
    const int64_t skip = std::clamp<int64_t>(Limiter::kLatencyFrames - mixed_, 0, n);
    wav_.Write(buf + 2 * skip, n - static_cast<int>(skip));
    mixed_ += n;
  }
}

void Recorder::Apply(const Command& c, int64_t sample) {
  AdvanceTo(sample);
  mixer_.Apply(c);
}

bool Recorder::Finish(int64_t sample) {
  // The limiter's latency more, so the file ends at sample exactly.
  AdvanceTo(sample + Limiter::kLatencyFrames);
  return wav_.Close();
}

}  // namespace sound
