#pragma once
// The one sample format of the sound system: 48 kHz, stereo, interleaved left/right.
#include <cstdint>

namespace sound {

constexpr int kSampleRate = 48000;
constexpr int kChannels = 2;
// The loudest sample the mix may reach: -1 dBFS, a little below it so that rounding to 16 bits
// cannot step over.
constexpr float kCeiling = 0.8905f;

// The sample (frame) index of a moment on the program clock: the nearest one, halves to even.
int64_t SampleAt(double seconds);

}  // namespace sound
