#pragma once
// Small building blocks of the synthesisers: oscillators, a filter, envelopes. Plain structs that
// keep their own state and make one sample per call.
#include <cmath>

#include "sound/format.h"

namespace sound {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;

// The frequency of a MIDI note number (69 = A4 = 440 Hz).
inline float NoteHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }
// A gain from decibels.
inline float Db(float db) { return std::pow(10.0f, db / 20.0f); }

// An oscillator with band-limited steps (polyBLEP) so that bright waves stay clean at high notes.
struct Oscillator {
  float phase = 0;  // 0..1
  // One sample of a sine at hz.
  float Sine(float hz);
  // One sample of a sawtooth at hz, -1..1.
  float Saw(float hz);
  // One sample of a pulse at hz with the given width (0.5: square), -1..1.
  float Pulse(float hz, float width);
  // One sample of a triangle at hz, -1..1.
  float Triangle(float hz);
};

// White noise from a 32-bit xorshift: cheap, and the same on every run.
struct Noise {
  uint32_t state = 0x12345678u;
  // Uniform in -1..1.
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(static_cast<int32_t>(state)) * (1.0f / 2147483648.0f);
  }
};

// A state-variable filter (the trapezoidal form): stable while its cutoff sweeps, which the
// effects and the bass do all the time.
struct Filter {
  float ic1 = 0, ic2 = 0;
  float low = 0, band = 0, high = 0;
  // Filters one sample; cutoff in Hz, resonance 0 (none) .. about 0.95. Sets low, band and high.
  void Step(float in, float cutoff, float resonance);

 private:
  // The coefficients, worked out again only when the cutoff moves by more than half a percent
  // (the ear cannot tell, and tan() per sample was most of the music's cost).
  float cutoff_ = -1, resonance_ = -1, k_ = 0, a1_ = 0, a2_ = 0, a3_ = 0;
};

// An attack-decay-sustain-release envelope, times in seconds, level 0..1.
struct Envelope {
  float attack = 0.005f, decay = 0.1f, sustain = 0.5f, release = 0.2f;
  float level = 0;
  int stage = 0;  // 0 idle, 1 attack, 2 decay/sustain, 3 release
  // Starts (or restarts from the present level) the attack; the times are read now.
  void Start();
  void Release() {
    if (stage != 0) stage = 3;
  }
  bool Idle() const { return stage == 0; }
  // The next level.
  float Next();

 private:
  float attack_step_ = 1, decay_mul_ = 0, release_mul_ = 0;
};

}  // namespace sound
