/*
 * Makes the synthesiser blocks one sample per call. Each oscillator method reads its phase to make
 * the sample, then moves the phase forward by hz over the sample rate. Saw and Pulse smooth their
 * jumps with polyBLEP. The filter works out its coefficients again only when its settings change.
 * Next uses the step and multipliers that Start sets, so Start must come first.
 */
#include "sound/dsp.h"

#include <algorithm>

namespace sound {
namespace {

constexpr float kDt = 1.0f / kSampleRate;

// The polyBLEP correction around a step at phase 0, for a phase increment dt.
float Blep(float t, float dt) {
  // This handles the sample just after the step. For example, dt = 0.1 and t = 0.05 gives a local
  // t of 0.5, so the result is 0.5 + 0.5 - 0.25 - 1 = -0.25.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

float Advance(float& phase, float hz) {
  // The step is clamped below half a cycle, so a single subtraction always wraps the phase back
  // into 0..1. A negative hz gives a step of 0, which freezes the phase.
  const float dt = std::clamp(hz * kDt, 0.0f, 0.49f);
  phase += dt;
  if (phase >= 1.0f) phase -= 1.0f;
  return dt;
}

}  // namespace

float Oscillator::Sine(float hz) {
  const float v = std::sin(kTwoPi * phase);
  Advance(phase, hz);
  return v;
}

float Oscillator::Saw(float hz) {
  const float dt = std::clamp(hz * kDt, 0.0f, 0.49f);
  const float v = 2.0f * phase - 1.0f - Blep(phase, dt);
  Advance(phase, hz);
  return v;
}

float Oscillator::Pulse(float hz, float width) {
  const float dt = std::clamp(hz * kDt, 0.0f, 0.49f);
  float v = phase < width ? 1.0f : -1.0f;
  v += Blep(phase, dt);
  // The falling edge sits at width. Shifting the phase by width puts that edge at phase 0, where
  // Blep expects a step.
  float down = phase - width;
  if (down < 0) down += 1.0f;
  v -= Blep(down, dt);
  Advance(phase, hz);
  return v;
}

float Oscillator::Triangle(float hz) {
  const float v = phase < 0.5f ? 4.0f * phase - 1.0f : 3.0f - 4.0f * phase;
  Advance(phase, hz);
  return v;
}

void Filter::Step(float in, float cutoff, float resonance) {
  // cutoff_ starts at -1, so this test is always true on the first call and the coefficients are
  // always set before use.
  if (std::fabs(cutoff - cutoff_) > 0.005f * cutoff_ || resonance != resonance_) {
    cutoff_ = cutoff;
    resonance_ = resonance;
    const float f = std::clamp(cutoff, 20.0f, 0.45f * kSampleRate);
    const float g = std::tan(kPi * f * kDt);
    // The damping runs from 2 at zero resonance down to 0.04 at the 0.98 clamp.
    k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.98f);
    a1_ = 1.0f / (1.0f + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
  }
  const float v3 = in - ic2;
  const float v1 = a1_ * ic1 + a2_ * v3;
  const float v2 = ic2 + a2_ * ic1 + a3_ * v3;
  ic1 = 2.0f * v1 - ic1;
  ic2 = 2.0f * v2 - ic2;
  low = v2;
  band = v1;
  high = in - k_ * v1 - v2;
}

void Envelope::Start() {
  stage = 1;
  attack_step_ = kDt / std::max(attack, kDt);
  // Exponential falls: decay with a time constant of decay / 4, release of release / 5.
  decay_mul_ = std::exp(-4.0f * kDt / std::max(decay, kDt));
  release_mul_ = std::exp(-5.0f * kDt / std::max(release, kDt));
}

float Envelope::Next() {
  switch (stage) {
    case 1:
      // The attack climbs from the present level, so a restart does not jump back to 0.
      level += attack_step_;
      if (level >= 1.0f) {
        level = 1.0f;
        stage = 2;
      }
      break;
    case 2:
      // The level approaches sustain without ever leaving stage 2 on its own; only Release ends
      // it.
      level = sustain + (level - sustain) * decay_mul_;
      break;
    case 3:
      level *= release_mul_;
      if (level < 0.0005f) {
        level = 0;
        stage = 0;
      }
      break;
    default:
      break;
  }
  return level;
}

}  // namespace sound
