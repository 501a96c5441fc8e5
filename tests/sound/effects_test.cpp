// The fourteen effects: each sounds, is short, is the same on every run, and differs from every
// other one in its spectrum or its envelope.
#include "sound/effects.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "sound/dsp.h"

namespace sound_test {
namespace {

using platform::Sound;

// A fingerprint: the share of energy in eight octave bands (63 Hz .. 8 kHz, by band-pass filters)
// and in eight equal slices of the sound's length.
struct Print {
  std::array<double, 8> bands{};
  std::array<double, 8> envelope{};
};

Print Fingerprint(const std::vector<float>& s) {
  Print p;
  double band_total = 0, env_total = 0;
  for (int b = 0; b < 8; ++b) {
    sound::Filter f;
    const float centre = 63.0f * std::exp2(static_cast<float>(b));
    double e = 0;
    for (float x : s) {
      f.Step(x, centre, 0.5f);
      e += f.band * f.band;
    }
    p.bands[b] = e;
    band_total += e;
  }
  for (size_t i = 0; i < s.size(); ++i) p.envelope[i * 8 / s.size()] += s[i] * s[i];
  for (double e : p.envelope) env_total += e;
  for (double& e : p.bands) e /= band_total;
  for (double& e : p.envelope) e /= env_total;
  return p;
}

double Distance(const Print& a, const Print& b) {
  double d = 0;
  for (int i = 0; i < 8; ++i)
    d += std::fabs(a.bands[i] - b.bands[i]) + std::fabs(a.envelope[i] - b.envelope[i]);
  return d;
}

TEST(SoundEffects, EachEntrySoundsIsShortAndStaysInRange) {
  for (int e = 1; e <= platform::kSoundCount; ++e) {
    const std::vector<float> s = sound::RenderEffect(static_cast<Sound>(e));
    ASSERT_FALSE(s.empty()) << "entry " << e;
    const double seconds = static_cast<double>(s.size()) / sound::kSampleRate;
    EXPECT_GE(seconds, 0.05) << "entry " << e;
    EXPECT_LE(seconds, 1.5) << "entry " << e;
    double energy = 0;
    float peak = 0;
    for (float x : s) {
      energy += x * x;
      peak = std::max(peak, std::fabs(x));
      ASSERT_TRUE(std::isfinite(x)) << "entry " << e;
    }
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02)
        << "entry " << e << " is (nearly) silent";
    EXPECT_GT(peak, 0.2f) << "entry " << e;
    EXPECT_LE(peak, 1.0f) << "entry " << e;
    // Starts and ends at rest: no click when it begins or is cut.
    EXPECT_LT(std::fabs(s.front()), 0.01f) << "entry " << e;
    EXPECT_LT(std::fabs(s.back()), 0.01f) << "entry " << e;
  }
}

TEST(SoundEffects, EveryPairDiffersAndEachIsTheSameOnEveryRun) {
  std::vector<Print> prints(platform::kSoundCount + 1);
  for (int e = 1; e <= platform::kSoundCount; ++e) {
    const std::vector<float> s = sound::RenderEffect(static_cast<Sound>(e));
    EXPECT_EQ(s, sound::RenderEffect(static_cast<Sound>(e))) << "entry " << e;
    prints[e] = Fingerprint(s);
  }
  for (int a = 1; a <= platform::kSoundCount; ++a)
    for (int b = a + 1; b <= platform::kSoundCount; ++b)
      EXPECT_GT(Distance(prints[a], prints[b]), 0.25)
          << "entries " << a << " and " << b << " sound too alike";
}

TEST(SoundEffects, NoSoundOutsideTheEntries) {
  EXPECT_TRUE(sound::RenderEffect(Sound::kNone).empty());
  EXPECT_TRUE(sound::RenderEffect(static_cast<Sound>(15)).empty());
  EXPECT_TRUE(sound::RenderEffect(static_cast<Sound>(-1)).empty());
}

}  // namespace
}  // namespace sound_test
