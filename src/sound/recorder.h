#pragma once
// --audio-out: the mix written to a WAV file, sample for sample in step with the program clock.
// A command given at the clock's sample S is heard from sample S of the file on (the limiter's
// look-ahead is taken off), so the same seed and key script always give the same bytes.
#include <cstdint>
#include <string>

#include "sound/mixer.h"
#include "sound/wav_writer.h"

namespace sound {

class Recorder {
 public:
  explicit Recorder(const Library& lib) : mixer_(lib) {}
  // Creates the file, whose first frame is the clock's sample origin; false when it cannot be
  // written.
  bool Open(const std::string& path, int64_t origin) {
    origin_ = origin;
    return wav_.Open(path);
  }
  // Moves the file's first frame to the clock's sample origin; only before anything was mixed (a
  // resumed game sets its clock after start-up).
  void Rebase(int64_t origin) {
    if (mixed_ == 0) origin_ = origin;
  }
  // Mixes and writes everything up to (not including) sample; never goes back.
  void AdvanceTo(int64_t sample);
  // Mixes up to sample, then acts on the command there.
  void Apply(const Command& c, int64_t sample);
  // Mixes up to sample, writes the sizes and closes; false if a write failed.
  bool Finish(int64_t sample);
  // The errno of the file's first failed open or write, or 0.
  int Error() const { return wav_.Error(); }
  // Writes the effects alone or the music alone (for measuring the balance); both by default.
  void Keep(bool effects, bool music) { mixer_.Keep(effects, music); }

 private:
  Mixer mixer_;
  WavWriter wav_;
  int64_t origin_ = 0;  // the clock's sample at the file's first frame
  int64_t mixed_ = 0;   // frames mixed (the file lags them by the limiter's latency)
};

}  // namespace sound
