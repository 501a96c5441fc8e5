// A player's music file: any bytes go through libsndfile and our resampling and loop seam.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/music_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sound::DecodedMusic out;
  std::string error;
  if (sound::DecodeMusicBytes(data, size, out, error)) {
    // What the mixer relies on: whole stereo frames and a loop start inside them.
    if (out.stereo.size() % 2 != 0 || out.loop_start >= out.stereo.size() / 2) __builtin_trap();
  }
  return 0;
}
