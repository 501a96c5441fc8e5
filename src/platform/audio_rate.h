#pragma once
// Sound at another rate than it was made: the browser's audio may run at 44.1 kHz (or any rate it
// likes) while the mixer makes 48 kHz. A streaming converter pulls the mixer's frames through the
// same fill callback the speakers use and interpolates between them, with no seam between calls.
#include <cstdint>
#include <vector>

#include "platform/audio_device.h"

namespace platform {

class RateConverter {
 public:
  // Frames made at source_rate come out at target_rate (both in Hz, positive); fill and user are
  // the source. The output starts with one silent source frame: output frame i is the source at
  // frame i * source_rate / target_rate - 1, interpolated (frame -1 being silence).
  RateConverter(int source_rate, int target_rate, AudioFill fill, void* user);
  // Writes frames of interleaved 16-bit stereo at the target rate into out (2 * frames values),
  // asking the source for as many frames as that takes. Linear interpolation: the rates meet here
  // only in browsers that refuse to run at the mixer's rate, and a game's sound hides the small
  // loss of treble that costs.
  void Convert(int16_t* out, int frames);
  // Source frames taken so far.
  int64_t SourceFrames() const { return taken_; }

 private:
  // The next source frame into next_, asking the source for a block when the last is used up.
  void Advance();

  double step_;   // source frames per target frame
  double phase_;  // where the next output lies between previous_ (0) and next_ (1)
  int16_t previous_[2] = {0, 0}, next_[2] = {0, 0};
  AudioFill fill_;
  void* user_;
  std::vector<int16_t> block_;
  int block_at_;
  int64_t taken_ = 0;
};

}  // namespace platform
