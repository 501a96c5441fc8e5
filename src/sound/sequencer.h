#pragma once
// Plays a Song with a small synthesiser: each note gets a voice (oscillators, filter, envelopes,
// pan). At the end of the piece it goes on at step 0 with the old notes still ringing, so the loop
// joins without a click.
#include <array>

#include "sound/dsp.h"
#include "sound/song.h"

namespace sound {

class Sequencer {
 public:
  // Plays song (which must outlive the sequencer) from its start.
  explicit Sequencer(const Song& song);
  // Back to the start of the piece with no note sounding.
  void Restart();
  // From the start of the bar (sixteen steps) that holds the sample position, with no note
  // sounding: a piece taken up again where it was left.
  void StartAtBarOf(int64_t sample);
  // Adds frames of the piece, times gain, onto the interleaved stereo buffer out.
  void Render(float* out, int frames, float gain);
  // The sample position inside the loop (0 .. loop length - 1).
  int64_t Position() const { return position_; }
  // The loop length in samples.
  int64_t LoopLength() const { return loop_length_; }
  // How many notes had to cut a sounding one short for want of a free voice.
  int Steals() const { return steals_; }

 private:
  struct Voice {
    bool active = false;
    const Track* track = nullptr;
    float hz = 0, velocity = 0;
    int64_t release_in = 0;  // samples until the note is let go
    int64_t age = 0;
    Oscillator osc[3];
    Noise noise;
    Filter filter;
    Envelope amp;
    float t = 0;  // seconds since the note began
  };
  void Trigger(const Note& note);
  float VoiceSample(Voice& v);
  void RenderVoices(float* out, int frames, float gain);

  const Song& song_;
  int64_t loop_length_;
  int64_t position_ = 0;
  size_t next_note_ = 0;
  int steals_ = 0;
  std::array<Voice, 32> voices_;
};

}  // namespace sound
