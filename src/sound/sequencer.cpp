/*
 * Turns a Song into stereo samples with a fixed pool of 32 voices. Render walks the loop in spans:
 * it triggers every note whose step sample has been reached, then has RenderVoices add each active
 * voice, sample by sample from VoiceSample, up to the next note or the loop's end. Trigger takes a
 * free voice or steals the oldest. position_ and next_note_ are the shared play state: Restart and
 * StartAtBarOf reset them, and at the loop's end they go back to 0 while the voices keep sounding.
 */
#include "sound/sequencer.h"

#include <algorithm>
#include <cmath>

namespace sound {
namespace {

// Seconds per sample: how far each voice's t and the bell's modulated phase move per frame.
constexpr float kDt = 1.0f / kSampleRate;

struct Pan {
  float left, right;
};
// Equal-power panning.
Pan PanGains(float pan) {
  // Pan -1 gives angle 0 (left 1, right 0) and pan 0 gives pi/4 (about 0.707 each), so left² +
  // right² is 1, unlike PanLaw's 2, and no kMaxPan limit applies.
  const float a = (std::clamp(pan, -1.0f, 1.0f) + 1.0f) * 0.25f * kPi;
  return {std::cos(a), std::sin(a)};
}

// The amplitude envelope of each instrument.
Envelope EnvelopeOf(Instrument i) {
  // A sustain of 0 makes the note die away during its decay even while still held; the default
  // case covers kKick, kSnare, kHat and kTimpani.
  Envelope e;
  switch (i) {
    case Instrument::kPad:
      e.attack = 0.7f, e.decay = 1.5f, e.sustain = 0.8f, e.release = 1.4f;
      break;
    case Instrument::kBass:
      e.attack = 0.004f, e.decay = 0.25f, e.sustain = 0.6f, e.release = 0.06f;
      break;
    case Instrument::kPluck:
      e.attack = 0.002f, e.decay = 0.18f, e.sustain = 0.0f, e.release = 0.08f;
      break;
    case Instrument::kLead:
      e.attack = 0.015f, e.decay = 0.4f, e.sustain = 0.7f, e.release = 0.15f;
      break;
    case Instrument::kBell:
      e.attack = 0.002f, e.decay = 1.6f, e.sustain = 0.0f, e.release = 0.9f;
      break;
    case Instrument::kBrass:
      e.attack = 0.05f, e.decay = 0.5f, e.sustain = 0.75f, e.release = 0.2f;
      break;
    default:  // the drums: a hit, no held part
      e.attack = 0.001f, e.decay = 0.3f, e.sustain = 0.0f, e.release = 0.1f;
      break;
  }
  return e;
}

}  // namespace

int64_t StepSample(const Song& song, int step) {
  // Sixteenths: a beat is four steps.
  const double samples_per_step = 60.0 / song.bpm / 4.0 * kSampleRate;
  // Each step is floored from step 0 rather than summed, so rounding never builds up: at 120 bpm a
  // step is 0.125 s and step 3 starts at floor(0.375 × kSampleRate).
  return static_cast<int64_t>(std::floor(step * samples_per_step));
}

// The loop length is the first sample of step song.steps; a song with 0 steps gives 0, and Render
// then adds nothing.
Sequencer::Sequencer(const Song& song) : song_(song), loop_length_(StepSample(song, song.steps)) {}

void Sequencer::Restart() {
  position_ = 0;
  next_note_ = 0;
  for (Voice& v : voices_) v.active = false;
}

void Sequencer::StartAtBarOf(int64_t sample) {
  Restart();
  int bar = 0;
  while ((bar + 1) * 16 < song_.steps && StepSample(song_, (bar + 1) * 16) <= sample) ++bar;
  position_ = StepSample(song_, bar * 16);
  while (next_note_ < song_.notes.size() && song_.notes[next_note_].step < bar * 16) ++next_note_;
}

void Sequencer::Trigger(const Note& note) {
  // A free voice, otherwise the oldest.
  Voice* v = &voices_[0];
  // The first inactive voice wins at once; until one is found, the one with the greatest age is
  // kept.
  for (Voice& c : voices_) {
    if (!c.active) {
      v = &c;
      break;
    }
    if (c.age > v->age) v = &c;
  }
  // Only taking a sounding voice counts as a steal.
  if (v->active) ++steals_;
  const Track& track = song_.tracks[note.track];
  *v = Voice{};
  v->active = true;
  v->track = &track;
  v->hz = NoteHz(note.pitch);
  v->velocity = static_cast<float>(note.velocity) / 127.0f;
  // The held length in samples, taken from the grid's own rounding: step 4 held 2 gives
  // StepSample(6) − StepSample(4).
  v->release_in = StepSample(song_, note.step + note.length) - StepSample(song_, note.step);
  v->amp = EnvelopeOf(track.instrument);
  v->amp.Start();
  // Seeded from the step, so a hit's noise is the same on every pass of the loop but differs
  // between steps.
  v->noise.state = 0x9E3779B9u ^ (static_cast<uint32_t>(note.step) * 2654435761u);
  // Detuned oscillators start apart, as analogue ones would.
  v->osc[1].phase = 0.33f;
  v->osc[2].phase = 0.67f;
}

float Sequencer::VoiceSample(Voice& v) {
  const float t = v.t;
  v.t += kDt;
  // Post-decrement: with release_in R the release comes on the (R+1)th sample; afterwards the
  // counter is negative and never reaches 0 again.
  if (v.release_in-- == 0) v.amp.Release();
  const float env = v.amp.Next();
  // An envelope that has finished frees the voice for Trigger.
  if (v.amp.Idle()) {
    v.active = false;
    return 0;
  }
  float s = 0;
  switch (v.track->instrument) {
    case Instrument::kPad: {
      const float x =
          v.osc[0].Saw(v.hz * 0.996f) + v.osc[1].Saw(v.hz * 1.004f) + 0.5f * v.osc[2].Sine(v.hz * 0.5f);
      v.filter.Step(x, 900.0f + 500.0f * env, 0.2f);
      s = 0.4f * v.filter.low;
      break;
    }
    case Instrument::kBass: {
      const float x = v.osc[0].Saw(v.hz) + 0.8f * v.osc[1].Sine(v.hz * 0.5f);
      // The cutoff starts near 1780 Hz and falls toward 180 Hz with a 0.09 s time constant, the
      // bass's opening "wow".
      v.filter.Step(x, 180.0f + 1600.0f * std::exp(-t / 0.09f), 0.35f);
      s = 0.8f * v.filter.low;
      break;
    }
    case Instrument::kPluck: {
      v.filter.Step(v.osc[0].Pulse(v.hz, 0.28f), 700.0f + 4500.0f * std::exp(-t / 0.06f), 0.3f);
      s = 0.6f * v.filter.low;
      break;
    }
    case Instrument::kLead: {
      // The depth grows from 0 to 0.6% over the note's first 0.4 s, at 5.5 Hz.
      const float vibrato = 1.0f + 0.006f * std::min(1.0f, t / 0.4f) * v.osc[2].Sine(5.5f);
      const float x = v.osc[0].Saw(v.hz * vibrato) + 0.6f * v.osc[1].Pulse(v.hz * vibrato * 1.003f, 0.4f);
      v.filter.Step(x, 3200.0f + 2600.0f * env, 0.3f);
      s = 0.45f * v.filter.low;
      break;
    }
    case Instrument::kBell: {
      // Frequency modulation at twice the note, its depth dying away faster than the tone.
      const float m = v.osc[1].Sine(v.hz * 2.0f) * 1.6f * std::exp(-t / 0.25f);
      v.osc[0].phase += m * v.hz * kDt;
      // Keeps the phase in [0, 1) after the modulation pushes it.
      v.osc[0].phase -= std::floor(v.osc[0].phase);
      s = 0.6f * v.osc[0].Sine(v.hz);
      break;
    }
    case Instrument::kBrass: {
      const float x = v.osc[0].Saw(v.hz * 0.997f) + v.osc[1].Saw(v.hz * 1.003f) +
                      0.5f * v.osc[2].Pulse(v.hz * 0.5f, 0.5f);
      const float open = std::min(1.0f, t / 0.08f);
      v.filter.Step(x, 500.0f + 2800.0f * open * env, 0.15f);
      s = 0.35f * v.filter.low;
      break;
    }
    case Instrument::kKick: {
      // The pitch sweeps down from 155 Hz toward 45 Hz.
      const float hz = 45.0f + 110.0f * std::exp(-t / 0.03f);
      s = 1.2f * v.osc[0].Sine(hz) * std::exp(-t / 0.16f);
      break;
    }
    case Instrument::kSnare: {
      v.filter.Step(v.noise.Next(), 2200.0f, 0.3f);
      s = (0.9f * v.filter.band * std::exp(-t / 0.07f) + 0.5f * v.osc[0].Sine(190.0f) * std::exp(-t / 0.04f));
      break;
    }
    case Instrument::kHat: {
      // A high-passed hiss with a resonant band at 3.8 kHz for the stick's "tick", so the hats cut
      // through the mix instead of living above it.
      v.filter.Step(v.noise.Next(), 3800.0f, 0.55f);
      // Notes above 500 Hz decay with a 0.12 s time constant, lower ones with 0.03 s.
      s = (0.3f * v.filter.high + 0.35f * v.filter.band) * std::exp(-t / (v.hz > 500.0f ? 0.12f : 0.03f));
      break;
    }
    case Instrument::kTimpani: {
      v.filter.Step(v.noise.Next(), 300.0f, 0.5f);
      const float hz = v.hz * (1.0f + 0.08f * std::exp(-t / 0.05f));
      s = (v.osc[0].Sine(hz) + 0.3f * v.filter.band) * std::exp(-t / 0.45f);
      break;
    }
  }
  return s * env * v.velocity;
}

void Sequencer::RenderVoices(float* out, int frames, float gain) {
  for (Voice& v : voices_) {
    if (!v.active) continue;
    // Age counts frames of whole blocks, even when the voice ends partway through one.
    v.age += frames;
    const Pan p = PanGains(v.track->pan);
    const float l = p.left * v.track->gain * gain, r = p.right * v.track->gain * gain;
    // The gains are worked once per block; the voice stops adding as soon as it goes idle.
    for (int i = 0; i < frames && v.active; ++i) {
      const float s = VoiceSample(v);
      out[2 * i] += s * l;
      out[2 * i + 1] += s * r;
    }
  }
}

void Sequencer::Render(float* out, int frames, float gain) {
  if (loop_length_ <= 0) return;
  while (frames > 0) {
    // Start the notes due now, then render up to the next note or the loop's end.
    while (next_note_ < song_.notes.size() && StepSample(song_, song_.notes[next_note_].step) <= position_)
      Trigger(song_.notes[next_note_++]);
    int64_t until = loop_length_;
    if (next_note_ < song_.notes.size()) until = StepSample(song_, song_.notes[next_note_].step);
    // The note loop above leaves the next note's sample after position_, so n is at least 1 and
    // each pass makes progress.
    const int n = static_cast<int>(std::min<int64_t>(frames, until - position_));
    RenderVoices(out, n, gain);
    out += 2 * n;
    frames -= n;
    position_ += n;
    // Voices are not cleared here, so notes ring across the seam.
    if (position_ >= loop_length_) {
      position_ = 0;
      next_note_ = 0;
    }
  }
}

}  // namespace sound
