#include "sound/effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "sound/dsp.h"

namespace sound {
namespace {

constexpr float kDt = 1.0f / kSampleRate;

// Renders seconds of a voice made by one(t) and scales its peak to level.
std::vector<float> Render(float seconds, float level, const std::function<float(float)>& one) {
  std::vector<float> out(static_cast<size_t>(seconds * kSampleRate));
  float peak = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    out[i] = one(static_cast<float>(i) * kDt);
    peak = std::max(peak, std::fabs(out[i]));
  }
  if (peak > 0)
    for (float& v : out) v *= level / peak;
  // A 2 ms fade at each end: no click when a sound starts or is cut.
  const size_t fade = std::min(out.size() / 2, static_cast<size_t>(0.002f * kSampleRate));
  for (size_t i = 0; i < fade; ++i) {
    const float w = static_cast<float>(i) / static_cast<float>(fade);
    out[i] *= w;
    out[out.size() - 1 - i] *= w;
  }
  return out;
}

// Exponential decay with time constant tau.
float Decay(float t, float tau) { return std::exp(-t / tau); }
// A quick linear rise over a seconds, then 1.
float Rise(float t, float a) { return std::min(1.0f, t / a); }
// An exponential sweep from a to b over the duration d (held at b afterwards).
float Sweep(float t, float a, float b, float d) { return a * std::pow(b / a, std::min(t / d, 1.0f)); }

// 1: the player's cannon, fired several times a second: a soft, short downward "pew" with a
// little click of noise at the front, kept mellow by a lowpass so that it does not tire the ear.
std::vector<float> PlayerCannon() {
  Oscillator osc, sub;
  Noise noise;
  Filter lp;
  return Render(0.13f, 0.55f, [=](float t) mutable {
    const float hz = Sweep(t, 1500, 260, 0.11f);
    const float tone = 0.7f * osc.Pulse(hz, 0.3f) + 0.4f * sub.Sine(hz * 0.5f);
    const float click = noise.Next() * Decay(t, 0.004f);
    lp.Step(tone + click, Sweep(t, 6000, 900, 0.1f), 0.2f);
    return lp.low * Rise(t, 0.002f) * Decay(t, 0.04f);
  });
}

// 2: a small explosion: a burst of noise whose lowpass closes, over a short thump.
std::vector<float> SmallExplosion() {
  Oscillator thump;
  Noise noise;
  Filter lp;
  return Render(0.5f, 0.75f, [=](float t) mutable {
    lp.Step(noise.Next(), Sweep(t, 4000, 250, 0.35f), 0.1f);
    const float body = lp.low * Decay(t, 0.12f);
    const float low = thump.Sine(Sweep(t, 110, 40, 0.2f)) * Decay(t, 0.08f);
    return body + 0.8f * low;
  });
}

// 3: a large explosion: a deeper, longer roar with crackle and a heavy low boom.
std::vector<float> LargeExplosion() {
  Oscillator boom;
  Noise noise, crackle;
  Filter lp, lp2;
  return Render(1.3f, 0.9f, [=](float t) mutable {
    lp.Step(noise.Next(), Sweep(t, 2500, 120, 1.0f), 0.15f);
    lp2.Step(lp.low, 1200, 0.0f);
    const float roar = lp2.low * Rise(t, 0.01f) * Decay(t, 0.35f);
    const float c = crackle.Next();
    const float crack = (std::fabs(c) > 0.985f ? c : 0.0f) * Decay(t, 0.3f);
    const float low = boom.Sine(Sweep(t, 80, 28, 0.6f)) * Decay(t, 0.25f);
    return 1.4f * roar + 0.5f * crack + 0.9f * low;
  });
}

// 4: the light enemy gun: thin and high, a quick "tsip" on a triangle.
std::vector<float> LightEnemyGun() {
  Oscillator osc;
  Filter hp;
  return Render(0.09f, 0.4f, [=](float t) mutable {
    hp.Step(osc.Triangle(Sweep(t, 2600, 1000, 0.07f)), 500, 0.0f);
    return hp.high * Decay(t, 0.025f);
  });
}

// 5: an enemy salvo: three buzzy bursts stepping down, one after another.
std::vector<float> EnemySalvo() {
  Oscillator osc;
  Filter lp;
  return Render(0.3f, 0.5f, [=](float t) mutable {
    const int burst = std::min(2, static_cast<int>(t / 0.08f));
    const float local = t - 0.08f * static_cast<float>(burst);
    const float hz = Sweep(local, 900.0f - 180.0f * static_cast<float>(burst), 350, 0.07f);
    lp.Step(osc.Saw(hz), 2500, 0.3f);
    return lp.low * Decay(local, 0.03f) * Rise(local, 0.002f);
  });
}

// 6: an energy module collected: a bright rising arpeggio, C6 E6 G6 C7.
std::vector<float> ModuleCollected() {
  Oscillator a, b;
  return Render(0.42f, 0.55f, [=](float t) mutable {
    static constexpr float kNotes[4] = {84, 88, 91, 96};
    const int step = std::min(3, static_cast<int>(t / 0.06f));
    const float local = t - 0.06f * static_cast<float>(step);
    const float hz = NoteHz(kNotes[step]);
    const float v = a.Sine(hz) + 0.3f * b.Sine(hz * 2.0f);
    return v * Rise(local, 0.003f) * Decay(local, step == 3 ? 0.12f : 0.05f);
  });
}

// 7: the heavy enemy gun: a low saw dropping fast, with grit.
std::vector<float> HeavyEnemyGun() {
  Oscillator osc, sub;
  Noise noise;
  Filter lp;
  return Render(0.25f, 0.6f, [=](float t) mutable {
    const float hz = Sweep(t, 320, 70, 0.2f);
    const float v = osc.Saw(hz) + 0.6f * sub.Pulse(hz * 0.5f, 0.5f) + 0.4f * noise.Next() * Decay(t, 0.03f);
    lp.Step(v, Sweep(t, 3000, 300, 0.2f), 0.4f);
    return lp.low * Rise(t, 0.002f) * Decay(t, 0.08f);
  });
}

// 8: a missile launch: a whoosh of band-passed noise rising, with a rising tone under it.
std::vector<float> MissileLaunch() {
  Oscillator osc;
  Noise noise;
  Filter bp;
  return Render(0.55f, 0.55f, [=](float t) mutable {
    bp.Step(noise.Next(), Sweep(t, 300, 3000, 0.45f), 0.6f);
    const float tone = 0.25f * osc.Pulse(Sweep(t, 180, 700, 0.5f), 0.2f);
    const float env = Rise(t, 0.04f) * Decay(t, 0.2f);
    return (2.0f * bp.band + tone) * env;
  });
}

// 9: the vortex catching a ship: a wobbling tone that swirls upwards for a second.
std::vector<float> VortexCapture() {
  Oscillator osc, osc2, lfo;
  return Render(1.1f, 0.6f, [=](float t) mutable {
    const float wobble = 1.0f + 0.06f * lfo.Sine(Sweep(t, 5, 18, 1.0f));
    const float hz = Sweep(t, 180, 1400, 1.0f) * wobble;
    const float v = osc.Sine(hz) + 0.4f * osc2.Sine(hz * 1.5f);
    return v * Rise(t, 0.08f) * std::min(1.0f, (1.1f - t) / 0.25f);
  });
}

// 10: a screen transition: a soft swish of noise whose band sweeps up and back down.
std::vector<float> TransitionSweep() {
  Noise noise;
  Filter bp;
  return Render(0.36f, 0.3f, [=](float t) mutable {
    const float x = t / 0.36f;
    const float centre = 400.0f * std::exp2(3.5f * std::sin(kPi * x));
    bp.Step(noise.Next(), centre, 0.7f);
    return bp.band * std::sin(kPi * x);
  });
}

// 11: a shield repair bought: a light two-note chime, B5 then E6.
std::vector<float> ShieldRepairBought() {
  Oscillator a, b;
  return Render(0.2f, 0.45f, [=](float t) mutable {
    const bool second = t >= 0.05f;
    const float local = second ? t - 0.05f : t;
    const float hz = NoteHz(second ? 88 : 83);
    return (a.Sine(hz) + 0.2f * b.Triangle(hz * 2)) * Rise(local, 0.002f) * Decay(local, 0.05f);
  });
}

// 12: equipment bought: a rich bell chord made by frequency modulation, a till's "ka-ching".
std::vector<float> EquipmentBought() {
  Oscillator car[3], mod[3];
  Noise noise;
  return Render(0.6f, 0.6f, [=](float t) mutable {
    static constexpr float kNotes[3] = {79, 84, 88};  // G5 C6 E6
    float v = 0;
    for (int i = 0; i < 3; ++i) {
      const float start = 0.04f * static_cast<float>(i);
      if (t < start) continue;
      const float local = t - start;
      const float hz = NoteHz(kNotes[i]);
      const float m = mod[i].Sine(hz * 3.5f) * 2.0f * Decay(local, 0.08f);
      car[i].phase += m * 0.0025f;  // phase modulation
      car[i].phase -= std::floor(car[i].phase);
      v += car[i].Sine(hz) * Decay(local, 0.18f);
    }
    return v + 0.3f * noise.Next() * Decay(t, 0.01f);
  });
}

// 13: a score line appearing: a short square blip.
std::vector<float> ScoreLine() {
  Oscillator osc;
  Filter lp;
  return Render(0.08f, 0.35f, [=](float t) mutable {
    lp.Step(osc.Pulse(t < 0.025f ? 1320.0f : 1760.0f, 0.5f), 5000, 0.0f);
    return lp.low * Decay(t, 0.03f);
  });
}

// 14: the low-shield alarm: two-tone warning, high-low twice.
std::vector<float> LowShieldAlarm() {
  Oscillator osc;
  Filter lp;
  return Render(0.56f, 0.5f, [=](float t) mutable {
    const int beep = std::min(3, static_cast<int>(t / 0.14f));
    const float local = t - 0.14f * static_cast<float>(beep);
    const float hz = beep % 2 == 0 ? 988.0f : 740.0f;
    lp.Step(osc.Pulse(hz, 0.35f), 3500, 0.1f);
    const float gate = local < 0.11f ? Rise(local, 0.004f) : std::max(0.0f, 1.0f - (local - 0.11f) / 0.02f);
    return lp.low * gate;
  });
}

// By entry number, 1..14.
using Recipe = std::vector<float> (*)();
constexpr Recipe kRecipes[platform::kSoundCount + 1] = {
    nullptr,         PlayerCannon,       SmallExplosion,  LargeExplosion, LightEnemyGun,
    EnemySalvo,      ModuleCollected,    HeavyEnemyGun,   MissileLaunch,  VortexCapture,
    TransitionSweep, ShieldRepairBought, EquipmentBought, ScoreLine,      LowShieldAlarm,
};

}  // namespace

std::vector<float> RenderEffect(platform::Sound effect) {
  const int entry = static_cast<int>(effect);
  if (entry < 1 || entry > platform::kSoundCount) return {};
  return kRecipes[entry]();
}

}  // namespace sound
