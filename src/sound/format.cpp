/*
 * Turns seconds into a sample count, rounded to the nearest sample.
 */
#include "sound/format.h"

#include <cmath>

namespace sound {

int64_t SampleAt(double seconds) { return static_cast<int64_t>(std::llrint(seconds * kSampleRate)); }

}  // namespace sound
