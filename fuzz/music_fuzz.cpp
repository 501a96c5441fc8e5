// A player's music file: any bytes go through libsndfile and the bounded decoder (resampling
// block by block, the loop seam, the length limit). The limit is taken small here, so that the
// refusal of a piece too long is reached often and no input holds the fuzzer for long.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/format.h"
#include "sound/music_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte: a limit of 0.1 to 25.6 seconds.
  const double longest = (data[0] + 1) / 10.0;
  sound::DecodedMusic out;
  std::string error;
  if (sound::DecodeMusicBytes(data + 1, size - 1, out, error, longest)) {
    // What the mixer relies on: whole stereo frames, a loop start inside them, and no more than
    // the limit (one frame of rounding).
    if (out.stereo.size() % 2 != 0 || out.loop_start >= out.stereo.size() / 2) __builtin_trap();
    if (out.stereo.size() / 2 > static_cast<size_t>(longest * sound::kSampleRate) + 1) __builtin_trap();
    if (!error.empty()) __builtin_trap();
  } else {
    if (error.empty() || !out.stereo.empty()) __builtin_trap();
  }
  return 0;
}
